/*
 * Routes touches and key events to registered listeners, those on nodes drawn last hearing them
 * first. Listeners sit in one flat list that owns a reference to each; removal only clears a flag,
 * and compact() drops the entry once the dispatching_ depth is back to zero, so running loops keep
 * a stable list. A touch has a record in touches_ from its began to its end, and that record
 * decides who hears the later phases. Nodes carry a count of their listeners, which lets their
 * destructor skip the dispatcher when it is zero.
 */
#include "engine/event_dispatcher.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/node.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createRef<EventListenerTouchOneByOne>();
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createRef<EventListenerTouchAllAtOnce>();
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createRef<EventListenerKeyboard>();
}

EventDispatcher::~EventDispatcher() {
    for (EventListener* listener : listeners_) {
        // A removed entry still waiting for compaction has already lowered its node's count, so
        // only registered ones do it here.
        if (listener->registered_ && listener->node_) --listener->node_->listenerCount_;
        listener->registered_ = false;
        listener->release();
    }
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        platformLog(LogLevel::Error, "engine", "addEventListener: null listener or node ignored");
        return;
    }
    if (listener->registered_) {
        platformLog(LogLevel::Error, "engine", "addEventListener: listener already registered");
        return;
    }
    // This reference belongs to listeners_ and is given back by compact() or the destructor.
    listener->retain();
    listener->registered_ = true;
    listener->node_ = node;
    listener->serial_ = nextSerial_++;
    // Node's destructor asks for removal only while this count is above zero; a count that drifted
    // low would leave a listener pointing at a destroyed node.
    ++node->listenerCount_;
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // A second removal returns here, so the node's count drops once per registration.
    if (!listener || !listener->registered_) return;
    listener->registered_ = false;
    if (listener->node_) --listener->node_->listenerCount_;
    listener->node_ = nullptr;
    needsCompact_ = true;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    if (!node) return;
    if (node->listenerCount_ > 0) {
        ++dispatching_;  // one compaction at the end
        // With the depth raised, removeEventListener cannot shrink the list, so index i neither
        // skips an entry nor runs past the end.
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i]->registered_ && listeners_[i]->node_ == node)
                removeEventListener(listeners_[i]);
        --dispatching_;
        if (dispatching_ == 0) compact();
    }
    if (recursive)
        for (Node* child : node->children_) removeEventListenersForTarget(child, true);
}

void EventDispatcher::removeAllEventListeners() {
    // Outside a dispatch each removal compacts listeners_ at once, which would invalidate a loop
    // over the member itself.
    std::vector<EventListener*> all = listeners_;
    for (EventListener* listener : all) removeEventListener(listener);
}

void EventDispatcher::compact() {
    if (!needsCompact_) return;
    // Cleared before anything is released, so a removal triggered by a release can ask for another
    // round.
    needsCompact_ = false;
    std::vector<EventListener*> dead;
    // Keeps the order among the survivors: with B removed, A B C becomes A C B and keep points at
    // B.
    auto keep = std::stable_partition(listeners_.begin(), listeners_.end(),
                                      [](const EventListener* l) { return l->registered_; });
    dead.assign(keep, listeners_.end());
    listeners_.erase(keep, listeners_.end());
    // Releasing may destroy a listener and whatever its handlers captured, which can call back in
    // here, so the list is already settled by now.
    for (EventListener* listener : dead) listener->release();
}

std::vector<RefPtr<EventListener>> EventDispatcher::activeListeners(
    Node* root, EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> out;
    if (!root) return out;
    bool any = false;
    // Numbering the tree walks the visible scene, so it is skipped when no listener of this type
    // is registered.
    for (const EventListener* l : listeners_)
        if (l->registered_ && l->type_ == type) any = true;
    if (!any) return out;
    // Numbers the visible part of the running scene in drawing order; other nodes are left out.
    Node::assignDrawingOrder(root);
    const unsigned pass = Node::currentDrawingPass();
    for (EventListener* l : listeners_) {
        if (!l->registered_ || l->type_ != type || !l->enabled_) continue;
        const Node* node = l->node_;
        // A node that is hidden, or sits under a hidden parent, was not numbered by the walk
        // above, so its pass differs.
        if (!node->isRunning() || node->getDrawingPass() != pass) continue;
        out.emplace_back(l);
    }
    // Highest drawing order first, then first registered: orders 5, 9, 5 with serials 1, 2, 3 give
    // serials 2, 1, 3.
    std::stable_sort(out.begin(), out.end(),
                     [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
                         if (a->node_->getDrawingOrder() != b->node_->getDrawingOrder())
                             return a->node_->getDrawingOrder() > b->node_->getDrawingOrder();
                         return a->serial_ < b->serial_;
                     });
    return out;
}

