/*
 * Takes Troopers through entering, attacking, being shot and dying, and checks state, position,
 * animation, sounds and award at exact frame counts. spawn() puts one in a lane of the fixture's
 * battle, arrive() runs it to its stopping point, and hit(), kill() or further frames push it on
 * through its states. Lanes 0 and 4 use the ground states, lanes 1 to 3 the air ones. Each count
 * starts where the previous wait ended, so one added or dropped frame() shifts the expectations
 * after it. The tutorial tests build and step their Trooper by hand instead.
 */
#include "enemy/Trooper.h"

#include <gtest/gtest.h>

#include <functional>

#include "WaveBoostManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a timer of T seconds is above zero for ceil(T x 64) frames and
// its state ends on the frame after, so idle 3 s lasts 193 frames, "attack_start" (24/60 s) 27,
// "attack_hit" (30/60 s) 33, "hit" (20/60 s) 23, "die" (47/60 + 2 s) 180.

namespace {

constexpr const char* kDieSound = "sounds/SFX/hit_human_die.mp3";
constexpr const char* kAttackSound = "sounds/SFX/ene01_attack.mp3";

class TrooperTest : public EnemyTest {
protected:
    // A Trooper entering at lane's start point, without jitter.
    TrooperTest() { frameLimit = 2000; }
    Trooper* spawn(int laneIndex) { return spawnKind<Trooper>(kTrooperId, laneIndex); }
    // Runs a Trooper to its stopping point.
    void arrive(Trooper* t) {
        // Both idle states end the wait, because a ground lane settles in STATE_IDLE and an air
        // lane in STATE_IDLE_AIR. The frame count is dropped, so a test that cares about the
        // arrival time has to call framesUntilState itself.
        framesUntil([&] {
            return t->enemyState == Trooper::STATE_IDLE || t->enemyState == Trooper::STATE_IDLE_AIR;
        });
    }
};

}  // namespace

TEST_F(TrooperTest, StatsComeFromTheFirstTableRow) {
    Trooper t;
    EXPECT_EQ(t.enemyId, 1);
    EXPECT_EQ(t.armatureNo, 1);
    EXPECT_EQ(t.enemyName, "Trooper");
    EXPECT_EQ(t.enemyType, 0);
    EXPECT_EQ(t.hp, 3);
    EXPECT_EQ(t.damage, 1);
    EXPECT_EQ(t.invincibleTime, 0);
    EXPECT_EQ(t.score, 1000);
    EXPECT_EQ(t.chargeForHero, 5);
    EXPECT_EQ(t.speed, 150);
    EXPECT_EQ(t.deathDelay, 0);
    EXPECT_FALSE(t.lethalHit);
}

TEST_F(TrooperTest, BoostTwoHalvesItsHpOnlyAfterTheTutorial) {
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    // Half of 3 is 1.5 and the boosted Trooper has 2, so the half is rounded up. The boost counts
    // from status 100 on: 100 and 101 give 2, while 99 and 0 keep the full 3.
    const struct {
        int tutorial;
        int hp;
    } cases[] = {{100, 2}, {101, 2}, {99, 3}, {0, 3}};
    for (const auto& c : cases) {
        game()->tutorialStatus = c.tutorial;
        Trooper t;
        EXPECT_EQ(t.hp, c.hp) << c.tutorial;
    }
    // Turning on boost 1 ends the effect of boost 2: at status 100, where the loop saw 2, a new
    // Trooper has 3 again. Hp is settled in the constructor, so a fresh object is needed to see
    // the change.
    boosts.turnOnWaveBoost(1);
    game()->tutorialStatus = 100;
    Trooper other;
    EXPECT_EQ(other.hp, 3);
}

