/*
 * Plays scripted battles through the shared fixture and compares the battle scene's public state,
 * the manager singletons and the saved data with exact expectations. Time moves only when a test
 * steps it, mostly in frames of 1/64 s, so delays can be checked to the frame. A typical case
 * calls startPlay to reach a running wave, forces a condition such as an empty HP or a full gauge,
 * steps at least one frame so the scene can react, and then checks. The managers are shared
 * singletons, so expectations about bullets are mostly taken relative to a count read beforehand.
 */
#include <cmath>

#include "GameCenterListener.h"
#include "battle_harness.h"

namespace {

constexpr float kDt = kBattleDt;

using BattleScene = BattleScenario;

TEST_F(BattleScene, StartsWithTheSavedDefaultsAndRegistersItsListeners) {
    EXPECT_EQ(battle->getMaxPowerValue(), 500);
    EXPECT_EQ(battle->getWave(), 1);
    EXPECT_EQ(battle->bossLevel, 1);
    EXPECT_EQ(Game::getInstance()->getGameCenterListener(), battle);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), battle);
    EXPECT_EQ(AdsManager::getInstance()->getAdsVideoListener(), battle);
    EXPECT_EQ(battle->getLayerForBossTitle(), battle->gameLayer);
}

// The battle has already been set up when these values are saved, so gameRestart has to follow the
// saves for them to take effect. 99 comes down to 12, which gives a gauge of 560 - 360 = 200, and
// -7 comes up to 2.
TEST_F(BattleScene, SavedLevelsOutOfRangeAreClamped) {
    DataManager::getInstance()->saveData("KEY_POWER_LEVEL", 99, true);
    DataManager::getInstance()->saveData("KEY_HP_LEVEL", -7, true);
    battle->gameRestart();
    EXPECT_EQ(battle->getPowerLevel(), 12);
    EXPECT_EQ(battle->getMaxPowerValue(), 560 - 30 * 12);
    EXPECT_EQ(battle->getHpLevel(), 2);
    // 30 * 12 is 360, more than the 100 passed in, so the result has to stop at 1. A gauge size of
    // zero or less would count as full all the time.
    EXPECT_EQ(GameScene::maxPowerFor(100, 12), 1) << "never free supers";
}

TEST_F(BattleScene, ShotFlashFadesWithoutWrapping) {
    startPlay();
    battle->showEffect();
    std::vector<int> levels;
    for (int i = 0; i < 8; ++i) {
        engine::test::step(0.016f);
        levels.push_back(battle->backgroundGlow->getColor().r);
    }
    // A colour channel that is counted down past zero would wrap to a high value, so a rise
    // between two frames is the sign of it. Equal neighbours are allowed because the fade rests at
    // zero once it is done.
    for (size_t i = 1; i < levels.size(); ++i) {
        EXPECT_LE(levels[i], levels[i - 1]) << "frame " << i;
    }
    // Eight steps of 0.016 s make 0.128 s, and by then the fade has to be complete and its flag
    // cleared.
    EXPECT_EQ(levels.back(), 0);
    EXPECT_FALSE(battle->shotFlashOn);
}

TEST_F(BattleScene, ATapOnAButtonSpendsABulletAndLightsTheLane) {
    startPlay();
    const int used = BulletManager::getInstance()->getBulletUsed();
    tapLane(3);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), used + 1);
    EXPECT_EQ(battle->lightUpManager->litLane, 3);
    // Either sign counts: the flash is still on, or the glow has already begun to dim. The check
    // therefore does not depend on how many frames the tap itself takes.
    EXPECT_TRUE(battle->shotFlashOn || battle->backgroundGlow->getColor().r < 255);
    // Off every button: nothing.
    engine::test::tap(600, 600, kDt, 1);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), used + 1);
}

