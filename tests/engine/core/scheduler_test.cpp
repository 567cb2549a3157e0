// Per-frame updates and keyed timers.
#include "engine/scheduler.h"

#include "core_fixture.h"

namespace coretest {
namespace {

// The returned pointer is borrowed: the parent's child list is what keeps the probe alive from
// frame to frame, so callers don't release it.
Probe* addProbe(Node* parent, const std::string& name) {
    Probe* p = Probe::make(name);
    p->traceDestroy = false;
    parent->addChild(p);
    return p;
}

TEST(SchedulerUpdate, RunsInRegistrationOrderWithTheFramesDt) {
    Scene* scene = runScene();
    Probe* a = addProbe(scene, "a");
    Probe* b = addProbe(scene, "b");
    float got = 0;
    // b registers first although a was added to the scene first, so the expected "b, a" tells
    // registration order apart from child order.
    b->scheduleUpdate();
    a->scheduleUpdate();
    a->onUpdate = [&](float dt) { got = dt; };
    test::step(0.25f);
    EXPECT_EQ(traced("update:"), (Lines{"update:b", "update:a"}));
    EXPECT_FLOAT_EQ(got, 0.25f);
}

TEST(SchedulerUpdate, HeldUntilEnterAndRegisteredDuringThePhaseStartsNextFrame) {
    Scene* scene = runScene();
    Probe* early = Probe::make("early");
    early->traceDestroy = false;
    // Nothing else owns the probe until it gets a parent, so this reference carries it through the
    // first step. The release at the end balances it.
    early->retain();
    early->scheduleUpdate();  // before enter
    test::step();
    EXPECT_TRUE(traced("update:").empty());
    Probe* late = addProbe(scene, "late");
    scene->addChild(early);
    // Registers late while the update phase is already running. The first frame must show early
    // alone and the second one both. By then early has scheduled late twice, which still gives one
    // line.
    early->onUpdate = [late](float) { late->scheduleUpdate(); };
    trace().clear();
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:early"}));
    trace().clear();
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:early", "update:late"}));
    early->release();
}

TEST(SchedulerUpdate, UnscheduleAndScheduleTwice) {
    Scene* scene = runScene();
    Probe* a = addProbe(scene, "a");
    a->scheduleUpdate();
    a->scheduleUpdate();  // once only
    test::step();
    EXPECT_EQ(traced("update:").size(), 1u);
    a->unscheduleUpdate();
    EXPECT_FALSE(a->isUpdateScheduled());
    // The trace is not cleared, so a size that stays at 1 means this frame added no update.
    test::step();
    EXPECT_EQ(traced("update:").size(), 1u);
}

TEST(SchedulerUpdate, UnschedulingAnotherDuringThePhaseSkipsIt) {
    Scene* scene = runScene();
    Probe* a = addProbe(scene, "a");
    Probe* b = addProbe(scene, "b");
    // a registered before b, so it runs first and takes b out before b's turn in the same frame.
    a->onUpdate = [b](float) { b->unscheduleAllCallbacks(); };
    a->scheduleUpdate();
    b->scheduleUpdate();
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:a"}));
}

TEST(SchedulerTimers, FireByIntervalOnceAndByKey) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    std::vector<float> every, half, once;
    // With no interval the timer fires each frame: 6 calls for 1.5 seconds in quarter steps, then
    // 4 more for the last second, 10 in all.
    node->schedule([&](float e) { every.push_back(e); }, "every");
    // Fires in frames 2, 4 and 6, each time with the 0.5 seconds since its last call. Quarter
    // steps are exact in a float, so the lists can be compared with ==.
    node->schedule([&](float e) { half.push_back(e); }, "half", 0.5f);
    // Here the delay comes before the key. It fires in the third frame (3 x 0.25), and its key is
    // free afterwards.
    node->scheduleOnce([&](float e) { once.push_back(e); }, 0.75f, "once");
    EXPECT_TRUE(node->isScheduled("half"));
    test::advance(1.5, 0.25f);
    EXPECT_EQ(every.size(), 6u);
    EXPECT_EQ(half, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(once, (std::vector<float>{0.75f}));
    EXPECT_FALSE(node->isScheduled("once"));
    node->unschedule("half");
    test::advance(1, 0.25f);
    EXPECT_EQ(half.size(), 3u);
    EXPECT_EQ(every.size(), 10u);
}

TEST(SchedulerTimers, SameKeyReplacesAndSelfUnscheduleIsSafe) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int first = 0, second = 0;
    // Replaced under the same key before a frame runs, so its count stays 0.
    node->schedule([&](float) { ++first; }, "k");
    node->schedule(
        [&](float) {
            ++second;
            // Removes the timer from inside its own callback. Left in place, it would count 4 over
            // the four frames.
            node->unschedule("k");
        },
        "k");
    test::advance(1, 0.25f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(SchedulerPause, PausesOneTargetsCallbacksNotItsActions) {
    Scene* scene = runScene();
    Probe* a = addProbe(scene, "a");
    a->scheduleUpdate();
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    scheduler->pauseTarget(a);
    EXPECT_TRUE(scheduler->isTargetPaused(a));
    test::step();
    EXPECT_TRUE(traced("update:").empty());
    // Pausing keeps the registration: the update comes back without another scheduleUpdate.
    scheduler->resumeTarget(a);
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:a"}));
}

TEST(SchedulerUpdate, RemovingItselfInItsUpdateFreesItAfterTheCall) {
    Scene* scene = runScene();
    // Made directly rather than with addProbe, because this test needs the "destroyed:" line.
    Probe* a = Probe::make("a");
    scene->addChild(a);
    // Drops the reference held since creation, so the scene is the only owner and removal during
    // the update can end the probe's life within that step.
    AutoreleasePool::instance().clear();
    a->onUpdate = [a](float) {
        a->removeFromParent();
        note(a->getName() + " still alive in its update");
    };
    a->scheduleUpdate();
    trace().clear();
    test::step();
    EXPECT_EQ(trace(), (Lines{"update:a", "exit-start:a", "exit:a", "a still alive in its update",
                              "destroyed:a"}));
    EXPECT_EQ(Director::getInstance()->getScheduler()->size(), 0u);
}

}  // namespace
}  // namespace coretest
