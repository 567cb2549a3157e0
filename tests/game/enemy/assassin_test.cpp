/*
 * Drives an enemy through its cycle of teleporting in, dashing, striking and teleporting out, and
 * checks what stagger, death, pause and light-up do to that cycle. Enemies are made through the
 * fixture's manager and advanced with frame() or framesUntilState(), so the expected frame counts
 * depend on the fixed step kDt. Where a later lane is drawn at random, a script is set before the
 * frame that draws it and dropped afterwards. Sounds, score, kills and the hero's hits are read
 * from the fixture's recorders.
 */
#include "enemy/Assassin.h"

#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"
#include "scene/GameSceneShots.h"

// Frame counts with dt = 1/64 s: a teleport (40/60 s) is above zero for 43 frames and ends on the
// 44th; the strike (55/60 s) ends on its 59th frame; the stagger (35/60 s) on its 39th; "die"
// (28/60 + 2 s) on its 159th. A fall from y 800 takes 20 steps of 15.625 and lands on the 21st.

namespace {

constexpr const char* kTeleInSound = "sounds/SFX/tele_in.mp3";
constexpr const char* kTeleOutSound = "sounds/SFX/tele_out.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene06_attack.mp3";
constexpr const char* kDieSound = "sounds/SFX/hit_human_die.mp3";

class AssassinTest : public EnemyTest {
protected:
    // Created for lane 2 without jitter; its first spot is on `spotLane`.
    Assassin* spawn(int spotLane) {
        // The first scripted value stands for no jitter and the second picks the spot, so spotLane
        // and not the 2 decides where the enemy ends up.
        return spawnKind<Assassin>(kAssassinId, 2, {10, static_cast<uint32_t>(spotLane)});
    }
    // Hits without the randomness of the hit effect reaching the lane draws.
    bool shoot(Assassin* a, int damage, bool critical = false) {
        scriptRandom({0});
        const bool taken = a->hit(damage, critical);
        engine::setArc4randomSource(nullptr);
        return taken;
    }
};

}  // namespace

TEST_F(AssassinTest, StatsComeFromTheSeventhTableRow) {
    Assassin a;
    EXPECT_EQ(a.enemyId, 7);
    EXPECT_EQ(a.armatureNo, 6);
    EXPECT_EQ(a.enemyName, "Assassin");
    EXPECT_EQ(a.enemyType, 0);
    EXPECT_EQ(a.hp, 5);
    EXPECT_EQ(a.damage, 1);
    EXPECT_FLOAT_EQ(a.invincibleTime, 0.5f);
    EXPECT_EQ(a.score, 1800);
    EXPECT_EQ(a.chargeForHero, 30);
    EXPECT_EQ(a.speed, 100);
    WaveBoostManager boosts;
    // The boost must be on before the enemy is constructed: boosted starts with 3 hit points where
    // a plain one has 5.
    boosts.turnOnWaveBoost(2);
    Assassin boosted;
    EXPECT_EQ(boosted.hp, 3);
}

TEST_F(AssassinTest, ItAppearsAtTheSpotOfARandomLane) {
    // The slanted lanes put their spot 320 points from (320, 500) at 45 degrees: r is about
    // 226.27, so lane 1 is at (93.73, 726.27) and lane 3 at (546.27, 726.27). Lanes 0 and 4 lie on
    // the ground line and use the ground teleport.
    const float r = 320 * 0.70710678f;
    const struct {
        int lane;
        engine::Vec2 spot;
        int state;
        const char* animation;
    } cases[] = {
        {0, {60, 500}, Assassin::STATE_TELE_GROUND_IN, "tele_ground_in"},
        {1, {320 - r, 500 + r}, Assassin::STATE_TELE_AIR_IN, "tele_air_in"},
        {2, {320, 800}, Assassin::STATE_TELE_AIR_IN, "tele_air_in"},
        {3, {320 + r, 500 + r}, Assassin::STATE_TELE_AIR_IN, "tele_air_in"},
        {4, {580, 500}, Assassin::STATE_TELE_GROUND_IN, "tele_ground_in"},
    };
    // Nothing is cleared between the cases, so five teleport sounds have been counted after the
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        Assassin* a = spawn(c.lane);
        // The lane given at creation is not kept.
        EXPECT_EQ(a->lane, c.lane);
        EXPECT_NEAR(a->posX, c.spot.x, 0.01);
        EXPECT_NEAR(a->posY, c.spot.y, 0.01);
        EXPECT_EQ(a->rootNode->getPosition(), engine::Vec2(a->posX, a->posY));
        EXPECT_EQ(a->enemyState, c.state);
        EXPECT_EQ(a->animationName, c.animation);
        EXPECT_NEAR(a->stateTimer, 40 / 60.0f, 1e-6);
    }
    EXPECT_EQ(soundCount(kTeleInSound), 5u);
    // Expects the lane 0 enemy, created first, at the front of the list. If another one is there
    // the pointer is null and the assertion stops the test before a wrong object is checked.
    Assassin* a =
        manager->enemies[0]->lane == 0 ? static_cast<Assassin*>(manager->enemies[0]) : nullptr;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mainArmature->getArmatureName(), "ene06_ani");
    EXPECT_EQ(a->collisionNode->getContentSize(), engine::Size(92, 104));
    EXPECT_EQ(a->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(a->effectArmature, nullptr);
}

