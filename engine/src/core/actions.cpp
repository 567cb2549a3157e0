/*
 * Implements the concrete actions: instants, containers that run other actions, and actions that
 * change one property of a node over time. Containers retain their children and drive them through
 * startWithTarget(), step() and stop(), handing the leftover time of a finished child to whatever
 * comes next. Property actions record the node's state when they start and compute each value from
 * it in update(). A container can also be driven by progress, as under an ease; its update() then
 * turns the progress into a time step. Since a callback can stop the container that is running it,
 * target_ is checked again after each child step.
 */
#include "engine/actions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/node.h"

namespace engine {
namespace {

// Null entries are dropped first, so the containers can use their children without checks. Each
// reference taken here is given back by releaseAll().
std::vector<Action*> retainAll(std::vector<Action*> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    for (Action* a : actions) a->retain();
    return actions;
}

void releaseAll(std::vector<Action*>& actions) {
    for (Action* a : actions) a->release();
    actions.clear();
}

// Never-ending parts make the whole never-ending.
double totalDuration(const std::vector<Action*>& actions) {
    double sum = 0;
    for (const Action* a : actions) {
        if (!a) continue;
        // A negative duration is read as never-ending, and infinity keeps any finite elapsed time
        // below the total.
        if (a->getDuration() < 0) return std::numeric_limits<double>::infinity();
        sum += a->getDuration();
    }
    return sum;
}

double longestDuration(const std::vector<Action*>& actions) {
    double longest = 0;
    for (const Action* a : actions) {
        if (!a) continue;
        if (a->getDuration() < 0) return std::numeric_limits<double>::infinity();
        longest = std::max(longest, a->getDuration());
    }
    return longest;
}

// The new action belongs to the autorelease pool, so it must be retained, by the manager or a
// parent action, before the pool is next cleared.
template <class T, class... Args>
T* make(Args&&... args) {
    T* action = new T(std::forward<Args>(args)...);
    action->autorelease();
    return action;
}

// Time-driven parents (an ease) end exactly at t = 1; this nudges sums that fall a hair short.
constexpr double kEndNudge = 1e-9;

}  // namespace

// --- Instants and delay ----------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) { return make<DelayTime>(double(duration)); }

CallFunc* CallFunc::create(std::function<void()> fn) { return make<CallFunc>(std::move(fn)); }

void CallFunc::execute() {
    // An empty std::function throws when called, so it is skipped.
    if (fn_) fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    return make<CallFuncN>(std::move(fn));
}

void CallFuncN::execute() {
    if (fn_ && target_) fn_(target_);
}

RemoveSelf* RemoveSelf::create() { return make<RemoveSelf>(); }

void RemoveSelf::execute() {
    // Removal may drop the parent's reference to the node; ActionManager::update() holds its own
    // until the step is over.
    if (target_) target_->removeFromParentAndCleanup(true);
}

// --- Sequence --------------------------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) { return make<Sequence>(actions); }

// The base is initialised before the member, so the duration is summed before the vector is moved
// from. totalDuration() skips nulls itself because retainAll() has not yet run.
Sequence::Sequence(std::vector<Action*> actions)
    : ActionInterval(totalDuration(actions)), actions_(retainAll(std::move(actions))) {}

Sequence::~Sequence() { releaseAll(actions_); }

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    consumed_ = 0;
    // Only the first child starts now. Later ones start when reached, so that a MoveTo, for
    // example, begins from where the child before it left the node.
    current_ = actions_.empty() ? nullptr : actions_[0];
    if (current_) current_->startWithTarget(target);
}

void Sequence::step(double dt) {
    elapsed_ += dt;
    consumed_ += dt;
    if (!current_) {
        // An empty sequence uses no time and passes the whole step on.
        finish(dt);
        return;
    }
    double remaining = dt;
    // One step can run through several children. With dt 0.5 and 0.2 left in the current child,
    // the next child starts and gets 0.3 in the same frame. Instants pass all their time on, so a
    // run of them completes at once.
    while (true) {
        current_->step(remaining);
        if (!target_) return;  // stopped during the step
        if (!current_->isDone()) return;
        remaining = current_->getLeftover();
        if (++index_ == actions_.size()) {
            current_ = nullptr;
            // The time left after the last child goes to the enclosing action, which keeps nested
            // sequences from drifting.
            finish(remaining);
            return;
        }
        current_ = actions_[index_];
        current_->startWithTarget(target_);
    }
}