TEST_F(BattleScene, ADyingHeroFiresNothingAndKeepsTheGauge) {
    startPlay();
    battle->power = battle->getMaxPowerValue();
    HpManager::getInstance()->setHp(0);
    // One frame lets the battle notice the empty HP. The ASSERT below makes sure the hero is still
    // in the dying state when the tap and the super arrive.
    step(1);
    ASSERT_TRUE(battle->heroDying);
    const int used = BulletManager::getInstance()->getBulletUsed();
    tapLane(2);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), used);
    // Calling the callback directly skips the touch handling, so the refusal has to come from the
    // callback itself. The gauge is full here, which leaves the dying hero as the reason to
    // refuse.
    battle->superBtnCallback(nullptr);
    EXPECT_EQ(battle->power, battle->getMaxPowerValue()) << "the gauge is not spent for nothing";
}

// One point short of full must leave the gauge untouched, not drain it. Exactly full spends it
// down to 0 and activates the hero's super.
TEST_F(BattleScene, SuperFiresOnlyAtAFullGauge) {
    startPlay();
    battle->power = battle->getMaxPowerValue() - 1;
    battle->superBtnCallback(nullptr);
    EXPECT_EQ(battle->power, battle->getMaxPowerValue() - 1);
    battle->power = battle->getMaxPowerValue();
    battle->superBtnCallback(nullptr);
    EXPECT_EQ(battle->power, 0);
    EXPECT_TRUE(battle->layerManager->hero->superActive);
}

// Three rings are added as children of the super button on the frame that finds the gauge full.
// The gauge stays full on the next frame, so superReady has to keep a second set from starting.
TEST_F(BattleScene, FullGaugeStartsRingsAndTheGlowOnce) {
    startPlay();
    const size_t childrenBefore = battle->superButton->getChildrenCount();
    battle->power = battle->getMaxPowerValue();
    step(1);
    EXPECT_TRUE(battle->superReady);
    EXPECT_TRUE(battle->superButtonGlow->isVisible());
    EXPECT_EQ(battle->superButton->getChildrenCount(), childrenBefore + 3);
    step(1);
    EXPECT_EQ(battle->superButton->getChildrenCount(), childrenBefore + 3) << "rings start once";
    // Three seconds is enough for the rings to finish, and the child count must return to where it
    // began. Rings left behind would pile up on the button with each full gauge.
    step(64 * 3);
    EXPECT_EQ(battle->superButton->getChildrenCount(), childrenBefore)
        << "each ring removes itself";
}

TEST_F(BattleScene, HeldFireUnderFullAutoStopsForEveryLaneWhenOneFingerLifts) {
    startPlay();
    battle->itemManager->turnOnEffect(2);
    ASSERT_TRUE(battle->itemManager->isFullAutoOn());
    // Two touches with separate ids hold lanes 1 and 3 at the same time.
    engine::test::touchDown(1, battle->directionButtons[1]->getPosition());
    engine::test::touchDown(2, battle->directionButtons[3]->getPosition());
    step(1);
    EXPECT_TRUE(battle->laneHeld[1]);
    EXPECT_TRUE(battle->laneHeld[3]);
    // Read after the touches have landed, so the shots fired by the touches themselves stay out of
    // the count. The 4 expected below are two held shots for each of the two lanes.
    const int afterTaps = BulletManager::getInstance()->getBulletUsed();
    step(14);  // 0.22 s: two held shots per lane
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), afterTaps + 4);
    engine::test::touchUp(1, battle->directionButtons[1]->getPosition());
    step(1);
    EXPECT_FALSE(battle->laneHeld[1]);
    EXPECT_FALSE(battle->laneHeld[3]) << "lifting any finger ends every held lane";
    const int afterRelease = BulletManager::getInstance()->getBulletUsed();
    step(14);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), afterRelease);
    // The second finger is still down although its lane no longer fires. Lifting it ends the touch
    // before the fixture is torn down.
    engine::test::touchUp(2, battle->directionButtons[3]->getPosition());
    step(1);
}

// A cancelled touch never delivers a normal release, so the cancel path has to clear the held lane
// itself. Otherwise the lane would go on firing with no finger on it.
TEST_F(BattleScene, ACancelledTouchEndsHeldFire) {
    startPlay();
    battle->itemManager->turnOnEffect(2);
    engine::test::touchDown(1, battle->directionButtons[2]->getPosition());
    step(1);
    ASSERT_TRUE(battle->laneHeld[2]);
    engine::test::touchCancel(1, battle->directionButtons[2]->getPosition());
    step(1);
    EXPECT_FALSE(battle->laneHeld[2]);
}

