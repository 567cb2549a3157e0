// When actions start, in which order they step, and what stopping and removal do.
#include "core_fixture.h"
#include "engine/actions.h"
#include "engine/main_thread_queue.h"

namespace coretest {
namespace {

// The node joins its parent before it is returned, so under a scene from runScene its actions can
// step in the next frame.
Node* addNode(Node* parent, const std::string& name = "n") {
    Node* n = Node::create();
    n->setName(name);
    parent->addChild(n);
    return n;
}

// An instant action that leaves one line in the trace. The text is captured by value, so it
// outlives the caller's string.
CallFunc* mark(const std::string& line) {
    return CallFunc::create([line] { note(line); });
}

TEST(ActionStart, StartValuesAreTakenAtTheFirstStep) {
    Node* node = addNode(runScene());
    node->runAction(MoveTo::create(1, {100, 0}));
    // The way is measured from 50, not from 0: half of the second covers half of the remaining 50,
    // giving 75. Start values taken inside runAction would give 50.
    node->setPosition(50, 0);  // after runAction, before the first step
    test::step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 75);
}

TEST(ActionStart, ASequenceStepTakesItsStartValuesWhenReached) {
    Node* node = addNode(runScene());
    node->runAction(Sequence::create(DelayTime::create(0.5f), MoveTo::create(0.5f, {100, 0})));
    test::step(0.25f);
    // The delay is only half over here, so this write must still count as the move's start.
    node->setPositionX(60);
    test::step(0.25f);  // the move starts here, with nothing left over
    EXPECT_FLOAT_EQ(node->getPositionX(), 60);
    // A quarter second is half of the 0.5 s move: 60 plus half of the remaining 40 is 80.
    test::step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 80);
}

// Where an action is started decides its first frame.
struct StartCase {
    const char* what;
    // Either 1 or 2 in the cases below: 1 when the start comes before the frame's action step, 2
    // when it comes during or after it.
    int firstFrame;  // frame of the first step, counted from 1
    // Arranges for start(node) to be called; the test checks when that action first steps.
    std::function<void(Node*, std::function<void(Node*)>)> arrange;
};

// Each case starts the same kind of action from another phase of the frame, so the expected frame
// number depends on the phase alone.
class ActionStartFrame : public ::testing::TestWithParam<StartCase> {};

TEST_P(ActionStartFrame, FirstStepFollowsTheStartingPhase) {
    const StartCase& c = GetParam();
    Scene* scene = runScene();
    Node* node = addNode(scene);
    bool started = false;
    // Stays 0 if the action never steps, which matches no case.
    unsigned firstStepFrame = 0;
    auto start = [&](Node* on) {
        // Hooks and updates fire in every frame. Without this guard each call would start another
        // action, and the last one to run would overwrite the recorded frame.
        if (started) return;
        started = true;
        on->runAction(
            CallFunc::create([&] { firstStepFrame = Director::getInstance()->getTotalFrames(); }));
    };
    c.arrange(node, start);
    // Four frames of one second each, more than the latest expected first step needs. The
    // callbacks refer to locals of this test, so the stepping has to happen before it returns.
    test::advance(4, 1);
    EXPECT_EQ(firstStepFrame, unsigned(c.firstFrame));
}

class StartOnEnter : public Node {
public:
    std::function<void()> hook;
    void onEnter() override {
        // The base call comes first, so the hook starts its action on a node that has already
        // entered.
        Node::onEnter();
        if (hook) hook();
    }
    bool init() override { return true; }
};

