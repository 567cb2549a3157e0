/*
 * Flies an item drone across the screen frame by frame and checks what it leaves behind when it is
 * shot down. Killing the drone puts a crate in the enemy list at the same spot and in the same
 * call; the crate then falls, opens at y 500 and hands one item to the ItemManager, which passes
 * it on to the HpManager or the effect row. The tests follow that chain by scripting the random
 * source, stepping frames and reading the public state of the drone, the crate and the pickups.
 * Score and kill count change when a dying body leaves the list, not at the lethal hit.
 */
#include "enemy/ItemDrone.h"

#include <gtest/gtest.h>

#include <functional>

#include "ItemManager.h"
#include "WaveBoostManager.h"
#include "enemy/Box.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "engine/sprite.h"
#include "frames_until.h"
#include "hero/HpManager.h"

// With dt = 1/64 s: the drone's "die" (25/60 s) is above zero for 27 frames and ends on the 28th;
// the open crate (43/60 + 2 s) for 174 frames, ending on the 175th. The crate falls 9.375 points a
// frame.

namespace {

class ItemDroneTest : public EnemyTest {
protected:
    // Six crossings take about 6,760 frames (1,129 for the first and 1,126 for each of the other
    // five), so the limit has to lie well above that.
    ItemDroneTest() { frameLimit = 20000; }
    void SetUp() override {
        EnemyTest::SetUp();
        hp = std::make_unique<HpManager>();
        scene->addChild(hp->init(320, 900));
        hp->initHp(1);
        items = std::make_unique<ItemManager>();
        scene->addChild(items->init(0, 0), 1500);
    }
    void TearDown() override {
        // Tears down in the reverse order of construction: the manager and its enemies go first,
        // while the item and HP managers that a crate feeds still exist.
        manager.reset();
        items.reset();
        hp.reset();
        EnemyTest::TearDown();
    }
    // A drone entering on lane 0 or 4 at the lane's start point.
    ItemDrone* spawn(int laneIndex) { return spawnKind<ItemDrone>(kItemDroneId, laneIndex); }
    Box* crate() const { return firstOf<Box>(kCrateId); }

    std::unique_ptr<HpManager> hp;
    std::unique_ptr<ItemManager> items;
};

}  // namespace

TEST_F(ItemDroneTest, StatsComeFromTheirTableRows) {
    ItemDrone d;
    EXPECT_EQ(d.enemyId, 13);
    EXPECT_EQ(d.armatureNo, 9);
    EXPECT_EQ(d.enemyName, "Item Drone");
    EXPECT_EQ(d.enemyType, 1);
    EXPECT_EQ(d.hp, 3);
    EXPECT_EQ(d.damage, 0);
    EXPECT_EQ(d.score, 200);
    EXPECT_EQ(d.chargeForHero, 1);
    EXPECT_EQ(d.speed, 50);
    EXPECT_EQ(d.dieFrames, 25);
    EXPECT_EQ(d.passCount, 0);
    Box b;
    EXPECT_EQ(b.enemyId, 14);
    EXPECT_EQ(b.enemyName, "Box");
    EXPECT_EQ(b.hp, 1);
    EXPECT_EQ(b.score, 0);
    EXPECT_EQ(b.speed, 600);
    EXPECT_EQ(b.openFrames, 43);
}

TEST_F(ItemDroneTest, BoostTwoHalvesTheDroneButNotTheCrate) {
    WaveBoostManager boosts;
    // The boost must be on before the enemies are constructed, because hp is already final right
    // after construction. Halving rounds up: 3 becomes 2, and the crate's 1 stays 1.
    boosts.turnOnWaveBoost(2);
    ItemDrone d;
    Box b;
    EXPECT_EQ(d.hp, 2);
    EXPECT_EQ(b.hp, 1);
}