TEST_F(AssassinTest, ACycleTeleportsInDashesStrikesOnceAndTeleportsOut) {
    Assassin* a = spawn(2);
    frame();
    EXPECT_EQ(a->rootNode->getLocalZOrder(), 25000);
    // One frame has already run, so 43 more make the 44 of a teleport.
    EXPECT_EQ(framesUntilState(a, Assassin::STATE_RUN), 43);
    EXPECT_EQ(a->animationName, "run");
    // Faster with every step as it closes in on 70 points above the hero.
    int lastSpeed = a->speed;
    float lastY = a->posY;
    while (a->enemyState == Assassin::STATE_RUN) {
        frame();
        // The frame that ends the dash also switches to the strike, so speed and height are
        // compared only while the run goes on.
        if (a->enemyState == Assassin::STATE_RUN) {
            EXPECT_GT(a->speed, lastSpeed);
            EXPECT_LT(a->posY, lastY);
            lastSpeed = a->speed;
            lastY = a->posY;
        }
    }
    EXPECT_EQ(a->enemyState, Assassin::STATE_ATTACK_HIT);
    EXPECT_GT(a->posY, 570);
    EXPECT_EQ(a->posX, 320);
    EXPECT_EQ(a->speed, 1000);
    EXPECT_EQ(a->animationName, "attack_hit");
    // Landed and applied in the same frame.
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
    EXPECT_EQ(soundCount(kAttackSound), 1u);
    // The landed flag is already used up once the damage is dealt, while the applied flag stays
    // set; the hero's hit count is still 1 when the strike ends 59 frames later.
    EXPECT_FALSE(a->attackLanded);
    EXPECT_TRUE(a->attackApplied);
    EXPECT_EQ(hero.flips, 1);

    // Through the hero's point to 20 points above it, then out on the ground after 55 frames.
    EXPECT_EQ(framesUntilState(a, Assassin::STATE_TELE_GROUND_OUT), 59);
    EXPECT_GT(a->posY, 520);
    // One step at speed 1000 covers 15.625 points, so the strike stops less than one step above
    // 520, below 535.625.
    EXPECT_LT(a->posY, 520 + 1000 * kDt);
    EXPECT_EQ(a->animationName, "tele_ground_out");
    EXPECT_EQ(soundCount(kTeleOutSound), 1u);
    EXPECT_EQ(hero.hits.size(), 1u);

    // The lane is drawn as the teleport out ends, so the script has to be in place before those 44
    // frames run.
    scriptRandom({4});
    EXPECT_EQ(framesUntilState(a, Assassin::STATE_TELE_GROUND_IN), 44);
    engine::setArc4randomSource(nullptr);
    EXPECT_EQ(a->lane, 4);
    EXPECT_EQ(a->posX, 580);
    // The new teleport in has reset the cycle: the strike may be applied again and the dash starts
    // from the table speed.
    EXPECT_FALSE(a->attackApplied);
    EXPECT_EQ(a->speed, 100);
    // The next cycle strikes again, from the right lane 80 points from the hero.
    framesUntilState(a, Assassin::STATE_ATTACK_HIT);
    EXPECT_GT(a->posX, 400);
    EXPECT_EQ(hero.hits, std::vector<int>({1, 1}));
    EXPECT_EQ(hero.unflips, 1);
}

TEST_F(AssassinTest, AStunnedHeroTakesNoDamageFromThatCycle) {
    hero.heroState = kHeroHit;
    Assassin* a = spawn(0);
    framesUntilState(a, Assassin::STATE_ATTACK_HIT);
    // The strike counts as spent although the hero lost nothing.
    EXPECT_TRUE(a->attackApplied);
    EXPECT_TRUE(hero.hits.empty());
    // The side lane's strike ends 20 points left of the hero.
    framesUntilState(a, Assassin::STATE_TELE_GROUND_OUT);
    EXPECT_LT(a->posX, 300);
    EXPECT_GT(a->posX, 300 - 1000 * kDt);
}