class TouchStarter : public Node {};

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionStartFrame,
    ::testing::Values(
        StartCase{"between frames", 1, [](Node* n, auto start) { start(n); }},
        StartCase{"in a posted task", 1,
                  [](Node* n, auto start) { MainThreadQueue::instance().post([=] { start(n); }); }},
        StartCase{"in a tasks hook", 1,
                  [](Node* n, auto start) {
                      // Frame hooks stay registered after the test body, and the fixture removes
                      // them before the next test.
                      addTestFrameHook(FramePhase::Tasks, [=](float) { start(n); });
                  }},
        StartCase{"in an action step", 2,
                  [](Node* n, auto start) { n->runAction(CallFunc::create([=] { start(n); })); }},
        StartCase{"after the actions", 2,
                  [](Node* n, auto start) {
                      // This frame's actions have already stepped when the hook runs, so the new
                      // one waits for frame 2.
                      addTestFrameHook(FramePhase::AfterActions, [=](float) { start(n); });
                  }},
        StartCase{"in an update", 2,
                  [](Node* n, auto start) {
                      auto* p = Probe::make("p");
                      // Updates come after the action step too, hence frame 2 again. The probe is
                      // a child of the node only to have an update to run; the action itself goes
                      // on the node.
                      p->onUpdate = [=](float) { start(n); };
                      n->addChild(p);
                      p->scheduleUpdate();
                  }},
        StartCase{"at the swap point", 2,
                  [](Node*, auto start) {
                      Scene* next = makeScene("next");
                      auto* enterer = createRef<StartOnEnter>();
                      // The action goes on the entering node and not on the one passed in, because
                      // that one belongs to the scene being replaced.
                      enterer->hook = [=] { start(enterer); };
                      next->addChild(enterer);
                      Director::getInstance()->replaceScene(next);
                  }}),
    caseName<StartCase>);

TEST(ActionStart, TouchInputStartsActionsInTheSameFrame) {
    Scene* scene = runScene();
    Node* node = addNode(scene);
    node->setContentSize({100, 100});
    unsigned stepped = 0;
    // The listener is tied to the node, whose 100 by 100 content size contains the touch at 10,
    // 10.
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        node->runAction(
            CallFunc::create([&] { stepped = Director::getInstance()->getTotalFrames(); }));
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                          node);
    // Uses up frame 1 without a touch, so the expected 2 names the frame that follows the touch.
    // If touches were handled after the actions, the value would still be 0 at the check.
    test::step();
    test::touchDown(0, {10, 10});
    test::step();
    EXPECT_EQ(stepped, 2u);
}

// The order is that of the runAction calls and is not grouped by node: a2 comes after b1 although
// a1 belongs to the same node.
TEST(ActionOrder, AllActionsStepInStartOrderAcrossNodes) {
    Scene* scene = runScene();
    Node* a = addNode(scene, "a");
    Node* b = addNode(scene, "b");
    a->runAction(mark("a1"));
    b->runAction(mark("b1"));
    a->runAction(mark("a2"));
    test::step();
    EXPECT_EQ(trace(), (Lines{"a1", "b1", "a2"}));
}

TEST(ActionOrder, LastStartedWinsAPropertyBothChange) {
    Node* node = addNode(runScene());
    node->runAction(MoveTo::create(1, {100, 0}));
    node->runAction(MoveTo::create(1, {-100, 0}));
    // The first move sets 50, then the second goes half of the way from 50 to -100, which is -25.
    // If both had started from 0, the result would be -50.
    test::step(0.5f);
    // The second takes its start value after the first has stepped (50).
    EXPECT_FLOAT_EQ(node->getPositionX(), -25);
    // Both moves end in this step, and the later one writes last.
    test::step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), -100);
}

TEST(ActionOrder, ActionsOfANodeNotRunningAreHeldUntilItEnters) {
    Scene* scene = runScene();
    Node* node = Node::create();
    node->runAction(MoveBy::create(1, {64, 0}));
    // The node has no parent yet, so the test holds its own reference across the frames and gives
    // it back at the end.
    node->retain();
    // Four frames pass, the whole length of the move. None of that time may be counted: the action
    // is still listed but has not begun.
    test::advance(1, 0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    scene->addChild(node);
    // One quarter of 64 is 16. Time saved up while the node was outside the scene would have put
    // it at 64.
    test::step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 16);
    node->release();
}

TEST(ActionOrder, ActionsRunOnHiddenNodes) {
    Node* node = addNode(runScene());
    node->setVisible(false);
    node->runAction(MoveBy::create(1, {64, 0}));
    test::step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 16);
}