// Each mode has its own delay between newWaveStart and play. Mode 2 also runs the warning stripes
// and raises the boss level by one, while 7 gets the same 1.2 s as mode 0.
TEST_F(BattleScene, WaveIntroDelaysByMode) {
    struct Case {
        int mode;
        double secondsToPlay;
        bool warning;
    };
    const std::vector<Case> cases = {
        {0, 1.2, false}, {1, 2.1, false}, {2, 5.0, true}, {7, 1.2, false}};
    for (const auto& c : cases) {
        battle->gameRestart();
        startPlay();
        // startPlay leaves a wave running. It has to end first, or waveRunning would be true at
        // once and stepUntil would measure nothing.
        battle->endWave();
        const int bossLevel = battle->bossLevel;
        battle->newWaveStart(c.mode);
        EXPECT_EQ(battle->warningRunning, c.warning) << "mode " << c.mode;
        EXPECT_EQ(battle->bossLevel, bossLevel + (c.warning ? 1 : 0));
        const int frames = stepUntil([&] { return battle->waveRunning; }, 64 * 8);
        // The tolerance is a little under two frames (2 / 64 = 0.03125). For mode 2, 319 to 321
        // frames pass and 322 frames fail.
        EXPECT_NEAR(frames / 64.0, c.secondsToPlay, 0.03) << "mode " << c.mode;
        EXPECT_FALSE(battle->warningRunning) << "the stripes stop after 3.4 s";
    }
}

// Back from the background in the middle of a wave's signs: the signs and the start of play wait
// under the pause menu and go on from where they stood when it closes.
TEST_F(BattleScene, AWaveStartPausedMidSignGoesOnAfterTheResume) {
    struct Case {
        int mode;
        double secondsToPlay;
        // The node whose x position shows whether the intro is moving: it must stand still under
        // the pause and travel again after it.
        engine::Node* sign;
    };
    const std::vector<Case> cases = {
        {1, 2.1, battle->readySprite}, {2, 5.0, battle->warningText}, {0, 1.2, battle->waveBanner}};
    for (const auto& c : cases) {
        battle->gameRestart();
        startPlay();
        battle->endWave();
        battle->newWaveStart(c.mode);
        const int before = c.mode == 0 ? 10 : 8;  // the sign is on its way in
        step(before);
        const float x = c.sign->getPositionX();
        boot.app->applicationDidEnterBackground();
        boot.app->applicationWillEnterForeground();
        ASSERT_TRUE(battle->pauseMenu->shown) << "mode " << c.mode;
        // Six seconds is longer than the longest intro of 5.0 s, so a start timer that kept
        // running under the menu would have begun the wave by now.
        step(64 * 6);
        EXPECT_FALSE(battle->waveRunning) << "mode " << c.mode << ": no wave under the pause";
        // The position is compared exactly, since even one frame of movement under the pause
        // counts as a failure.
        EXPECT_EQ(c.sign->getPositionX(), x) << "mode " << c.mode;

        battle->pauseMenu->resumeBtnCallback(nullptr);
        step(1);
        EXPECT_GT(c.sign->getPositionX(), x) << "mode " << c.mode << ": the sign goes on";
        // The leading 1 is the frame stepped just above. The paused frames are left out of the
        // sum, so before + after must equal the delay of an intro that was never interrupted.
        const int after = 1 + stepUntil([&] { return battle->waveRunning; }, 64 * 8);
        EXPECT_NEAR((before + after) / 64.0, c.secondsToPlay, 0.03) << "mode " << c.mode;
        EXPECT_GT(c.sign->getPositionX(), Game::SCREEN_SIZE.x) << "it has slid through";
    }
}

