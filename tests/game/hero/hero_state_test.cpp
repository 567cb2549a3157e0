/*
 * Checks the hero's states (idle, attack, reload, hit, dead) and the super attack by counting
 * frames. A test triggers an action on the fixture's hero, runs frames until a condition holds,
 * and compares the count and the animation names with fixed values. frame() advances the engine
 * and then the hero's own timers, whereas step() advances the engine alone, so animations can move
 * without spending state time. Items, boosts, ammunition and the tutorial status are shared with
 * the hero and change what the same call does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "hero_test_support.h"

// With dt = 1/64 s a timed state ends in the first frame that finds its timer no longer above 0:
// 0.6 s -> 39 frames of counting + 1; 1.0 s -> 64 + 1; 40/60 s -> 43 + 1; 2.0 s -> 128 + 1.

TEST_F(HeroTest, BuildsNineLayersOfTheHeroAnimation) {
    const std::vector<engine::Armature*> layers = hero->allLayers();
    ASSERT_EQ(layers.size(), 9u);
    // One z-order per entry of allLayers(), so this array depends on the order in which that
    // function returns the layers.
    const int z[] = {2, 4, 5, 5, 9, 10, 15, 20, 20};
    for (size_t i = 0; i < layers.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layers[i], nullptr);
        EXPECT_EQ(layers[i]->getArmatureName(), "main01_ani");
        EXPECT_FALSE(layers[i]->isPlaceholder());
        EXPECT_EQ(layers[i]->getLocalZOrder(), z[i]);
        EXPECT_EQ(layers[i]->getPosition(), engine::Vec2(-10, 0));
        EXPECT_EQ(layers[i]->getAnchorPoint(), engine::Vec2(0.5f, 0));
        EXPECT_EQ(layers[i]->getParent(), hero->rootNode);
    }
    EXPECT_FALSE(hero->groundLightArmature->isVisible());
    EXPECT_TRUE(hero->groundShadow->isVisible());
    EXPECT_EQ(playing(hero->groundShadow), "basic_shadow");
    EXPECT_EQ(hero->afterImageArmature->getOpacity(), 0);
    EXPECT_FALSE(hero->shadeArmature->isVisible());
    EXPECT_FALSE(hero->glowArmatures[1]->isVisible());
    EXPECT_EQ(playing(hero->mainArmature), "idle");
    EXPECT_EQ(hero->heroState, kHeroIdle);
    EXPECT_EQ(hero->width, hero->mainArmature->getContentSize().width);
    EXPECT_EQ(hero->rootNode->getPosition(), engine::Vec2(Game::SCREEN_CENTER.x, 500));
    EXPECT_TRUE(Game::getInstance()->isArmatureLoaded(Game::ARMATURE_HERO, 1));
}

TEST_F(HeroTest, AnAttackPoseLastsSixTenthsThenTheHeroReloads) {
    hero->attack(2);
    EXPECT_EQ(hero->heroState, kHeroAttack);
    // Lanes 0 to 4 appear in the animation names as the digits 4, 7, 8, 9 and 6, so lane 2 plays
    // attack8.
    EXPECT_EQ(playing(hero->mainArmature), "attack8");
    EXPECT_EQ(playing(hero->shadeArmature), "attack8_shade");
    EXPECT_EQ(playing(hero->groundLightArmature), "attack_ground_light8");
    EXPECT_EQ(playing(hero->shotShadowArmatures[0]), "attack8_shadow8");
    EXPECT_EQ(playing(hero->glowArmatures[0]), "attack8_glow8_01");
    EXPECT_FALSE(hero->groundShadow->isVisible());
    EXPECT_TRUE(lights->isLightUp());
    EXPECT_TRUE(hero->attackFlags[2]);

    // The field light goes out after 0.05 s: four frames of counting, then the fifth.
    EXPECT_EQ(framesUntil([&] { return !lights->isLightUp(); }), 5);
    EXPECT_FALSE(hero->glowArmatures[0]->isVisible());
    const int rest = framesUntil([&] { return hero->heroState != kHeroAttack; });
    // The five frames spent waiting for the light already count towards the pose: 0.6 s * 64 =
    // 38.4, so 39 frames of counting and one to end it.
    EXPECT_EQ(rest + 5, 40);
    EXPECT_EQ(hero->heroState, kHeroReload);
    EXPECT_EQ(hero->lastLane, -1);
    EXPECT_FALSE(hero->attackFlags[2]);
    EXPECT_TRUE(kills.empty());
}

TEST_F(HeroTest, FullAutoKeepsTheLastPose) {
    items->turnOnEffect(2);
    hero->attack(4);
    // The condition never holds, so this simply runs 60 frames, well past the 40 after which the
    // pose ends in normal play.
    framesUntil([] { return false; }, 60);
    EXPECT_EQ(hero->heroState, kHeroAttack);
    EXPECT_EQ(hero->lastLane, 4);
    EXPECT_EQ(playing(hero->mainArmature), "attack6");
}

TEST_F(HeroTest, FollowUpShotsUseTwoLanePosesAndAlternateOverlays) {
    hero->attack(0);
    frame();
    // A shot that follows another joins both digits, here 4 and 8, into attack48, while the ground
    // light goes by the new lane alone.
    hero->attack(2);
    EXPECT_EQ(playing(hero->mainArmature), "attack48");
    EXPECT_EQ(playing(hero->shadeArmature), "attack48_shade");
    EXPECT_EQ(playing(hero->groundLightArmature), "attack_ground_light8");
    // The first shot used overlay slot 0, the second takes slot 1 and the third returns to 0; the
    // array indices in the checks below follow this alternation.
    EXPECT_EQ(hero->overlaySlot, 1);
    EXPECT_EQ(playing(hero->shotShadowArmatures[1]), "attack48_shadow8");
    EXPECT_EQ(playing(hero->glowArmatures[1]), "attack48_glow8");
    EXPECT_EQ(playing(hero->afterImageArmature), "attack4");
    EXPECT_EQ(hero->afterImageArmature->getOpacity(), 150);

    hero->attack(2);
    EXPECT_EQ(playing(hero->mainArmature), "attack8");
    EXPECT_EQ(hero->overlaySlot, 0);
    EXPECT_EQ(playing(hero->glowArmatures[0]), "attack8_glow8_01");
    hero->attack(2);
    // Repeating a lane keeps the single-lane pose, but the glow variant changes with the slot: _01
    // in slot 0, _02 in slot 1.
    EXPECT_EQ(playing(hero->glowArmatures[1]), "attack8_glow8_02");
    EXPECT_EQ(playing(hero->shotShadowArmatures[1]), "attack8_shadow8");

    hero->attack(3);
    EXPECT_EQ(playing(hero->mainArmature), "attack89");
    hero->attack(4);
    // The smaller digit comes first whatever the firing order: lane 3 then lane 4 means 9 then 6,
    // yet the pose is attack69.
    EXPECT_EQ(playing(hero->mainArmature), "attack69");
    EXPECT_EQ(playing(hero->shotShadowArmatures[1]), "attack69_shadow6");
}

TEST_F(HeroTest, AReloadRefillsMidwayAndLastsAboutSevenTenths) {
    for (int i = 0; i < 12; ++i) {
        bullets->canShoot();
    }
    hero->reload();
    EXPECT_EQ(hero->heroState, kHeroReload);
    EXPECT_EQ(playing(hero->mainArmature), "reload");
    // Still ready to fire during the first 0.6 s.
    EXPECT_EQ(framesUntil([&] { return !hero->canAttack; }), 39);
    EXPECT_EQ(bullets->getBulletCount(), 20);
    EXPECT_TRUE(bullets->noShotSinceReload);
    // 39 + 8 gives 47 frames, about 0.73 s. The ammunition is already refilled when canAttack
    // drops, and canAttack is back by the time the state returns to idle.
    EXPECT_EQ(framesUntil([&] { return hero->heroState != kHeroReload; }), 8);
    EXPECT_EQ(hero->heroState, kHeroIdle);
    EXPECT_TRUE(hero->canAttack);
}

TEST_F(HeroTest, AReloadStartedWhileNotReadyLastsTheFullSecond) {
    // Clearing canAttack first leaves out the early phase in which firing is still possible, so
    // the plain 1.0 s applies: 64 frames plus one.
    hero->canAttack = false;
    hero->reload();
    EXPECT_EQ(framesUntil([&] { return hero->heroState != kHeroReload; }), 65);
    EXPECT_TRUE(hero->canAttack);
}

TEST_F(HeroTest, FiringInterruptsTheEarlyReload) {
    hero->reload();
    // Twenty frames fall short of the 39 for which canAttack stays true, so the shot still goes
    // through.
    framesUntil([] { return false; }, 20);
    hero->attack(1);
    EXPECT_EQ(hero->heroState, kHeroAttack);
    EXPECT_EQ(playing(hero->mainArmature), "attack7");
    hero->canAttack = false;
    // The state is set to idle by hand, so it is the cleared canAttack that blocks the next shot
    // and not the reload.
    hero->heroState = kHeroIdle;
    hero->attack(1);
    EXPECT_EQ(hero->heroState, kHeroIdle);
}

TEST_F(HeroTest, AHitStunsForFortySixtiethsAndCostsHp) {
    hero->hit(1);
    EXPECT_EQ(hero->heroState, kHeroHit);
    EXPECT_EQ(playing(hero->mainArmature), "hit");
    EXPECT_EQ(hp->getHp(), 1);
    EXPECT_TRUE(hero->invincible);
    EXPECT_FALSE(hero->canAttack);
    // 40/60 s * 64 = 42.7, hence 43 frames of counting and one to end. Invincibility outlasts the
    // stun, which the second hit below relies on.
    EXPECT_EQ(framesUntil([&] { return hero->heroState != kHeroHit; }), 44);
    EXPECT_EQ(hero->heroState, kHeroIdle);
    EXPECT_TRUE(hero->canAttack);
    // A second hit while invincible changes nothing.
    hero->hit(1);
    EXPECT_EQ(hp->getHp(), 1);
    EXPECT_EQ(hero->heroState, kHeroIdle);
}

TEST_F(HeroTest, BoostSixEndsTheStunAtOnce) {
    boosts->turnOnWaveBoost(6);
    hero->hit(1);
    // The hit still takes readiness away first; the boost then cuts the 44 frames of stun to two
    // at most.
    EXPECT_FALSE(hero->canAttack);
    EXPECT_LE(framesUntil([&] { return hero->heroState != kHeroHit; }), 2);
    EXPECT_TRUE(hero->canAttack);
}

TEST_F(HeroTest, HpNeverGoesBelowZeroAndLowHpShowsTheSlotHints) {
    // The hero starts with 2 HP, so 3 damage would give -1 without the floor at 0. At 0 HP the
    // shield hint shows but the heal hint does not.
    hero->hit(3);
    EXPECT_EQ(hp->getHp(), 0);
    EXPECT_TRUE(items->shieldNotice->isVisible());
    EXPECT_FALSE(items->healNotice->isVisible());
}

TEST_F(HeroTest, OneHpLeftAsksForTheHealSlot) {
    save("KEY_HP_LEVEL", 4);
    // SetUp built the bar before this level was saved, so reset() has to follow to start over from
    // it.
    hp->reset();
    hp->setHp(2);
    hero->hit(1);
    EXPECT_EQ(hp->getHp(), 1);
    EXPECT_TRUE(items->shieldNotice->isVisible());
    EXPECT_TRUE(items->healNotice->isVisible());
}

TEST_F(HeroTest, TheShieldItemTurnsAHitIntoAFlashEvenWhileInvincible) {
    // Invincibility alone would swallow the hit without a trace; the flash below shows that the
    // shield is considered even then.
    hero->goInvicible(5);
    items->turnOnEffect(7);
    const size_t before = hero->mainArmature->getSkeleton()->getChildrenCount();
    hero->hit(2);
    EXPECT_EQ(hp->getHp(), 2);
    EXPECT_EQ(hero->heroState, kHeroIdle);
    ASSERT_EQ(hero->mainArmature->getSkeleton()->getChildrenCount(), before + 1);
    // The cast relies on the flash being the last child; the ASSERT before it stops the test if no
    // child was added.
    auto* flash =
        static_cast<engine::Armature*>(hero->mainArmature->getSkeleton()->getChildren().back());
    EXPECT_EQ(flash->getAnimation()->getCurrentMovementID(), "player_shield");
    EXPECT_EQ(flash->getPosition(), engine::Vec2(0, 20));
    step(26);  // 0.406 s
    EXPECT_EQ(hero->mainArmature->getSkeleton()->getChildrenCount(), before);
}

TEST_F(HeroTest, DeathLastsTwoSecondsAndOnlyAResetBringsTheHeroBack) {
    hero->die();
    EXPECT_EQ(hero->heroState, kHeroDead);
    EXPECT_EQ(playing(hero->mainArmature), "die");
    EXPECT_EQ(framesUntil([&] { return hero->deathFinished; }), 129);
    EXPECT_EQ(hero->heroState, kHeroDead);
    // None of these calls may revive a dead hero, even after deathFinished is set.
    hero->attack(2);
    hero->reload();
    hero->idle();
    hero->super();
    EXPECT_EQ(hero->heroState, kHeroDead);
    EXPECT_FALSE(hero->superActive);

    // Set by hand to distinctive values, so that the checks below show which fields reset() leaves
    // alone.
    hero->lastLane = 3;
    hero->superShotCount = 7;
    hero->usedLanePairs = {48};
    hero->reset();
    EXPECT_EQ(hero->heroState, kHeroIdle);
    EXPECT_TRUE(hero->canAttack);
    EXPECT_FALSE(hero->deathFinished);
    // A reset keeps the lane memory; the next super attack starts its own count.
    EXPECT_EQ(hero->lastLane, 3);
    EXPECT_EQ(hero->superShotCount, 7);
    EXPECT_EQ(hero->usedLanePairs, std::vector<int>{48});
    hero->super();
    EXPECT_EQ(hero->superShotCount, 1);
}

TEST_F(HeroTest, InvincibilityBlinksOnceEveryFifteenHundredths) {
    struct Case {
        float seconds;
        int boost;
        unsigned blinks;
    };
    // A blink takes 0.15 s and the number is rounded up: 2.5 / 0.15 = 16.7 gives 17 and 5 / 0.15 =
    // 33.3 gives 34. With boost 5, 2.5 s gives 50 blinks, as many as 7.5 s without it.
    for (const Case c :
         {Case{2.5f, -1, 17}, Case{5, -1, 34}, Case{7.5f, -1, 50}, Case{2.5f, 5, 50}}) {
        SCOPED_TRACE(c.seconds);
        boosts->turnOnWaveBoost(c.boost);
        hero->goInvicible(c.seconds);
        auto* blink = static_cast<engine::ActionInterval*>(
            hero->mainArmature->getActionByTag(Hero::kBlinkActionTag));
        ASSERT_NE(blink, nullptr);
        EXPECT_NEAR(blink->getDuration(), c.blinks * 0.15, 1e-4);
        // Each case starts while the previous blink is still running, so goInvicible() must
        // replace it; otherwise this count would grow.
        EXPECT_EQ(hero->mainArmature->getNumberOfRunningActions(), 1);
    }
}

TEST_F(HeroTest, InvincibilityEndsWithFullOpacity) {
    hero->goInvicible(1);
    // These are engine frames only, so the blink dims the hero while the 1 s timer is untouched
    // and still needs 64 + 1 frames afterwards.
    step(3);
    EXPECT_LT(hero->mainArmature->getOpacity(), 255);
    EXPECT_EQ(framesUntil([&] { return !hero->invincible; }), 65);
    EXPECT_EQ(hero->mainArmature->getOpacity(), 255);
    EXPECT_EQ(hero->mainArmature->getNumberOfRunningActions(), 0);
}

TEST_F(HeroTest, AResetStopsTheBlink) {
    hero->goInvicible(5);
    step(2);
    hero->reset();
    EXPECT_FALSE(hero->invincible);
    EXPECT_EQ(hero->mainArmature->getNumberOfRunningActions(), 0);
    // A blink that was still running would change the opacity again during these frames.
    step(10);
    EXPECT_EQ(hero->mainArmature->getOpacity(), 255);
}

TEST_F(HeroTest, TheSuperAttackFiresElevenShotsOnDistinctLanePairs) {
    // Lane draws and gun-sound draws alternate; the lane pairs 88 48 46 67 79 99 89 68 66 69 are
    // all new, so no draw is rejected.
    const std::vector<uint32_t> lanes = {2, 2, 0, 4, 1, 3, 3, 2, 4, 4, 3};
    std::vector<uint32_t> script;
    for (uint32_t lane : lanes) {
        script.push_back(lane);
        script.push_back(0);
    }
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>(script));
    const SuperRun run = runSuperAttack();
    EXPECT_EQ(run.lanes, std::vector<int>(lanes.begin(), lanes.end()));
    // 0.1 s apart: 7 frames of counting, fired in the 8th.
    for (size_t i = 1; i < run.shotFrames.size(); ++i) {
        EXPECT_EQ(run.shotFrames[i] - run.shotFrames[i - 1], 8) << i;
    }
    // super() fires the first shot at frame 0, the eleventh comes at 10 * 8 = 80, and the attack
    // ends one interval later, at 88.
    EXPECT_EQ(run.frames, 88);
    // Eleven shots give ten pairs, smaller digit first: lanes 2 then 0 are 8 and 4, stored as 48.
    // The first shot adds none, as no lane came before it.
    EXPECT_EQ(hero->usedLanePairs, (std::vector<int>{88, 48, 46, 67, 79, 99, 89, 68, 66, 69}));
    EXPECT_EQ(kills, std::vector<bool>{true});
    EXPECT_EQ(resumes, 1);
    EXPECT_TRUE(hero->invincible);
    EXPECT_FLOAT_EQ(hero->invincibleTimer, 2.5f);
    EXPECT_EQ(hero->heroState, kHeroReload);
    EXPECT_EQ(hero->superShotCount, 0);
}

TEST_F(HeroTest, SuperLaneMemoryEmptiesAfterTwentyRejections) {
    hero->lastLane = 2;
    hero->usedLanePairs = {88, 48};
    // Each draw yields lane 2, which after last lane 2 makes the used pair 88. Twenty draws are
    // rejected, the memory is emptied and the twenty-first is accepted, so 88 is stored alone and
    // 48 is gone.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>(std::vector<uint32_t>(21, 2)));
    EXPECT_EQ(hero->chooseSuperLane(), 2);
    EXPECT_EQ(hero->usedLanePairs, std::vector<int>{88});
}

TEST_F(HeroTest, ASeededSuperAttackAlwaysFiresElevenShots) {
    for (uint64_t seed : {1u, 7u, 99u}) {
        SCOPED_TRACE(seed);
        engine::seedArc4random(seed);
        // Brings the hero from the reload that ends a run back to idle. This call keeps the lane
        // memory, so eleven shots must come out whatever the previous run left there.
        hero->reset();
        const SuperRun run = runSuperAttack();
        EXPECT_EQ(run.lanes.size(), 11u);
        for (size_t i = 1; i < run.lanes.size(); ++i) {
            EXPECT_GE(run.lanes[i], 0);
            EXPECT_LE(run.lanes[i], 4);
        }
    }
}

TEST_F(HeroTest, HitsDuringTheSuperAttackDoNotBreakItsChain) {
    hero->super();
    frame();
    // During the super attack a hit costs no HP and causes no stun, which would otherwise replace
    // the attack state between two shots.
    hero->hit(1);
    EXPECT_EQ(hp->getHp(), 2);
    EXPECT_EQ(hero->heroState, kHeroAttack);
    framesUntil([&] { return !hero->superActive; });
    EXPECT_EQ(kills.size(), 1u);
}

TEST_F(HeroTest, InTheTutorialTheHeroAdvancesTwoStepsItself) {
    // The hero moves the status on itself: 5 becomes 6 when the attack pose ends, and 7 becomes 8
    // when the reload ends.
    Game::getInstance()->tutorialStatus = 5;
    hero->attack(2);
    framesUntil([&] { return hero->heroState != kHeroAttack; });
    EXPECT_EQ(hero->heroState, kHeroReload);
    EXPECT_EQ(Game::getInstance()->tutorialStatus, 6);

    Game::getInstance()->tutorialStatus = 7;
    framesUntil([&] { return hero->heroState != kHeroReload; });
    EXPECT_EQ(Game::getInstance()->tutorialStatus, 8);

    // Other steps leave the status alone and the attack pose stays.
    Game::getInstance()->tutorialStatus = 3;
    hero->attack(1);
    framesUntil([] { return false; }, 60);
    EXPECT_EQ(hero->heroState, kHeroAttack);
    EXPECT_EQ(Game::getInstance()->tutorialStatus, 3);
}

TEST_F(HeroTest, TheTutorialSuperAttackKillsNothing) {
    Game::getInstance()->tutorialStatus = 4;
    hero->super();
    framesUntil([&] { return !hero->superActive; });
    // In normal play the end of the super attack calls killAllEnemies once; with status 4 it does
    // not, though invincibility still follows.
    EXPECT_TRUE(kills.empty());
    EXPECT_TRUE(hero->invincible);
}

TEST_F(HeroTest, FlippingMirrorsEveryLayerAndCentresAllButTheShotShadows) {
    hero->flip();
    for (engine::Armature* layer : hero->allLayers()) {
        EXPECT_EQ(layer->getScaleX(), -1.0f);
    }
    // Flipping moves the main layer from x -10 to 0, while the shot shadows keep -10. The next
    // attack undoes both the mirroring and the shift.
    EXPECT_EQ(hero->mainArmature->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(hero->shotShadowArmatures[0]->getPosition(), engine::Vec2(-10, 0));
    hero->attack(3);
    EXPECT_FALSE(hero->flipped);
    EXPECT_EQ(hero->mainArmature->getScaleX(), 1.0f);
    EXPECT_EQ(hero->mainArmature->getPosition(), engine::Vec2(-10, 0));
}

TEST_F(HeroTest, ShadeFollowsTheMainPose) {
    hero->reload();
    // Moves the reload animation on first, so that equal frame indices below show the shade
    // joining at the current frame and not at its start.
    step(10);
    hero->turnOnShade();
    EXPECT_TRUE(hero->shadeOn);
    EXPECT_TRUE(hero->shadeArmature->isVisible());
    EXPECT_EQ(playing(hero->shadeArmature), "reload_shade");
    EXPECT_EQ(hero->shadeArmature->getAnimation()->getCurrentFrameIndex(),
              hero->mainArmature->getAnimation()->getCurrentFrameIndex());
    hero->turnOffShade();
    EXPECT_FALSE(hero->shadeOn);
    EXPECT_FALSE(hero->shadeArmature->isVisible());
}

TEST_F(HeroTest, StoppingPointsOnTheLanes) {
    const engine::Vec2 feet(hero->posX, hero->posY);
    // The same distance of 120 stops lane 0 at 100 from the feet but lane 2 at the full 120 (500 +
    // 120 = 620), although the touches lie 400 and 700 away.
    const engine::Vec2 left =
        hero->getHeroTouchAreaByDistance(0, engine::Vec2(feet.x - 400, 500), 120, 0);
    EXPECT_NEAR(left.distance(feet), 100, 1e-3);
    const engine::Vec2 up = hero->getHeroTouchAreaByDistance(2, engine::Vec2(feet.x, 1200), 120, 0);
    EXPECT_EQ(up, engine::Vec2(feet.x, 620));
    EXPECT_FLOAT_EQ(hero->getHeroYForCal(), 540);
}

TEST_F(HeroTest, WithoutABattleTheHeroStillIdlesAndRecovers) {
    // This is the unique_ptr's reset, which destroys the manager, so the hero goes on with no
    // BulletManager.
    bullets.reset();
    hero->hit(1);
    EXPECT_EQ(framesUntil([&] { return hero->heroState == kHeroIdle; }), 44);
    // The stun ends on time, yet canAttack stays false without the manager; a completed reload
    // restores it.
    EXPECT_FALSE(hero->canAttack);
    hero->reload();
    framesUntil([&] { return hero->heroState == kHeroIdle; });
    EXPECT_TRUE(hero->canAttack);
}
