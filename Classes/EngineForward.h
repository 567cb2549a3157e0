#pragma once

// The engine classes the game's headers name by pointer or reference only.
namespace engine {
class Armature;
class ClippingNode;
class Event;
class EventListenerTouchAllAtOnce;
class Label;
class LabelAtlas;
class Layer;
class Menu;
class MenuItem;
class MenuItemImage;
class Node;
class Ref;
class RenderTexture;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
