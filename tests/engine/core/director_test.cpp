// The frame's phases, scene replacement and the window model.
#include "core_fixture.h"
#include "engine/actions.h"
#include "engine/application.h"
#include "engine/gl_view.h"
#include "engine/input_queue.h"
#include "engine/layer.h"
#include "engine/main_thread_queue.h"

namespace coretest {
namespace {

// Drives the director one frame at a time and compares the lines left by probes, hooks and
// callbacks with the expected order. A test builds its scenes, queues input or asks for a
// replacement, then steps and reads trace() or the scene log. A replacement request is only
// recorded; the swap comes later in a frame, after the updates and before drawing. The fade tests
// share a fixture, and the window tests read sizes without stepping. The director outlives a
// single test, so a renderer on a test's stack is uninstalled before the test returns.
Director* director() { return Director::getInstance(); }

// A scene holding one probe layer, both named.
Scene* probeScene(const std::string& name, Probe** layerOut = nullptr) {
    Scene* scene = makeScene(name);
    Probe* layer = Probe::make(name + "Layer");
    scene->addChild(layer);
    if (layerOut) *layerOut = layer;
    return scene;
}

// Runs it as if launched frames ago (no pooled reference left).
void runProbeScene(const std::string& name, Probe** layerOut = nullptr) {
    director()->runWithScene(probeScene(name, layerOut));
    // From here the director holds the scene and the scene holds the layer, so a swap destroys
    // both on the spot. Their destroyed lines then fall before the new scene's enter instead of at
    // the end of the frame.
    AutoreleasePool::instance().clear();
}

// The letters mark the phases: a for input, b for tasks, c for actions, d for updates. The swap,
// the drawing and the draining of the pool follow and show up through the probes' own lines.
TEST(DirectorFrame, PhasesRunInOrder) {
    Probe* layer = nullptr;
    runProbeScene("old", &layer);
    test::NullRenderer renderer;
    director()->setRenderer(&renderer);
    layer->setContentSize({640, 960});
    layer->scheduleUpdate();
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [](const std::vector<Touch*>&, Event*) { note("a:input"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    addTestFrameHook(FramePhase::Tasks, [](float) { note("b:tasks-hook"); });
    MainThreadQueue::instance().post([] { note("b:task"); });
    layer->runAction(CallFunc::create([] { note("c:action"); }));
    addTestFrameHook(FramePhase::AfterActions, [](float) { note("c:after-actions"); });
    layer->onUpdate = [](float) {
        note("d:update");
        Scene* next = makeScene("next");
        Probe* nextLayer = Probe::make("nextLayer");
        nextLayer->traceDestroy = false;
        next->addChild(nextLayer);
        director()->replaceScene(next);
    };
    // Held by the pool alone, so its destroyed line marks the moment the frame drains the pool,
    // which is after drawing.
    Probe* pooled = Probe::make("pooled");
    (void)pooled;
    test::touchDown(0, {1, 1});
    trace().clear();
    test::step();
    EXPECT_EQ(trace(), (Lines{"a:input", "b:tasks-hook", "b:task", "c:action", "c:after-actions",
                              "update:oldLayer", "d:update", "exit-start:oldLayer", "exit:oldLayer",
                              "destroyed:oldLayer", "enter:nextLayer", "entry-finished:nextLayer",
                              "draw:nextLayer", "destroyed:pooled"}));
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_EQ(renderer.frames, 1);
    director()->setRenderer(nullptr);
}

TEST(DirectorFrame, StoppedLoopRunsNoPhase) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, {64, 0}));
    int tasks = 0;
    director()->stopAnimation();
    EXPECT_TRUE(director()->isAnimationStopped());
    MainThreadQueue::instance().post([&] { ++tasks; });
    // Two references, the pool's and the test's: the count stays at 2 while the loop is stopped
    // and drops to 1 once a frame has drained the pool.
    Node* pooled = Node::create();
    pooled->retain();
    test::advance(1, 0.25f);
    EXPECT_EQ(director()->getTotalFrames(), 0u);
    EXPECT_FLOAT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(tasks, 0);
    EXPECT_EQ(pooled->getReferenceCount(), 2);  // the pool was not drained
    director()->startAnimation();
    // The stopped time is not made up: one step of 0.25 s moves the node 64 * 0.25 = 16. The task
    // posted meanwhile waited in the queue and runs now, once.
    test::step(0.25f);
    EXPECT_EQ(tasks, 1);
    EXPECT_FLOAT_EQ(node->getPositionX(), 16);
    EXPECT_EQ(pooled->getReferenceCount(), 1);
    pooled->release();
}

TEST(DirectorFrame, SettingsAreRecorded) {
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 30);
    EXPECT_FALSE(director()->isDisplayStats());
    director()->setDisplayStats(true);
    EXPECT_TRUE(director()->isDisplayStats());
}