TEST_F(AssassinTest, EveryThreeDamageItSurvivesMakeItStaggerAndTeleportAway) {
    // Both lists add up to 3, the damage that sets off a stagger, and leave 2 of the 5 hit points.
    // Damage is counted, not shots, so {2, 1} needs two shots and {1, 1, 1} three.
    const struct { std::vector<int> shots; } cases[] = {{{1, 1, 1}}, {{2, 1}}};
    for (const auto& c : cases) {
        Assassin* a = spawn(2);
        framesUntilState(a, Assassin::STATE_RUN);
        frame(3);
        const float y = a->posY;
        for (size_t i = 0; i + 1 < c.shots.size(); ++i) {
            EXPECT_TRUE(shoot(a, c.shots[i]));
            EXPECT_EQ(a->enemyState, Assassin::STATE_RUN);
        }
        EXPECT_TRUE(shoot(a, c.shots.back()));
        EXPECT_EQ(a->hp, 2);
        EXPECT_EQ(a->staggerDamage, 0);
        EXPECT_TRUE(a->untargetable);
        EXPECT_EQ(a->enemyState, Assassin::STATE_HIT);
        EXPECT_EQ(a->animationName, "hit");
        // Knocked 80 points back up its lane, blinking.
        EXPECT_EQ(a->posY, y + 80);
        EXPECT_EQ(a->mainArmature->getNumberOfRunningActions(), 1);
        frame(2);
        EXPECT_LT(a->mainArmature->getOpacity(), 255);
        // The super attack passes it by.
        manager->killAllEnemies(false);
        EXPECT_FALSE(a->dead);
        // Two frames of the stagger have passed, so 37 more make its 39.
        EXPECT_EQ(framesUntilState(a, Assassin::STATE_TELE_AIR_OUT), 37);
        EXPECT_EQ(a->rootNode->getLocalZOrder(), 30000);
        EXPECT_EQ(a->rootNode->getPosition().y, y + 80);
        scriptRandom({1});
        EXPECT_EQ(framesUntilState(a, Assassin::STATE_TELE_AIR_IN), 44);
        engine::setArc4randomSource(nullptr);
        EXPECT_EQ(a->lane, 1);
        // Once it has reappeared the enemy can be hit again. The blink must be stopped and the
        // opacity set back to 255, or the picture could stay half transparent.
        EXPECT_FALSE(a->untargetable);
        EXPECT_EQ(a->mainArmature->getNumberOfRunningActions(), 0);
        EXPECT_EQ(a->mainArmature->getOpacity(), 255);
        manager->clearAllEnemies();
    }
}

TEST_F(AssassinTest, KilledInTheAirItFallsThenDiesOnTheGround) {
    Assassin* a = spawn(2);
    frame();
    EXPECT_TRUE(shoot(a, 5, true));
    EXPECT_EQ(a->hp, 0);
    EXPECT_TRUE(a->dead);
    EXPECT_EQ(a->enemyState, Assassin::STATE_DIE_AIR);
    EXPECT_EQ(a->animationName, "die_air");
    EXPECT_EQ(a->speed, 1000);
    EXPECT_EQ(soundCount(kDieSound), 1u);
    // No hit effect on the killing shot.
    EXPECT_EQ(soundCount("sounds/SFX/hit_human01.mp3"), 0u);
    EXPECT_FALSE(shoot(a, 1));
    frame();
    EXPECT_FLOAT_EQ(a->posY, 800 - 1000 * kDt);
    // The first step left it at 784.375. The 20th takes it to 487.5, below the ground line, and
    // the 21st puts it on 500 and starts the ground death; 20 of those steps are still to come
    // here.
    EXPECT_EQ(framesUntilState(a, Assassin::STATE_DIE), 20);
    EXPECT_EQ(a->posY, 500);
    EXPECT_EQ(a->animationName, "die");
    EXPECT_EQ(soundCount(kDieSound), 2u);
    EXPECT_EQ(framesUntil([&] { return !listed(a); }), 159);
    EXPECT_EQ(scoreAdded, 1800);
    EXPECT_EQ(killsCounted, 1);
}

TEST_F(AssassinTest, KilledOnTheGroundItDiesInTheNextFrame) {
    Assassin* a = spawn(4);
    frame(10);
    manager->killAllEnemies(false);
    // Death goes through the fall state even at y 500; the next step finds the enemy on the ground
    // already and starts the ground death.
    EXPECT_EQ(a->enemyState, Assassin::STATE_DIE_AIR);
    frame();
    EXPECT_EQ(a->enemyState, Assassin::STATE_DIE);
    EXPECT_EQ(a->posY, 500);
}

TEST_F(AssassinTest, UnderBoostTwoThreeShotsKillItWithoutAStagger) {
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    Assassin* a = spawn(3);
    frame();
    EXPECT_EQ(a->hp, 3);
    shoot(a, 1);
    shoot(a, 1);
    // The third shot uses up the last hit point and would also make three points of stagger
    // damage; death takes precedence.
    EXPECT_TRUE(shoot(a, 1));
    EXPECT_FALSE(a->untargetable);
    EXPECT_EQ(a->enemyState, Assassin::STATE_DIE_AIR);
}

