#pragma once

#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/node.h"
#include "engine/touch.h"

// What menus and widgets share when they claim touches: a one-by-one listener at the owner's
// scene-graph priority that forwards to the owner's four handlers.
namespace engine::detail {

// Registers the listener unless `listener` already holds one; the dispatcher owns it.
template <class Owner>
void listenForTouches(Owner* owner, bool swallow, EventListenerTouchOneByOne*& listener) {
    if (listener) return;
    auto* made = EventListenerTouchOneByOne::create();
    made->setSwallowTouches(swallow);
    made->onTouchBegan = [owner](Touch* t, Event* e) { return owner->onTouchBegan(t, e); };
    made->onTouchMoved = [owner](Touch* t, Event* e) { owner->onTouchMoved(t, e); };
    made->onTouchEnded = [owner](Touch* t, Event* e) { owner->onTouchEnded(t, e); };
    made->onTouchCancelled = [owner](Touch* t, Event* e) { owner->onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(made,
                                                                                          owner);
    listener = made;
}

// Unregisters the listener, if any, and forgets it.
inline void stopListeningForTouches(EventListenerTouchOneByOne*& listener) {
    if (!listener) return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    listener = nullptr;
}

}  // namespace engine::detail
