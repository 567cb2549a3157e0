/*
 * Steps both kinds of Nether through their state machines and compares states, positions and exact
 * frame counts. A NetherMove drifts towards the hero, fades for two seconds and is replaced by a
 * NetherAttack in the frame that removes it. The attacker teleports in, waits, winds up, strikes,
 * waits again and teleports to a new spot; enough damage breaks into that cycle with a stagger.
 * Spots come from the random source, so tests that need a certain one script the draw first. The
 * frame counts rest on each other: running an extra frame between two of them shifts the next
 * expected number.
 */
#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy/NetherAttack.h"
#include "enemy/NetherMove.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a timer of T seconds set during a frame counts down from the next
// frame, stays above zero for ceil(T x 64) frames and its state ends on the frame after: "tele_in"
// and "tele_out" (40/60 s) end after 44 frames, the wait (0.5 s) 33, the wind-up (26/60 s) 29, the
// strike (40/60 s) 44, the stagger (35/60 s) 39 and the fade (2 s) 129.

namespace {

constexpr const char* kHumanDieSound = "sounds/SFX/hit_human_die.mp3";
constexpr const char* kHitSound1 = "sounds/SFX/hit_human01.mp3";
constexpr const char* kHitSound2 = "sounds/SFX/hit_human02.mp3";
constexpr const char* kTeleInSound = "sounds/SFX/tele_in.mp3";
constexpr const char* kTeleOutSound = "sounds/SFX/tele_out.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene07_attack.mp3";

class NetherTest : public EnemyTest {
protected:
    NetherMove* spawnMove(int laneIndex) { return spawnKind<NetherMove>(kNetherMoveId, laneIndex); }
    // A NetherAttack whose first spot is on `laneIndex`.
    NetherAttack* spawnAttack(int laneIndex) {
        // The attacker ignores entry lanes and draws its own spot, so the lane is chosen by
        // scripting that draw: the value 3 puts it on lane 3.
        return spawnKind<NetherAttack>(kNetherAttackId, EnemyManager::kAnyLane,
                                       {static_cast<uint32_t>(laneIndex)});
    }
    // A hit plays one of two sounds, so only their sum tells how many hits were heard.
    size_t hitSounds() const { return soundCount(kHitSound1) + soundCount(kHitSound2); }
    // Runs an attacker from its spot to the start of its wind-up.
    void toWindUp(NetherAttack* a) { framesUntilState(a, NetherAttack::STATE_ATTACK_START); }
};

}  // namespace

TEST_F(NetherTest, StatsComeFromTheTablesAndBoostTwoHalvesThem) {
    {
        NetherMove m;
        EXPECT_EQ(m.enemyId, 8);
        EXPECT_EQ(m.armatureNo, 7);
        EXPECT_EQ(m.enemyName, "Nether(move)");
        EXPECT_EQ(m.enemyType, 0);
        EXPECT_EQ(m.hp, 1);
        EXPECT_EQ(m.damage, 0);
        EXPECT_EQ(m.score, 400);
        EXPECT_EQ(m.chargeForHero, 5);
        EXPECT_EQ(m.speed, 20);
        NetherAttack a;
        EXPECT_EQ(a.enemyId, 9);
        EXPECT_EQ(a.armatureNo, 7);
        EXPECT_EQ(a.enemyName, "Nether(attack)");
        EXPECT_EQ(a.hp, 5);
        EXPECT_EQ(a.damage, 1);
        EXPECT_EQ(a.score, 2000);
        EXPECT_EQ(a.chargeForHero, 40);
        EXPECT_EQ(a.speed, 30);
    }
    // The boost is turned on after the inner block has ended, so the plain values above are not
    // affected. Halves round up: the attacker's 5 becomes 3 and the mover's 1 stays 1.
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    NetherMove m;
    NetherAttack a;
    EXPECT_EQ(m.hp, 1);
    EXPECT_EQ(a.hp, 3);
}