TEST_F(TrooperTest, BuildsItsNodeTree) {
    Trooper* t = spawn(0);
    ASSERT_NE(t->mainArmature, nullptr);
    EXPECT_EQ(t->mainArmature->getArmatureName(), "ene01_ani");
    EXPECT_EQ(t->mainArmature->getLocalZOrder(), 10);
    EXPECT_EQ(t->width, t->mainArmature->getContentSize().width);
    EXPECT_EQ(t->height, t->mainArmature->getContentSize().height);
    EXPECT_EQ(t->shadeArmature->getLocalZOrder(), 15);
    EXPECT_FALSE(t->shadeArmature->isVisible());
    EXPECT_EQ(t->shadowArmature->getLocalZOrder(), 4);
    EXPECT_EQ(t->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(t->collisionNode->getContentSize(), engine::Size(88, 104));
    EXPECT_EQ(t->collisionNode->getAnchorPoint(), engine::Vec2(0.5f, 0));
    EXPECT_FALSE(t->collisionNode->isVisible());
    // The rectangle starts at the Trooper's own position, lane 0's start (-120, 500). It is not
    // moved left by half of the 88 points of width, although the node's anchor is at its middle.
    EXPECT_EQ(t->getCollisionRect(), engine::Rect(-120, 500, 88, 104));
    EXPECT_EQ(t->animationName, "run");
    EXPECT_EQ(t->mainArmature->getAnimation()->getCurrentMovementID(), "run");
}

TEST_F(TrooperTest, GroundLanesWalkAndAirLanesFlyInTheirIdlePose) {
    for (int laneIndex = 0; laneIndex < 5; ++laneIndex) {
        SCOPED_TRACE(laneIndex);
        Trooper* t = spawn(laneIndex);
        // Only the outer lanes are on the ground. A flyer has no running animation of its own: it
        // is in STATE_RUN_AIR while it plays "idle_air".
        const bool ground = laneIndex == 0 || laneIndex == 4;
        EXPECT_EQ(t->enemyState, ground ? Trooper::STATE_RUN : Trooper::STATE_RUN_AIR);
        EXPECT_EQ(t->animationName, ground ? "run" : "idle_air");
    }
}

TEST_F(TrooperTest, AGroundTrooperWalksToItsPointAndAttacksEveryFewSeconds) {
    Trooper* t = spawn(0);
    // From (-120, 500) at 150 points a second to 100 points left of the hero, (220, 500): 145
    // steps of 2.34375, then a frame that finds the point within one step.
    frame(145);
    EXPECT_EQ(t->enemyState, Trooper::STATE_RUN);
    // -120 + 145 x 2.34375 = 219.84375, which leaves 0.15625 to go. That is less than one step, so
    // the next frame changes the state and not the position.
    EXPECT_FLOAT_EQ(t->posX, 219.84375f);
    EXPECT_EQ(t->posY, 500);
    frame();
    EXPECT_EQ(t->enemyState, Trooper::STATE_IDLE);
    EXPECT_FLOAT_EQ(t->posX, 219.84375f);  // no snap onto the point
    EXPECT_EQ(t->animationName, "idle");

    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_START), 193);
    EXPECT_EQ(t->animationName, "attack_start");
    // The wind-up does no damage. The blow belongs to the attack_hit state, which is why a shot
    // during attack_start can still prevent it.
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_HIT), 27);
    EXPECT_EQ(t->animationName, "attack_hit");
    // Landed and applied in the same frame: one damage, the attack sound, the hero turned left.
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
    EXPECT_EQ(soundCount(kAttackSound), 1u);
    // The landed flag is already used up in the frame that hurts the hero, while the applied flag
    // stays set. That keeps the remaining frames of "attack_hit" from hurting him again, as the
    // unchanged hit count 33 frames later shows.
    EXPECT_FALSE(t->attackLanded);
    EXPECT_TRUE(t->attackApplied);
    EXPECT_EQ(hero.flips, 1);
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_IDLE), 33);
    EXPECT_EQ(hero.hits.size(), 1u);

    // The next round clears the applied flag and lands once more.
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_START), 193);
    EXPECT_FALSE(t->attackApplied);
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_HIT), 27);
    EXPECT_EQ(hero.hits, std::vector<int>({1, 1}));
}

TEST_F(TrooperTest, TheRightLaneStopsRightOfTheHeroAndFacesLeft) {
    Trooper* t = spawn(4);
    arrive(t);
    // The point is 100 right of the hero, 320 + 100. The walk ends within one step of it without
    // snapping, so the tolerance is just above the step of 2.34375.
    EXPECT_NEAR(t->posX, 420, 2.35);
    EXPECT_FALSE(t->flipped);
    Trooper* left = spawn(0);
    frame();
    // The unflipped picture faces left, so only a Trooper coming from the left is mirrored,
    // through a scale of -1 on the body.
    EXPECT_TRUE(left->flipped);
    EXPECT_EQ(left->mainArmature->getScaleX(), -1);
}

