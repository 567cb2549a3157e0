/*
 * Walks a Shield to its stand point and checks how it takes damage, blocks shots and is replaced.
 * It stops 200 points from the hero and never attacks; a hit staggers it, after which it goes back
 * to its run state and so either walks on or stands again. When its death animation ends, a
 * Trooper takes over its lane and position in the same frame that removes it and pays the score.
 * Many tests start from standing(), which needs about 512 frames, so anything that affects the
 * walk must be set up before it.
 */
#include "enemy/Shield.h"

#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy/Trooper.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"
#include "scene/GameSceneShots.h"

// Frame counts with dt = 1/64 s: "hit" (20/60 s) is above zero for 22 frames and ends on the 23rd;
// "die" (75/60 s = 80/64) ends on the 81st; the stand point lies 240 points from the left start,
// 512 steps of 30/64.

namespace {

constexpr const char* kMechDieSound = "sounds/SFX/hit_mech_die.mp3";

class ShieldTest : public EnemyTest {
protected:
    // A Shield entering at the lane's start point, without jitter.
    Shield* spawn(int laneIndex) { return spawnKind<Shield>(kShieldId, laneIndex); }
    // Returns the Shield in its idle state, at x 120 on lane 0 or 520 on lane 4, within one step.
    Shield* standing(int laneIndex) {
        Shield* s = spawn(laneIndex);
        framesUntil([&] { return s->enemyState == Shield::STATE_IDLE; });
        return s;
    }
    // A hit plays one of four sounds, so the hits are counted by the sum.
    size_t mechHitSounds() const {
        return soundCount("sounds/SFX/hit_mech01.mp3") + soundCount("sounds/SFX/hit_mech02.mp3") +
               soundCount("sounds/SFX/hit_mech03.mp3") + soundCount("sounds/SFX/hit_mech04.mp3");
    }
};

}  // namespace

TEST_F(ShieldTest, StatsComeFromTheThirdTableRow) {
    Shield s;
    EXPECT_EQ(s.enemyId, 3);
    EXPECT_EQ(s.armatureNo, 3);
    EXPECT_EQ(s.enemyName, "Shield");
    EXPECT_EQ(s.enemyType, 1);
    EXPECT_EQ(s.hp, 3);
    EXPECT_EQ(s.damage, 0);
    EXPECT_EQ(s.score, 500);
    EXPECT_EQ(s.chargeForHero, 2);
    EXPECT_EQ(s.speed, 30);
    EXPECT_FALSE(s.flipped);
    // These two count sixtieths of a second, not test frames: 20/60 s lasts 22 frames of 1/64 s,
    // and 75/60 s exactly 80.
    EXPECT_EQ(s.hurtFrames, 20);
    EXPECT_EQ(s.dieFrames, 75);
}

TEST_F(ShieldTest, BoostTwoLeavesTwoHp) {
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    Shield boosted;
    EXPECT_EQ(boosted.hp, 2);
    // Setting 1 replaces the earlier boost, and a Shield built afterwards has its full 3 hp again.
    boosts.turnOnWaveBoost(1);
    Shield plain;
    EXPECT_EQ(plain.hp, 3);
}

