/*
 * Turns SDL events into touches, back keys and background or foreground calls on the host input.
 * The pump drains the event queue through one dispatcher, and a false result from a handler ends
 * it at once. Mouse, fingers and button keys share one table of held touches keyed by id; moves
 * and lifts for an id that is not in it are dropped. That lets a switch to the background cancel
 * everything held, with late events of those touches ignored.
 */
#include "window_input.h"

#include <algorithm>
#include <utility>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/window_mapping.h"

namespace host {

using engine::Director;
using engine::ScriptedInput;
using engine::Size;
using engine::Vec2;

bool WindowInput::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!handle(event)) return false;
    }
    return true;
}

// Reading clears the flag, so each return to the foreground is reported once.
bool WindowInput::restarted() { return std::exchange(restarted_, false); }

// Sizes and origin are asked for on each call rather than kept here, so a resize needs no update
// in this class.
Vec2 WindowInput::toDesign(float windowX, float windowY) const {
    Size visible = Director::getInstance()->getVisibleSize();
    return engine::windowToDesign({windowX, windowY}, renderer_.windowSize(), visible,
                                  Director::getInstance()->getVisibleOrigin());
}

void WindowInput::press(int id, Vec2 p) {
    held_[id] = p;
    input_.touch(ScriptedInput::Kind::Down, id, p);
}

void WindowInput::drag(int id, Vec2 p) {
    // Filters out mouse movement with no button down, as well as movement of a touch that was
    // cancelled.
    if (!held_.count(id)) return;
    held_[id] = p;
    input_.touch(ScriptedInput::Kind::Move, id, p);
}

void WindowInput::lift(int id, Vec2 p) {
    if (!held_.erase(id)) return;
    input_.touch(ScriptedInput::Kind::Up, id, p);
}

void WindowInput::cancelHeld() {
    // Each touch is cancelled at its last known position. The finger ids stay reserved until their
    // own finger-up event, which then lifts nothing but frees the id.
    for (auto& [id, p] : held_) input_.touch(ScriptedInput::Kind::Cancel, id, p);
    held_.clear();
}

int WindowInput::fingerId(SDL_FingerID finger, bool create) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // Takes the lowest free id from 1 up, as 0 is the mouse. With 1 and 2 in use, lifting the
    // first finger makes 1 available to the next one.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == id; }))
        ++id;
    fingers_[finger] = id;
    return id;
}

void WindowInput::toBackground() {
    // Minimizing can bring both a minimized and a focus-lost event; only the first one passes. The
    // held touches are cancelled before the input hears of the background.
    if (background_) return;
    background_ = true;
    cancelHeld();
    input_.background();
}

void WindowInput::toForeground() {
    if (!background_) return;
    background_ = false;
    restarted_ = true;
    input_.foreground();
}

void WindowInput::toggleFullscreen() {
    SDL_Window* window = renderer_.window();
    if (!window) return;
    // The desktop flag includes the plain fullscreen bit, so this is true in either fullscreen
    // mode. It holds the state before the switch, which is why the log below says "off" when it is
    // true.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::platformLog(engine::LogLevel::Warn, "main", "fullscreen failed: %s",
                            SDL_GetError());
        return;
    }
    engine::platformLog(engine::LogLevel::Info, "main", "fullscreen %s", full ? "off" : "on");
}

bool WindowInput::handleKey(const SDL_KeyboardEvent& key) {
    // Auto-repeat is dropped, so a held key gives one press.
    if (key.repeat) return true;
    const bool down = key.type == SDL_KEYDOWN;
    const KeyAction action = keyAction(key.keysym.sym, key.keysym.mod);
    if (action == KeyAction::Back) {
        input_.key(down ? ScriptedInput::Kind::BackKeyPress : ScriptedInput::Kind::BackKeyRelease);
    } else if (action == KeyAction::Fullscreen && down) {
        toggleFullscreen();
    } else if (action == KeyAction::Quit && down) {
        // The frames run so far: a replay of the recording stops at the same one.
        engine::platformLog(engine::LogLevel::Info, "main", "quit key at frame %d", input_.frame());
        return false;
    } else if (pressesButton(action)) {
        const int id = keyTouchId(action);
        if (!down) {
            // The touch ends where it began, without looking the button up again, since it may
            // have moved or disappeared meanwhile. If no button was found on the press, nothing is
            // held and nothing is lifted.
            if (auto held = held_.find(id); held != held_.end()) lift(id, held->second);
        } else if (!held_.count(id)) {
            if (std::optional<Vec2> at = keyButtonPosition(action)) press(id, *at);
        }
    }
    return true;
}

bool WindowInput::handle(const SDL_Event& event) {
    Size window = renderer_.windowSize();
    switch (event.type) {
        case SDL_QUIT:
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // SDL can also report a finger as a mouse with this id; skipping those keeps one
            // finger from making two touches.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                press(0, toDesign(float(event.button.x), float(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID)
                drag(0, toDesign(float(event.motion.x), float(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
                lift(0, toDesign(float(event.button.x), float(event.button.y)));
            break;
        case SDL_FINGERDOWN:
            // Finger coordinates run from 0 to 1 across the window, so they are scaled first: 0.5
            // in a window 800 wide becomes 400.
            press(fingerId(event.tfinger.fingerId, true),
                  toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
            break;
        case SDL_FINGERMOTION:
            if (int id = fingerId(event.tfinger.fingerId, false); id > 0)
                drag(id, toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
            break;
        case SDL_FINGERUP:
            if (int id = fingerId(event.tfinger.fingerId, false); id > 0) {
                lift(id, toDesign(event.tfinger.x * window.width, event.tfinger.y * window.height));
                // Erased only after the lift, which still needs the id.
                fingers_.erase(event.tfinger.fingerId);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return handleKey(event.key);
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    toBackground();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    toForeground();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    engine::platformLog(engine::LogLevel::Debug, "main", "window resized to %dx%d",
                                        event.window.data1, event.window.data2);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return true;
}

}  // namespace host