TEST_F(TrooperTest, AnAirborneTrooperStops120PointsFromTheHero) {
    Trooper* t = spawn(2);
    EXPECT_EQ(t->posY, 860);
    // 240 points at 2.34375 a frame: 102 steps, then the arrival frame.
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_IDLE_AIR), 103);
    EXPECT_EQ(t->posX, 320);
    // 860 - 102 x 2.34375 = 620.9375, within one step of the stopping height 620. As on the
    // ground, the last bit is not closed.
    EXPECT_FLOAT_EQ(t->posY, 620.9375f);
    EXPECT_EQ(t->animationName, "idle_air");
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_START_AIR), 193);
    EXPECT_EQ(t->animationName, "attack_start_air");
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_HIT_AIR), 27);
    EXPECT_EQ(t->animationName, "attack_hit_air");
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
}

TEST_F(TrooperTest, TheShadowStaysOnTheGroundLineBelowAFlyer) {
    Trooper* t = spawn(2);
    arrive(t);
    frame();
    // The shadow shrinks with height above the ground line at 500. At 620.9375 the scale is 1 -
    // 120.9375 / 500 = 0.758125, and the y offset is -7.58125 - 120.9375, which takes the height
    // back out so that the shadow does not rise with the body.
    const float s = 1 - (t->posY - 500) / 500;
    EXPECT_FLOAT_EQ(t->shadowArmature->getScale(), s);
    EXPECT_FLOAT_EQ(t->shadowArmature->getPosition().y, -10 * s - (t->posY - 500));
    EXPECT_EQ(t->shadowArmature->getPosition().x, 0);
    // A start point higher than 1000 (a tall screen) hides the shadow instead of mirroring it.
    t->setPos(320, 1180);
    frame();
    // Unclamped, the formula would give 1 - 680 / 500 = -0.36, a mirrored shadow, so the scale has
    // to stop at 0.
    EXPECT_EQ(t->shadowArmature->getScale(), 0);
}

TEST_F(TrooperTest, ThreeShotsKillItAndTheBodyIsRemovedWithItsAward) {
    Trooper* t = spawn(0);
    arrive(t);
    EXPECT_TRUE(t->hit(1, false));
    EXPECT_EQ(t->hp, 2);
    EXPECT_EQ(t->enemyState, Trooper::STATE_HIT);
    EXPECT_EQ(t->animationName, "hit");
    frame();
    EXPECT_EQ(t->rootNode->getLocalZOrder(), 25000);
    // The Trooper is one frame into its 23 frames of "hit", and the second shot still counts.
    // Being hurt gives no protection, in line with its invincibleTime of 0.
    EXPECT_TRUE(t->hit(1, false));
    EXPECT_EQ(t->hp, 1);
    EXPECT_EQ(soundCount(kDieSound), 0u);

    EXPECT_TRUE(t->hit(1, false));
    EXPECT_EQ(t->hp, 0);
    EXPECT_TRUE(t->dead);
    EXPECT_TRUE(t->lethalHit);
    EXPECT_EQ(t->enemyState, Trooper::STATE_DIE);
    EXPECT_EQ(t->animationName, "die");
    EXPECT_EQ(soundCount(kDieSound), 1u);
    // Further shots are refused.
    EXPECT_FALSE(t->hit(5, true));
    EXPECT_EQ(t->enemyState, Trooper::STATE_DIE);

    // The award comes with the removal and not with the death: after 179 of the 180 frames the
    // body is still listed and the score is untouched.
    frame(179);
    EXPECT_TRUE(listed(t));
    EXPECT_EQ(t->rootNode->getLocalZOrder(), 30000);
    EXPECT_EQ(scoreAdded, 0);
    frame();
    EXPECT_FALSE(listed(t));
    EXPECT_EQ(scoreAdded, 1000);
    EXPECT_EQ(killsCounted, 1);
    EXPECT_EQ(soundCount(kDieSound), 1u);
}

