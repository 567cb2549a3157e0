#pragma once

#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/touch.h"

namespace engine {

// A full-screen node whose position is its lower-left corner, with multi-touch and key hooks.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    // Registers an all-at-once touch listener routed to the onTouches* hooks.
    void enableMultiTouch();
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return bool(touchListener_); }
    // Registers a key listener routed to onKeyReleased.
    void enableKeypad();
    void setKeypadEnabled(bool enabled);
    void setKeyboardEnabled(bool enabled) { setKeypadEnabled(enabled); }
    bool isKeypadEnabled() const { return bool(keyListener_); }

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {}
    virtual void onKeyReleased(KeyCode key, Event* event) {}

    Layer();
    ~Layer() override;

private:
    // Held here too, so a listener removed behind the layer's back stays valid to remove.
    RefPtr<EventListenerTouchAllAtOnce> touchListener_;
    RefPtr<EventListenerKeyboard> keyListener_;
};

}  // namespace engine