TEST_F(ShieldTest, BuildsItsNodeTreeWithTheBoxTowardsTheHero) {
    const struct {
        int lane;
        float boxX;
        float startX;
    } cases[] = {{0, 10, -120}, {4, -10, 760}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        Shield* s = spawn(c.lane);
        EXPECT_EQ(s->mainArmature->getArmatureName(), "ene03_ani");
        EXPECT_EQ(s->mainArmature->getLocalZOrder(), 10);
        EXPECT_EQ(s->width, s->mainArmature->getContentSize().width);
        EXPECT_EQ(s->shadeArmature->getLocalZOrder(), 15);
        EXPECT_FALSE(s->shadeArmature->isVisible());
        EXPECT_EQ(s->shadowArmature->getPosition(), engine::Vec2(0, -5));
        EXPECT_EQ(s->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
        EXPECT_EQ(s->collisionNode->getContentSize(), engine::Size(130, 104));
        // The box is moved 10 points towards the middle at the spawn, by lane. The flip comes with
        // the first frame, so it plays no part here.
        EXPECT_EQ(s->collisionNode->getPosition(), engine::Vec2(c.boxX, 0));
        EXPECT_FALSE(s->collisionNode->isVisible());
        EXPECT_EQ(s->posX, c.startX);
        EXPECT_EQ(s->enemyState, Shield::STATE_RUN);
        EXPECT_EQ(s->animationName, "run");
        EXPECT_EQ(s->effectArmature, nullptr);
    }
}

TEST_F(ShieldTest, WalksToTwoHundredPointsFromTheHeroAndStandsForGood) {
    Shield* s = spawn(0);
    frame(100);
    // 100 steps of 30/64 are 46.875 points, so x is -73.125.
    EXPECT_FLOAT_EQ(s->posX, -120 + 100 * 30 * kDt);
    EXPECT_EQ(s->posY, 500);
    const int walked = framesUntil([&] { return s->enemyState == Shield::STATE_IDLE; });
    // From -120 to 120 there are 240 points, and 240 / (30/64) = 512 steps.
    EXPECT_NEAR(100 + walked, 512, 1);
    EXPECT_NEAR(s->posX, 120, 0.47);
    EXPECT_EQ(s->animationName, "idle");
    // The flip towards the hero came with the first frame.
    EXPECT_TRUE(s->flipped);
    const float x = s->posX;
    // About 31 seconds, to show that standing is not a wait with a timer behind it.
    frame(2000);
    EXPECT_EQ(s->enemyState, Shield::STATE_IDLE);
    EXPECT_EQ(s->posX, x);
    EXPECT_TRUE(hero.hits.empty());

    Shield* right = standing(4);
    EXPECT_NEAR(right->posX, 520, 0.47);
    EXPECT_FALSE(right->flipped);
}

TEST_F(ShieldTest, AHitStaggersItThenItStandsAgain) {
    Shield* s = standing(4);
    EXPECT_TRUE(s->hit(1, false));
    EXPECT_EQ(s->hp, 2);
    EXPECT_EQ(s->enemyState, Shield::STATE_HIT);
    EXPECT_EQ(s->animationName, "hit");
    EXPECT_EQ(mechHitSounds(), 1u);
    frame();
    EXPECT_EQ(s->rootNode->getLocalZOrder(), 25000);
    // With the frame above this is the 23rd, the one that ends the stagger.
    EXPECT_EQ(framesUntil([&] { return s->enemyState != Shield::STATE_HIT; }), 22);
    // The stagger leads to the run state wherever the Shield is; the walk then finds the stand
    // point already reached and turns to idle.
    EXPECT_EQ(s->enemyState, Shield::STATE_RUN);
    // Already at its point: it stands again in the next frame.
    frame();
    EXPECT_EQ(s->enemyState, Shield::STATE_IDLE);
    EXPECT_EQ(s->rootNode->getLocalZOrder(), 205);
}

TEST_F(ShieldTest, HitOnTheWayInItWalksOnAfterwards) {
    Shield* s = spawn(0);
    frame(50);
    s->hit(1, false);
    const float x = s->posX;
    // The stagger timer is above zero for these 22 frames, so x must not change. The two that
    // follow end the stagger and get the Shield walking again.
    frame(22);
    EXPECT_EQ(s->posX, x);
    frame(2);
    EXPECT_EQ(s->enemyState, Shield::STATE_RUN);
    EXPECT_GT(s->posX, x);
}

TEST_F(ShieldTest, ShotsToKillIt) {
    const struct {
        int boost;
        std::vector<int> shots;
        std::vector<int> hpAfter;
    } cases[] = {
        {1, {1, 1, 1}, {2, 1, 0}},
        // The power item's shots of 2.
        {1, {2, 2}, {1, 0}},
        {2, {1, 1}, {1, 0}},
    };
    for (const auto& c : cases) {
        WaveBoostManager boosts;
        // The boost has to be on before standing() creates the Shield, which takes its hp at
        // construction.
        boosts.turnOnWaveBoost(c.boost);
        Shield* s = standing(0);
        for (size_t i = 0; i < c.shots.size(); ++i) {
            // No frame runs between the shots, so a Shield that is already staggering must still
            // accept the next one. A shot of 2 on the last point leaves 0, not -1.
            EXPECT_TRUE(s->hit(c.shots[i], false));
            EXPECT_EQ(s->hp, c.hpAfter[i]);
        }
        EXPECT_TRUE(s->dead);
        EXPECT_EQ(s->enemyState, Shield::STATE_DIE);
        // A dead Shield refuses further shots.
        EXPECT_FALSE(s->hit(1, false));
        EXPECT_EQ(s->enemyState, Shield::STATE_DIE);
        manager->clearAllEnemies();
    }
}

TEST_F(ShieldTest, DestroyedItLeavesATrooperThatWalksOnAndAttacks) {
    Shield* s = standing(0);
    const engine::Vec2 spot(s->posX, s->posY);
    s->hit(1, false);
    s->hit(1, false);
    s->hit(1, false);
    EXPECT_EQ(s->animationName, "die");
    EXPECT_EQ(soundCount(kMechDieSound), 1u);
    // Exactly as long as the "die" timer runs: the Shield is still listed and alone, and nothing
    // has been paid. The 81st frame does the removal, the score and the Trooper together.
    frame(80);
    EXPECT_TRUE(listed(s));
    EXPECT_EQ(s->rootNode->getLocalZOrder(), 30000);
    EXPECT_EQ(manager->enemies.size(), 1u);
    EXPECT_EQ(scoreAdded, 0);
    frame();
    EXPECT_FALSE(listed(s));
    EXPECT_EQ(scoreAdded, 500);
    EXPECT_EQ(killsCounted, 1);
    ASSERT_EQ(manager->enemies.size(), 1u);
    Enemy* t = manager->enemies[0];
    EXPECT_EQ(t->enemyId, 1);
    EXPECT_EQ(t->lane, 0);
    // Stepped once already in the Shield's frame.
    EXPECT_NEAR(t->posX, spot.x, 2.35);
    EXPECT_EQ(t->posY, spot.y);
    EXPECT_EQ(t->enemyState, Trooper::STATE_RUN);
    // The remaining 100 points to its own stopping point, then its attack.
    framesUntil([&] { return t->enemyState == Trooper::STATE_IDLE; });
    // A Trooper stops 100 points from the hero, at 220, so it walks on from the Shield's 120.
    EXPECT_NEAR(t->posX, 220, 2.35);
    framesUntil([&] { return t->enemyState == Trooper::STATE_ATTACK_HIT; });
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
}

TEST_F(ShieldTest, TheSuperAttackKillsItAndATrooperStillTakesItsPlace) {
    Shield* s = standing(4);
    manager->killAllEnemies(false);
    EXPECT_TRUE(s->dead);
    // The super attack kills without touching hp, so whether a Shield is dead has to be read from
    // its dead flag. A check of hp alone would let the hit below put it back into its stagger.
    EXPECT_EQ(s->hp, 3);
    EXPECT_EQ(s->enemyState, Shield::STATE_DIE);
    // A light hit on the dying body must not get it up again.
    EXPECT_FALSE(s->hit(1, false));
    EXPECT_EQ(s->enemyState, Shield::STATE_DIE);
    EXPECT_EQ(s->hp, 3);
    EXPECT_EQ(framesUntil([&] { return !listed(s); }), 81);
    ASSERT_EQ(manager->enemies.size(), 1u);
    EXPECT_EQ(manager->enemies[0]->enemyId, 1);
    EXPECT_EQ(manager->enemies[0]->lane, 4);
    EXPECT_EQ(scoreAdded, 500);
}

TEST_F(ShieldTest, ItNeverAttacks) {
    Shield* s = standing(0);
    // Calls the attack steps directly, since the Shield's own states do not lead to them. They
    // must leave attackLanded unset and the hero unhurt.
    s->attackStart();
    s->attackHit();
    s->attackFinish();
    frame(200);
    EXPECT_FALSE(s->attackLanded);
    EXPECT_TRUE(hero.hits.empty());
}

TEST_F(ShieldTest, PausedItStandsStill) {
    Shield* s = spawn(0);
    frame(10);
    // Pauses this one enemy rather than the whole manager; both its armature and its walk have to
    // stop.
    s->pauseAnimation();
    EXPECT_TRUE(s->mainArmature->getAnimation()->isPaused());
    const float x = s->posX;
    frame(100);
    EXPECT_EQ(s->posX, x);
    s->resumeAnimation();
    EXPECT_FALSE(s->mainArmature->getAnimation()->isPaused());
    frame();
    EXPECT_GT(s->posX, x);
}

TEST_F(ShieldTest, ShadeShowsTheShadeVariantOfTheCurrentAnimation) {
    Shield* s = standing(0);
    frame(20);
    // The flag is picked up by the next frame, so a frame has to run after each change before the
    // shade is checked.
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(s->shadeOn);
    EXPECT_TRUE(s->shadeArmature->isVisible());
    EXPECT_EQ(s->shadeArmature->getAnimation()->getCurrentMovementID(), "idle_shade");
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(s->shadeOn);
    EXPECT_FALSE(s->shadeArmature->isVisible());
}

TEST_F(ShieldTest, ItTakesTheShotsMeantForTheEnemiesBehindIt) {
    Shield* s = standing(0);
    scriptRandom({5});
    Enemy* behind = manager->createEnemy(1, engine::Vec2(-500, -500), 0);
    engine::setArc4randomSource(nullptr);
    frame(10);
    // Makes sure the Trooper really is the farther of the two from the hero; otherwise the Shield
    // would have nothing to block.
    ASSERT_LT(behind->posX, s->posX);
    const engine::Vec2 heroPoint(hero.posX, hero.posY);
    const shots::ShotRules rules;
    for (int shot = 0; shot < 2; ++shot) {
        // The shot works on a copy of the list, so changes to the manager's own list cannot
        // disturb it.
        shots::resolveShot(0, heroPoint, manager->getStartPt(0),
                           std::vector<Enemy*>(manager->enemies), rules);
    }
    // Two shots of 1 take the Shield from 3 to 1, and the Trooper behind it keeps its 3.
    EXPECT_EQ(s->hp, 1);
    EXPECT_EQ(behind->hp, 3);
    // Never critical, even within the critical range.
    s->setPos(200, 500);
    shots::resolveShot(0, heroPoint, manager->getStartPt(0), std::vector<Enemy*>(manager->enemies),
                       rules);
    // The third shot takes the last point. The dead Shield stays listed while it dies, yet the
    // fourth shot has to pass it and reach the Trooper.
    EXPECT_TRUE(s->dead);
    EXPECT_EQ(behind->hp, 3);
    // Dead, it no longer blocks.
    shots::resolveShot(0, heroPoint, manager->getStartPt(0), std::vector<Enemy*>(manager->enemies),
                       rules);
    EXPECT_LT(behind->hp, 3);
}
