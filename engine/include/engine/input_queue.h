#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "engine/touch.h"

namespace engine {

// A raw input event as the host or a test delivers it.
struct InputEvent {
    enum class Kind { Touch, KeyReleased, KeyPressed };
    Kind kind = Kind::Touch;
    TouchPhase phase = TouchPhase::Began;
    std::vector<TouchPoint> touches;
    KeyCode key = KeyCode::NONE;
};

// Raw events waiting for the input phase, in arrival order.
class InputQueue {
public:
    static InputQueue& instance();

    void push(InputEvent event);
    // Several touches in one event (their start and previous locations follow from the ids).
    void pushTouches(TouchPhase phase, std::vector<TouchPoint> touches);
    void touchDown(int id, const Vec2& location) {
        pushTouches(TouchPhase::Began, {{id, location}});
    }
    void touchMove(int id, const Vec2& location) {
        pushTouches(TouchPhase::Moved, {{id, location}});
    }
    void touchUp(int id, const Vec2& location) { pushTouches(TouchPhase::Ended, {{id, location}}); }
    void touchCancel(int id, const Vec2& location) {
        pushTouches(TouchPhase::Cancelled, {{id, location}});
    }
    void keyReleased(KeyCode key);

    // Takes every queued event, oldest first.
    std::vector<InputEvent> takeAll();
    size_t pending() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<InputEvent> events_;
};

}  // namespace engine