void Sequence::update(float t) {
    if (isDone() || !target_) return;
    // Turns progress into the time not yet played: for a 2 s sequence at t = 0.75 with 1.0 s
    // consumed, the step is 0.5 s. Progress that goes backwards gives a negative delta and is
    // ignored.
    double delta = double(t) * duration_ - consumed_;
    // At the end the step must be above zero even when all time is consumed, or instants at the
    // tail would not run.
    if (t >= 1) delta = std::max(delta, 0.0) + kEndNudge;
    if (delta > 0) step(delta);
}

void Sequence::stop() {
    // Only the current child can be active: earlier ones are done and later ones have not started.
    if (current_ && !current_->isDone() && current_->getTarget()) current_->stop();
    Action::stop();
}

// --- Spawn -----------------------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Spawn* Spawn::create(const std::vector<Action*>& actions) { return make<Spawn>(actions); }

// As in Sequence, the duration is taken before the vector is moved from.
Spawn::Spawn(std::vector<Action*> actions)
    : ActionInterval(longestDuration(actions)), actions_(retainAll(std::move(actions))) {}

Spawn::~Spawn() { releaseAll(actions_); }

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    consumed_ = 0;
    // All children start together, so each records the node's state from before any of them has
    // stepped.
    for (Action* a : actions_) a->startWithTarget(target);
}

void Spawn::step(double dt) {
    elapsed_ += dt;
    consumed_ += dt;
    bool allDone = true;
    // The smallest leftover among children that finish in this step is the one that counts, as it
    // belongs to the last to end. With dt 0.5 and leftovers of 0.4 and 0.1, the spawn passes on
    // 0.1. With no children, all of dt is left.
    double leftover = dt;
    for (Action* a : actions_) {
        if (!a->isDone()) {
            a->step(dt);
            // The child's step may have stopped the whole spawn, and the remaining children must
            // then not be stepped.
            if (!target_) return;
            if (a->isDone()) leftover = std::min(leftover, a->getLeftover());
        }
        allDone = allDone && a->isDone();
    }
    if (allDone) finish(leftover);
}

void Spawn::update(float t) {
    if (isDone() || !target_) return;
    // Same conversion from progress to time as in Sequence::update().
    double delta = double(t) * duration_ - consumed_;
    if (t >= 1) delta = std::max(delta, 0.0) + kEndNudge;
    if (delta > 0) step(delta);
}

void Spawn::stop() {
    for (Action* a : actions_)
        if (!a->isDone() && a->getTarget()) a->stop();
    Action::stop();
}

// --- Repeat ----------------------------------------------------------------------------------

Repeat* Repeat::create(Action* action, unsigned times) {
    // Checked before construction because the constructor reads the action's duration.
    if (!action) {
        platformLog(LogLevel::Error, "engine", "Repeat::create: null action");
        return nullptr;
    }
    return make<Repeat>(action, times);
}