// --- Immediate replacement --------------------------------------------------------------------

TEST(DirectorReplace, ImmediateSwapOrder) {
    runProbeScene("title");
    EXPECT_EQ(test::sceneLog(), (Lines{"enter:title", "entry-finished:title"}));
    test::clearSceneLog();
    Probe* battleLayer = nullptr;
    Scene* battle = probeScene("battle", &battleLayer);
    // battle was built before the request, so both scenes exist until the swap, but their running
    // lives do not overlap: title exits and is destroyed before battle enters.
    director()->replaceScene(battle);
    EXPECT_EQ(director()->getRunningScene()->getName(), "title");  // only recorded
    EXPECT_EQ(director()->getPendingScene(), battle);
    test::step();
    EXPECT_EQ(test::sceneLog(), (Lines{"exit-start:title", "exit:title", "destroyed:title",
                                       "enter:battle", "entry-finished:battle"}));
    EXPECT_EQ(director()->getRunningScene(), battle);
    EXPECT_EQ(director()->getPendingScene(), nullptr);
}

// The swap point lies after the actions and the updates, so the first step has passed both by the
// time the new scene runs. The second step serves what was held, once.
TEST(DirectorReplace, NewSceneFirstActsAndUpdatesInTheNextFrame) {
    runScene("old");
    Probe* layer = nullptr;
    Scene* next = probeScene("next", &layer);
    layer->scheduleUpdate();  // before enter: held
    layer->runAction(CallFunc::create([] { note("next action"); }));
    director()->replaceScene(next);
    trace().clear();
    test::step();
    EXPECT_TRUE(traced("update:").empty());
    EXPECT_TRUE(traced("next action").empty());
    test::step();
    EXPECT_EQ(traced("update:"), (Lines{"update:nextLayer"}));
    EXPECT_EQ(traced("next action"), (Lines{"next action"}));
}

// Input is the first phase, so the old layer still gets this frame's update before it leaves. The
// new scene holds no probe, so its entry adds no trace line and is checked by name.
TEST(DirectorReplace, RequestFromATouchSwapsAtThatFramesSwapPointAfterTheUpdates) {
    Probe* layer = nullptr;
    runProbeScene("old", &layer);
    layer->scheduleUpdate();
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {
        note("touch");
        director()->replaceScene(makeScene("next"));
    };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    test::touchDown(0, {5, 5});
    trace().clear();
    test::step();
    EXPECT_EQ(trace(), (Lines{"touch", "update:oldLayer", "exit-start:oldLayer", "exit:oldLayer",
                              "destroyed:oldLayer"}));
    EXPECT_EQ(director()->getRunningScene()->getName(), "next");
}

// The second request overwrites the first. The dropped scene still has a pool reference, so it
// dies when the frame drains the pool, which puts its destroyed line after the new scene's entry.
TEST(DirectorReplace, LastRequestWinsAndTheDroppedSceneNeverEnters) {
    runScene("title");
    test::clearSceneLog();
    director()->replaceScene(makeScene("first"));
    director()->replaceScene(makeScene("second"));
    test::step();
    EXPECT_EQ(test::sceneLog(),
              (Lines{"exit-start:title", "exit:title", "destroyed:title", "enter:second",
                     "entry-finished:second", "destroyed:first"}));
}

TEST(DirectorReplace, RetainedDroppedSceneLivesOnWithoutEntering) {
    runScene("title");
    Scene* first = makeScene("first");
    first->retain();
    director()->replaceScene(first);
    director()->replaceScene(makeScene("second"));
    test::step();
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(first->getReferenceCount(), 1);
    first->release();
}

TEST(DirectorReplace, CleanupOfTheOldSceneStopsItsPendingCallbacks) {
    Scene* old = runScene("old");
    Node* node = Node::create();
    old->addChild(node);
    int calls = 0;
    // The first 0.25 s step ends with the swap, halfway through the delay. Later steps go past 0.5
    // s, so a sequence that outlived its scene would raise the count.
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    director()->replaceScene(makeScene("next"));
    test::advance(1, 0.25f);
    EXPECT_EQ(calls, 0);
}

// --- Fade ---------------------------------------------------------------------------------------

