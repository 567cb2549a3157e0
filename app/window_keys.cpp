/*
 * Maps keys to actions and finds where on screen the matching battle button lies. A key code
 * becomes an action, and an action that presses a button gets a touch id and a position looked up
 * in the running scene's node tree. Nothing is cached, so each lookup reflects the scene at that
 * moment. The touch ids and lane numbers are computed from the order of the action enum, so
 * reordering it changes them.
 */
#include "window_keys.h"

#include <string>

#include "engine/director.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

namespace host {
namespace {

using engine::Node;

// How the game names the battle's layer and buttons, and draws the lane buttons.
constexpr const char* kBattleLayer = "GameScene";
constexpr const char* kSuperButton = "SuperButton";
constexpr const char* kPauseButton = "PauseButton";
constexpr int kFirstKeyTouch = 900;

// Depth-first, the node itself before its children; the first match wins.
Node* findNamed(Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findNamed(child, name)) return found;
    return nullptr;
}

Node* findDrawing(Node* node, const engine::Texture* picture) {
    // Compares texture pointers, so it finds the first sprite drawing that very texture object.
    // Nodes that are not sprites are still searched through their children.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node);
        sprite && sprite->getTexture() == picture)
        return node;
    for (Node* child : node->getChildren())
        if (Node* found = findDrawing(child, picture)) return found;
    return nullptr;
}

Node* buttonNode(Node* battle, KeyAction action) {
    switch (action) {
        case KeyAction::Super:
            return findNamed(battle, kSuperButton);
        case KeyAction::Pause:
            return findNamed(battle, kPauseButton);
        default: {
            // Lane3 gives 3 - 1 + 1 = 3, hence "2_Game/btn_direction3.png". Only lanes get here,
            // because keyButtonPosition turns away actions that press no button.
            const int lane = int(action) - int(KeyAction::Lane1) + 1;
            const engine::Texture* picture = engine::TextureCache::getInstance().getTextureForKey(
                "2_Game/btn_direction" + std::to_string(lane) + ".png");
            // Without this check, a null picture would match any sprite that has no texture.
            return picture ? findDrawing(battle, picture) : nullptr;
        }
    }
}

}  // namespace

KeyAction keyAction(SDL_Keycode key, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK:
            return KeyAction::Back;
        case SDLK_F11:
            return KeyAction::Fullscreen;
        case SDLK_q:
            return ctrl && !alt ? KeyAction::Quit : KeyAction::None;
        default:
            break;
    }
    // The keys above are settled before this test, so Escape and F11 work with modifiers held,
    // while Ctrl+1 presses nothing. Shift is not tested.
    if (ctrl || alt) return KeyAction::None;
    switch (key) {
        case SDLK_1:
        case SDLK_KP_1:
            return KeyAction::Lane1;
        case SDLK_2:
        case SDLK_KP_2:
            return KeyAction::Lane2;
        case SDLK_3:
        case SDLK_KP_3:
            return KeyAction::Lane3;
        case SDLK_4:
        case SDLK_KP_4:
            return KeyAction::Lane4;
        case SDLK_5:
        case SDLK_KP_5:
            return KeyAction::Lane5;
        case SDLK_SPACE:
            return KeyAction::Super;
        case SDLK_p:
            return KeyAction::Pause;
        default:
            return KeyAction::None;
    }
}

bool pressesButton(KeyAction action) {
    // Relies on the lanes, Super and Pause being consecutive in the enum.
    return action >= KeyAction::Lane1 && action <= KeyAction::Pause;
}

// Lane1 gives 900, Super 905 and Pause 906.
int keyTouchId(KeyAction action) { return kFirstKeyTouch + int(action) - int(KeyAction::Lane1); }

std::optional<engine::Vec2> keyButtonPosition(KeyAction action) {
    if (!pressesButton(action)) return std::nullopt;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    Node* battle = scene ? scene->getChildByName(kBattleLayer) : nullptr;
    Node* button = battle ? buttonNode(battle, action) : nullptr;
    // An empty result means no touch is started for the key.
    if (!button || !button->isVisibleToTheRoot()) return std::nullopt;
    const engine::Size size = button->getContentSize();
    // The middle is taken in the button's own space and then converted: a button of 80 by 60
    // passes (40, 30).
    return button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace host
