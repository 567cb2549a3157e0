/*
 * Puts the tutorial layer into chosen states and checks its touch areas, layout, timing and enemy
 * movement. Each scene comes from start(), which rebuilds the hub for a window size; after that
 * the tests mostly call the scene's step functions or write tutorialStatus instead of playing the
 * script from the beginning. Touch cases are table rows: fingers become engine touches at computed
 * points, and the scene's counters are compared as one Outcome. The state lives in the Game
 * singleton, so it must be destroyed between scenes. Frame counts rest on 64 frames a second.
 */
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "LightUpManager.h"
#include "enemy/Trooper.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "engine/testing/test_hooks.h"
#include "engine/touch.h"
#include "hero/Hero.h"
#include "scene/TutorialScene.h"
#include "scene_env.h"

namespace {

class TutorialSceneTest : public SceneTest {
protected:
    // The default size is the short screen; tests of the tall one pass a height of 1136. One frame
    // has already run on return, which exact frame counts must include. Null is possible, so
    // callers assert before using the result.
    TutorialScene* start(float width = 640, float height = 960) {
        // The window must have its new size before the hub is rebuilt, or the layout would be
        // worked out for the previous one.
        HubEnvironment::window(width, height);
        Game::destroyInstance();  // the hub takes the screen size when it is built
        Game::getInstance();
        return run<TutorialScene>(TutorialScene::scene(), "TutorialLayer");
    }
    // The hub goes too, so that no tutorial state reaches a later test of the same process.
    void TearDown() override {
        // The base class cleans up first, while the hub still exists.
        SceneTest::TearDown();
        Game::destroyInstance();
    }
    static int status() { return Game::getInstance()->tutorialStatus; }
    static void setStatus(int value) { Game::getInstance()->tutorialStatus = value; }
};

// --- Touch checks ----------------------------------------------------------------------------

constexpr int kSuper = 5;
// Exact edges are paired with points half a unit inside them, so a comparison that wrongly
// includes the edge is told apart from one that is strict.
enum class Where { Centre, LeftEdge, InsideLeft, TopEdge, InsideTop, RightOutside, LowerPart };

struct Finger {
    int target;  // a lane, or kSuper
    Where where;
};

struct Outcome {
    int shots;  // bullets spent by the touches
    bool lane0;
    bool lane3;
    // A bit mask, so several lanes fit in one number: lanes 1 and 4 together give 5.
    int done;  // 1, 2, 4: lane 1, 2, 4 had its critical shot
    bool superTouched;
    // Compares every field, so a row also states what its touches must leave unchanged.
    bool operator==(const Outcome&) const = default;
};

// The test framework finds this by its name and argument types, and prints readable fields instead
// of raw bytes when a row fails.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "{shots " << o.shots << ", lane0 " << o.lane0 << ", lane3 " << o.lane3 << ", done "
        << o.done << ", super " << o.superTouched << "}";
}

struct TouchCase {
    const char* name;
    int state;
    std::vector<Finger> fingers;
    Outcome expected;
};

void PrintTo(const TouchCase& c, std::ostream* os) { *os << c.name; }

// Edges come from the truncated scene position and size, as the hit test computes them.
engine::Vec2 pointOn(TutorialScene* scene, const Finger& finger) {
    // The two branches have different pointer types, so the button is cast to the common base
    // class to let the conditional compile.
    const engine::Node* node = finger.target == kSuper
                                   ? static_cast<engine::Node*>(scene->superButton)
                                   : scene->laneButtons[static_cast<size_t>(finger.target)];
    // The world position includes any offset of the parent layers, which differs between screen
    // heights.
    const engine::Vec2 at = engine::test::worldPosition(node);
    const float x = static_cast<float>(static_cast<int>(at.x));
    const float y = static_cast<float>(static_cast<int>(at.y));
    // The halving is an integer division made before the conversion: a width of 81 gives 40, not
    // 40.5. Using the exact half would put the edge points outside the tested border.
    const float halfW = static_cast<float>(static_cast<int>(node->getContentSize().width) / 2);
    const float halfH = static_cast<float>(static_cast<int>(node->getContentSize().height) / 2);
    switch (finger.where) {
        case Where::Centre:
            return {x, y};
        case Where::LeftEdge:
            return {x - halfW, y};
        case Where::InsideLeft:
            return {x - halfW + 0.5f, y};
        case Where::TopEdge:
            return {x, y + halfH};
        case Where::InsideTop:
            return {x, y + halfH - 0.5f};
        case Where::RightOutside:
            return {x + halfW + 1, y};
        case Where::LowerPart:
            // Five above the bottom edge, to show that the hit area reaches down over the whole
            // drawn button.
            return {x, y - halfH + 5};
    }
    // Reached only for a value outside the enum; it also satisfies compilers that expect a return
    // here.
    return {x, y};
}