TEST_F(ItemDroneTest, EntersAtFlightHeightFacingItsWayAcross) {
    const struct {
        int lane;
        float screenHeight;
        float x, y;
        float scaleX;
    } cases[] = {
        {0, 960, -120, 670, -1},
        {4, 960, 760, 670, 1},
        {0, 1136, -120, 730, -1},
        {4, 1200, 760, 730, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        SCOPED_TRACE(c.screenHeight);
        // The height has to be set before the spawn, which derives the entry height from it: 670
        // on a 960 screen, 730 on the 1136 and 1200 ones. No frame runs in this loop, so the
        // values are those of the spawn itself.
        Game::SCREEN_SIZE = engine::Vec2(640, c.screenHeight);
        ItemDrone* d = spawn(c.lane);
        EXPECT_EQ(d->posX, c.x);
        EXPECT_EQ(d->posY, c.y);
        EXPECT_EQ(d->rootNode->getPosition(), engine::Vec2(c.x, c.y));
        EXPECT_EQ(d->flipped, c.lane == 0);
        EXPECT_EQ(d->mainArmature->getScaleX(), c.scaleX);
        EXPECT_EQ(d->animationName, "run_box");
        EXPECT_EQ(d->mainArmature->getArmatureName(), "ene09_ani");
        EXPECT_EQ(d->getCollisionRect(), engine::Rect(c.x, c.y + 46, 65, 64));
        EXPECT_EQ(d->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
        EXPECT_FALSE(d->shadeArmature->isVisible());
        EXPECT_GT(d->mainArmature->getNumberOfRunningActions(), 0);  // the hover
    }
}

TEST_F(ItemDroneTest, SixCrossingsThenItLeavesWithoutCrateOrScore) {
    ItemDrone* d = spawn(0);
    // The first crossing climbs from 670 to the flight height on its way to x 760.
    const int first = framesUntil([&] { return d->lane == 4; });
    // The path is a slanted line: 880 across and 60 up give sqrt(880² + 60²) = 882.04 points. At
    // 50/64 points a frame that is about 1,129 frames.
    EXPECT_NEAR(first, 882.04 / (50.0 / 64), 2);
    EXPECT_GT(d->posX, 759);
    EXPECT_NEAR(d->posY, 730, 0.1);
    EXPECT_EQ(d->mainArmature->getScaleX(), 1);
    EXPECT_EQ(d->passCount, 1);
    // 880 points at 50 a second: 17.6 s a crossing.
    const int second = framesUntil([&] { return d->lane == 0; });
    EXPECT_NEAR(second, 17.6 * 64, 2);
    EXPECT_EQ(d->mainArmature->getScaleX(), -1);
    framesUntil([&] { return manager->enemies.empty(); });
    EXPECT_TRUE(manager->enemies.empty());
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(ItemDroneTest, ShotDownItDropsACrateAndScoresOnceItsDeathIsOver) {
    ItemDrone* d = spawn(4);
    frame(10);
    // The second argument marks a critical hit; it takes the same single point here, so hp goes 3,
    // 2, 1 and the third hit is the lethal one.
    EXPECT_TRUE(d->hit(1, true));
    EXPECT_TRUE(d->hit(1, false));
    EXPECT_EQ(d->hp, 1);
    EXPECT_EQ(countOf(14), 0);
    EXPECT_TRUE(d->hit(1, false));
    EXPECT_TRUE(d->dead);
    EXPECT_EQ(d->enemyState, ItemDrone::STATE_DYING);
    EXPECT_EQ(d->animationName, "die");
    // The crate exists as soon as the lethal hit returns, before another frame runs, which is why
    // its position equals the drone's exactly.
    Box* b = crate();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->posX, d->posX);
    EXPECT_EQ(b->posY, d->posY);
    EXPECT_TRUE(b->untargetable);
    EXPECT_EQ(b->animationName, "box_drop");
    EXPECT_EQ(b->getCollisionRect(), engine::Rect(d->posX, d->posY, 50, 50));
    // A dead drone takes no more hits and drops nothing more.
    EXPECT_FALSE(d->hit(1, false));
    d->die();
    EXPECT_EQ(countOf(14), 1);

    frame();
    EXPECT_EQ(d->rootNode->getLocalZOrder(), 30000);
    // The hover goes on while it dies.
    EXPECT_GT(d->mainArmature->getNumberOfRunningActions(), 0);
    // With the single frame above this makes 27, the last one in which the dying drone is still
    // listed. The next frame removes it and pays the score.
    frame(26);
    EXPECT_EQ(countOf(13), 1);
    frame();
    EXPECT_EQ(countOf(13), 0);
    EXPECT_EQ(scoreAdded, 200);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(ItemDroneTest, TheCrateFallsOpensGrantsOneItemAndGoes) {
    ItemDrone* d = spawn(4);
    frame();
    d->kill();
    Box* b = crate();
    ASSERT_NE(b, nullptr);
    const float startY = b->posY;  // 670 minus one frame of flight, nearly
    scriptRandom({8 + 2});         // kind 2
    const int fall = framesUntil([&] { return b->dead; });
    // Each step takes off 9.375 points until y is below 500. From about 670 the 18th step ends
    // near 501.25 and the 19th near 491.9, so the count is the whole part of 170 / 9.375 = 18.1,
    // plus one.
    EXPECT_EQ(fall, static_cast<int>((startY - 500) / 9.375f) + 1);
    EXPECT_LT(b->posY, 500);
    EXPECT_GT(b->posY, 500 - 9.375f);
    EXPECT_EQ(b->animationName, "box_open");
    EXPECT_EQ(b->enemyState, Box::STATE_LANDED);
    EXPECT_EQ(b->rootNode->getLocalZOrder(), 30000);
    EXPECT_EQ(soundCount("sounds/SFX/ene09_box_open.mp3"), 1u);
    ASSERT_EQ(items->pickups.size(), 1u);
    EXPECT_EQ(items->pickups[0]->getPosition().x, b->posX - 10);
    // The item is drawn when the crate opens, so the scripted source can be taken away only after
    // the fall.
    engine::setArc4randomSource(nullptr);

    // A second opening grants nothing.
    b->die();
    EXPECT_EQ(items->pickups.size(), 1u);
    frame(174);
    EXPECT_EQ(countOf(14), 1);
    EXPECT_TRUE(items->effectOn[2]);  // the item reached the effect row on its own
    frame();
    EXPECT_EQ(countOf(14), 0);
    EXPECT_EQ(scoreAdded, 200);  // the drone's; the crate pays nothing
}

TEST_F(ItemDroneTest, TheItemAppearsTenPointsTowardsTheMiddle) {
    const struct {
        float x;
        float itemX;
    } cases[] = {{400, 390}, {321, 311}, {320, 330}, {100, 110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // The arrow calls the ItemManager's own reset, which empties the pickups of the previous
        // case; a dot would destroy the manager itself.
        items->reset();
        // Starting at 501, one step of 9.375 takes the crate below 500, so it opens in the first
        // frame without having moved sideways. An x of exactly 320 counts as left of the middle:
        // the item goes to 330, while 321 gives 311.
        manager->createEnemy(14, engine::Vec2(c.x, 501), -1);
        Box* b = crate();
        ASSERT_NE(b, nullptr);
        frame();
        ASSERT_TRUE(b->dead);
        ASSERT_EQ(items->pickups.size(), 1u);
        EXPECT_EQ(items->pickups[0]->getPosition().x, c.itemX);
        // Without this the opened crate would stay listed, and crate() could return it in the next
        // case.
        manager->clearAllEnemies();
    }
}

TEST_F(ItemDroneTest, EachOfTheEightKindsComesFromTheLowThreeBits) {
    // The largest value catches a remainder taken after a signed conversion: that would give -1
    // instead of 7.
    for (uint32_t v : {0u, 1u, 7u, 8u, 13u, 0xFFFFFFFFu}) {
        scriptRandom({v});
        EXPECT_EQ(Box::getRandomItem(), static_cast<int>(v % 8)) << v;
    }
}

TEST_F(ItemDroneTest, HpItemsFromACrateHealAtOnce) {
    // Leaves room for the heal, since the fixture starts with initHp(1). After 80 frames hp should
    // be 3 and the pickup used up.
    hp->maxHp = 5;
    hp->hp = 2;
    const int before = hp->hp;
    scriptRandom({3});  // HP +1
    manager->createEnemy(14, engine::Vec2(200, 501), -1);
    frame();
    engine::setArc4randomSource(nullptr);
    ASSERT_EQ(items->pickups.size(), 1u);
    frame(80);
    EXPECT_TRUE(items->pickups.empty());
    EXPECT_EQ(hp->hp, before + 1);
}

TEST_F(ItemDroneTest, TheSuperAttackKillsTheDroneAndTheCrateStillOpens) {
    ItemDrone* d = spawn(0);
    frame();
    manager->killAllEnemies(true);
    EXPECT_TRUE(d->dead);
    Box* b = crate();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->dead);  // untargetable: the kill passes over the new crate
    framesUntil([&] { return b->dead; });
    EXPECT_EQ(items->pickups.size(), 1u);
}

TEST_F(ItemDroneTest, PausedTheDroneAndTheCrateStandStill) {
    ItemDrone* d = spawn(4);
    frame(5);
    manager->pauseAnimation();
    const engine::Vec2 at(d->posX, d->posY);
    // The hover moves the armature inside its node, separately from posX and posY, so the pause
    // has to be checked on both.
    const engine::Vec2 hover = d->mainArmature->getPosition();
    frame(40);
    EXPECT_EQ(engine::Vec2(d->posX, d->posY), at);
    EXPECT_EQ(d->mainArmature->getPosition(), hover);
    manager->resumeAnimation();
    frame(5);
    EXPECT_LT(d->posX, at.x);
    EXPECT_NE(d->mainArmature->getPosition(), hover);

    d->kill();
    Box* b = crate();
    framesUntil([&] { return b->dead; });
    const float timer = b->stateTimer;
    b->pauseAnimation();
    // Far more than the 175 frames an open crate lasts, so a timer that still ran would have
    // removed it.
    frame(300);
    EXPECT_EQ(b->stateTimer, timer);
    EXPECT_EQ(countOf(14), 1);
    b->resumeAnimation();
    frame(200);
    EXPECT_EQ(countOf(14), 0);
}

TEST_F(ItemDroneTest, TheOpenCrateShowsItsShadeButTheDyingDroneDoesNot) {
    ItemDrone* d = spawn(4);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(d->shadeArmature->isVisible());
    EXPECT_EQ(d->shadeArmature->getAnimation()->getCurrentMovementID(), "run_box_shade");
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(d->shadeArmature->isVisible());

    d->kill();
    Box* b = crate();
    framesUntil([&] { return b->dead; });
    lightUp->setLightUpFlag(true);
    frame();
    // The drone can still be read here: the fall takes about 19 frames and one more follows, fewer
    // than the 28 its death lasts. Its shadeOn flag follows the light while the shade armature
    // stays hidden.
    EXPECT_TRUE(d->shadeOn);
    EXPECT_FALSE(d->shadeArmature->isVisible());
    EXPECT_TRUE(b->shadeOn);
    EXPECT_TRUE(b->shadeArmature->isVisible());
    EXPECT_EQ(b->shadeArmature->getAnimation()->getCurrentMovementID(), "box_open_shade");
}
