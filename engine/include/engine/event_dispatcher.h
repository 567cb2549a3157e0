#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/ref.h"
#include "engine/touch.h"

namespace engine {

class Node;

// A listener tied to a node: it hears events while the node is in the running scene and every
// ancestor is visible. Priority follows drawing order, topmost first.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard };

    Type getType() const { return type_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // Registered with a dispatcher and not removed.
    bool isRegistered() const { return registered_; }
    Node* getAssociatedNode() const { return node_; }

protected:
    explicit EventListener(Type type) : type_(type) {}

private:
    friend class EventDispatcher;

    Type type_;
    bool enabled_ = true;
    bool registered_ = false;
    Node* node_ = nullptr;
    unsigned serial_ = 0;  // registration order, a stable tie-breaker
};

// Single-touch listener. A touch is claimed when onTouchBegan returns true; its moved, ended and
// cancelled phases then go to this listener alone (swallowed: nothing below sees the touch).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    bool init() { return true; }

    // Off: a claimed touch still goes on to the listeners below and to the multi-touch ones; its
    // later phases go to the swallowing claimer if one follows, else to this first claimer.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}

private:
    bool swallow_ = true;
};

// Multi-touch listener: one call per phase per event with the touches no single-touch listener
// took, in event order; no call when none is left.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();
    bool init() { return true; }

    using Handler = std::function<void(const std::vector<Touch*>&, Event*)>;
    Handler onTouchesBegan;
    Handler onTouchesMoved;
    Handler onTouchesEnded;
    Handler onTouchesCancelled;

    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    bool init() { return true; }

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

// Routes touches and keys to listeners. Listeners removed during dispatch (or by a destructor)
// are skipped; nodes and listeners are held while they are called.
class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    size_t getListenerCount() const { return listeners_.size(); }

    // Off: events are dropped (during a fade). Touches that begin while off stay ignored until
    // they end.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // One touch event of several points; `root` is the running scene.
    void dispatchTouches(Node* root, TouchPhase phase, const std::vector<TouchPoint>& points);
    void dispatchKey(Node* root, KeyCode key, bool pressed);
    // Touches held down at the moment.
    size_t getActiveTouchCount() const { return touches_.size(); }

private:
    struct ActiveTouch {
        Touch touch;
        RefPtr<EventListenerTouchOneByOne> claimer;
        bool swallowed = false;  // claimed at began by a swallowing listener
        bool ignored = false;    // began while dispatch was off
    };

    // Listeners of `type` whose node is reachable and visible from root, topmost first.
    std::vector<RefPtr<EventListener>> activeListeners(Node* root, EventListener::Type type) const;
    ActiveTouch* updateTouch(TouchPhase phase, const TouchPoint& point);
    void compact();

    std::vector<EventListener*> listeners_;  // retained
    std::map<int, ActiveTouch> touches_;
    bool enabled_ = true;
    unsigned nextSerial_ = 1;
    int dispatching_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