// Three runs of a 0.5 s action last 1.5 s; an endless inner action makes the repeat endless.
Repeat::Repeat(Action* action, unsigned times)
    : ActionInterval(action->getDuration() < 0 ? std::numeric_limits<double>::infinity()
                                               : action->getDuration() * times),
      inner_(action),
      times_(times) {
    inner_->retain();
}

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timesDone_ = 0;
    consumed_ = 0;
    // With zero repeats the inner action never starts, and step() finishes at once.
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::step(double dt) {
    elapsed_ += dt;
    consumed_ += dt;
    if (times_ == 0) {
        finish(dt);
        return;
    }
    double remaining = dt;
    // A long step can cover several runs: with a 0.2 s inner action and dt 0.5, two runs complete
    // and the third begins with 0.1 s.
    while (true) {
        inner_->step(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        remaining = inner_->getLeftover();
        if (++timesDone_ >= times_) {
            finish(remaining);
            return;
        }
        // The same object is reused, so starting it again must reset its done flag, elapsed time
        // and recorded start state.
        inner_->startWithTarget(target_);
    }
}

void Repeat::update(float t) {
    if (isDone() || !target_) return;
    double delta = double(t) * duration_ - consumed_;
    if (t >= 1) delta = std::max(delta, 0.0) + kEndNudge;
    if (delta > 0) step(delta);
}

void Repeat::stop() {
    // After the last run there is nothing left to stop.
    if (timesDone_ < times_ && !inner_->isDone() && inner_->getTarget()) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::create(Action* action) {
    if (!action) {
        platformLog(LogLevel::Error, "engine", "RepeatForever::create: null action");
        return nullptr;
    }
    return make<RepeatForever>(action);
}

RepeatForever::RepeatForever(Action* action) : inner_(action) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

// finish() is never called on this action, so it ends only when it is stopped or its target goes
// away.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(double dt) {
    double remaining = dt;
    while (true) {
        inner_->step(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        // Carrying the leftover into the next run keeps a looping animation in time whatever the
        // frame rate.
        remaining = inner_->getLeftover();
        inner_->startWithTarget(target_);
        // A zero-length action would spin forever; it runs once per step instead.
        if (inner_->getDuration() <= 0) return;
    }
}

void RepeatForever::stop() {
    if (!inner_->isDone() && inner_->getTarget()) inner_->stop();
    Action::stop();
}

// --- Property actions ------------------------------------------------------------------------

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return make<MoveTo>(double(duration), position);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than at creation, since the node may have moved in between.
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        // The end value is set directly, so rounding in the interpolation cannot leave the node
        // slightly off.
        target_->setPosition(end_);
        return;
    }
    target_->setPosition(start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return make<MoveBy>(double(duration), delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // The position is always computed from start_, so moves made by other code during the run are
    // overwritten.
    target_->setPosition(t >= 1 ? start_ + delta_ : start_ + delta_ * t);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return make<JumpTo>(double(duration), position, height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setPosition(end_);
        return;
    }
    // The whole part of this value counts finished jumps and the fraction f is the progress within
    // the current one. With 2 jumps, t = 0.25 gives f = 0.5, the top of the first arc, and t = 0.5
    // gives f = 0, back on the line.
    const float along = t * float(jumps_);
    const float f = along - std::floor(along);
    const Vec2 line = start_ + (end_ - start_) * t;
    // 4f(1 - f) is a parabola that is 0 at both ends and 1 in the middle, so each arc peaks at
    // height_.
    target_->setPosition(line.x, line.y + height_ * 4.0f * f * (1.0f - f));
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return make<ScaleTo>(double(duration), scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return make<ScaleTo>(double(duration), scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScaleX(endX_);
        target_->setScaleY(endY_);
        return;
    }
    target_->setScaleX(startX_ + (endX_ - startX_) * t);
    target_->setScaleY(startY_ + (endY_ - startY_) * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return make<RotateTo>(double(duration), degrees);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // Picks the shorter way round: from 350 to 10 the difference is -340, which becomes +20. The
    // node turns through 360 towards 370, and the last update writes the requested 10.
    float diff = std::fmod(end_ - start_, 360.0f);
    if (diff > 180) diff -= 360;
    if (diff < -180) diff += 360;
    delta_ = diff;
}

void RotateTo::update(float t) {
    if (!target_) return;
    target_->setRotation(t >= 1 ? end_ : start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return make<FadeTo>(double(duration), opacity);
}

FadeIn* FadeIn::create(float duration) { return make<FadeIn>(double(duration)); }

FadeOut* FadeOut::create(float duration) { return make<FadeOut>(double(duration)); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setOpacity(end_);
        return;
    }
    const float value = float(start_) + (float(end_) - float(start_)) * t;
    // Clamped before the cast because converting an out-of-range float to uint8_t is undefined.
    target_->setOpacity(uint8_t(std::clamp(value, 0.0f, 255.0f)));
}

Blink* Blink::create(float duration, int blinks) { return make<Blink>(double(duration), blinks); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setVisible(originalVisible_);
        return;
    }
    const double slice = duration_ / blinks_;
    // Each blink hides the node for the first half of its slice and shows it for the second. For 2
    // s and 4 blinks a slice is 0.5 s, with the node hidden for the first 0.25 s.
    const double phase = std::fmod(double(t) * duration_, slice);
    target_->setVisible(!(phase < slice / 2));
}

void Blink::stop() {
    // An interrupted blink could otherwise leave the node hidden.
    if (target_) target_->setVisible(originalVisible_);
    Action::stop();
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    if (!action) {
        platformLog(LogLevel::Error, "engine", "EaseExponentialOut::create: null action");
        return nullptr;
    }
    return make<EaseExponentialOut>(action);
}

EaseExponentialOut::EaseExponentialOut(ActionInterval* action)
    : ActionInterval(action->getDuration()), inner_(action) {
    inner_->retain();
}

EaseExponentialOut::~EaseExponentialOut() { inner_->release(); }

float EaseExponentialOut::ease(float t) {
    // The curve only approaches 1, reaching about 0.999, so the exact value is returned to let the
    // inner action take its end branch.
    if (t >= 1) return 1;
    // Fast at first, then slow: t = 0.1 already gives 0.5, and t = 0.5 gives about 0.97.
    return 1.0f - std::pow(2.0f, -10.0f * t);
}

void EaseExponentialOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is driven by progress alone; its step() is not called, so its own clock stands
// still.
void EaseExponentialOut::update(float t) { inner_->update(ease(t)); }

void EaseExponentialOut::stop() {
    // The inner action stops first, while it still has its target.
    if (inner_->getTarget()) inner_->stop();
    Action::stop();
}

}  // namespace engine
