/*
 * Gives a node overridable touch and key hooks by registering dispatcher listeners that forward to
 * it. A non-null listener pointer means registered, so the setters and the destructor agree on the
 * state without a separate flag.
 */
#include "engine/layer.h"

#include "engine/director.h"
#include "engine/event_dispatcher.h"

namespace engine {
namespace {

EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }

}  // namespace

Layer* Layer::create() { return createRef<Layer>(); }

Layer::Layer() {
    // Position then places the lower-left corner, while scale and rotation still pivot on the
    // centre set below.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

Layer::~Layer() {
    // Before the derived parts are gone: the listeners call this layer's hooks.
    setTouchEnabled(false);
    setKeypadEnabled(false);
}

bool Layer::init() {
    // The size is taken at this moment, so the director's visible size has to be settled before a
    // layer is created.
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Layer::enableMultiTouch() { setTouchEnabled(true); }

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == bool(touchListener_)) return;
    if (!enabled) {
        // Unregister while touchListener_ still holds the listener; the handlers capture a bare
        // this and must not be called after the layer is gone.
        dispatcher().removeEventListener(touchListener_.get());
        touchListener_.reset();
        return;
    }
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesBegan(t, e);
    };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesMoved(t, e);
    };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesEnded(t, e);
    };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
        onTouchesCancelled(t, e);
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;
}

void Layer::enableKeypad() { setKeypadEnabled(true); }

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == bool(keyListener_)) return;
    if (!enabled) {
        dispatcher().removeEventListener(keyListener_.get());
        keyListener_.reset();
        return;
    }
    auto* listener = EventListenerKeyboard::create();
    // Only key releases are forwarded; this listener has no handler for presses.
    listener->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    keyListener_ = listener;
}

}  // namespace engine
