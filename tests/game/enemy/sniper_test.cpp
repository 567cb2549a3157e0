/*
 * Drives a Sniper through walking in, raising the rifle, aiming, shooting and walking off, and
 * checks how long each state lasts, what the shot does to the hero and when a kill pays. The
 * fixture tests spawn the enemy through the manager, advance it with frame() or framesUntilState()
 * at a fixed dt, and read the results from the fake hero, the light-up object, the sound log and
 * the score counters. The expected frame counts depend on each other, because a frame spent on one
 * check is subtracted from the next wait. The last test repeats a kill in the real battle scene,
 * where score and kills are compared with their values before the shot.
 */
#include "enemy/Sniper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "WaveBoostManager.h"
#include "enemy_test_support.h"
#include "engine/armature.h"
#include "frames_until.h"

// Frame counts with dt = 1/64 s: a timer of T seconds is above zero for ceil(T x 64) frames and
// its state ends on the frame after, so "attack_start" (88/60 s) lasts 95 frames, "attack_hold"
// (exactly 2 s) 129, "attack_hit" (95/60 s) 103 and the death (25/60 + 2 s) 156.

namespace {

constexpr const char* kShotSound = "sounds/SFX/ene02_attack.mp3";
constexpr const char* kDieSound = "sounds/SFX/hit_human_die.mp3";

// The manager owns what spawn() returns. After the enemy leaves the list, tests only compare its
// pointer and do not read through it.
class SniperTest : public EnemyTest {
protected:
    // A Sniper entering at the lane's start point, without jitter.
    Sniper* spawn(int laneIndex) { return spawnKind<Sniper>(kSniperId, laneIndex); }
};

}  // namespace

TEST_F(SniperTest, StatsComeFromTheSecondTableRow) {
    Sniper s;
    EXPECT_EQ(s.enemyId, 2);
    EXPECT_EQ(s.armatureNo, 2);
    EXPECT_EQ(s.enemyName, "Sniper");
    EXPECT_EQ(s.enemyType, 0);
    EXPECT_EQ(s.hp, 1);
    EXPECT_EQ(s.damage, 1);
    EXPECT_EQ(s.invincibleTime, 0);
    EXPECT_EQ(s.score, 400);
    EXPECT_EQ(s.chargeForHero, 2);
    EXPECT_EQ(s.speed, 120);
    EXPECT_EQ(s.flashTimer, 0);
    // The boost is read while a Sniper is constructed, so it has to be on before the second one is
    // declared. Halving rounds up: 1 HP stays 1 instead of becoming 0, which would be a Sniper
    // that is dead on arrival.
    WaveBoostManager boosts;
    boosts.turnOnWaveBoost(2);
    Sniper halved;
    EXPECT_EQ(halved.hp, 1);
}

TEST_F(SniperTest, BuildsItsNodeTree) {
    Sniper* s = spawn(4);
    ASSERT_NE(s->mainArmature, nullptr);
    // The four armatures share one armature file and differ only in the movement they play, their
    // z order and their visibility.
    for (engine::Armature* a :
         {s->mainArmature, s->shadeArmature, s->effectArmature, s->shadowArmature}) {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getArmatureName(), "ene02_ani");
        EXPECT_EQ(a->getParent(), s->rootNode);
    }
    EXPECT_EQ(s->mainArmature->getLocalZOrder(), 10);
    EXPECT_EQ(s->width, s->mainArmature->getContentSize().width);
    EXPECT_EQ(s->shadeArmature->getLocalZOrder(), 15);
    EXPECT_FALSE(s->shadeArmature->isVisible());
    EXPECT_EQ(s->effectArmature->getLocalZOrder(), 20);
    EXPECT_FALSE(s->effectArmature->isVisible());
    EXPECT_EQ(s->shadowArmature->getLocalZOrder(), 4);
    EXPECT_EQ(s->shadowArmature->getPosition(), engine::Vec2(0, -5));
    EXPECT_EQ(s->shadowArmature->getAnimation()->getCurrentMovementID(), "basic_shadow");
    EXPECT_EQ(s->collisionNode->getContentSize(), engine::Size(78, 90));
    EXPECT_FALSE(s->collisionNode->isVisible());
    // The rectangle starts at the enemy's own position, here lane 4's start point (760, 500), and
    // takes its size from the hidden collision node.
    EXPECT_EQ(s->getCollisionRect(), engine::Rect(760, 500, 78, 90));
    EXPECT_EQ(s->enemyState, Sniper::STATE_RUN);
    EXPECT_EQ(s->animationName, "run");
}

