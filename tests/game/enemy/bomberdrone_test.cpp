/*
 * Covers a drone that crosses the screen and drops one bomb when it is killed, and that bomb's
 * fall, blast and removal. The bomb is a separate enemy in the same manager, so it can outlive the
 * drone and is looked up there by kind. Its blast is applied once, in the frame it passes the
 * ground line: to the hero by distance, to other enemies by collision rectangle. Some tests create
 * bombs directly, just above the ground, to reach the blast without the drone.
 */
#include "enemy/BomberDrone.h"

#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy/Bomb.h"
#include "enemy/Box.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// With dt = 1/64 s the bomb falls 9.375 points a frame; "bomb_explode" (43/60 s) is above zero for
// 46 frames and ends on the 47th.

namespace {

constexpr const char* kExplodeSound = "sounds/SFX/ene09_bomb_explode.mp3";

// An enemy that only records the hits it takes; its collision rectangle is its position.
class HitRecorder : public ScriptedEnemy {
public:
    // Takes a hit without losing hit points or dying, so a blast applied twice would show up as
    // two entries.
    bool hit(int damageTaken, bool critical) override {
        hits.push_back(damageTaken);
        criticals += critical ? 1 : 0;
        return true;
    }
    std::vector<int> hits;
    int criticals = 0;
};

class BomberDroneTest : public EnemyTest {
protected:
    // At 50 points a second the drone moves about 0.78 points a frame, so its six crossings take
    // thousands of frames and the limit has to leave room for them.
    BomberDroneTest() { frameLimit = 20000; }
    BomberDrone* spawn(int laneIndex) { return spawnKind<BomberDrone>(kBomberDroneId, laneIndex); }
    // A bomb just above the ground line: it explodes in the first frame, at y 491.625.
    Bomb* dropBomb(float x) {
        return static_cast<Bomb*>(manager->createEnemy(12, engine::Vec2(x, 501), -1));
    }
    HitRecorder* addRecorder(engine::Vec2 at) {
        return manager->adopt(std::make_unique<HitRecorder>(), at, 0);
    }
    Bomb* bomb() const { return firstOf<Bomb>(kBombId); }
};

}  // namespace

TEST_F(BomberDroneTest, StatsComeFromTheirTableRows) {
    BomberDrone d;
    EXPECT_EQ(d.enemyId, 11);
    EXPECT_EQ(d.armatureNo, 9);
    EXPECT_EQ(d.enemyName, "Bomber Drone");
    EXPECT_EQ(d.enemyType, 1);
    EXPECT_EQ(d.hp, 3);
    EXPECT_EQ(d.damage, 0);
    EXPECT_EQ(d.score, 200);
    EXPECT_EQ(d.chargeForHero, 1);
    EXPECT_EQ(d.speed, 50);
    Bomb b;
    EXPECT_EQ(b.enemyId, 12);
    EXPECT_EQ(b.enemyName, "Bomb");
    EXPECT_EQ(b.hp, 1);
    EXPECT_EQ(b.damage, 2);
    EXPECT_EQ(b.score, 0);
    EXPECT_EQ(b.speed, 600);
    EXPECT_EQ(b.explodeFrames, 43);
    EXPECT_FALSE(b.blastApplied);
}

TEST_F(BomberDroneTest, UnderBoostTwoTheSecondSingleHitBringsItDown) {
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    BomberDrone* d = spawn(4);
    EXPECT_EQ(d->hp, 2);
    // The critical flag adds no damage here: the first hit leaves 1 of the 2 hit points.
    EXPECT_TRUE(d->hit(1, true));
    EXPECT_FALSE(d->dead);
    EXPECT_TRUE(d->hit(1, false));
    EXPECT_TRUE(d->dead);
    Bomb lone;
    EXPECT_EQ(lone.hp, 1);
}