TEST_F(BattleScene, PauseMenuButtonsResumeAndRestart) {
    startPlay();
    tapNode(engine::test::findNodeByName("PauseButton"));
    ASSERT_TRUE(battle->pauseMenu->shown);
    ASSERT_TRUE(battle->paused);
    // A score that tells the two buttons apart: resume has to keep 1234, and restart has to bring
    // it back to 0.
    battle->score = 1234;
    const float cx = Game::SCREEN_CENTER.x;
    const float top = Game::SCREEN_SIZE.y;
    engine::test::tap(cx + 130, top - 370, kDt, 4);  // resume
    EXPECT_FALSE(battle->pauseMenu->shown);
    EXPECT_FALSE(battle->paused);
    EXPECT_EQ(battle->score, 1234);
    tapNode(engine::test::findNodeByName("PauseButton"));
    engine::test::tap(cx, top - 370, kDt, 4);  // restart
    EXPECT_FALSE(battle->pauseMenu->shown);
    EXPECT_EQ(battle->score, 0);
    EXPECT_EQ(battle->getWave(), 1);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), 0);
}

TEST_F(BattleScene, InkShowsOneSplatterThenFades) {
    startPlay();
    // Scripts the random draw to 1 so that the splatter at index 1 is the one chosen. The empty
    // source set after showInk ends the script before any frame runs.
    engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>({1}));
    battle->showInk();
    engine::setArc4randomSource({});
    // All three sprites are made visible, and opacity alone decides which one is seen. That is why
    // the checks below read opacity.
    for (engine::Sprite* ink : battle->inkSplatters) {
        EXPECT_TRUE(ink->isVisible());
    }
    step(13);  // 0.2 s: the fade-in is over
    EXPECT_EQ(battle->inkSplatters[0]->getOpacity(), 0);
    EXPECT_EQ(battle->inkSplatters[1]->getOpacity(), 255);
    EXPECT_EQ(battle->inkSplatters[2]->getOpacity(), 0);
    step(64 * 3);
    EXPECT_EQ(battle->inkSplatters[1]->getOpacity(), 0);
}

// The second shake begins while the first still has the layer displaced. If it took that displaced
// position as home, the layer would end up off centre, so the final position is compared with
// exactly (0, 0).
TEST_F(BattleScene, ShakesOverlapAndTheLayerComesBackHome) {
    startPlay();
    battle->shake();
    step(2);
    battle->shake();
    step(1);
    EXPECT_NE(battle->gameLayer->getPosition(), engine::Vec2(0, 0));
    step(16);
    EXPECT_EQ(battle->gameLayer->getPosition(), engine::Vec2(0, 0));
}

TEST_F(BattleScene, WarningStripesScrollAndWrapThenPark) {
    startPlay();
    battle->endWave();
    battle->newWaveStart(2);
    const float upper = battle->warningStripesUpper[0]->getPositionX();
    const float lower = battle->warningStripesLower[0]->getPositionX();
    step(16);  // 0.25 s at 300 points per second
    EXPECT_NEAR(battle->warningStripesUpper[0]->getPositionX(), upper + 75, 0.5);
    EXPECT_NEAR(battle->warningStripesLower[0]->getPositionX(), lower - 75, 0.5);
    // Over 3.4 s the stripes wrap around and never leave a gap wider than their own spacing.
    for (int i = 0; i < 64 * 3 && battle->warningRunning; ++i) {
        step(1);
        const float a = battle->warningStripesUpper[0]->getPositionX();
        const float b = battle->warningStripesUpper[1]->getPositionX();
        const float w = battle->warningStripesUpper[0]->getContentSize().width;
        // The limit is the stripe width plus 5 points of spacing, one frame of travel (300 / 64,
        // about 4.7 points) and half a point for rounding.
        EXPECT_LE(std::abs(a - b), w + 5 + 300.0f / 64 + 0.5f);
    }
    step(32);
    EXPECT_FALSE(battle->warningRunning);
    const float w = battle->warningStripesUpper[0]->getContentSize().width;
    // Both pairs park off screen one width apart, the upper pair beyond the left edge and the
    // lower pair beyond the right, each on the side it scrolls in from.
    EXPECT_FLOAT_EQ(battle->warningStripesUpper[0]->getPositionX(), -w / 2);
    EXPECT_FLOAT_EQ(battle->warningStripesUpper[1]->getPositionX(), -w / 2 - w);
    EXPECT_FLOAT_EQ(battle->warningStripesLower[1]->getPositionX(),
                    Game::SCREEN_SIZE.x + w / 2 + w);
}