TEST(ActionStop, AStoppedActionDoesNothingMoreEvenLaterInTheSameStep) {
    Node* node = addNode(runScene());
    // Captured by reference, because the stopping action has to be started first, when the pointer
    // to the later one does not exist yet. It is filled in before the step that reads it.
    Action* later = nullptr;
    node->runAction(CallFunc::create([&] { node->stopAction(later); }));
    later = node->runAction(mark("later ran"));
    test::step();
    EXPECT_TRUE(trace().empty());
    // Both are gone: the first finished in this step and the second was stopped before its turn.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST(ActionStop, StoppingASequenceFromItsOwnCallbackEndsIt) {
    Node* node = addNode(runScene());
    // All three parts are instants that would normally run within one step, so only the stop in
    // the middle can keep "three" out of the trace.
    node->runAction(Sequence::create(mark("one"), CallFunc::create([&] { node->stopAllActions(); }),
                                     mark("three")));
    test::step();
    EXPECT_EQ(trace(), (Lines{"one"}));
}

TEST(ActionStop, ByTagAndCounting) {
    Node* node = addNode(runScene());
    Action* a = node->runAction(DelayTime::create(1));
    a->setTag(7);
    Action* b = node->runAction(DelayTime::create(0.5f));
    b->setTag(8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    EXPECT_EQ(node->getActionByTag(8), b);
    // Ends b exactly, while a still has half a second left and must be stopped by its tag.
    test::step(0.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);  // b finished and left
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST(ActionStop, StoppingABlinkRestoresVisibility) {
    Node* node = addNode(runScene());
    // The tag sits on the outer RepeatForever, so stopping by tag has to reach the blink inside
    // for the node to be shown again.
    node->runAction(RepeatForever::create(Blink::create(1, 1)))->setTag(3);
    // A quarter second falls in the hidden first half of the blink.
    test::step(0.25f);
    EXPECT_FALSE(node->isVisible());
    node->stopActionByTag(3);
    EXPECT_TRUE(node->isVisible());
}

TEST(ActionStop, AnActionRunsOnlyOnce) {
    LogCapture log;
    Scene* scene = runScene();
    Node* a = addNode(scene);
    Node* b = addNode(scene);
    Action* move = MoveBy::create(1, {10, 0});
    a->runAction(move);
    // The action already belongs to a, so b refuses it, keeps a count of 0 and logs the reason.
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(log.contains("only once"));
}

TEST(ActionPause, PausesThatNodeOnlyAndCountsPausedActions) {
    Scene* scene = runScene();
    auto* parent = Probe::make("parent");
    scene->addChild(parent);
    Node* child = addNode(parent);
    parent->runAction(MoveBy::create(1, {64, 0}));
    child->runAction(MoveBy::create(1, {64, 0}));
    // Scheduled to show that pausing freezes actions only: the update line still appears while the
    // parent is paused.
    parent->scheduleUpdate();
    parent->pause();
    parent->runAction(FadeOut::create(1));  // started while paused: frozen too
    test::step(0.25f);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 0);
    EXPECT_EQ(parent->getOpacity(), 255);
    // The pause does not spread to children: the child has moved a quarter of 64.
    EXPECT_FLOAT_EQ(child->getPositionX(), 16);
    EXPECT_EQ(traced("update:"), (Lines{"update:parent"}));
    // The move and the fade both count while frozen.
    EXPECT_EQ(parent->getNumberOfRunningActions(), 2);
    parent->resume();
    // Both actions begin from zero elapsed time: 64 / 4 is 16, and the fade goes from 255 to
    // 191.25, which is cut to 191.
    test::step(0.25f);
    EXPECT_FLOAT_EQ(parent->getPositionX(), 16);
    EXPECT_EQ(parent->getOpacity(), 191);
    parent->pause();
    // Stopping works on a paused node as well, without a resume first.
    parent->stopAllActions();
    EXPECT_EQ(parent->getNumberOfRunningActions(), 0);
}

TEST(ActionPause, CleanupEndsThePause) {
    Scene* scene = runScene();
    Node* node = addNode(scene);
    // Keeps the node alive between its removal and the moment it is added again.
    node->retain();
    node->pause();
    // Removal also cleans up, which clears the pause. The same node then moves 16 in its first
    // step without any call to resume.
    node->removeFromParent();
    EXPECT_FALSE(node->isActionsPaused());
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {64, 0}));
    test::step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 16);
    node->release();
}