TEST_F(NetherTest, BuildsItsNodeTrees) {
    NetherMove* m = spawnMove(2);
    EXPECT_EQ(m->mainArmature->getArmatureName(), "ene07_ani");
    EXPECT_EQ(m->mainArmature->getLocalZOrder(), 10);
    // A NetherMove has neither shade nor shadow, so code that handles both kinds must allow for
    // null here.
    EXPECT_EQ(m->shadeArmature, nullptr);
    EXPECT_EQ(m->shadowArmature, nullptr);
    EXPECT_EQ(m->collisionNode->getContentSize(), engine::Size(70, 124));
    EXPECT_EQ(m->animationName, "cloak");
    NetherAttack* a = spawnAttack(2);
    EXPECT_EQ(a->shadeArmature->getLocalZOrder(), 15);
    EXPECT_FALSE(a->shadeArmature->isVisible());
    EXPECT_EQ(a->shadowArmature->getLocalZOrder(), 4);
    EXPECT_EQ(a->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(a->collisionNode->getContentSize(), engine::Size(70, 124));
    // The teleport state and its sound start with the spawn itself; no frame has run yet.
    EXPECT_EQ(a->enemyState, NetherAttack::STATE_TELE_IN);
    EXPECT_EQ(soundCount(kTeleInSound), 1u);
}

TEST_F(NetherTest, ANetherMoveDriftsToItsSpotThenGivesWayToAnAttackerWithoutPay) {
    const struct {
        int lane;
        engine::Vec2 spot;
    } cases[] = {{2, {320, 580}}, {0, {260, 500}}, {4, {380, 500}}, {1, {263.43f, 556.57f}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        // Removes the attacker left by the previous case, which would otherwise upset the count of
        // 9s below.
        manager->clearAllEnemies();
        NetherMove* m = spawnMove(c.lane);
        frame();
        EXPECT_EQ(m->enemyState, NetherMove::STATE_DRIFT);
        // The spots lie around (320, 500). On lane 1 the 80 points split into 80 × cos 45° = 56.57
        // each way, giving (263.43, 556.57).
        framesUntilState(m, NetherMove::STATE_FADE);
        // Stops within one step (20/64 points) of its spot, 80 from the hero (60 on the sides).
        EXPECT_NEAR(m->posX, c.spot.x, 0.33);
        EXPECT_NEAR(m->posY, c.spot.y, 0.33);
        EXPECT_TRUE(m->dead);
        EXPECT_EQ(m->animationName, "cloak_die");
        EXPECT_EQ(soundCount(kHumanDieSound), 0u);
        frame();
        EXPECT_EQ(m->rootNode->getLocalZOrder(), 30000);
        EXPECT_EQ(countOf(9), 0);
        // One frame has passed since the fade began, so 128 more complete the 129. The attacker
        // must be there in the same frame in which the mover disappears.
        EXPECT_EQ(framesUntil([&] { return !listed(m); }), 128);
        EXPECT_EQ(countOf(9), 1);
        EXPECT_EQ(countOf(8), 0);
    }
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(NetherTest, ANetherMoveFadesOverTwoSeconds) {
    NetherMove* m = spawnMove(2);
    m->dieButNotHit();
    // The fade timer runs for 128 frames: 32 at full opacity and 96 of fading. After 32 + 48
    // frames half is left, 255 / 2 = 127.5; after 128 it is 0 and the mover is still listed, so it
    // can still be read.
    frame(32);  // 0.5 s still in full view
    EXPECT_EQ(m->mainArmature->getOpacity(), 255);
    frame(48);  // half of the 1.5 s fade
    EXPECT_NEAR(m->mainArmature->getOpacity(), 128, 2);
    frame(48);
    EXPECT_EQ(m->mainArmature->getOpacity(), 0);
}

TEST_F(NetherTest, AShotNetherMovePaysAndStillTurnsIntoAnAttacker) {
    NetherMove* m = spawnMove(3);
    frame(100);
    EXPECT_TRUE(m->hit(1, true));
    // This flag separates the paying death from the others: arriving at the spot and the super
    // attack both end in the same fade but add neither score nor a kill.
    EXPECT_TRUE(m->killedByShot);
    EXPECT_EQ(m->hp, 0);
    EXPECT_EQ(m->enemyState, NetherMove::STATE_FADE);
    EXPECT_EQ(soundCount(kHumanDieSound), 1u);
    framesUntil([&] { return !listed(m); });
    EXPECT_EQ(scoreAdded, 400);
    EXPECT_EQ(killsCounted, 1);
    EXPECT_EQ(countOf(9), 1);
}

TEST_F(NetherTest, TheSuperAttacksKillOfANetherMovePaysNothing) {
    spawnMove(1);
    frame();
    manager->killAllEnemies(true);
    // The death sound plays as it does for a shot, so it says nothing about whether the kill pays.
    EXPECT_EQ(soundCount(kHumanDieSound), 1u);
    framesUntil([&] { return countOf(9) == 1; });
    EXPECT_EQ(countOf(8), 0);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(NetherTest, AFadingNetherMoveHitAgainFadesAnewPaysOnceAndLeavesOneAttacker) {
    NetherMove* m = spawnMove(2);
    m->dieButNotHit();
    frame(100);
    // A falling bomb's blast is the one thing that still reaches it.
    EXPECT_TRUE(m->hit(5, false));
    EXPECT_TRUE(m->killedByShot);
    // The hit sets the timer back from 2 - 100/64 = 0.44 s to the full 2 s, hence another 129
    // frames from here.
    EXPECT_FLOAT_EQ(m->stateTimer, 2);
    EXPECT_EQ(framesUntil([&] { return !listed(m); }), 129);
    EXPECT_EQ(scoreAdded, 400);
    EXPECT_EQ(killsCounted, 1);
    EXPECT_EQ(countOf(9), 1);
    // Runs past the end of both fades, so a second attacker left over from the first one would
    // show up.
    frame(200);
    EXPECT_EQ(countOf(9), 1);
}

TEST_F(NetherTest, AnAttackerTeleportsOntoOneOfFiveSpotsAroundTheHero) {
    const struct {
        int lane;
        engine::Vec2 spot;
        float scaleAfterAFrame;
    } cases[] = {
        {0, {160, 500}, -1},        {1, {206.86f, 613.14f}, -1}, {2, {320, 660}, 1},
        {3, {433.14f, 613.14f}, 1}, {4, {480, 500}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        // Attackers stop 160 points from the hero, twice the mover's distance: on lane 1 that is
        // 160 × cos 45° = 113.14 each way, so (206.86, 613.14).
        NetherAttack* a = spawnAttack(c.lane);
        EXPECT_EQ(a->lane, c.lane);
        EXPECT_NEAR(a->posX, c.spot.x, 0.01);
        EXPECT_NEAR(a->posY, c.spot.y, 0.01);
        EXPECT_FALSE(a->untargetable);
        EXPECT_EQ(a->animationName, "tele_in");
        frame();
        // The manager turns the ones left of the hero toward it.
        EXPECT_EQ(a->mainArmature->getScaleX(), c.scaleAfterAFrame);
    }
}

TEST_F(NetherTest, AnAttackersSpotOnTheRightTurnsItBackToFaceLeft) {
    NetherAttack* a = spawnAttack(0);
    frame();
    ASSERT_TRUE(a->flipped);
    // Draws lane 4 for an attacker that is flipped on the left side. The new spot has to undo the
    // flip by itself, as no frame runs before the check.
    scriptRandom({4});
    a->gotoNewLocation();
    engine::setArc4randomSource(nullptr);
    EXPECT_FALSE(a->flipped);
    EXPECT_EQ(a->mainArmature->getScaleX(), 1);
}

TEST_F(NetherTest, AnAttackerWaitsLungesStrikesOnceAndTeleportsAway) {
    NetherAttack* a = spawnAttack(2);
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_IDLE), 44);
    EXPECT_EQ(a->animationName, "idle");
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_ATTACK_START), 33);
    EXPECT_EQ(a->animationName, "attack_start");
    EXPECT_TRUE(hero.hits.empty());
    frame();
    // The sound belongs to the first frame of the wind-up, not to the change of state, and must
    // not repeat in later frames.
    EXPECT_EQ(soundCount(kAttackSound), 1u);
    // Makes 14 frames of wind-up, just past the lunge of 0.2 s (12.8 frames). The 15 counted next
    // complete the 29.
    frame(13);
    // 80 points nearer the hero along lane 2 after the 0.2 s lunge.
    EXPECT_EQ(a->rootNode->getPosition(), engine::Vec2(320, 580));
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_ATTACK_HIT), 15);
    EXPECT_EQ(soundCount(kAttackSound), 1u);
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
    EXPECT_TRUE(a->attackLanded);  // the strike runs on; the manager leaves its end alone
    // At the centre's x it is not right of it: the hero turns left.
    EXPECT_EQ(hero.flips, 1);
    EXPECT_EQ(hero.unflips, 0);
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_IDLE), 44);
    EXPECT_FALSE(a->attackLanded);
    // The strike leaves this set, and it decides where the next wait leads: to a teleport out
    // instead of another wind-up. Starting the teleport clears it.
    EXPECT_TRUE(a->teleportPending);
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_TELE_OUT), 33);
    EXPECT_EQ(soundCount(kTeleOutSound), 1u);
    EXPECT_FALSE(a->teleportPending);
    // The new spot is drawn when the teleport out ends, so the script must be in place before
    // those 44 frames run.
    scriptRandom({4});
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_TELE_IN), 44);
    engine::setArc4randomSource(nullptr);
    EXPECT_EQ(a->lane, 4);
    EXPECT_EQ(a->posX, 480);
    EXPECT_EQ(soundCount(kTeleInSound), 2u);
}