// The step that uses up the time does not fire; the one after it does. 0.3 by 0.15 is used up on
// step 2 and fires on step 3, and 0.3 by 0.2 goes below zero on step 2 and also fires on step 3. A
// timer that starts at 0 is idle and never fires, so a countdown that lands exactly on zero must
// stay distinguishable from an idle one.
TEST(BattleCountdown, FiresOnTheStepAfterReachingZeroOrBelow) {
    struct Case {
        float start, dt;
        int firesOnStep;  // 1-based; 0: never
    };
    const std::vector<Case> cases = {
        {0.3f, 0.15f, 3}, {0.25f, 0.25f, 2}, {5.0f, 1.0f / 64, 321}, {0.3f, 0.2f, 3}, {0, 0.1f, 0}};
    for (const auto& c : cases) {
        float timer = c.start;
        int fired = 0;
        // 400 steps leave room for the longest case, where 5 s at 1/64 s takes 320 steps and fires
        // on the 321st.
        for (int step = 1; step <= 400 && fired == 0; ++step) {
            if (GameScene::stepCountdown(timer, c.dt)) fired = step;
        }
        EXPECT_EQ(fired, c.firesOnStep) << c.start << " by " << c.dt;
        // After firing, the timer is back at its idle value of exactly 0, even where the last step
        // overshot, so it does not fire a second time.
        EXPECT_EQ(timer, 0);
    }
}

// Two conditions must both hold: a wave in play, and pauseEnabled. Each is switched off in turn
// before the case where both are true.
TEST_F(BattleScene, PauseButtonOnlyDuringAPlayableWave) {
    battle->pauseBtnCallback(nullptr);
    EXPECT_FALSE(battle->paused) << "not during the intro";
    startPlay();
    battle->pauseEnabled = false;
    battle->pauseBtnCallback(nullptr);
    EXPECT_FALSE(battle->paused) << "not during a boss entrance";
    battle->pauseEnabled = true;
    battle->pauseBtnCallback(nullptr);
    EXPECT_TRUE(battle->paused);
    EXPECT_TRUE(battle->pauseMenu->shown);
}

TEST_F(BattleScene, RewardedVideoOnTheContinueOfferPaysAfterTheNoticeCloses) {
    startPlay();
    HpManager::getInstance()->setHp(0);
    stepUntil([&] { return battle->continueMenu->shown; }, 64 * 10);
    ASSERT_TRUE(battle->continueMenu->shown);
    battle->onAdsVideoReady();
    battle->onAdsVideoStarted();
    EXPECT_TRUE(battle->continueMenu->busy);
    EXPECT_TRUE(battle->videoReady) << "once reported ready, never cleared";
    const float frozen = battle->continueMenu->countdown;
    step(64);
    EXPECT_EQ(battle->continueMenu->countdown, frozen) << "the countdown waits for the video";
    // An older alert closed earlier leaves the shared closed flag raised.
    CommonFunction::getInstance()->showAlertDialog("older", "close");
    boot.side.closeTopAlert();
    ASSERT_TRUE(boot.side.alertFlag());
    // The reward arrives before the close, and the pair leaves a single notice open. If the flag
    // still raised by the older alert were taken for this notice, the continue would be paid
    // during the ten frames below.
    battle->onAdsVideoReward();
    battle->onAdsVideoClosed();
    ASSERT_EQ(boot.side.openAlerts().size(), 1u);
    step(10);
    EXPECT_TRUE(battle->continueMenu->shown) << "no payout before the notice is closed";
    boot.side.closeTopAlert();
    step(2);
    EXPECT_FALSE(battle->continueMenu->shown);
    EXPECT_FALSE(battle->gameOver);
    // The payout uses up continue slot 0 and refills the HP completely, just as the offer closes.
    EXPECT_TRUE(battle->getIsContinueUsed(0));
    EXPECT_EQ(HpManager::getInstance()->getHp(), HpManager::getInstance()->getMaxHp());
}