struct FadeFixture : ::testing::Test {
    // Puts the old scene on screen and prepares next without asking for it; a test starts its own
    // fade. next has just its pool reference, so it must be handed to the director before the
    // first step, which drains the pool. The two listeners write different lines, which tells the
    // layers apart.
    void SetUp() override {
        runProbeScene("old", &oldLayer);
        oldLayer->scheduleUpdate();
        oldLayer->setContentSize({640, 960});
        auto* listener = EventListenerTouchAllAtOnce::create();
        listener->onTouchesBegan = [](const std::vector<Touch*>& t, Event*) { note("touch"); };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                 oldLayer);
        next = probeScene("next", &nextLayer);
        auto* nextListener = EventListenerTouchAllAtOnce::create();
        nextListener->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {
            note("next touch");
        };
        director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(nextListener,
                                                                                 nextLayer);
        test::clearSceneLog();
        trace().clear();
    }
    // A power of two, so sums of steps are exact in float and the midpoint and end of a 0.5 s fade
    // fall exactly on frames.
    static constexpr float dt = 1.0f / 16;
    Probe* oldLayer = nullptr;
    Probe* nextLayer = nullptr;
    Scene* next = nullptr;
};

TEST_F(FadeFixture, SwapsAtTheMidpointAndFinishesEntryAtTheEnd) {
    // The first frame is time 0 of the fade, so eight steps of 1/16 s take nine frames. The
    // overlay climbs for 0.25 s and falls for 0.25 s: frame 2 is a quarter of the way up, 255 / 4
    // = 63.75, rounded to 64; frame 4 gives 191.25, so 191; frame 5 is the midpoint, where the
    // scenes change under a full overlay.
    director()->replaceSceneWithFade(0.5f, next);
    struct Frame {
        int frame;
        Lines sceneLog;  // new entries in that frame
        uint8_t overlay;
    } frames[] = {
        {1, {"exit-start:old"}, 0},
        {2, {}, 64},
        {3, {}, 128},
        {4, {}, 191},
        {5, {"exit:old", "destroyed:old", "enter:next"}, 255},
        {6, {}, 191},
        {7, {}, 128},
        {8, {}, 64},
        {9, {"entry-finished:next"}, 0},
    };
    for (const Frame& f : frames) {
        test::clearSceneLog();
        test::step(dt);
        EXPECT_EQ(test::sceneLog(), f.sceneLog) << "frame " << f.frame;
        EXPECT_EQ(director()->getFadeOverlayOpacity(), f.overlay) << "frame " << f.frame;
    }
    EXPECT_FALSE(director()->isFading());
    // The old scene ran until the swap.
    EXPECT_EQ(traced("update:oldLayer").size(), 5u);
}

TEST_F(FadeFixture, NoTouchIsDispatchedDuringTheFade) {
    director()->replaceSceneWithFade(0.5f, next);
    test::step(dt);
    // The step before takes frame 1 and the taps take frames 2 to 8. They fall on both sides of
    // the swap in frame 5, so both layers are checked for silence.
    for (int i = 0; i < 7; ++i) {
        test::tap(320, 480, dt, i);
        EXPECT_TRUE(traced("touch").empty());
        EXPECT_TRUE(traced("next touch").empty());
    }
    test::step(dt);  // frame 9: the fade ends at its swap point
    EXPECT_TRUE(traced("next touch").empty());
    test::tap(320, 480, dt, 1);
    EXPECT_EQ(traced("next touch"), (Lines{"next touch"}));
}

TEST_F(FadeFixture, TouchBegunDuringTheFadeStaysIgnoredAfterIt) {
    // A 0.25 s fade takes four steps after the frame at time 0, so it is over after the advance.
    // The release that follows must not bring a late began to either listener.
    director()->replaceSceneWithFade(0.25f, next);
    test::step(dt);
    test::touchDown(3, {10, 10});
    test::advance(0.25, dt);
    ASSERT_FALSE(director()->isFading());
    test::touchUp(3, {10, 10});
    test::step(dt);
    EXPECT_TRUE(traced("touch").empty());
    EXPECT_TRUE(traced("next touch").empty());
}

TEST_F(FadeFixture, SecondRequestBeforeTheSwapReplacesTheFirst) {
    director()->replaceSceneWithFade(0.5f, next);
    test::step(dt);
    test::step(dt);
    Scene* other = probeScene("other");
    // The new target takes over the running fade and its timing. Had the fade started again in
    // frame 3, its midpoint would be frame 7 instead of 5. The first target stays alive until the
    // next step.
    director()->replaceSceneWithFade(0.5f, other);
    test::clearSceneLog();
    test::step(dt);  // frame 3: the first target is released without entering
    EXPECT_EQ(test::sceneLog(), (Lines{"destroyed:next"}));
    test::clearSceneLog();
    test::step(dt);
    test::step(dt);  // frame 5: midpoint of the first request's timing
    EXPECT_EQ(test::sceneLog(), (Lines{"exit:old", "destroyed:old", "enter:other"}));
    test::advance(0.25, dt);
    EXPECT_EQ(director()->getRunningScene(), other);
    EXPECT_FALSE(director()->isFading());
}

