#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/action.h"
#include "engine/geometry.h"

namespace engine {

class Node;

// Waits d seconds; 0 ends on the first step.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    explicit DelayTime(double duration) : ActionInterval(duration) {}
    bool init() { return true; }
};

// Runs a function once on its step.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    bool init() { return true; }

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

// Runs a function with the target once on its step.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    bool init() { return true; }

protected:
    void execute() override;

private:
    std::function<void(Node*)> fn_;
};

// Removes the target from its parent with clean-up.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create();
    RemoveSelf() = default;
    bool init() { return true; }

protected:
    void execute() override;
};

// Runs its actions one after the other; the time left over by one flows into the next.
class Sequence : public ActionInterval {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    // Variadic form; null arguments (a trailing nullptr) are skipped.
    template <class... A>
    static Sequence* create(Action* first, A... rest) {
        return create(std::vector<Action*>{first, static_cast<Action*>(rest)...});
    }
    explicit Sequence(std::vector<Action*> actions);
    ~Sequence() override;
    bool init() { return true; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<Action*> actions_;  // retained
    Action* current_ = nullptr;     // actions_[index_], kept here to spare a memory read a step
    size_t index_ = 0;
    double consumed_ = 0;  // for time-driven updates (under an ease)
};

// Runs its actions together; ends with the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    static Spawn* create(const std::vector<Action*>& actions);
    template <class... A>
    static Spawn* create(Action* first, A... rest) {
        return create(std::vector<Action*>{first, static_cast<Action*>(rest)...});
    }
    explicit Spawn(std::vector<Action*> actions);
    ~Spawn() override;
    bool init() { return true; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    void update(float t) override;

private:
    std::vector<Action*> actions_;  // retained
    double consumed_ = 0;
};

// Runs an action n times back to back.
class Repeat : public ActionInterval {
public:
    static Repeat* create(Action* action, unsigned times);
    Repeat(Action* action, unsigned times);
    ~Repeat() override;
    bool init() { return true; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    void update(float t) override;
    unsigned getTimesDone() const { return timesDone_; }

private:
    Action* inner_;  // retained
    unsigned times_;
    unsigned timesDone_ = 0;
    double consumed_ = 0;
};

// Restarts an action as soon as it ends; never ends. A zero-length action runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);
    explicit RepeatForever(Action* action);
    ~RepeatForever() override;
    bool init() { return true; }

    void startWithTarget(Node* target) override;
    void step(double dt) override;
    void stop() override;
    double getDuration() const override { return -1; }

private:
    Action* inner_;  // retained
};

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo(double duration, const Vec2& position) : ActionInterval(duration), end_(position) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy(double duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 delta_;
};

// Straight line to the target plus `jumps` parabolic hops of `height`.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    JumpTo(double duration, const Vec2& position, float height, int jumps)
        : ActionInterval(duration),
          end_(position),
          height_(height),
          jumps_(jumps < 1 ? 1 : jumps) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 start_;
    Vec2 end_;
    float height_;
    int jumps_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    ScaleTo(double duration, float scaleX, float scaleY)
        : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float startX_ = 1, startY_ = 1;
    float endX_, endY_;
};

// Turns the short way (at most 180 degrees) and ends exactly on the given angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo(double duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float start_ = 0;
    float delta_ = 0;
    float end_;
};

// Opacity from its value at the start to `opacity`; in-between values are cut to integers.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    uint8_t start_ = 255;
    uint8_t end_;
};

// FadeTo 255 from the current opacity.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// FadeTo 0 from the current opacity.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

// Hidden while (elapsed mod slice) < slice / 2 with slice = d / n; restores the visibility the
// node had at the start when it ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    Blink(double duration, int blinks)
        : ActionInterval(duration), blinks_(blinks < 1 ? 1 : blinks) {}
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int blinks_;
    bool originalVisible_ = true;
};

// Progress f(t) = 1 - 2^(-10 t), f(1) = 1 exactly.
class EaseExponentialOut : public ActionInterval {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    explicit EaseExponentialOut(ActionInterval* action);
    ~EaseExponentialOut() override;
    bool init() { return true; }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    static float ease(float t);

private:
    ActionInterval* inner_;  // retained
};

}  // namespace engine
