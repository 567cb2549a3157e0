/*
 * Follows a Tank that crosses the whole screen at a steady pace, hits the hero once as it passes
 * the centre and pays only if it is destroyed. The tests step the manager frame by frame and
 * compare position, walk sounds and the fake hero's hits with counts derived from the fixed dt.
 * Hits do not interrupt its walk until HP reaches 0, when a timed death begins whose end removes
 * the Tank and adds the score.
 */
#include "enemy/Tank.h"

#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a step of 10/64 points, 880 points (640 + 2 x 120) of crossing
// in 5632 frames; the walk cycle's second step sounds on frame 54 (54 x 60/64 > 50) and the next
// cycle starts on frame 106 (>= 99 x 64/60); the death (135/60 + 2 s = 272/64) ends on frame 273.

namespace {

constexpr const char* kWalkSound = "sounds/SFX/ene05_walk.mp3";
constexpr const char* kDieSound = "sounds/SFX/ene05_die.mp3";

class TankTest : public EnemyTest {
protected:
    // A crossing takes about 5632 frames, so the limit for the waiting helpers has to lie above
    // that.
    TankTest() { frameLimit = 7000; }
    Tank* spawn(int laneIndex) { return spawnKind<Tank>(kTankId, laneIndex); }
};

}  // namespace

TEST_F(TankTest, StatsComeFromTheSixthTableRow) {
    Tank t;
    EXPECT_EQ(t.enemyId, 6);
    EXPECT_EQ(t.armatureNo, 5);
    EXPECT_EQ(t.enemyName, "Tank");
    EXPECT_EQ(t.enemyType, 1);
    EXPECT_EQ(t.hp, 30);
    EXPECT_EQ(t.damage, 2);
    EXPECT_EQ(t.score, 3000);
    EXPECT_EQ(t.chargeForHero, 80);
    EXPECT_EQ(t.speed, 10);
    // Set from construction, before the Tank has a lane. The manager leaves a flipped enemy's
    // facing alone, so the Tank keeps its direction after passing the hero.
    EXPECT_TRUE(t.flipped);
    EXPECT_FALSE(t.passedHero);
    EXPECT_EQ(t.dieFrames, 135);
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    Tank boosted;
    EXPECT_EQ(boosted.hp, 15);
}

