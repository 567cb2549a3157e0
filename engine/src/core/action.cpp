/*
 * Implements the base life cycle of actions: starting resets the state, interval steps turn
 * elapsed time into a 0 to 1 progress, and instants execute once.
 */
#include "engine/action.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    done_ = false;
    leftover_ = 0;
}

void Action::stop() { target_ = nullptr; }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(double dt) {
    elapsed_ += dt;
    if (elapsed_ >= duration_) {
        update(1.0f);
        // Time past the end is passed on: a 1.0 s action at 1.2 s leaves 0.2 s.
        finish(elapsed_ - duration_);
        return;
    }
    update(float(elapsed_ * inverse_));
}

void ActionInstant::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    executed_ = false;
}

void ActionInstant::step(double dt) {
    elapsed_ += dt;
    executed_ = true;
    execute();
    // An instant takes no time, so the whole step is left over.
    finish(dt);
}

void ActionInstant::update(float t) {
    // Under an ease or a time-driven parent: runs once when reached.
    if (t >= 1 && !executed_) {
        executed_ = true;
        execute();
    }
}

}  // namespace engine