TEST_F(NetherTest, EveryThreePointsOfDamageStaggerIt) {
    NetherAttack* a = spawnAttack(2);
    toWindUp(a);
    EXPECT_TRUE(a->hit(1, false));
    EXPECT_TRUE(a->hit(1, false));
    EXPECT_EQ(a->hp, 3);
    // Damage adds up across hits until it reaches 3, then the count starts again at 0. Here the
    // third point leaves hp at 2, so the attacker staggers instead of dying.
    EXPECT_EQ(a->staggerDamage, 2);
    EXPECT_EQ(a->enemyState, NetherAttack::STATE_ATTACK_START);
    EXPECT_EQ(hitSounds(), 2u);
    const float y = a->posY;
    EXPECT_TRUE(a->hit(1, false));
    EXPECT_EQ(a->hp, 2);
    EXPECT_EQ(a->staggerDamage, 0);
    EXPECT_EQ(a->enemyState, NetherAttack::STATE_HURT);
    EXPECT_EQ(a->animationName, "hit");
    // It stays out of reach through the stagger, the wait and the teleport out, and can be
    // targeted again once it teleports in.
    EXPECT_TRUE(a->untargetable);
    EXPECT_TRUE(a->teleportPending);
    // Knocked back 40 points along its lane at once; the node follows in 0.2 s.
    EXPECT_FLOAT_EQ(a->posY, y + 40);
    frame();
    EXPECT_EQ(a->rootNode->getLocalZOrder(), 25000);
    frame(3);
    EXPECT_LT(a->mainArmature->getOpacity(), 255);  // blinking
    // The stagger cancelled the wind-up: no strike, out through a wait and a teleport.
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_IDLE), 35);
    EXPECT_TRUE(a->untargetable);
    EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_TELE_OUT), 33);
    EXPECT_TRUE(a->untargetable);
    EXPECT_TRUE(hero.hits.empty());
    framesUntilState(a, NetherAttack::STATE_TELE_IN);
    EXPECT_FALSE(a->untargetable);
    EXPECT_EQ(a->mainArmature->getOpacity(), 255);
}