TEST_F(BomberDroneTest, ALaneZeroDroneTurnsAtEachSideAndLeavesAfterSixCrossings) {
    BomberDrone* d = spawn(0);
    EXPECT_TRUE(d->flipped);
    EXPECT_EQ(d->mainArmature->getScaleX(), -1);
    EXPECT_EQ(d->animationName, "run_bomb");
    framesUntil([&] { return d->lane == 4; });
    EXPECT_EQ(d->mainArmature->getScaleX(), 1);
    EXPECT_EQ(d->collisionNode->getScaleX(), 1);
    EXPECT_EQ(d->passCount, 1);
    framesUntil([&] { return manager->enemies.empty(); });
    EXPECT_TRUE(manager->enemies.empty());
    // Flying off is no kill, so it pays nothing. The drone has left the list, so only the
    // fixture's counters are read from here on.
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(BomberDroneTest, ShotDownItStopsHoveringAndDropsOneBomb) {
    BomberDrone* d = spawn(4);
    frame(20);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(d->hit(1, false));
    }
    EXPECT_TRUE(d->dead);
    EXPECT_EQ(d->enemyState, BomberDrone::STATE_DYING);
    EXPECT_EQ(d->animationName, "die");
    EXPECT_EQ(d->mainArmature->getNumberOfRunningActions(), 0);
    Bomb* b = bomb();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->posX, d->posX);
    EXPECT_EQ(b->posY, d->posY);
    EXPECT_TRUE(b->untargetable);
    EXPECT_EQ(b->animationName, "bomb_drop");
    // The rectangle starts at the bomb's point and reaches 170 to the right and 200 up; it is not
    // centred on the bomb.
    EXPECT_EQ(b->getCollisionRect(), engine::Rect(d->posX, d->posY, 170, 200));
    // The dead drone refuses hits and a second death.
    EXPECT_FALSE(d->hit(1, false));
    // Both ways to die must be refused now, or there would be a second bomb.
    d->die();
    d->kill();
    EXPECT_EQ(countOf(12), 1);

    frame(27);
    EXPECT_EQ(countOf(11), 1);
    frame();
    EXPECT_EQ(countOf(11), 0);
    EXPECT_EQ(scoreAdded, 200);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(BomberDroneTest, TheBombFallsExplodesLightsTheFieldAndGoes) {
    BomberDrone* d = spawn(4);
    frame();
    d->kill();
    Bomb* b = bomb();
    ASSERT_NE(b, nullptr);
    const float startY = b->posY;
    EXPECT_FALSE(b->hit(1, false));
    const int fall = framesUntil([&] { return b->dead; });
    // The bomb explodes in the first frame that leaves it below 500, hence the + 1. From y 600 the
    // quotient would be 100 / 9.375 = 10.67, so 10 whole steps and one more: frame 11, at y
    // 496.875.
    EXPECT_EQ(fall, static_cast<int>((startY - 500) / 9.375f) + 1);
    EXPECT_LT(b->posY, 500);
    EXPECT_GT(b->posY, 500 - 9.375f);
    EXPECT_EQ(b->animationName, "bomb_explode");
    EXPECT_EQ(b->mainArmature->getScaleY(), 1.5f);
    EXPECT_EQ(std::abs(b->mainArmature->getScaleX()), 1.5f);
    EXPECT_TRUE(lightUp->isLightUp());
    EXPECT_EQ(soundCount(kExplodeSound), 1u);
    EXPECT_EQ(b->rootNode->getLocalZOrder(), 30000);
    EXPECT_TRUE(b->blastApplied);
    b->die();
    EXPECT_EQ(soundCount(kExplodeSound), 1u);
    frame(46);
    EXPECT_EQ(countOf(12), 1);
    EXPECT_TRUE(lightUp->isLightUp());
    // The bomb goes on the 47th frame and its light-up ends with it.
    frame();
    EXPECT_EQ(countOf(12), 0);
    EXPECT_FALSE(lightUp->isLightUp());
}

TEST_F(BomberDroneTest, TheBlastCostsTheHeroTwoWithin170Points) {
    const struct {
        float x;
        bool invincible;
        size_t hits;
        int flips, unflips;
    } cases[] = {
        {200, false, 1, 1, 0},  // 120 left of the hero
        {480, false, 1, 0, 1},  // 160 right, 8.4 below
        {320, true, 0, 0, 0},   // invincible
        {500, false, 0, 0, 0},  // 180 away
        {140, false, 0, 0, 0},
    };
    // The distance runs from the point of the explosion, at y 491.625, to the hero at (320, 500):
    // for x 480 the sides are 160 and 8.375, which gives about 160.2 and is inside 170. An
    // invincible hero is neither hurt nor turned; one who is hit gets flip() from a bomb on his
    // left and unflip() from one on his right.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        hero.hits.clear();
        hero.flips = hero.unflips = 0;
        hero.invincible = c.invincible;
        Bomb* b = dropBomb(c.x);
        frame();
        ASSERT_TRUE(b->dead);
        EXPECT_EQ(hero.hits.size(), c.hits);
        if (c.hits > 0) {
            EXPECT_EQ(hero.hits[0], 2);
        }
        EXPECT_EQ(hero.flips, c.flips);
        EXPECT_EQ(hero.unflips, c.unflips);
        // 60 frames outlast the 47 of the explosion, so the list is empty before the next case
        // drops its bomb.
        frame(60);
        EXPECT_EQ(hero.hits.size(), c.hits);  // once per bomb
        EXPECT_TRUE(manager->enemies.empty());
    }
}