TEST_F(SniperTest, ItWalksInAimsShootsOnceAndWalksAwayWithoutAward) {
    Sniper* s = spawn(0);
    // From (-120, 500) at 120 a second to 220 left of the hero, (100, 500): 117 steps of 1.875,
    // then the frame that finds the point within one step.
    EXPECT_EQ(framesUntilState(s, Sniper::STATE_ATTACK_START), 118);
    // 117 steps of 1.875 make 219.375, so it stops at -120 + 219.375 = 99.375. The arrival frame
    // changes the state without moving it onto the exact point.
    EXPECT_FLOAT_EQ(s->posX, 99.375f);
    EXPECT_EQ(s->posY, 500);
    EXPECT_EQ(s->animationName, "attack_start");
    // The manager turned it toward the hero on its way in.
    EXPECT_TRUE(s->flipped);
    EXPECT_EQ(s->mainArmature->getScaleX(), -1);

    EXPECT_EQ(framesUntilState(s, Sniper::STATE_ATTACK_HOLD), 95);
    EXPECT_EQ(s->animationName, "attack_hold");
    EXPECT_TRUE(hero.hits.empty());
    EXPECT_EQ(framesUntilState(s, Sniper::STATE_ATTACK_HIT), 129);
    EXPECT_EQ(s->animationName, "attack_hit");

    // The shot lands in its own frame: 1 HP, the hero turned left, the field lit, the glow shown.
    EXPECT_EQ(hero.hits, std::vector<int>({1}));
    EXPECT_EQ(hero.flips, 1);
    // Landed is already cleared while applied is set: the manager consumed the attack in the frame
    // it landed, so the hero cannot be hit again by the same shot.
    EXPECT_FALSE(s->attackLanded);
    EXPECT_TRUE(s->attackApplied);
    EXPECT_EQ(soundCount(kShotSound), 1u);
    EXPECT_TRUE(lightUp->isLightUp());
    EXPECT_TRUE(s->effectArmature->isVisible());
    EXPECT_EQ(s->effectArmature->getAnimation()->getCurrentMovementID(), "attack_hit_glow");
    EXPECT_TRUE(s->shadeOn);
    EXPECT_EQ(s->shadeArmature->getAnimation()->getCurrentMovementID(), "attack_hit_shade");

    // 0.05 s of flash: four frames lit, the fifth switches it off.
    frame(4);
    EXPECT_TRUE(lightUp->isLightUp());
    frame();
    EXPECT_FALSE(lightUp->isLightUp());
    EXPECT_FALSE(s->effectArmature->isVisible());
    EXPECT_EQ(s->flashTimer, 0);
    // One more frame passes before the shade goes, as it follows the light with a frame's delay.
    frame();
    EXPECT_FALSE(s->shadeOn);

    // Six frames of this state are already spent: four lit, one switching the light off and one
    // dropping the shade.
    EXPECT_EQ(framesUntilState(s, Sniper::STATE_RUN_BACK), 103 - 6);
    // Back to its exported facing; the flag stays so the manager leaves it alone.
    EXPECT_TRUE(s->flipped);
    EXPECT_EQ(s->mainArmature->getScaleX(), 1);
    EXPECT_EQ(s->animationName, "run");
    // It already took its first step away.
    EXPECT_LT(s->posX, 99.375f);

    // To 400 left of the hero, (-80, 500), beyond the screen's edge.
    framesUntilGone(s);
    // No award is paid for a Sniper that walks off alive, and the hero's hit count shows that it
    // fired a single time.
    EXPECT_FALSE(listed(s));
    EXPECT_EQ(hero.hits.size(), 1u);
    EXPECT_EQ(scoreAdded, 0);
    EXPECT_EQ(killsCounted, 0);
}

TEST_F(SniperTest, OnTheRightLaneItFacesLeftInAndTurnsToLeave) {
    Sniper* s = spawn(4);
    framesUntilState(s, Sniper::STATE_ATTACK_START);
    // Mirror image of lane 0: the stop point is 220 right of the hero, 320 + 220 = 540, and it may
    // halt up to one step of 1.875 short of it.
    EXPECT_NEAR(s->posX, 540, 1.875);
    EXPECT_FALSE(s->flipped);
    framesUntilState(s, Sniper::STATE_RUN_BACK);
    EXPECT_EQ(hero.unflips, 1);
    // On this side leaving means turning right, so the scale becomes -1, where the left-lane
    // Sniper goes back to 1.
    EXPECT_TRUE(s->flipped);
    EXPECT_EQ(s->mainArmature->getScaleX(), -1);
    float lastX = s->posX;
    int frames = 0;
    while (listed(s)) {
        // The position is saved before the frame that may remove the Sniper, because it must not
        // be read afterwards.
        lastX = s->posX;
        frame();
        ++frames;
    }
    // 720 is 400 right of the hero.
    EXPECT_GT(lastX, 718);
    EXPECT_LE(lastX, 720);
    EXPECT_EQ(scoreAdded, 0);
}

