#pragma once

#include <SDL.h>

#include <map>

#include "engine/geometry.h"
#include "engine/sdl_renderer.h"
#include "host_input.h"
#include "window_keys.h"

namespace host {

// Window events → touches, keys and the application's background/foreground calls. The battle's
// button keys (window_keys.h) press their buttons as touches; F11 and Ctrl+Q act on the window.
class WindowInput {
public:
    WindowInput(engine::SdlRenderer& renderer, HostInput& input)
        : renderer_(renderer), input_(input) {}

    // False when the window was closed.
    bool pump();
    // Whether the application came back to the foreground since the last call.
    bool restarted();

private:
    engine::Vec2 toDesign(float windowX, float windowY) const;
    void press(int id, engine::Vec2 p);
    void drag(int id, engine::Vec2 p);
    void lift(int id, engine::Vec2 p);
    void cancelHeld();
    int fingerId(SDL_FingerID finger, bool create);
    void toBackground();
    void toForeground();
    bool handle(const SDL_Event& event);
    // False when the key quits.
    bool handleKey(const SDL_KeyboardEvent& key);
    void toggleFullscreen();

    engine::SdlRenderer& renderer_;
    HostInput& input_;
    std::map<int, engine::Vec2> held_;
    std::map<SDL_FingerID, int> fingers_;
    bool background_ = false;
    bool restarted_ = false;
};

}  // namespace host