TEST_F(TrooperTest, ACriticalShotKillsAtOnceWithoutAHitEffect) {
    Trooper* t = spawn(4);
    arrive(t);
    EXPECT_TRUE(t->hit(5, true));
    // Five damage against 3 hp leaves 0 and not -2.
    EXPECT_EQ(t->hp, 0);
    EXPECT_EQ(t->enemyState, Trooper::STATE_DIE);
    // Either of the two hit sounds would betray a hit effect, so their counts are added.
    EXPECT_EQ(soundCount("sounds/SFX/hit_human01.mp3") + soundCount("sounds/SFX/hit_human02.mp3"),
              0u);
    EXPECT_EQ(soundCount(kDieSound), 1u);
}

TEST_F(TrooperTest, AShotDuringTheWindUpCancelsTheAttack) {
    Trooper* t = spawn(0);
    arrive(t);
    framesUntilState(t, Trooper::STATE_ATTACK_START);
    frame(10);
    EXPECT_TRUE(t->hit(1, false));
    // 20/60 s is 21.3 frames, so the timer lasts 22 and the state ends on the 23rd. The hurt
    // Trooper goes back to running and not to its attack.
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_RUN), 23);
    // Already at its point: the next frame idles, then a new round starts.
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_IDLE), 1);
    EXPECT_EQ(framesUntilState(t, Trooper::STATE_ATTACK_START), 193);
    // More than 200 frames have passed since the shot, far beyond the rest of the wind-up, so the
    // cancelled blow is gone and not merely late.
    EXPECT_TRUE(hero.hits.empty());
    framesUntilState(t, Trooper::STATE_ATTACK_HIT);
    EXPECT_EQ(hero.hits.size(), 1u);
}

TEST_F(TrooperTest, ShotDownInTheAirItWaitsFallsLandsAndLies) {
    Trooper* t = spawn(2);
    arrive(t);
    const float y0 = t->posY;
    EXPECT_TRUE(t->hit(5, true));
    EXPECT_EQ(t->enemyState, Trooper::STATE_FALLING);
    EXPECT_EQ(t->animationName, "die_air_fall");
    // The fall reuses the speed field: 1000 replaces the walking speed of 150 and gives 15.625
    // points a frame.
    EXPECT_EQ(t->speed, 1000);
    EXPECT_FALSE(t->dead);
    EXPECT_EQ(soundCount(kDieSound), 1u);
    // 0.2 s of delay (13 frames), a frame that sets the dead flag, then the fall.
    frame(13);
    EXPECT_EQ(t->posY, y0);
    EXPECT_FALSE(t->dead);
    frame();
    EXPECT_TRUE(t->dead);
    EXPECT_EQ(t->posY, y0);
    frame();
    EXPECT_FLOAT_EQ(t->posY, y0 - 15.625f);
    // 1000 points a second down to the ground line, where the body lies.
    const int fall = framesUntilState(t, Trooper::STATE_DIE_AIR);
    // 105.3125 points are left after the first step, or 6.74 steps of 15.625. Seven frames cover
    // them, and the state changes on the eighth.
    EXPECT_EQ(fall, 8);
    // Unlike the walk, the fall ends exactly on its target, so the body and its root node lie on
    // the ground line and not a few points off it.
    EXPECT_EQ(t->posY, 500);
    EXPECT_EQ(t->rootNode->getPosition().y, 500);
    EXPECT_EQ(t->animationName, "die_air");
    // Shown once: the landing plays no second death effect.
    EXPECT_EQ(soundCount(kDieSound), 1u);
    // "die_air" 10/60 s and 2 s on the ground; the landing frame already counts.
    EXPECT_EQ(framesUntil([&] { return !listed(t); }), 139);
    EXPECT_EQ(scoreAdded, 1000);
}