TEST_F(AssassinTest, ADeathIsNotUndoneByALaterStateEnd) {
    Assassin* a = spawn(0);
    frame();
    shoot(a, 5);
    // The transitions are called directly on a dead enemy, which must ignore them: the sound
    // counts stay at one teleport from the spawn and one death.
    a->teleAirIn();
    a->teleGroundOut();
    a->run();
    a->attackHit();
    a->idle();
    a->idleInAir();
    a->dieInAir();
    EXPECT_EQ(a->enemyState, Assassin::STATE_DIE_AIR);
    EXPECT_FALSE(a->attackLanded);
    EXPECT_EQ(soundCount(kTeleInSound), 1u);
    EXPECT_EQ(soundCount(kDieSound), 1u);
}

TEST_F(AssassinTest, TheShadowStaysOnTheGroundLine) {
    Assassin* a = spawn(2);
    frame();
    EXPECT_FLOAT_EQ(a->shadowArmature->getScale(), 0.4f);
    // The offset is relative to the root node and has to cancel the height: at y 800 it is -8 -
    // 300 = -308, which puts the shadow at 492. On the ground, at full scale, it lies 20 below the
    // root, at 480.
    EXPECT_FLOAT_EQ(a->shadowArmature->getPosition().y, -20 * 0.4f - 300);
    Assassin* ground = spawn(0);
    frame();
    EXPECT_EQ(ground->shadowArmature->getScale(), 1);
    EXPECT_EQ(ground->shadowArmature->getPosition(), engine::Vec2(0, -20));
}

TEST_F(AssassinTest, FacingFollowsItsSpot) {
    Assassin* a = spawn(0);
    frame();
    EXPECT_TRUE(a->flipped);
    EXPECT_EQ(a->mainArmature->getScaleX(), -1);
    framesUntilState(a, Assassin::STATE_TELE_GROUND_OUT);
    scriptRandom({3});
    framesUntilState(a, Assassin::STATE_TELE_AIR_IN);
    engine::setArc4randomSource(nullptr);
    // Enemy::unflip() alone leaves flipped set, so the flag has to be cleared as well when the new
    // spot faces the other way.
    EXPECT_FALSE(a->flipped);
    EXPECT_EQ(a->mainArmature->getScaleX(), 1);
    frame();
    EXPECT_EQ(a->rootNode->getLocalZOrder(), 25000);
}

TEST_F(AssassinTest, NoShadeWhileTeleporting) {
    Assassin* a = spawn(2);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(a->shadeOn);
    EXPECT_FALSE(a->shadeArmature->isVisible());
    // The flag is set, so the same light-up does not ask again after the teleport.
    framesUntilState(a, Assassin::STATE_RUN);
    frame();
    EXPECT_FALSE(a->shadeArmature->isVisible());
    // Switching the light off and on makes a new light-up, and this one meets the enemy in its
    // run, where the shade may show.
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(a->shadeOn);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(a->shadeArmature->isVisible());
    EXPECT_EQ(a->shadeArmature->getAnimation()->getCurrentMovementID(), "run_shade");
}

TEST_F(AssassinTest, PausedItStandsStill) {
    Assassin* a = spawn(2);
    framesUntilState(a, Assassin::STATE_RUN);
    manager->pauseAnimation();
    const float y = a->posY;
    frame(100);
    EXPECT_EQ(a->posY, y);
    EXPECT_EQ(a->enemyState, Assassin::STATE_RUN);
    manager->resumeAnimation();
    frame();
    EXPECT_LT(a->posY, y);
}

TEST_F(AssassinTest, StaggeredItIsPassedByTheHerosShots) {
    Assassin* a = spawn(2);
    framesUntilState(a, Assassin::STATE_RUN);
    const engine::Vec2 heroPoint(hero.posX, hero.posY);
    shots::ShotRules rules;
    // A constant 0 takes chance out of the shots. No frame runs between them, so the dash does not
    // move the enemy on in the meantime.
    rules.random = [] { return 0u; };
    for (int shot = 0; shot < 3; ++shot) {
        shots::resolveShot(2, heroPoint, manager->getStartPt(2),
                           std::vector<Enemy*>(manager->enemies), rules);
    }
    EXPECT_EQ(a->hp, 2);
    EXPECT_TRUE(a->untargetable);
    shots::resolveShot(2, heroPoint, manager->getStartPt(2), std::vector<Enemy*>(manager->enemies),
                       rules);
    EXPECT_EQ(a->hp, 2);
}
