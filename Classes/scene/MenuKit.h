#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/geometry.h"

namespace engine {
class Label;
class Menu;
class MenuItemImage;
class Node;
class Sprite;
}  // namespace engine

// Pieces the battle menus share.
namespace menukit {

inline constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";

// "UI/black.png" over the whole visible screen at the given opacity.
engine::Sprite* dimBackdrop(uint8_t opacity);
// An image button that plays the button sound, then runs `onClick`.
engine::MenuItemImage* button(const std::string& normal, const std::string& pressed,
                              std::function<void()> onClick);
// A menu at (0, 0) holding `item`, added to `parent`.
engine::Menu* addButton(engine::Node* parent, engine::MenuItemImage* item, engine::Vec2 at);
// A TTF label in the hub's UI font.
engine::Label* label(const std::string& text, float size, engine::Color3B colour);
// Replaces the running scene with the title.
void goHome();

}  // namespace menukit