TEST_F(TrooperTest, TheSuperAttackDropsAFlyerAtOnceAndItStaysDown) {
    Trooper* t = spawn(1);
    arrive(t);
    const float y0 = t->posY;
    // The lane must have left the Trooper above the ground line, or the fall checked below would
    // prove nothing.
    ASSERT_GT(y0, 500);
    t->kill();
    EXPECT_EQ(t->enemyState, Trooper::STATE_FALLING);
    EXPECT_EQ(soundCount(kDieSound), 1u);
    // kill() sets no delay: the body is lower after a single frame, where a shot flyer hangs still
    // for 14.
    frame();
    EXPECT_LT(t->posY, y0);
    // A shot at the falling body is refused and does not get it back into the air.
    EXPECT_FALSE(t->hit(1, false));
    // kill() takes no hp, so the Trooper still has all 3 while it falls. The refusal therefore
    // cannot rest on hp; without it the shot would put the body back into a hurt state.
    EXPECT_EQ(t->hp, 3);
    EXPECT_EQ(t->enemyState, Trooper::STATE_FALLING);
    framesUntilState(t, Trooper::STATE_DIE_AIR);
    EXPECT_TRUE(t->dead);
    // Its death effect plays again on landing.
    EXPECT_EQ(soundCount(kDieSound), 2u);
    framesUntil([&] { return !listed(t); });
    EXPECT_FALSE(listed(t));
    EXPECT_EQ(scoreAdded, 1000);
}

TEST_F(TrooperTest, TheSuperAttackKillsAGroundTrooperWhereItStands) {
    Trooper* t = spawn(4);
    arrive(t);
    t->kill();
    EXPECT_EQ(t->enemyState, Trooper::STATE_DIE);
    EXPECT_TRUE(t->dead);
    EXPECT_EQ(framesUntil([&] { return !listed(t); }), 180);
}

TEST_F(TrooperTest, PausedEverythingStandsStill) {
    Trooper* t = spawn(2);
    arrive(t);
    t->hit(5, true);
    frame(5);
    t->pauseAnimation();
    EXPECT_TRUE(t->mainArmature->getAnimation()->isPaused());
    const float delay = t->deathDelay;
    const float timer = t->stateTimer;
    frame(100);
    EXPECT_EQ(t->deathDelay, delay);
    EXPECT_EQ(t->stateTimer, timer);
    EXPECT_FALSE(t->dead);
    t->resumeAnimation();
    EXPECT_FALSE(t->mainArmature->getAnimation()->isPaused());
    // Five frames ran before the pause and nine run after it. Together they make the 14 of an
    // unpaused death, 13 of delay and one that sets the flag, so the 100 paused frames count for
    // nothing.
    frame(9);
    EXPECT_TRUE(t->dead);
}

TEST_F(TrooperTest, ShadeShowsTheShadeVariantInStepWithTheBody) {
    Trooper* t = spawn(0);
    frame(20);
    const int bodyFrame = t->mainArmature->getAnimation()->getCurrentFrameIndex();
    // The body has to be past its first frame, or a shade stuck at 0 would pass the comparison
    // below.
    ASSERT_GT(bodyFrame, 0);
    lightUp->setLightUpFlag(true);
    frame();
    EXPECT_TRUE(t->shadeOn);
    EXPECT_TRUE(t->shadeArmature->isVisible());
    EXPECT_EQ(t->shadeArmature->getAnimation()->getCurrentMovementID(), "run_shade");
    // The shade does not play by itself. It is held paused and set to the body's frame, which
    // keeps the two from drifting apart; the check allows it to be one frame behind.
    EXPECT_TRUE(t->shadeArmature->getAnimation()->isPaused());
    EXPECT_GE(t->shadeArmature->getAnimation()->getCurrentFrameIndex(), bodyFrame - 1);
    lightUp->setLightUpFlag(false);
    frame();
    EXPECT_FALSE(t->shadeOn);
    EXPECT_FALSE(t->shadeArmature->isVisible());
    // At the body's first frame the shade holds its first frame too.
    t->idle();
    t->turnOnShade();
    EXPECT_EQ(t->shadeArmature->getAnimation()->getCurrentMovementID(), "idle_shade");
    EXPECT_EQ(t->shadeArmature->getAnimation()->getCurrentFrameIndex(), 0);
}