TEST_F(FadeFixture, ImmediateRequestDuringTheFirstHalfSwapsAtOnce) {
    director()->replaceSceneWithFade(0.5f, next);
    test::step(dt);
    Scene* other = makeScene("other");
    // The fade has not reached its swap, so this request cuts it short: frame 2 does the whole
    // exchange, entry-finished included, which a fade would keep for its last frame.
    director()->replaceScene(other);
    test::clearSceneLog();
    test::step(dt);
    // The fade's target goes first, without entering; the old scene already had exit-start.
    EXPECT_EQ(test::sceneLog(), (Lines{"destroyed:next", "exit:old", "destroyed:old", "enter:other",
                                       "entry-finished:other"}));
    EXPECT_FALSE(director()->isFading());
}

TEST_F(FadeFixture, RequestDuringTheSecondHalfWaitsForTheEnd) {
    director()->replaceSceneWithFade(0.5f, next);
    test::advance(5 * dt, dt);  // swapped
    // Past its swap the fade is left to finish. Frame 9 ends it and then serves the waiting
    // request, so next gets entry-finished before its exit-start.
    director()->replaceScene(makeScene("later"));
    test::clearSceneLog();
    test::advance(4 * dt, dt);
    EXPECT_EQ(test::sceneLog(), (Lines{"entry-finished:next", "exit-start:next", "exit:next",
                                       "destroyed:next", "enter:later", "entry-finished:later"}));
}

TEST_F(FadeFixture, OverlayIsDrawnOverTheSceneInTheFadeColour) {
    test::NullRenderer renderer;
    director()->setRenderer(&renderer);
    director()->replaceSceneWithFade(0.5f, next, Color3B::BLACK);
    test::step(dt);
    EXPECT_EQ(renderer.fills, 0);  // opacity 0 at the start
    test::step(dt);
    test::step(dt);
    // One fill in frame 2 and one in frame 3, the last with half of 255 rounded to 128. The scene
    // is still drawn underneath in all three frames.
    EXPECT_EQ(renderer.fills, 2);
    EXPECT_EQ(renderer.lastFillColor, (Color4B{0, 0, 0, 128}));
    EXPECT_EQ(renderer.lastFillSize, Size(640, 960));
    EXPECT_EQ(traced("draw:oldLayer").size(), 3u);
    director()->setRenderer(nullptr);
}

// --- Window model -------------------------------------------------------------------------------

struct ResolutionCase {
    const char* what;
    float frameW, frameH;
    ResolutionPolicy policy;
    // Expected size in design units. One side keeps the design's length and the other follows the
    // frame's shape: 768 x 1024 with FIXED_HEIGHT gives 768 * 960 / 1024 = 720 wide, with
    // FIXED_WIDTH 1024 * 640 / 768 = 2560 / 3 high.
    float visibleW, visibleH;
};

class DesignResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(DesignResolution, GivesTheVisibleSizeOfThePolicy) {
    const ResolutionCase& c = GetParam();
    // The preset has to come before create: it decides the frame size in place of the rectangle
    // passed below, which is the same for all cases.
    GLView::presetFrameSize({c.frameW, c.frameH});
    GLView* view = GLView::create("Torvanelle", Rect(0, 0, 640, 960), 1.0f);
    director()->setOpenGLView(view);
    EXPECT_EQ(view->getFrameSize(), Size(c.frameW, c.frameH));
    view->setDesignResolutionSize(640, 960, c.policy);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().width, c.visibleW);
    EXPECT_FLOAT_EQ(director()->getVisibleSize().height, c.visibleH);
    EXPECT_EQ(director()->getWinSize(), director()->getVisibleSize());
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    // New scenes and layers take the visible size at their creation, so the policy must be set
    // first.
    EXPECT_EQ(Scene::create()->getContentSize(), director()->getVisibleSize());
    EXPECT_EQ(Layer::create()->getContentSize(), director()->getVisibleSize());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignResolution,
    ::testing::Values(
        ResolutionCase{"phone height", 640, 960, ResolutionPolicy::FIXED_HEIGHT, 640, 960},
        ResolutionCase{"phone width", 640, 960, ResolutionPolicy::FIXED_WIDTH, 640, 960},
        ResolutionCase{"tablet height", 768, 1024, ResolutionPolicy::FIXED_HEIGHT, 720, 960},
        ResolutionCase{"tablet width", 768, 1024, ResolutionPolicy::FIXED_WIDTH, 640, 2560.0f / 3},
        ResolutionCase{"tall height", 1080, 1920, ResolutionPolicy::FIXED_HEIGHT, 540, 960},
        ResolutionCase{"tall width", 1080, 1920, ResolutionPolicy::FIXED_WIDTH, 640, 10240.0f / 9},
        ResolutionCase{"big tablet height", 1536, 2048, ResolutionPolicy::FIXED_HEIGHT, 720, 960},
        ResolutionCase{"big tablet width", 1536, 2048, ResolutionPolicy::FIXED_WIDTH, 640,
                       2560.0f / 3}),
    caseName<ResolutionCase>);