TEST_F(SniperTest, AnyHitKillsItAndTheBodyPaysAfterItsDeath) {
    // Raising the rifle, aiming, the shot, walking away; hits of any size and kind.
    const struct {
        // heroHits is what the hero has taken by the time the Sniper dies: 0 before the shot, 1
        // from the frame ATTACK_HIT begins, since the shot lands in that very frame.
        int state;
        int damage;
        bool critical;
        size_t heroHits;
    } cases[] = {
        {Sniper::STATE_ATTACK_START, 1, false, 0},
        {Sniper::STATE_ATTACK_HOLD, 5, true, 0},
        {Sniper::STATE_ATTACK_HIT, 2, false, 1},
        {Sniper::STATE_RUN_BACK, 1, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // The fixture's counters outlive one pass of the loop, so they are cleared before each
        // case; otherwise the exact totals below would add up across cases.
        hero.hits.clear();
        scoreAdded = 0;
        killsCounted = 0;
        engine::AudioEngine::getInstance()->clearCalls();
        Sniper* s = spawn(0);
        framesUntilState(s, c.state);
        EXPECT_TRUE(s->hit(c.damage, c.critical));
        // HP stops at 0 even when the damage is larger, as with 5 against 1 HP.
        EXPECT_EQ(s->hp, 0);
        EXPECT_TRUE(s->dead);
        EXPECT_EQ(s->enemyState, Sniper::STATE_DIE);
        EXPECT_EQ(s->animationName, "die");
        EXPECT_FALSE(s->effectArmature->isVisible());
        EXPECT_EQ(soundCount(kDieSound), 1u);
        // A dying Sniper refuses further hits.
        EXPECT_FALSE(s->hit(1, false));
        frame();
        EXPECT_EQ(s->rootNode->getLocalZOrder(), 30000);
        // The death takes 156 frames and one was used above to see the z order change. Score and
        // kill are checked only after the body is gone, because removal is what pays.
        EXPECT_EQ(framesUntilGone(s), 155);
        EXPECT_EQ(hero.hits.size(), c.heroHits);
        EXPECT_EQ(scoreAdded, 400);
        EXPECT_EQ(killsCounted, 1);
        EXPECT_EQ(soundCount(kDieSound), 1u);
        // Matters most for the Sniper killed in ATTACK_HIT, whose flash was still lit when it
        // died.
        EXPECT_FALSE(lightUp->isLightUp());
    }
}

TEST_F(SniperTest, TheSuperAttackKillsItLikeAShot) {
    Sniper* s = spawn(4);
    frame(10);
    manager->killAllEnemies(true);
    // The state changes inside the call, without waiting for a frame, while the score arrives only
    // when the body is removed.
    EXPECT_EQ(s->enemyState, Sniper::STATE_DIE);
    EXPECT_TRUE(s->dead);
    framesUntilGone(s);
    EXPECT_EQ(scoreAdded, 400);
}

TEST_F(SniperTest, DyingDuringTheFlashStillEndsTheLightUp) {
    Sniper* s = spawn(4);
    framesUntilState(s, Sniper::STATE_ATTACK_HIT);
    ASSERT_TRUE(lightUp->isLightUp());
    // The hit hides the glow at once, but the flash timer must go on running in the death state.
    // If it stopped there, the battlefield would stay lit.
    s->hit(1, false);
    frame(5);
    EXPECT_FALSE(lightUp->isLightUp());
}

TEST_F(SniperTest, AFlashThatLandsExactlyOnZeroStillEnds) {
    Sniper* s = spawn(4);
    framesUntilState(s, Sniper::STATE_ATTACK_HIT);
    // A single frame of 0.05 s uses up the flash to exactly 0, which the usual 1/64 s steps jump
    // over. The timer then reads the same 0 as in a Sniper that has not fired, yet the light is
    // still on and has to be switched off in the next frame.
    frame(1, 0.05f);
    EXPECT_EQ(s->flashTimer, 0);
    EXPECT_TRUE(lightUp->isLightUp());
    frame();
    EXPECT_FALSE(lightUp->isLightUp());
    EXPECT_FALSE(s->effectArmature->isVisible());
}

TEST_F(SniperTest, PausedItsWalkTimersAndFlashStandStill) {
    Sniper* s = spawn(0);
    frame(10);
    s->pauseAnimation();
    EXPECT_TRUE(s->mainArmature->getAnimation()->isPaused());
    const float x = s->posX;
    // Walking freely, 50 frames would carry it almost 94 points, so an unchanged x shows that the
    // pause holds.
    frame(50);
    EXPECT_EQ(s->posX, x);
    s->resumeAnimation();
    framesUntilState(s, Sniper::STATE_ATTACK_HIT);
    manager->pauseAnimation();
    const float flash = s->flashTimer;
    const float timer = s->stateTimer;
    // Sixty frames are far more than the five a flash needs, so a timer that ignored the manager's
    // pause would show here.
    frame(60);
    EXPECT_EQ(s->flashTimer, flash);
    EXPECT_EQ(s->stateTimer, timer);
    EXPECT_TRUE(lightUp->isLightUp());
    manager->resumeAnimation();
    frame(5);
    EXPECT_FALSE(lightUp->isLightUp());
}

TEST_F(SniperTest, GameOverFadesTheGlowAndAShotAfterTheContinueShowsItAgain) {
    Sniper* s = spawn(4);
    frame(10);
    manager->gameEndToAllEnemies();
    EXPECT_TRUE(s->animationPaused);
    // 0.3 s of fade.
    step(19);
    EXPECT_GT(s->effectArmature->getOpacity(), 0);
    step(1);
    EXPECT_EQ(s->effectArmature->getOpacity(), 0);
    manager->gameResumeToAllEnemies();
    EXPECT_FALSE(s->animationPaused);
    framesUntilState(s, Sniper::STATE_ATTACK_HIT);
    EXPECT_TRUE(s->effectArmature->isVisible());
    EXPECT_EQ(s->effectArmature->getOpacity(), 255);
    // Opacity must stay full for some steps after the shot, which shows that no remainder of the
    // fade is still pulling it down.
    step(5);
    EXPECT_EQ(s->effectArmature->getOpacity(), 255);
}

TEST_F(SniperTest, ItEntersOnlyTheSideLanes) {
    for (uint32_t draw = 0; draw < 4; ++draw) {
        // Lane -1 leaves the choice to the manager. The first scripted number decides by its
        // parity: 0 and 2 give lane 0, 1 and 3 give lane 4.
        scriptRandom({draw, 5});
        Enemy* s = manager->createEnemy(2, engine::Vec2(-500, -500), -1);
        EXPECT_EQ(s->lane, draw % 2 == 0 ? 0 : 4) << draw;
    }
}

TEST_F(SniperTest, WithoutABattleAroundItItStands) {
    // The links are cleared before the spawn, so the Sniper has no hero to walk to from its first
    // frame on. It must stay in its run state at the start point and not crash.
    EnemyLinks::get().clear();
    Sniper* s = spawn(0);
    frame(30);
    EXPECT_EQ(s->posX, -120);
    EXPECT_EQ(s->enemyState, Sniper::STATE_RUN);
}

// --- In the whole battle scene ------------------------------------------------------------------

#include "LayerManager.h"
#include "engine/director.h"
#include "scene/GameScene.h"

namespace {

class SniperSceneTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        Game::getInstance()->tutorialStatus = 100;
        engine::Director::getInstance()->replaceScene(GameScene::scene());
        step(2);
        battle = GameScene::getInstance();
    }
    void TearDown() override {
        // The random source is global. Resetting it here covers a test that returns early from a
        // failed ASSERT while its own source is installed.
        engine::setArc4randomSource(nullptr);
        BattleTest::TearDown();
    }
    GameScene* battle = nullptr;
};

}  // namespace