EventDispatcher::ActiveTouch* EventDispatcher::updateTouch(TouchPhase phase,
                                                           const TouchPoint& point) {
    if (phase == TouchPhase::Began) {
        ActiveTouch& record = touches_[point.id];
        record = ActiveTouch{};  // a repeated id starts over
        record.touch = Touch(point.id, point.location);
        record.ignored = !enabled_;
        return &record;
    }
    auto it = touches_.find(point.id);
    if (it == touches_.end()) return nullptr;  // never began (or began before a restart)
    it->second.touch.moveTo(point.location);
    // Sticky: once ignored, a touch stays so until it ends or begins anew, even if the dispatcher
    // is enabled again in between.
    if (!enabled_) it->second.ignored = true;
    return &it->second;
}

namespace {

// Runs one single-touch handler with its listener and node held.
template <class Fn>
void callOneByOne(const RefPtr<EventListenerTouchOneByOne>& listener, Fn&& call) {
    // An earlier handler may have removed the listener. Being disabled is not checked here, so a
    // claimer disabled in mid-touch still hears the end.
    if (!listener->isRegistered()) return;
    RefPtr<Node> holdNode(listener->getAssociatedNode());
    call(*listener);
}

}  // namespace

void EventDispatcher::dispatchTouches(Node* root, TouchPhase phase,
                                      const std::vector<TouchPoint>& points) {
    RefPtr<Node> holdRoot(root);
    ++dispatching_;
    EventTouch event(phase);

    std::vector<ActiveTouch*> records;
    for (const TouchPoint& point : points)
        if (ActiveTouch* record = updateTouch(phase, point)) records.push_back(record);

    std::vector<Touch*> unclaimed;
    if (phase == TouchPhase::Began) {
        auto listeners = activeListeners(root, EventListener::Type::TouchOneByOne);
        for (ActiveTouch* record : records) {
            if (record->ignored) continue;
            for (auto& base : listeners) {
                RefPtr<EventListenerTouchOneByOne> listener(
                    static_cast<EventListenerTouchOneByOne*>(base.get()));
                if (!listener->isRegistered() || !listener->isEnabled()) continue;
                bool claimed = false;
                callOneByOne(listener, [&](EventListenerTouchOneByOne& l) {
                    claimed = l.onTouchBegan && l.onTouchBegan(&record->touch, &event);
                });
                if (!claimed) continue;
                // One claimer is kept per touch: the first to accept, unless a later one swallows.
                // If A accepts and then B accepts and swallows, the moves go to B alone.
                if (!record->claimer) record->claimer = listener;
                if (listener->isSwallowTouches()) {
                    record->claimer = listener;
                    record->swallowed = true;
                    break;
                }
            }
            if (!record->swallowed) unclaimed.push_back(&record->touch);
        }
    } else {
        for (ActiveTouch* record : records) {
            if (record->ignored) continue;
            if (record->claimer) {
                callOneByOne(record->claimer, [&](EventListenerTouchOneByOne& l) {
                    Touch* touch = &record->touch;
                    if (phase == TouchPhase::Moved && l.onTouchMoved) l.onTouchMoved(touch, &event);
                    if (phase == TouchPhase::Ended && l.onTouchEnded) l.onTouchEnded(touch, &event);
                    if (phase == TouchPhase::Cancelled && l.onTouchCancelled)
                        l.onTouchCancelled(touch, &event);
                });
            }
            // Touches that were claimed but not swallowed go on to the all-at-once listeners as
            // well.
            if (!record->swallowed) unclaimed.push_back(&record->touch);
        }
    }

    if (!unclaimed.empty()) {
        auto listeners = activeListeners(root, EventListener::Type::TouchAllAtOnce);
        for (auto& base : listeners) {
            if (!base->isRegistered() || !base->isEnabled()) continue;
            auto* listener = static_cast<EventListenerTouchAllAtOnce*>(base.get());
            RefPtr<Node> holdNode(listener->getAssociatedNode());
            const EventListenerTouchAllAtOnce::Handler* handler = nullptr;
            switch (phase) {
                case TouchPhase::Began:
                    handler = &listener->onTouchesBegan;
                    break;
                case TouchPhase::Moved:
                    handler = &listener->onTouchesMoved;
                    break;
                case TouchPhase::Ended:
                    handler = &listener->onTouchesEnded;
                    break;
                case TouchPhase::Cancelled:
                    handler = &listener->onTouchesCancelled;
                    break;
            }
            if (*handler) (*handler)(unclaimed, &event);
            if (event.isStopped()) break;
        }
    }

    // Erased only now, because records and the Touch pointers given to handlers point into
    // touches_.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        for (const TouchPoint& point : points) touches_.erase(point.id);

    --dispatching_;
    if (dispatching_ == 0) compact();
}

void EventDispatcher::dispatchKey(Node* root, KeyCode key, bool pressed) {
    if (!enabled_) return;
    RefPtr<Node> holdRoot(root);
    ++dispatching_;
    EventKeyboard event(key, pressed);
    // The range-for keeps the returned vector alive, and with it a reference to each listener,
    // until the loop ends.
    for (auto& base : activeListeners(root, EventListener::Type::Keyboard)) {
        if (!base->isRegistered() || !base->isEnabled()) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        RefPtr<Node> holdNode(listener->getAssociatedNode());
        auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) handler(key, &event);
        if (event.isStopped()) break;
    }
    --dispatching_;
    if (dispatching_ == 0) compact();
}

}  // namespace engine
