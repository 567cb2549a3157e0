#pragma once

#include "engine/geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// A raw touch point: id and location in design points, y up.
struct TouchPoint {
    int id = 0;
    Vec2 location;
};

// One finger from touch-down to touch-up. Locations are design points, y up.
class Touch {
public:
    Touch() = default;
    Touch(int id, const Vec2& start) : id_(id), start_(start), previous_(start), current_(start) {}

    int getID() const { return id_; }
    const Vec2& getStartLocation() const { return start_; }
    const Vec2& getPreviousLocation() const { return previous_; }
    const Vec2& getLocation() const { return current_; }
    Vec2 getDelta() const { return current_ - previous_; }

    void moveTo(const Vec2& location) {
        previous_ = current_;
        current_ = location;
    }

private:
    int id_ = 0;
    Vec2 start_;
    Vec2 previous_;
    Vec2 current_;
};

enum class KeyCode {
    NONE,
    BACK,
    MENU,
    ESCAPE,
    BACKSPACE,
    ENTER,
    SPACE,
    UP_ARROW,
    DOWN_ARROW,
    LEFT_ARROW,
    RIGHT_ARROW,
    OTHER,
    KEY_BACK = BACK,
    KEY_MENU = MENU,
    KEY_ESCAPE = ESCAPE,
};

// What a listener gets with a touch or key: the kind and a way to stop later listeners.
class Event {
public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

private:
    Type type_;
    bool stopped_ = false;
};

class EventTouch : public Event {
public:
    explicit EventTouch(TouchPhase phase) : Event(Type::Touch), phase_(phase) {}
    TouchPhase getPhase() const { return phase_; }

private:
    TouchPhase phase_;
};

class EventKeyboard : public Event {
public:
    using KeyCode = engine::KeyCode;
    EventKeyboard(KeyCode key, bool pressed)
        : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace engine