TEST(WindowModel, WithoutAWindowTheVisibleSizeIsTheDesignSize) {
    EXPECT_EQ(director()->getOpenGLView(), nullptr);
    EXPECT_EQ(director()->getVisibleSize(), Size(640, 960));
}

TEST(WindowModel, CreateUsesTheRectAndZoomAndCallsTheHook) {
    std::string hooked;
    GLView::setCreationHook([&](GLView& v) { hooked = v.getTitle(); });
    GLView* view = GLView::create("Torvanelle", Rect(0, 0, 640, 960), 0.5f);
    EXPECT_EQ(view->getFrameSize(), Size(320, 480));
    EXPECT_EQ(hooked, "Torvanelle");
    // The hook captures a local by reference, so it has to go before the test ends.
    GLView::setCreationHook(nullptr);
}

TEST(WindowModel, ContextAttributesAreRecorded) {
    EXPECT_FALSE(GLView::hasGLContextAttrs());
    GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8});
    ASSERT_TRUE(GLView::hasGLContextAttrs());
    EXPECT_EQ(GLView::getGLContextAttrs().depthBits, 24);
    EXPECT_EQ(GLView::getGLContextAttrs().stencilBits, 8);
}

TEST(WindowModel, InstalledWindowIsKeptByTheDirector) {
    GLView* view = test::installWindow(1080, 1920);
    // Drops the pool's reference; the view lives on through the director's own. Its 540 x 960
    // equals the tall frame's result under FIXED_HEIGHT.
    AutoreleasePool::instance().clear();
    EXPECT_EQ(director()->getOpenGLView(), view);
    EXPECT_EQ(director()->getVisibleSize(), Size(540, 960));
}

class App : public Application {
public:
    bool applicationDidFinishLaunching() override {
        launched = true;
        return true;
    }
    bool launched = false;
};

TEST(ApplicationModel, ConstructorRegistersAndDestructorClears) {
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        // The inner block ends the application's life before the last check, which needs the
        // destructor to have run.
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
        EXPECT_TRUE(Application::getInstance()->applicationDidFinishLaunching());
        EXPECT_TRUE(app.launched);
    }
    EXPECT_EQ(Application::getInstance(), nullptr);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST(DirectorFrame, EveryPhaseGetsTheSameDt) {
    Scene* scene = runScene();
    Probe* probe = Probe::make("p");
    scene->addChild(probe);
    std::vector<float> seen;
    addTestFrameHook(FramePhase::Tasks, [&](float dt) { seen.push_back(dt); });
    addTestFrameHook(FramePhase::AfterActions, [&](float dt) { seen.push_back(dt); });
    probe->onUpdate = [&](float dt) { seen.push_back(dt); };
    probe->scheduleUpdate();
    // The action phase has no hook here to report dt, so the movement tells it: one unit per
    // second for 0.375 s gives x = 0.375.
    probe->runAction(MoveBy::create(1, {1, 0}));
    test::step(0.375f);
    EXPECT_EQ(seen, (std::vector<float>{0.375f, 0.375f, 0.375f}));
    EXPECT_FLOAT_EQ(probe->getPositionX(), 0.375f);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 0.375f);
}

TEST(DirectorFrame, InputKeepsArrivalOrderAcrossTouchesAndKeys) {
    Scene* scene = runScene();
    auto* layer = Layer::create();
    scene->addChild(layer);
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<Touch*>&, Event*) { note("touch"); };
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [](KeyCode, Event*) { note("key"); };
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, layer);
    director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    // The kinds alternate to make the order visible: with one queue per kind the keys would come
    // out together, as key, key, touch.
    test::keyRelease(KeyCode::BACK);
    test::touchDown(0, {1, 1});
    test::keyRelease(KeyCode::BACK);
    test::step();
    EXPECT_EQ(trace(), (Lines{"key", "touch", "key"}));
}

}  // namespace
}  // namespace coretest