TEST_F(BomberDroneTest, TheBlastHitsEnemiesItsBoxMeetsOnceWithFiveDamage) {
    // The bomb dropped at x 300 explodes at y 491.625, so its box spans x 300 to 470 and y 491.625
    // to 691.625. The recorders have no size: (470, 691.625) sits on the corner and still counts,
    // 290 is 10 too far left and 700 is 8.375 too high.
    HitRecorder* inside = addRecorder(engine::Vec2(400, 600));
    HitRecorder* onEdge = addRecorder(engine::Vec2(470, 691.625f));
    HitRecorder* leftOfBomb = addRecorder(engine::Vec2(290, 520));  // the box reaches only right
    HitRecorder* tooHigh = addRecorder(engine::Vec2(350, 700));
    inside->dead = true;  // dead or alive, all the same
    Bomb* other = static_cast<Bomb*>(manager->createEnemy(12, engine::Vec2(350, 650), -1));
    Enemy* crate = manager->createEnemy(14, engine::Vec2(420, 650), -1);
    dropBomb(300);
    frame();
    EXPECT_EQ(inside->hits, std::vector<int>({5}));
    EXPECT_EQ(onEdge->hits, std::vector<int>({5}));
    EXPECT_TRUE(leftOfBomb->hits.empty());
    EXPECT_TRUE(tooHigh->hits.empty());
    EXPECT_EQ(inside->criticals, 0);
    // The falling bomb and crate it reaches refuse the hit and keep falling.
    EXPECT_FALSE(other->dead);
    EXPECT_FALSE(crate->dead);
    frame(5);
    EXPECT_EQ(inside->hits.size(), 1u);
}

TEST_F(BomberDroneTest, TheSuperAttackKillStillDropsABombThatExplodes) {
    BomberDrone* d = spawn(0);
    frame(3);
    manager->killAllEnemies(true);
    EXPECT_TRUE(d->dead);
    Bomb* b = bomb();
    ASSERT_NE(b, nullptr);
    // The bomb is born while the whole field is being killed and must not be caught by that same
    // kill.
    EXPECT_FALSE(b->dead);
    framesUntil([&] { return b->dead; });
    EXPECT_EQ(soundCount(kExplodeSound), 1u);
}

TEST_F(BomberDroneTest, PausedTheDroneNeitherFliesNorHoversAndTheBombHangs) {
    BomberDrone* d = spawn(4);
    frame(7);
    d->kill();
    Bomb* b = bomb();
    frame(3);
    manager->pauseAnimation();
    const float bombY = b->posY;
    const engine::Vec2 hover = d->mainArmature->getPosition();
    const float timer = d->stateTimer;
    frame(50);
    EXPECT_EQ(b->posY, bombY);
    EXPECT_EQ(d->stateTimer, timer);
    EXPECT_EQ(d->mainArmature->getPosition(), hover);

    BomberDrone* flying = spawn(0);
    // This drone is created after the manager was paused, so it is paused by hand; the manager's
    // resumeAnimation() sets it going again together with the bomb.
    flying->pauseAnimation();
    const engine::Vec2 flyHover = flying->mainArmature->getPosition();
    frame(30);
    EXPECT_EQ(flying->posX, -120);
    EXPECT_EQ(flying->mainArmature->getPosition(), flyHover);
    manager->resumeAnimation();
    // The killed drone finishes its 28 death frames in here, so only the flying one and the bomb
    // are read afterwards.
    frame(30);
    EXPECT_GT(flying->posX, -120);
    EXPECT_LT(b->posY, bombY);
}

TEST_F(BomberDroneTest, ShadesFollowTheLightUpExceptWhileDyingOrExploding) {
    BomberDrone* d = spawn(4);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(d->shadeArmature->isVisible());
    EXPECT_EQ(d->shadeArmature->getAnimation()->getCurrentMovementID(), "run_bomb_shade");
    // A shade reacts to the light going on, so the light has to go off before the dying drone and
    // its bomb can meet a new light-up.
    lightUp->setLightUpFlag(false);
    d->kill();
    frame();
    Bomb* b = bomb();
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(d->shadeOn);
    EXPECT_FALSE(d->shadeArmature->isVisible());
    EXPECT_TRUE(b->shadeArmature->isVisible());
    EXPECT_EQ(b->shadeArmature->getAnimation()->getCurrentMovementID(), "bomb_drop_shade");
    lightUp->setLightUpFlag(false);
    framesUntil([&] { return b->dead; });
    frame();  // the bomb's own light-up turns the shades on again; the exploding bomb shows none
    EXPECT_TRUE(b->shadeOn);
    EXPECT_FALSE(b->shadeArmature->isVisible());
}
