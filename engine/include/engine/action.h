#pragma once

#include "engine/ref.h"

namespace engine {

class Node;

// Base of every action. The action manager starts an action on its first step (taking the
// target's start values then) and steps it once per actions phase until it is done.
class Action : public Ref {
public:
    // Takes the start values from the target. Restarting (Repeat) calls it again.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds. Time beyond the end is kept in getLeftover().
    virtual void step(double dt) = 0;
    // Leaves the target early or after the last step; Blink restores visibility here.
    virtual void stop();
    bool isDone() const { return done_; }
    // Seconds of the last step that were not needed to finish (valid once done).
    double getLeftover() const { return leftover_; }
    // Seconds the action takes; 0 for instants, negative for never-ending ones.
    virtual double getDuration() const { return 0; }

    // The node the action changes while it runs; null once stopped.
    Node* getTarget() const { return target_; }
    // The node runAction attached it to.
    Node* getOriginalTarget() const { return owner_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;
    ~Action() override = default;

    void finish(double leftover) {
        done_ = true;
        leftover_ = leftover;
    }

    Node* target_ = nullptr;

private:
    friend class ActionManager;

    Node* owner_ = nullptr;
    bool started_ = false;  // set by the action manager at the first step
    bool removed_ = false;  // stopped, finished or detached: skipped until compacted
    bool done_ = false;
    double leftover_ = 0;
    int tag_ = -1;
};

// Actions that take a known time and move a property from its start value (0..1 progress).
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;
    double getDuration() const override { return duration_; }
    // Applies progress t (0 at start, 1 at the end).
    virtual void update(float t) {}
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(double duration)
        : duration_(duration < 0 ? 0 : duration), inverse_(duration_ > 0 ? 1.0 / duration_ : 0) {}

    double duration_;
    double inverse_;  // 1 / duration, 0 for instants
    double elapsed_ = 0;
};

// Actions that do their work in one step.
class ActionInstant : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void step(double dt) override;

protected:
    ActionInstant() : ActionInterval(0) {}
    virtual void execute() = 0;
    void update(float t) override;

private:
    bool executed_ = false;
};

}  // namespace engine