TEST_F(NetherTest, AStrikeCutShortByAStaggerDealsNoMoreAndTheNextStrikeLands) {
    NetherAttack* a = spawnAttack(0);
    framesUntilState(a, NetherAttack::STATE_ATTACK_HIT);
    EXPECT_EQ(hero.hits.size(), 1u);
    // Three points in one hit reach the stagger limit at once. The strike never gets to its normal
    // end, so the stagger itself has to clear attackLanded; the next strike must start with it
    // unset.
    a->hit(3, false);
    EXPECT_FALSE(a->attackLanded);
    framesUntilState(a, NetherAttack::STATE_TELE_IN);
    EXPECT_EQ(hero.hits.size(), 1u);
    framesUntilState(a, NetherAttack::STATE_ATTACK_HIT);
    EXPECT_EQ(hero.hits.size(), 2u);
}

TEST_F(NetherTest, LethalHitsAndBoostTwo) {
    {
        // A critical hit of 5 kills at once: no stagger, no hit effect.
        NetherAttack* a = spawnAttack(2);
        // Five points would also pass the stagger limit, but death is decided first.
        EXPECT_TRUE(a->hit(5, true));
        EXPECT_EQ(a->hp, 0);
        EXPECT_EQ(a->enemyState, NetherAttack::STATE_DIE_AIR);
        EXPECT_EQ(hitSounds(), 0u);
        EXPECT_FALSE(a->hit(1, false));
    }
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    NetherAttack* a = spawnAttack(0);
    EXPECT_EQ(a->hp, 3);
    EXPECT_TRUE(a->hit(1, false));
    EXPECT_TRUE(a->hit(1, false));
    // With 3 hp the third point meets the stagger limit and empties hp at the same time; again
    // death wins over the stagger.
    EXPECT_TRUE(a->hit(1, false));
    EXPECT_EQ(a->enemyState, NetherAttack::STATE_DIE_AIR);
    EXPECT_TRUE(a->dead);
}