// With no reward there is no notice to wait for, so closing the video must clear busy by itself.
// If it stayed set, the offer would never run out.
TEST_F(BattleScene, AVideoClosedWithoutRewardUnfreezesTheCountdown) {
    startPlay();
    HpManager::getInstance()->setHp(0);
    stepUntil([&] { return battle->continueMenu->shown; }, 64 * 10);
    battle->onAdsVideoStarted();
    battle->onAdsVideoClosed();
    EXPECT_FALSE(battle->continueMenu->busy);
    const float before = battle->continueMenu->countdown;
    step(8);
    EXPECT_LT(battle->continueMenu->countdown, before);
}

// A listener from some other owner. Its bodies are empty because the test compares only its
// address with the registered pointer.
class OtherListener : public GameCenterListener {
public:
    void onGameCenterConnectionStatusChanged(int) override {}
    void onGameCenterScoreSubmitted(const std::string&, int, bool, bool, bool) override {}
    void onGameCenterScoreRetrieved(const std::string&, int, int, long) override {}
    void onGameCenterIncrementalAchievementUnlocked(const std::string&) override {}
    void onGameCenterIncrementalAchievementStep(const std::string&, int) override {}
    void onGameCenterAchievementUnlocked(const std::string&, bool) override {}
};

TEST_F(BattleScene, LeavingTheBattleClearsOnlyItsOwnRegistrations) {
    OtherListener other;
    Game::getInstance()->setGameCenterListener(&other);
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The scene swap takes effect while frames run. Once getInstance returns null the fixture's
    // battle pointer must not be used, so the remaining checks go through the singletons.
    step(2);
    EXPECT_EQ(GameScene::getInstance(), nullptr);
    EXPECT_EQ(Game::getInstance()->getGameCenterListener(), &other);
    EXPECT_EQ(Game::getInstance()->getSocialShareListener(), nullptr);
    EXPECT_EQ(AdsManager::getInstance()->getAdsVideoListener(), nullptr);
    EXPECT_EQ(Game::getInstance()->battleRunning, 0);
    // `other` lives on this function's stack, so it has to be unregistered before the function
    // returns.
    Game::getInstance()->setGameCenterListener(nullptr);
}

// A positive rank is shown as it is. Both 0 and -1 show question marks, but only -1 raises an
// alert, and only while the saved count is below 3: a count of 2 still alerts and becomes 3, and a
// count of 3 stays silent.
TEST_F(BattleScene, RankShowsTwoSecondsAfterTheResultScreenAsks) {
    struct Case {
        int rank;
        std::string shown;
        int alertsBefore;  // saved count of ranking alerts already shown
        bool alert;
    };
    const std::vector<Case> cases = {{42, "No.42", 0, false},
                                     {0, "No.???", 0, false},
                                     {-1, "No.???", 0, true},
                                     {-1, "No.???", 2, true},
                                     {-1, "No.???", 3, false}};
    for (const auto& c : cases) {
        battle->gameRestart();
        startPlay();
        DataManager::getInstance()->saveData("KEY_ANDROID_GLOBAL_RANK", c.alertsBefore, true);
        while (!boot.side.openAlerts().empty()) boot.side.closeTopAlert();
        boot.side.setRank(c.rank);
        // Using all three continues makes the next death lead to the result screen instead of
        // another continue offer.
        for (int slot = 0; slot < 3; ++slot) battle->gameContinue(slot);
        HpManager::getInstance()->setHp(0);
        stepUntil([&] { return battle->resultMenu->shown; }, 64 * 10);
        ASSERT_TRUE(battle->resultMenu->shown);
        battle->setRankDelay(2);
        // After exactly 128 frames the two seconds are used up but the label is still empty. The
        // rank appears within the next two frames.
        step(64 * 2);
        EXPECT_EQ(battle->resultMenu->rankLabel->getString(), "") << "rank " << c.rank;
        step(2);
        EXPECT_EQ(battle->resultMenu->rankLabel->getString(), c.shown) << "rank " << c.rank;
        EXPECT_EQ(boot.side.openAlerts().size(), c.alert ? 1u : 0u) << "rank " << c.rank;
        // -5 is the fallback for a missing key. No case expects it, so a lost entry cannot pass
        // for a count of 0.
        EXPECT_EQ(saved("KEY_ANDROID_GLOBAL_RANK", -5), c.alertsBefore + (c.alert ? 1 : 0));
        battle->resultMenu->hideMenu();
    }
}

}  // namespace