// States 4, 11 and 19 need what their step functions set up, while for the others the number alone
// is enough. The status is written last, because step functions change it themselves: step13, for
// example, leaves 26.
void prepare(TutorialScene* scene, int state) {
    if (state == 4) scene->step1();
    if (state == 11) scene->step5();
    if (state == 19) scene->step8();
    Game::getInstance()->tutorialStatus = state;
}

void touchAll(TutorialScene* scene, const std::vector<Finger>& fingers) {
    // Owns the touches for the length of the call, while the second vector lends plain pointers.
    // Growth moves only the unique_ptrs and not the touches, so the pointers already lent stay
    // valid.
    std::vector<std::unique_ptr<engine::Touch>> owned;
    std::vector<engine::Touch*> touches;
    for (const Finger& finger : fingers) {
        owned.push_back(std::make_unique<engine::Touch>(static_cast<int>(owned.size()),
                                                        pointOn(scene, finger)));
        touches.push_back(owned.back().get());
    }
    // All fingers arrive in one call, as touches that begin together, so the scene must handle
    // more than one of them per event.
    scene->onTouchesBegan(touches, nullptr);
}

Outcome outcomeOf(const TutorialScene* scene) {
    return Outcome{
        20 - scene->bulletCount, scene->lane0Tapped, scene->lane3Tapped,
        (scene->lane1Done ? 1 : 0) | (scene->lane2Done ? 2 : 0) | (scene->lane4Done ? 4 : 0),
        scene->superTapped};
}

class TutorialTouchTest : public TutorialSceneTest,
                          public testing::WithParamInterface<TouchCase> {};

TEST_P(TutorialTouchTest, OnlyTheStatesButtonCounts) {
    const TouchCase& c = GetParam();
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    prepare(scene, c.state);
    // The touches go straight to the handler and no frame runs afterwards, so the outcome holds
    // only what the handler itself changed.
    touchAll(scene, c.fingers);
    EXPECT_EQ(c.expected, outcomeOf(scene));
}

constexpr Outcome kNothing{0, false, false, 0, false};
constexpr Finger lane(int l, Where w = Where::Centre) { return Finger{l, w}; }
constexpr Finger superAt(Where w = Where::Centre) { return Finger{kSuper, w}; }