TEST_F(TrooperTest, InTheTutorialItWaitsForItsDriver) {
    game()->tutorialStatus = 3;
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    // The tutorial's own calls, in its order.
    auto owned = std::make_unique<Trooper>();
    Trooper* t = owned.get();
    // Boost 2 is on, but status 3 is below 100, so hp is not halved.
    EXPECT_EQ(t->hp, 3);
    t->addArmatureFile();
    engine::Node* own = engine::Node::create();
    scene->addChild(own);
    own->addChild(t->init(engine::Vec2(-120, 500), 0), 199);
    t->createMe();
    EXPECT_EQ(t->enemyState, Trooper::STATE_RUN);
    t->flip();
    for (int i = 0; i < 60; ++i) {
        t->step(kDt);
        step();
    }
    // While the tutorial runs, step() does not walk the Trooper. Its driver moves it through
    // setPos, which carries the root node along.
    EXPECT_EQ(t->posX, -120);
    t->setPos(t->getPosX() + t->speed * kDt, t->getPosY());
    EXPECT_EQ(t->rootNode->getPosition().x, t->posX);
    t->idle();
    t->pauseAnimation();
    // 400 steps are about twice the 193 that idling lasts, so only the pause can explain that the
    // state and the full 3 s timer are unchanged.
    for (int i = 0; i < 400; ++i) {
        t->step(kDt);
    }
    EXPECT_EQ(t->enemyState, Trooper::STATE_IDLE);
    EXPECT_EQ(t->stateTimer, 3.0f);
    t->resumeAnimation();
    // Three shots and the body's time, with no award while the tutorial runs.
    t->hit(1, false);
    t->hit(1, false);
    t->hit(1, false);
    EXPECT_TRUE(t->dead);
    for (int i = 0; i < 180; ++i) {
        t->step(kDt);
    }
    EXPECT_EQ(t->enemyState, Enemy::STATE_READY_TO_BE_REMOVED);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
    // No manager holds this Trooper, so the test takes its node out of the parent itself and frees
    // the object afterwards.
    t->remove();
    EXPECT_EQ(own->getChildrenCount(), 0u);
    owned.reset();
}

TEST_F(TrooperTest, TheTutorialLandsAFallingBodyItself) {
    game()->tutorialStatus = 10;
    Trooper t;
    t.addArmatureFile();
    scene->addChild(t.init(engine::Vec2(320, 700), 2), 199);
    t.createMe();
    t.dieInAir();
    EXPECT_FALSE(t.dead);
    t.posY = 500;
    t.setPos(t.posX, 500);
    // die() looks at the state it is called in: from the fall it leads to STATE_DIE_AIR, not to
    // the ground death, and it sets the dead flag that dieInAir() left off.
    t.die();
    EXPECT_TRUE(t.dead);
    EXPECT_EQ(t.enemyState, Trooper::STATE_DIE_AIR);
}

TEST_F(TrooperTest, ADeathDelayThatLandsExactlyOnZeroStillExpires) {
    Trooper* t = spawn(3);
    arrive(t);
    t->hit(5, true);
    // One 0.2 s frame takes the delay to exactly 0.
    frame(1, 0.2f);
    // A Trooper that was never shot also has a delay of 0, so the value alone cannot tell an
    // expired delay from none. The body must still die on the next frame, and here it begins to
    // fall in that same frame.
    EXPECT_EQ(t->deathDelay, 0);
    EXPECT_FALSE(t->dead);
    const float y0 = t->posY;
    frame();
    EXPECT_TRUE(t->dead);
    EXPECT_LT(t->posY, y0);
}

TEST_F(TrooperTest, ATrooperLeftInAShieldsPlaceWalksOnFromThere) {
    // Lane 4 normally brings its Trooper in from the right. Placed at 150, left of the hero, it
    // still heads for its lane's point at 420, so the lane and not the starting side decides the
    // target.
    Enemy* t = manager->createEnemy(1, engine::Vec2(150, 500), 4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->enemyState, Trooper::STATE_RUN);
    frame();
    EXPECT_FLOAT_EQ(t->posX, 150 + 150 * kDt);
    framesUntil([&] { return t->enemyState == Trooper::STATE_IDLE; });
    EXPECT_NEAR(t->posX, 420, 2.35);
    framesUntil([&] { return t->enemyState == Trooper::STATE_ATTACK_HIT; });
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
}

TEST_F(TrooperTest, WithoutABattleAroundItARunningTrooperStands) {
    // With the links cleared there is nothing to walk towards. The Trooper must stay in STATE_RUN
    // at its start and neither move nor slip into idling.
    EnemyLinks::get().clear();
    Trooper* t = spawn(0);
    frame(30);
    EXPECT_EQ(t->posX, -120);
    EXPECT_EQ(t->enemyState, Trooper::STATE_RUN);
}