TEST_F(TankTest, BuildsItsNodeTreeFacingItsWay) {
    const struct {
        int lane;
        float startX;
        float scaleX;
    } cases[] = {{0, -120, -1}, {4, 760, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        Tank* t = spawn(c.lane);
        EXPECT_EQ(t->mainArmature->getArmatureName(), "ene05_ani");
        EXPECT_EQ(t->shadeArmature->getLocalZOrder(), 15);
        EXPECT_EQ(t->shadowArmature->getPosition(), engine::Vec2(0, -5));
        EXPECT_EQ(t->collisionNode->getContentSize(), engine::Size(150, 174));
        EXPECT_EQ(t->collisionNode->getPosition(), engine::Vec2(0, 0));
        EXPECT_EQ(t->posX, c.startX);
        EXPECT_EQ(t->mainArmature->getScaleX(), c.scaleX);
        EXPECT_EQ(t->enemyState, Tank::STATE_RUN);
        EXPECT_EQ(t->animationName, "run");
    }
    // One step sounds for each of the two spawns, before any frame has run.
    EXPECT_EQ(soundCount(kWalkSound), 2u);
}

TEST_F(TankTest, ACrossingRunsTheHeroOverOnceAndLeavesWithoutScore) {
    Tank* t = spawn(0);
    // After 2432 frames x is exactly -120 + 380 = 260, which is 60 from the centre at 320. Frame
    // 2433 starts from there and still gives no hit, so the limit is exclusive.
    frame(2433);
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_FLOAT_EQ(t->posX, -120 + 2433 * 10 * kDt);
    // The x before this frame's move is the first within 60 of the centre.
    frame();
    EXPECT_EQ(hero.hits, std::vector<int>({2}));
    EXPECT_TRUE(t->passedHero);
    // Straight to the hero: no turn.
    EXPECT_EQ(hero.flips + hero.unflips, 0);
    EXPECT_EQ(t->mainArmature->getScaleX(), -1);
    const int rest = framesUntil([&] { return !listed(t); });
    // One frame of tolerance is left for the check at the far edge.
    EXPECT_NEAR(2434 + rest, 5632, 1);
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(TankTest, FromTheRightItCrossesLeftAndTheManagerNeverTurnsIt) {
    // A stunned hero still gets its hit: the hero's own hit decides.
    hero.heroState = kHeroHit;
    Tank* t = spawn(4);
    // Waits until it is well past the centre, so the hit must have happened and any turn by the
    // manager would be visible.
    framesUntil([&] { return t->posX < 200; });
    EXPECT_EQ(hero.hits, std::vector<int>({2}));
    EXPECT_EQ(t->mainArmature->getScaleX(), 1);
    EXPECT_EQ(t->getCollisionRect().origin.y, t->posY);
    framesUntil([&] { return !listed(t); });
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(scoreAdded, 0);
}

TEST_F(TankTest, TheWalkCycleSoundsTwiceEvery99Frames) {
    spawn(0);
    EXPECT_EQ(soundCount(kWalkSound), 1u);
    // Frame 53 is at 53 x 60/64 = 49.7 of the cycle, just short of the second step at 50.
    frame(53);
    EXPECT_EQ(soundCount(kWalkSound), 1u);
    frame();
    EXPECT_EQ(soundCount(kWalkSound), 2u);
    // This makes 105 frames, or 98.4 of the 99 in a cycle; the next frame completes it and sounds
    // the first step again.
    frame(51);
    EXPECT_EQ(soundCount(kWalkSound), 2u);
    frame();
    EXPECT_EQ(soundCount(kWalkSound), 3u);
    // The new cycle counts from zero, so its second step again takes 54 frames.
    frame(54);
    EXPECT_EQ(soundCount(kWalkSound), 4u);
}

TEST_F(TankTest, HitsWearItDownWithoutStaggerAndTheLastKillsIt) {
    Tank* t = spawn(0);
    frame(10);
    const float x = t->posX;
    // 29 of its 30 HP go in hits of 1, which must leave it walking with the same animation.
    for (int i = 0; i < 29; ++i) {
        EXPECT_TRUE(t->hit(1, false));
    }
    EXPECT_EQ(t->hp, 1);
    EXPECT_EQ(t->enemyState, Tank::STATE_RUN);
    EXPECT_EQ(t->animationName, "run");
    frame();
    EXPECT_GT(t->posX, x);
    EXPECT_TRUE(t->hit(1, false));
    EXPECT_EQ(t->hp, 0);
    EXPECT_TRUE(t->dead);
    EXPECT_EQ(t->enemyState, Tank::STATE_DIE);
    EXPECT_EQ(t->animationName, "die");
    EXPECT_EQ(soundCount(kDieSound), 1u);
    EXPECT_EQ(soundCount("sounds/SFX/hit_mech_die.mp3"), 1u);
    const float deadX = t->posX;
    // 272 frames use up the 4.25 s exactly, and the body is still listed; the removal and the
    // award come one frame later.
    frame(272);
    EXPECT_TRUE(listed(t));
    EXPECT_EQ(t->posX, deadX);
    EXPECT_EQ(t->rootNode->getLocalZOrder(), 30000);
    frame();
    EXPECT_FALSE(listed(t));
    EXPECT_EQ(scoreAdded, 3000);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(TankTest, TheHitEffectShowsTenPointsAboveIt) {
    Tank* t = spawn(4);
    // Sound 0, then offsets of 0 in x and y.
    scriptRandom({0, 20, 20});
    t->hit(3, false);
    engine::setArc4randomSource(nullptr);
    int effects = 0;
    for (engine::Node* child : t->rootNode->getChildren()) {
        auto* armature = dynamic_cast<engine::Armature*>(child);
        if (armature &&
            armature->getAnimation()->getCurrentMovementID().rfind("mech_hit", 0) == 0) {
            ++effects;
            EXPECT_EQ(armature->getPosition(), engine::Vec2(0, 10));
        }
    }
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(soundCount("sounds/SFX/hit_mech01.mp3"), 1u);
}

TEST_F(TankTest, AHitOnADyingTankStartsItsDeathAgain) {
    Tank* t = spawn(0);
    t->hit(30, false);
    frame(100);
    // The hit is accepted even though the Tank is dead, and the death timer starts over: the wait
    // below is the full 273 frames, not the 173 that were left.
    EXPECT_TRUE(t->hit(5, false));
    EXPECT_EQ(soundCount(kDieSound), 2u);
    EXPECT_EQ(framesUntil([&] { return !listed(t); }), 273);
    // Paid once.
    EXPECT_EQ(scoreAdded, 3000);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(TankTest, TheSuperAttackKillsIt) {
    Tank* t = spawn(4);
    frame(5);
    manager->killAllEnemies(false);
    EXPECT_TRUE(t->dead);
    EXPECT_EQ(t->enemyState, Tank::STATE_DIE);
    // Same length as a death by shots, counted from the call itself.
    EXPECT_EQ(framesUntil([&] { return !listed(t); }), 273);
    EXPECT_EQ(scoreAdded, 3000);
}

TEST_F(TankTest, PausedItNeitherMovesNorSounds) {
    Tank* t = spawn(0);
    frame(3);
    manager->pauseAnimation();
    const float x = t->posX;
    const size_t sounds = soundCount(kWalkSound);
    // 200 frames cover more than a whole walk cycle, so at least one step would have sounded if
    // the cycle had kept running.
    frame(200);
    EXPECT_EQ(t->posX, x);
    EXPECT_EQ(soundCount(kWalkSound), sounds);
    manager->resumeAnimation();
    frame();
    EXPECT_GT(t->posX, x);
}

TEST_F(TankTest, ShadeFollowsTheLight) {
    Tank* t = spawn(0);
    frame(30);
    lightUp->setLightUpFlag(true);
    // The shade reacts when the enemy is next processed, so a frame is needed after each change of
    // the light flag.
    frame();
    EXPECT_TRUE(t->shadeOn);
    EXPECT_TRUE(t->shadeArmature->isVisible());
    EXPECT_EQ(t->shadeArmature->getAnimation()->getCurrentMovementID(), "run_shade");
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(t->shadeOn);
    EXPECT_FALSE(t->shadeArmature->isVisible());
}
