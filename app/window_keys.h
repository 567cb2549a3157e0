#pragma once

#include <SDL.h>

#include <optional>

#include "engine/geometry.h"

namespace host {

// What a key does in the window. The battle's buttons are pressed as a finger would press them,
// so recordings keep them as touches and replays need no keys.
enum class KeyAction {
    None,
    Lane1,
    Lane2,
    Lane3,
    Lane4,
    Lane5,
    Super,
    Pause,
    Back,
    Fullscreen,
    Quit
};

// 1-5 (also on the keypad) the lane buttons left to right, Space the super attack, P pause,
// Escape, Backspace and the Android back key the back key, F11 fullscreen, Ctrl+Q quit. Keys
// held with Ctrl or Alt press no button.
KeyAction keyAction(SDL_Keycode key, Uint16 modifiers);

// Whether the key presses a battle button (a lane, the super attack, pause).
bool pressesButton(KeyAction action);

// The touch a button key holds: apart from the mouse (0) and the fingers (1, 2, ...).
int keyTouchId(KeyAction action);

// Where the button the key presses is in the running scene, in design points: the middle of
// the lane button, the super attack button or the pause button. Nothing when the battle is not
// shown or the button is hidden.
std::optional<engine::Vec2> keyButtonPosition(KeyAction action);

}  // namespace host