// State 4 accepts lane 4 and spends a bullet for each finger. State 11 accepts lanes 0 and 3
// without spending any. State 19 accepts lanes 1, 2 and 4 but only one shot for each. State 27
// accepts the super button alone, and state 9 accepts nothing.
INSTANTIATE_TEST_SUITE_P(
    States, TutorialTouchTest,
    testing::Values(
        TouchCase{"s4 centre", 4, {lane(4)}, {1, false, false, 0, false}},
        TouchCase{"s4 left edge", 4, {lane(4, Where::LeftEdge)}, kNothing},
        TouchCase{"s4 inside left", 4, {lane(4, Where::InsideLeft)}, {1, false, false, 0, false}},
        TouchCase{"s4 top edge", 4, {lane(4, Where::TopEdge)}, kNothing},
        TouchCase{"s4 inside top", 4, {lane(4, Where::InsideTop)}, {1, false, false, 0, false}},
        TouchCase{"s4 outside", 4, {lane(4, Where::RightOutside)}, kNothing},
        TouchCase{"s4 wrong lane", 4, {lane(3)}, kNothing},
        TouchCase{"s4 super", 4, {superAt()}, kNothing},
        TouchCase{"s4 two fingers", 4, {lane(4), lane(4)}, {2, false, false, 0, false}},
        TouchCase{"s11 lane 0", 11, {lane(0)}, {0, true, false, 0, false}},
        TouchCase{"s11 lane 3", 11, {lane(3)}, {0, false, true, 0, false}},
        TouchCase{"s11 both at once", 11, {lane(3), lane(0)}, {0, true, true, 0, false}},
        TouchCase{"s11 lane 0 edge", 11, {lane(0, Where::LeftEdge)}, kNothing},
        TouchCase{"s11 lane 3 outside", 11, {lane(3, Where::RightOutside)}, kNothing},
        TouchCase{"s11 wrong lanes", 11, {lane(1), lane(2), lane(4)}, kNothing},
        TouchCase{"s19 lane 1", 19, {lane(1)}, {1, false, false, 1, false}},
        TouchCase{"s19 lane 2", 19, {lane(2)}, {1, false, false, 2, false}},
        TouchCase{"s19 lane 4", 19, {lane(4)}, {1, false, false, 4, false}},
        TouchCase{"s19 lanes 0 and 3", 19, {lane(0), lane(3)}, kNothing},
        TouchCase{"s19 lane 2 top edge", 19, {lane(2, Where::TopEdge)}, kNothing},
        TouchCase{"s19 two lanes at once", 19, {lane(4), lane(1)}, {2, false, false, 5, false}},
        TouchCase{"s19 one lane twice", 19, {lane(1), lane(1)}, {1, false, false, 1, false}},
        TouchCase{"s27 super", 27, {superAt()}, {0, false, false, 0, true}},
        TouchCase{"s27 super edge", 27, {superAt(Where::LeftEdge)}, kNothing},
        TouchCase{"s27 super outside", 27, {superAt(Where::RightOutside)}, kNothing},
        TouchCase{"s27 lower part of the drawn button",
                  27,
                  {superAt(Where::LowerPart)},
                  {0, false, false, 0, true}},
        TouchCase{"s27 lane", 27, {lane(2)}, kNothing},
        TouchCase{"s27 two fingers", 27, {superAt(), superAt()}, {0, false, false, 0, true}},
        TouchCase{"s9 waiting", 9, {lane(4), lane(0), superAt()}, kNothing}),
    [](const testing::TestParamInfo<TouchCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            // Test names may hold only letters, digits and underscores, so "s4 left edge" becomes
            // "s4_left_edge". Two rows must not become equal this way. The cast matters because
            // isalnum is undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

struct HitCase {
    engine::Vec2 touch;
    bool hits;
};

// A node at (100.7, 50.2) sized 81 x 41 spans 60 < x < 140 and 30 < y < 70.
TEST_F(TutorialSceneTest, HitTestUsesTruncatedEdgesAndIsStrict) {
    // hitsButton needs no running scene, so a bare layer and sprite are enough and the numbers can
    // be chosen freely.
    engine::Layer* parent = engine::Layer::create();
    engine::Sprite* button = engine::Sprite::create();
    button->setContentSize(engine::Size(81, 41));
    // Truncation gives a centre of (100, 50), and halves of 40 and 20 from 81 / 2 and 41 / 2.
    // Untruncated, the left edge would be 60.2 and the touch at 60.01 would miss.
    button->setPosition(100.7f, 50.2f);
    parent->addChild(button);
    const HitCase cases[] = {{{100, 50}, true},     {{60, 50}, false},   {{60.01f, 50}, true},
                             {{139.99f, 50}, true}, {{140, 50}, false},  {{100, 30}, false},
                             {{100, 30.5f}, true},  {{100, 70}, false},  {{100, 69.9f}, true},
                             {{59, 50}, false},     {{100, 200}, false}, {{140.5f, 70.5f}, false}};
    for (const HitCase& c : cases) {
        EXPECT_EQ(c.hits, TutorialScene::hitsButton(button, c.touch))
            << c.touch.x << ", " << c.touch.y;
    }
    // Where the parent moves, the hit area moves with the drawn node.
    parent->setPosition(0, -20);
    // The centre is now at 50.2 - 20 = 30.2, cut to 30, so the area spans 10 < y < 50: 15 hits and
    // 55, which hit before the move, misses.
    EXPECT_TRUE(TutorialScene::hitsButton(button, {100, 15}));
    EXPECT_FALSE(TutorialScene::hitsButton(button, {100, 55}));
    EXPECT_FALSE(TutorialScene::hitsButton(nullptr, {100, 50}));
}

// --- Screen ----------------------------------------------------------------------------------

TEST_F(TutorialSceneTest, TallScreenLayoutAndLaneStartPoints) {
    TutorialScene* scene = start(640, 1136);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(1136, Game::SCREEN_SIZE.y);
    // On the tall screen no layer is shifted, which makes these positions the baseline for the
    // short-screen test.
    for (engine::Node* layer :
         {scene->buttonLayer, scene->upperFrameLayer, scene->lowerFrameLayer, scene->gameLayer}) {
        EXPECT_EQ(engine::Vec2(0, 0), layer->getPosition()) << layer->getName();
    }
    EXPECT_EQ(30000, scene->tutorialLayer->getLocalZOrder());
    EXPECT_EQ(engine::Vec2(320, 100), scene->blackShade->getPosition());
    EXPECT_EQ(engine::Vec2(530, 165), scene->indicatorA->getPosition());
    EXPECT_EQ(engine::Vec2(100, 165), scene->indicatorB->getPosition());
    EXPECT_EQ(engine::Vec2(160, 300), scene->indicatorC->getPosition());
    EXPECT_EQ(engine::Vec2(320, 650), scene->tutorialTexts[0]->getPosition());
    // The side lanes start 120 outside a screen 640 wide, at -120 and 760. Lane 2 starts straight
    // above the middle, still inside the height of 1136.
    EXPECT_EQ(engine::Vec2(-120, 500), scene->laneStartPoints[0]);
    EXPECT_EQ(engine::Vec2(320, 1036), scene->laneStartPoints[2]);
    EXPECT_EQ(engine::Vec2(760, 500), scene->laneStartPoints[4]);
    // Lanes 1 and 3 start 500 away from (320, 500) on the diagonals. 500 * 0.7071 is about 353.55,
    // which puts lane 1 near (-33.55, 853.55) and lane 3 at its mirror image.
    EXPECT_NEAR(320 - 500 * 0.70710678, scene->laneStartPoints[1].x, 1e-3);
    EXPECT_NEAR(500 + 500 * 0.70710678, scene->laneStartPoints[1].y, 1e-3);
    EXPECT_NEAR(320 + 500 * 0.70710678, scene->laneStartPoints[3].x, 1e-3);
    for (const engine::Node* node :
         {static_cast<engine::Node*>(scene->blackShade), scene->indicatorA, scene->indicatorB,
          scene->indicatorC, static_cast<engine::Node*>(scene->criticalIndicator)}) {
        EXPECT_FALSE(node->isVisible()) << node->getName();
    }
    EXPECT_EQ("000000000", scene->scoreLabel->getString());
    // This is the full count from which the touch checks work out the shots spent.
    EXPECT_EQ("20", scene->bulletLabel->getString());
    EXPECT_FALSE(scene->boostDisplay->isVisible());
}

TEST_F(TutorialSceneTest, ShortScreenMovesTheFramesButNotTheLaneButtons) {
    TutorialScene* scene = start(640, 960);
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(engine::Vec2(0, 0), scene->buttonLayer->getPosition());
    // Each layer has its own offset: the upper frame goes up by 40, the lower frame down by 20 and
    // the game layer down by 10, while the buttons stay.
    EXPECT_EQ(engine::Vec2(0, 40), scene->upperFrameLayer->getPosition());
    EXPECT_EQ(engine::Vec2(0, -20), scene->lowerFrameLayer->getPosition());
    EXPECT_EQ(engine::Vec2(0, -10), scene->gameLayer->getPosition());
    EXPECT_EQ(engine::Vec2(320, 60), scene->blackShade->getPosition());
    // Compared with the tall screen, indicator A drops by 10, as the game layer does, and B and C
    // drop by 20, as the lower frame does.
    EXPECT_EQ(engine::Vec2(530, 155), scene->indicatorA->getPosition());
    EXPECT_EQ(engine::Vec2(100, 145), scene->indicatorB->getPosition());
    EXPECT_EQ(engine::Vec2(160, 280), scene->indicatorC->getPosition());
    EXPECT_EQ(engine::Vec2(540, 180), scene->laneButtons[4]->getPosition());
}

// --- Script ----------------------------------------------------------------------------------

TEST_F(TutorialSceneTest, FirstTrooperComesTwoSecondsAfterTheStart) {
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    step(126);  // the first frame ran in start(): 127 frames, just under 2 s
    EXPECT_EQ(0, status());
    EXPECT_TRUE(scene->troopers.empty());
    // Two seconds are 128 frames, and these two bring the total to 129, so the check does not
    // depend on whether the step falls on the exact frame.
    step(2);
    EXPECT_EQ(2, status());
    ASSERT_EQ(1u, scene->troopers.size());
    EXPECT_EQ(4, scene->troopers[0]->lane);
}

struct BudgetCase {
    float height;
    int frames;  // 10 Troopers share the budget: 20 (25 on a short screen) / 10 s
};

TEST_F(TutorialSceneTest, CrowdWalkBudgetIsSharedByTheTen) {
    // The shared budget is used up in 20 / 10 = 2 s, or 128 frames, on the tall screen, and in 25
    // / 10 = 2.5 s, or 160 frames, on the short one.
    for (const BudgetCase& c : {BudgetCase{1136, 128}, BudgetCase{960, 160}}) {
        SCOPED_TRACE(c.height);
        TutorialScene* scene = start(640, c.height);
        ASSERT_NE(nullptr, scene);
        scene->step13();
        ASSERT_EQ(26, status());
        ASSERT_EQ(10u, scene->troopers.size());
        int frames = 0;
        // The upper limit ends the loop if the state never changes, so a failure is reported
        // instead of a hang.
        while (status() == 26 && frames < 400) {
            step();
            ++frames;
        }
        // One frame of tolerance allows for rounding in the summed walk distances.
        EXPECT_NEAR(c.frames, frames, 1);
        EXPECT_EQ(27, status());
        EXPECT_TRUE(scene->superReady);
        engine::Director::getInstance()->end();
    }
}

TEST_F(TutorialSceneTest, ShortScreenLaneTwoTroopersStartAtFixedHeights) {
    TutorialScene* scene = start(640, 960);
    ASSERT_NE(nullptr, scene);
    scene->step8();
    ASSERT_EQ(3u, scene->troopers.size());
    // This equals the lane 2 start point of the tall screen, so the height does not follow the
    // shorter window.
    EXPECT_EQ(1036, scene->troopers[1]->getPosY());
    // Emptied so that the ten new Troopers get the indices 0 to 9 used below.
    scene->troopers.clear();
    scene->step13();
    ASSERT_EQ(10u, scene->troopers.size());
    // The two on lane 2 start 110 apart, at 986 and 1096. The outermost pair on the sides starts
    // 200 beyond either edge: -200, and 640 + 200 = 840.
    EXPECT_EQ(986, scene->troopers[4]->getPosY());
    EXPECT_EQ(1096, scene->troopers[5]->getPosY());
    EXPECT_EQ(-200, scene->troopers[1]->getPosX());
    EXPECT_EQ(840, scene->troopers[9]->getPosX());
}

struct FallCase {
    int state;
    float y;
    float yAfter;
    bool landed;  // die() ran: the body lies in its ground death state
};

// State 12 lands a body at the ground line; states 19 and 28 only one below it.
TEST_F(TutorialSceneTest, DeadBodiesFallToTheGroundLine) {
    // One frame of falling is 15.625, so 600 becomes 584.375 and 700 becomes 684.375. A body below
    // the line is set back to exactly 500. The rows at 500 separate the two rules: state 12 counts
    // it as landed, while state 19 leaves it as it is.
    const FallCase cases[] = {{12, 500, 500, true},       {12, 499, 500, true},
                              {12, 600, 584.375f, false}, {19, 500, 500, false},
                              {19, 499, 500, true},       {28, 499.5f, 500, true},
                              {28, 700, 684.375f, false}};
    for (const FallCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.y);
        TutorialScene* scene = start();
        ASSERT_NE(nullptr, scene);
        scene->step8();  // Trooper 0 flies on lane 1
        Trooper& body = *scene->troopers[0];
        body.setPos(body.getPosX(), c.y);
        // These fields imitate a Trooper shot out of the air, without playing the shot and its
        // animation.
        body.dead = true;
        body.speed = Trooper::kFallSpeed;
        body.enemyState = Trooper::STATE_FALLING;
        body.pauseAnimation();  // its own step stands still; only the scene moves it
        // Written after step8(), which would otherwise leave its own state in place.
        setStatus(c.state);
        step();
        EXPECT_FLOAT_EQ(c.yAfter, body.getPosY());
        EXPECT_EQ(c.landed, body.enemyState == Trooper::STATE_DIE_AIR);
        // Only state 12 goes on by itself when its body lands; for the other states the status is
        // not checked here.
        if (c.state == 12) {
            EXPECT_EQ(c.landed ? 13 : 12, status());
        }
        engine::Director::getInstance()->end();
    }
}

// A delay that lands exactly on 0 still ends the super lesson.
TEST_F(TutorialSceneTest, SuperDelayLandingExactlyOnZeroEndsTheState) {
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    scene->step13();
    scene->step14();
    scene->step15();
    // A frame of 1/64 s is exact in binary, so two subtractions give exactly 0 with no rounding
    // remainder. A test for a value below zero would miss this case and keep the state for another
    // frame.
    scene->stepTimer = 2 * kDt;
    step(2);
    EXPECT_EQ(28, status());
    // Leaving the state has to take down the whole crowd, so no Trooper may keep any hp.
    for (const auto& trooper : scene->troopers) EXPECT_EQ(0, trooper->hp);
}

TEST_F(TutorialSceneTest, SuperDelayWaitsForTheTouch) {
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    scene->step13();
    scene->step14();
    // 200 frames are more than 3 s, well beyond the 1.8 s delay, so the state would have ended by
    // now if the delay ran before step15().
    step(200);
    EXPECT_EQ(27, status());
    scene->step15();
    // The delay is still short by a fraction of a frame after 115 and has passed after 116, so
    // these checks find the exact frame.
    step(115);  // 1.8 s is 115.2 frames
    EXPECT_EQ(27, status());
    step(1);
    EXPECT_EQ(28, status());
}

TEST_F(TutorialSceneTest, SuperGlowHoldsWhiteThenBlinksFromBlack) {
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    scene->step13();
    scene->step14();
    EXPECT_TRUE(scene->superGlow->isVisible());
    // Half a second is exactly 32 frames. White must still show on the last of them, and the
    // change to black belongs to the next.
    step(32);  // 0.5 s of white
    EXPECT_EQ(engine::Color3B::WHITE, scene->superGlow->getColor());
    step(1);
    EXPECT_EQ(engine::Color3B::BLACK, scene->superGlow->getColor());
    // 510 / 64 is about 7.97 and is cut to 7, so 16 frames give 16 * 7 = 112. Without the cut the
    // value would be about 127.
    step(16);  // 510 a second, truncated each frame: 7 a frame at 64 frames a second
    EXPECT_EQ(112, scene->superGlow->getColor().r);
    step(20);
    EXPECT_EQ(255, scene->superGlow->getColor().r);
}

TEST_F(TutorialSceneTest, LeavingFreesTroopersAndClearsRegistrations) {
    TutorialScene* scene = start();
    ASSERT_NE(nullptr, scene);
    scene->step13();
    EXPECT_EQ(scene, TutorialScene::getInstance());
    // Both registrations exist while the scene lives, which gives the null checks at the end their
    // meaning.
    EXPECT_NE(nullptr, LightUpManager::getInstance());
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The old scene is released only when a frame carries out the replacement. Both getters must
    // then give null, since a remaining pointer would refer to a destroyed object.
    step();
    EXPECT_EQ(nullptr, TutorialScene::getInstance());
    EXPECT_EQ(nullptr, LightUpManager::getInstance());
}

// The hero and the enemies play by the normal rules from status 100 on; the tutorial's own
// states and a damaged small value do not.
TEST_F(TutorialSceneTest, NormalPlayBeginsAtOneHundred) {
    // The using declaration makes an inherited member public in this local type, so the rule can
    // be called without building a hero.
    struct HeroRules : Hero {
        using Hero::normalPlay;
    };
    Game* game = Game::getInstance();
    // The rows on either side of kNormalPlayFrom fix the border, and -1 and 5000 show that it is a
    // plain threshold: a value that is too large still counts as done.
    const struct {
        int status;
        bool done;
    } cases[] = {{-1, false},
                 {tutorial::kStart, false},
                 {tutorial::kBattleCalled, false},
                 {tutorial::kNormalPlayFrom - 1, false},
                 {tutorial::kNormalPlayFrom, true},
                 {tutorial::kFinished, true},
                 {5000, true}};
    for (const auto& c : cases) {
        game->tutorialStatus = c.status;
        // The hub and the hero each answer this question through their own function, so both are
        // checked against the same row to keep them in agreement.
        EXPECT_EQ(game->isTutorialDone(), c.done) << c.status;
        EXPECT_EQ(HeroRules::normalPlay(), c.done) << c.status;
    }
}

}  // namespace