TEST_F(NetherTest, AKilledAttackerFallsToTheGroundThenDiesAndPays) {
    const struct {
        int lane;
        int fallFrames;
    } cases[] = {{2, 12}, {1, 9}, {0, 1}, {4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lane);
        // Sounds and score start afresh for each case, while killsCounted runs on and reaches 4 at
        // the end.
        engine::AudioEngine::getInstance()->clearCalls();
        scoreAdded = 0;
        NetherAttack* a = spawnAttack(c.lane);
        // Fifty frames lie after the teleport in (44) and before the wind-up (44 + 33 = 77), so
        // the attacker is still at its spot and the fall starts from a known height.
        frame(50);
        manager->killAllEnemies(true);
        EXPECT_EQ(a->enemyState, NetherAttack::STATE_DIE_AIR);
        EXPECT_EQ(a->animationName, "die_air");
        EXPECT_EQ(soundCount(kHumanDieSound), 1u);
        // 1000 points a second, 15.625 a frame; the frame that finds it on the ground starts "die".
        EXPECT_EQ(framesUntilState(a, NetherAttack::STATE_DIE), c.fallFrames);
        // Exactly 500: the last step is cut off at the ground and does not overshoot.
        EXPECT_EQ(a->posY, 500);
        EXPECT_EQ(a->animationName, "die");
        EXPECT_EQ(soundCount(kHumanDieSound), 2u);
        frame();
        EXPECT_EQ(a->rootNode->getLocalZOrder(), 30000);
        framesUntil([&] { return !listed(a); });
        EXPECT_EQ(scoreAdded, 2000);
    }
    EXPECT_EQ(killsCounted, 4);
}

TEST_F(NetherTest, WhilePausedNeitherKindMovesNorCountsDown) {
    NetherMove* m = spawnMove(2);
    NetherAttack* a = spawnAttack(2);
    framesUntilState(a, NetherAttack::STATE_ATTACK_START);
    // Pauses right at the change to the wind-up, before its first frame, so the attack sound has
    // not played and must wait for the resume.
    manager->pauseAnimation();
    const engine::Vec2 mAt(m->posX, m->posY);
    const float timer = a->stateTimer;
    frame(100);
    EXPECT_EQ(engine::Vec2(m->posX, m->posY), mAt);
    EXPECT_EQ(a->stateTimer, timer);
    EXPECT_EQ(a->enemyState, NetherAttack::STATE_ATTACK_START);
    EXPECT_EQ(soundCount(kAttackSound), 0u);
    manager->resumeAnimation();
    frame();
    EXPECT_LT(m->posY, mAt.y);
    EXPECT_EQ(soundCount(kAttackSound), 1u);
}

TEST_F(NetherTest, TheLightUpShadesTheAttackerOutsideItsTeleports) {
    NetherMove* m = spawnMove(2);
    NetherAttack* a = spawnAttack(2);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_FALSE(m->shadeOn);  // no shade at all
    EXPECT_TRUE(a->shadeOn);
    // The flag follows the light during the teleport as well; it is the armature's visibility that
    // is held back.
    EXPECT_FALSE(a->shadeArmature->isVisible());  // teleporting in
    lightUp->setLightUpFlag(false);
    framesUntilState(a, NetherAttack::STATE_IDLE);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(a->shadeArmature->isVisible());
    EXPECT_EQ(a->shadeArmature->getAnimation()->getCurrentMovementID(), "idle_shade");
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(a->shadeOn);
    EXPECT_FALSE(a->shadeArmature->isVisible());
}