// --- Removal from inside call-backs (run under the sanitizers) -----------------------------------

TEST(ActionRemoval, ANodeRemovesItselfInItsOwnCallbackAndNothingPendingRuns) {
    Scene* scene = runScene();
    Probe* node = Probe::make("victim");
    scene->addChild(node);
    Node* child = addNode(node);
    child->runAction(Sequence::create(DelayTime::create(0.5f), mark("child late")));
    // The callback drops the node while its own sequence is being stepped. The rest of the
    // sequence, the node's second action and the child's action must all be given up.
    node->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParent(); }),
                                     mark("after removal")));
    node->runAction(mark("second action"));
    test::step(0.25f);
    // The child is a plain Node and writes no line of its own, so only the victim shows up here.
    EXPECT_EQ(traced("destroyed:"), (Lines{"destroyed:victim"}));
    EXPECT_TRUE(traced("after").empty());
    EXPECT_TRUE(traced("second").empty());
    EXPECT_TRUE(traced("child").empty());
    test::step(0.25f);
    // Asks the manager for its total, which also covers the child's delayed sequence; the nodes
    // can no longer be asked.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST(ActionRemoval, ADescendantsCallbackRemovesItsAncestor) {
    Scene* scene = runScene();
    Probe* holder = Probe::make("holder");
    scene->addChild(holder);
    Probe* leaf = Probe::make("leaf");
    holder->addChild(leaf);
    // The action being stepped belongs to the leaf, but the removal takes away the branch above
    // it. The leaf's sequence must end there although nobody stopped it directly.
    leaf->runAction(Sequence::create(CallFunc::create([holder] { holder->removeFromParent(); }),
                                     mark("leaf continued")));
    test::step();
    // The holder comes first because the body of ~Probe writes its line before the Node base is
    // destroyed.
    EXPECT_EQ(traced("destroyed:"), (Lines{"destroyed:holder", "destroyed:leaf"}));
    EXPECT_TRUE(traced("leaf continued").empty());
}

TEST(ActionRemoval, RemoveSelfRemovesWithCleanup) {
    Scene* scene = runScene();
    Probe* node = Probe::make("cut-in");
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create()));
    // Due a quarter second after the removal, so cleanup has to cancel it.
    node->runAction(Sequence::create(DelayTime::create(0.75f), mark("too late")));
    test::advance(0.5, 0.25f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(traced("destroyed:"), (Lines{"destroyed:cut-in"}));
    // Runs to 1.5 s in total, well past the 0.75 s at which the cancelled mark was due.
    test::advance(1, 0.25f);
    EXPECT_TRUE(traced("too late").empty());
}

TEST(ActionRemoval, RemovalDuringAnUpdateIsSafe) {
    Scene* scene = runScene();
    Probe* enemy = Probe::make("enemy");
    scene->addChild(enemy);
    Probe* other = Probe::make("other");
    scene->addChild(other);
    enemy->onUpdate = [enemy, other](float) {
        // The other node is scheduled later in the same frame and must lose its turn. The enemy
        // removes itself last, while its own onUpdate is still running.
        other->removeFromParent();
        enemy->removeFromParent();
    };
    enemy->scheduleUpdate();
    other->scheduleUpdate();
    enemy->runAction(MoveBy::create(1, {1, 0}));
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:enemy"}));
    EXPECT_EQ(Probe::destroyed, 2);
    // One more frame, to show that the update and action lists hold nothing of the two destroyed
    // nodes.
    test::step();
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST(ActionStop, AFinishedActionLeavesItsTarget) {
    Node* node = addNode(runScene());
    Action* move = node->runAction(MoveBy::create(0.25f, {1, 0}));
    // The node lets go of a finished action, so the test needs its own reference to look at it
    // afterwards.
    move->retain();
    test::step(0.25f);
    EXPECT_TRUE(move->isDone());
    // Finishing clears the target, but the original target is kept and still names the node.
    EXPECT_EQ(move->getTarget(), nullptr);
    EXPECT_EQ(move->getOriginalTarget(), node);
    move->release();
}

}  // namespace
}  // namespace coretest