TEST_F(SniperSceneTest, AShotOnItsLaneKillsItAndItsRemovalPays) {
    ASSERT_NE(battle, nullptr);
    EnemyManager* manager = battle->layerManager->enemyManager;
    manager->clearAllEnemies();
    // A constant source makes the creation repeatable and is removed right after it, so the shots
    // and the rest of the battle draw normally.
    engine::setArc4randomSource([] { return 5u; });
    Enemy* s = manager->createEnemy(2, engine::Vec2(100, 500), 0);
    engine::setArc4randomSource(nullptr);
    ASSERT_NE(s, nullptr);
    const long score = battle->getScore();
    const int kills = battle->getTotalKills();
    battle->attack(0);
    EXPECT_EQ(s->hp, 0);
    EXPECT_TRUE(s->dead);
    // The hero's charge is counted at the moment of the kill, whereas score and kill count wait
    // for the removal below.
    EXPECT_TRUE(s->chargeCounted);
    // A second shot passes over the dying body.
    battle->attack(0);
    // Compares pointers only, so it stays valid after the manager has dropped the enemy. The
    // loop's 400 rounds are a cap well above the 156 frames of the death.
    const auto listed = [&] {
        return std::find(manager->enemies.begin(), manager->enemies.end(), s) !=
               manager->enemies.end();
    };
    for (int i = 0; i < 400 && listed(); ++i) {
        manager->process(kDt);
        step();
    }
    EXPECT_FALSE(listed());
    EXPECT_EQ(battle->getScore(), score + 400);
    EXPECT_EQ(battle->getTotalKills(), kills + 1);
}
