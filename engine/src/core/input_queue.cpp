/*
 * Collects input events under a mutex until a consumer takes the whole batch, in the order they
 * were pushed.
 */
#include "engine/input_queue.h"

namespace engine {

InputQueue& InputQueue::instance() {
    static InputQueue queue;
    return queue;
}

void InputQueue::push(InputEvent event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

void InputQueue::pushTouches(TouchPhase phase, std::vector<TouchPoint> touches) {
    // An event without touches would carry nothing to dispatch.
    if (touches.empty()) return;
    InputEvent event;
    event.kind = InputEvent::Kind::Touch;
    event.phase = phase;
    event.touches = std::move(touches);
    // push() takes the lock itself, so it must not be held here.
    push(std::move(event));
}

void InputQueue::keyReleased(KeyCode key) {
    InputEvent event;
    event.kind = InputEvent::Kind::KeyReleased;
    event.key = key;
    push(std::move(event));
}

std::vector<InputEvent> InputQueue::takeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<InputEvent> out;
    // Swapping keeps the lock short; events pushed after it wait for the next call.
    out.swap(events_);
    return out;
}

size_t InputQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_.size();
}

void InputQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.clear();
}

}  // namespace engine
