/*
 * Checks the pause menu and the continue offer by driving a running battle and reading back
 * labels, flags, recorded sounds and recorded ad requests. The two suites are aliases of one
 * fixture and so share its helpers. The pause tests cover the checkpoint warning and the three
 * buttons. The offer tests follow one path: the hero dies, bonuses are drawn, the countdown runs,
 * and a slot, a video or the timeout ends it. The video tests call the battle's ad callbacks by
 * hand, since the order of start, reward, close and alert closing decides who is paid.
 */
#include <cmath>

#include "menu_harness.h"

namespace {

using Pause = BattleMenus;
using Continue = BattleMenus;

constexpr const char* kCountSound = "sounds/SFX/continue_count.mp3";

// --- the checkpoint warning -------------------------------------------------------------------

TEST_F(Pause, CountsWavesToTheNextCheckpointAndTheStake) {
    // The count is 5 - wave % 5: wave 4 gives 1, and wave 5 gives 5 rather than 0 because it
    // already looks to the next checkpoint.
    const int expected[12] = {4, 3, 2, 1, 5, 4, 3, 2, 1, 5, 4, 3};
    startPlay();
    for (int wave = 1; wave <= 12; ++wave) {
        // The wave is set behind the menu's back; the text is rebuilt when the menu is shown, so
        // each round must show and hide it again.
        battle->wave = wave;
        battle->showPauseMenu();
        EXPECT_EQ(battle->pauseMenu->warning.checkpointLabel->getString(),
                  "Waves to checkpoint:" + std::to_string(expected[wave - 1]))
            << "wave " << wave;
        battle->hidePauseMenu();
    }
    // The stake is two for every full 5000 points gained since the checkpoint: 12345 / 5000 is 2,
    // giving x4, and 4999 gives x0. Points up to the checkpoint don't count, so 20000 with a
    // checkpoint at 10000 also gives x4. The last score is beyond a signed 32-bit int, so the sum
    // must be done in a wider type: 600000 * 2.
    struct Case {
        long score, checkpoint;
        std::string stake;
    };
    for (const Case& c : std::vector<Case>{{0, 0, "x0"},
                                           {4999, 0, "x0"},
                                           {5000, 0, "x2"},
                                           {12345, 0, "x4"},
                                           {20000, 10000, "x4"},
                                           {3000000000L, 0, "x1200000"}}) {
        battle->score = c.score;
        battle->scoreAtLastIntermission = c.checkpoint;
        battle->showPauseMenu();
        EXPECT_EQ(battle->pauseMenu->warning.stakeLabel->getString(), c.stake) << c.score;
        battle->hidePauseMenu();
    }
}

TEST_F(Pause, TheJapaneseCheckpointText) {
    // The space after the last escape matters to the compiler too: a hex escape takes in all hex
    // digits that follow, so a 5 right behind it would become part of the byte.
    EXPECT_EQ(menukit::WarningFrame::checkpointText(5, true),
              "Checkpoint\xE3\x81\xBE\xE3\x81\xA7\xE3\x81\x82\xE3\x81\xA8 5 Wave");
    EXPECT_EQ(menukit::WarningFrame::checkpointText(7, false), "Waves to checkpoint:3");
}

TEST_F(Pause, TheWarningFrameIsBuiltAsTheOfferBuildsIt) {
    startPlay();
    battle->showPauseMenu();
    const Game* game = Game::getInstance();
    // The offer's frame is checked without being opened, so its parts must be laid out when the
    // battle is built, not when the offer is shown.
    for (const menukit::WarningFrame* w :
         {&battle->pauseMenu->warning, &battle->continueMenu->warning}) {
        const engine::Size fs = w->warningFrame->getContentSize();
        EXPECT_EQ(w->checkpointLabel->getPosition(), engine::Vec2(fs.width / 2, fs.height - 25));
        EXPECT_EQ(w->currencyIcon->getPosition(), engine::Vec2(fs.width / 2, fs.height / 2));
        EXPECT_FLOAT_EQ(w->currencyIcon->getScaleX(), 0.8f);
        EXPECT_EQ(w->stakeLabel->getPosition(), engine::Vec2(fs.width / 2 + 20, fs.height / 2));
        EXPECT_EQ(w->stakeLabel->getAnchorPoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(w->warningLabel->getPosition(), engine::Vec2(fs.width / 2, 25));
        EXPECT_TRUE(sameColour(w->warningLabel->getColor(), game->redColor));
        EXPECT_TRUE(sameColour(w->stakeLabel->getColor(), game->textColor));
    }
    EXPECT_EQ(battle->pauseMenu->warning.warningLabel->getString(),
              "You will lose points if quit now");
    // The numbers from here on hold for a 640x960 screen: 320 is its middle, and heights are
    // written as a distance from the top.
    EXPECT_EQ(battle->pauseMenu->warning.warningFrame->getPosition(), engine::Vec2(320, 960 - 490));
    EXPECT_EQ(battle->pauseMenu->homeButton->getPosition(), engine::Vec2(320 - 130, 960 - 370));
    EXPECT_EQ(battle->pauseMenu->resumeButton->getPosition(), engine::Vec2(320 + 130, 960 - 370));
    // A short screen lowers the offer's frame.
    EXPECT_EQ(battle->continueMenu->warning.warningFrame->getPosition(), engine::Vec2(320, 180));
}

TEST_F(Pause, HomePressedTwiceMakesOneTitle) {
    startPlay();
    battle->showPauseMenu();
    battle->pauseMenu->homeBtnCallback(nullptr);
    engine::Scene* first = engine::Director::getInstance()->getPendingScene();
    ASSERT_NE(first, nullptr);
    // The second press comes before any frame has run, while the first title is still pending. The
    // same pointer afterwards shows that no second scene replaced it.
    battle->pauseMenu->homeBtnCallback(nullptr);
    EXPECT_EQ(engine::Director::getInstance()->getPendingScene(), first);
    // Two frames let the director swap scenes. The battle is gone after that, so the fixture's
    // pointer to it must not be used again.
    step(2);
    EXPECT_EQ(GameScene::getInstance(), nullptr) << "the battle is gone";
}

TEST_F(Pause, RestartAndResume) {
    startPlay();
    battle->score = 12345;
    battle->showPauseMenu();
    // Cleared after the menu opens, so the count below covers the resume tap alone.
    clearSounds();
    tapNode(battle->pauseMenu->resumeButton);
    EXPECT_FALSE(battle->pauseMenu->shown);
    EXPECT_FALSE(battle->paused);
    EXPECT_EQ(sounds(menukit::kButtonSound), 1);
    battle->showPauseMenu();
    tapNode(battle->pauseMenu->restartButton);
    EXPECT_FALSE(battle->pauseMenu->shown);
    EXPECT_EQ(battle->getScore(), 0);
    startPlay();
    battle->showPauseMenu();
    // Wave 1 and no stake show that the restart reset both the wave and the score; the old 12345
    // points would have read x4.
    EXPECT_EQ(battle->pauseMenu->warning.checkpointLabel->getString(), "Waves to checkpoint:4");
    EXPECT_EQ(battle->pauseMenu->warning.stakeLabel->getString(), "x0");
}

// --- the continue offer -----------------------------------------------------------------------

TEST_F(Continue, BonusDrawsSkipTheHpKindsAndEachOther) {
    // The draws are the raw random values in the order they are consumed, slot 1 first; the kinds
    // are what must remain after rejections.
    struct Case {
        std::vector<uint32_t> draws;
        int kind1, kind2;
    };
    // In the third case 14 & 7 is 6 for slot 1, then 22 & 7 is 6 again and is refused, so slot 2
    // takes 7. In the last case 3, 4 and 3 are refused before 5 is taken. Its first value has the
    // top bit set, so a signed remainder would give a negative kind.
    const std::vector<Case> cases = {
        {{0, 1}, 0, 1},
        {{3, 4, 2, 2, 5}, 2, 5},            // 3 and 4 drawn again; slot 2 unlike slot 1
        {{8 + 6, 16 + 6, 7}, 6, 7},         // masked with & 7
        {{0xFFFFFFFBu, 4, 3, 5, 0}, 5, 0},  // 0x...FB & 7 = 3
    };
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    for (const Case& c : cases) {
        // Installed once the offer is already open, because the battle's own frames could use up
        // scripted values. Calling showMenu again draws both bonuses afresh.
        engine::setArc4randomSource(engine::ScriptedSequence<uint32_t>(c.draws));
        offer->showMenu();
        EXPECT_EQ(offer->bonusKind1, c.kind1);
        EXPECT_EQ(offer->bonusKind2, c.kind2);
        // Masking with 7 gives kinds 0 to 7, hence eight icons per slot, of which just the drawn
        // one may be visible.
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(offer->bonusIcons1[k]->isVisible(), k == c.kind1);
            EXPECT_EQ(offer->bonusIcons2[k]->isVisible(), k == c.kind2);
        }
        EXPECT_EQ(offer->bonusName2->getString(), myItemDesc[1][static_cast<size_t>(c.kind2)]);
    }
    engine::setArc4randomSource({});
    for (int i = 0; i < 200; ++i) {
        // No masked draw can equal -1, so slot 1 is limited only by the two HP kinds.
        const int a = ContinueMenu::drawBonusKind(-1);
        const int b = ContinueMenu::drawBonusKind(a);
        EXPECT_TRUE(a != 3 && a != 4 && b != 3 && b != 4 && a != b);
    }
}

TEST_F(Continue, TapsFloorTheCountdown) {
    struct Case {
        float at;
        float after;
        int sounds;
    };
    // A tap drops the fraction and ticks: 9.5 becomes 9. At exactly 9 nothing moves but the tick
    // still sounds. At 0 or below a tap does nothing, so -0.2 is not floored to -1.
    const std::vector<Case> cases = {
        {9.5f, 9.0f, 1}, {9.0f, 9.0f, 1}, {0.4f, 0.0f, 1}, {0.0f, 0.0f, 0}, {-0.2f, -0.2f, 0}};
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    for (const Case& c : cases) {
        offer->countdown = c.at;
        clearSounds();
        offer->touchToReduceContinueTime();
        EXPECT_FLOAT_EQ(offer->countdown, c.after) << c.at;
        EXPECT_EQ(sounds(kCountSound), c.sounds) << c.at;
    }
    offer->countdown = 5.5f;
    offer->busy = true;
    offer->touchToReduceContinueTime();
    EXPECT_FLOAT_EQ(offer->countdown, 5.5f) << "frozen while a video plays";
}

TEST_F(Continue, ATapAtNineAndAHalfTicksTwice) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    offer->countdown = 9.5f;
    clearSounds();
    // The tap floors 9.5 to 9.0 with one tick; the next 1/64 s frame leaves about 8.98, which
    // ticks again and reads 8.
    tapEmpty();  // the tap (one frame), then the next frame crosses 9
    EXPECT_EQ(sounds(kCountSound), 2);
    EXPECT_EQ(offer->countdownLabel->getString(), "8");
}

TEST_F(Continue, CountsDownNineTicksThenTheResult) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    // Shown again to restart the countdown at its full length.
    offer->showMenu();
    clearSounds();
    std::vector<std::string> shown;
    int frames = 0;
    while (offer->shown && frames < 64 * 12) {
        step(1);
        ++frames;
        const std::string now = offer->countdownLabel->getString();
        // Only changes are recorded, and the frame that closes the offer is left out.
        if (offer->shown && (shown.empty() || shown.back() != now)) shown.push_back(now);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // One tick for each change of the label from 9 down to 0; neither the start nor the end
    // sounds.
    EXPECT_EQ(sounds(kCountSound), 9);
    // 1/64 is exact in binary, so 640 frames land on 0 without drift, and 0 itself does not yet
    // end the offer.
    EXPECT_EQ(frames, 641) << "10 s of 1/64 s frames, then the first below 0";
    EXPECT_TRUE(battle->resultMenu->shown);
}

TEST_F(Continue, LongFramesTickOnceAndNeverDrawMinusOne) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    offer->countdown = 9.2f;
    clearSounds();
    // 9.2 - 2.5 is 6.7: the label jumps to 6 and 9, 8 and 7 are passed with a single tick.
    offer->process(2.5f);
    EXPECT_EQ(sounds(kCountSound), 1);
    EXPECT_EQ(offer->countdownLabel->getString(), "6");
    offer->countdown = 0.3f;
    // 0.3 - 1.5 is -1.2, whose floor is -2; the shown value is held at 0.
    offer->process(1.5f);
    EXPECT_EQ(offer->countdownLabel->getString(), "0");
    EXPECT_TRUE(battle->resultMenu->shown);
    EXPECT_EQ(ContinueMenu::shownSeconds(-1.2f), 0);
}

TEST_F(Continue, UsedTabsAreDisabledAndTheirTapsHurryTheCountdown) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    EXPECT_FALSE(offer->videoTab->isVisible()) << "no video reported ready";
    clearSounds();
    tapNode(offer->slotTab1);
    EXPECT_FALSE(offer->shown);
    EXPECT_TRUE(battle->getIsContinueUsed(1));
    EXPECT_EQ(sounds(menukit::kButtonSound), 0) << "the tabs make no button sound";

    dieToTheOffer();
    ASSERT_TRUE(offer->shown);
    EXPECT_FALSE(offer->slotTab1->isEnabled());
    EXPECT_TRUE(offer->slotTab1->getChildByTag(ContinueMenu::kUsedMarkTag)->isVisible());
    EXPECT_TRUE(offer->slotTab2->isEnabled());
    EXPECT_FALSE(offer->slotTab2->getChildByTag(ContinueMenu::kUsedMarkTag)->isVisible());
    // A quarter second moves the countdown off a whole number, to about 9.75. The tap must then
    // bring it below 9, which the few frames of the tap could not do alone.
    step(16);
    const float before = offer->countdown;
    tapNode(offer->slotTab1);
    EXPECT_TRUE(offer->shown) << "a used tab takes nothing";
    EXPECT_LT(offer->countdown, std::floor(before));
    EXPECT_EQ(text(offer->slotTab1->getChildByTag(ContinueMenu::kCaptionTag)), "Continue");
    EXPECT_EQ(text(offer->videoTab->getChildByTag(ContinueMenu::kCaptionTag)), "Watch\nvideo");
    EXPECT_EQ(text(offer->slotTab2->getChildByTag(ContinueMenu::kHpTextTag)), "Full HP");

    // The other slot with its bonus: full HP and the drawn item.
    const int bonus = offer->bonusKind2;
    tapNode(offer->slotTab2);
    EXPECT_TRUE(battle->getIsContinueUsed(2));
    EXPECT_TRUE(ItemManager::getInstance()->effectOn[static_cast<size_t>(bonus)]);

    // Only the video is left, and it was never offered: the countdown runs out.
    dieToTheOffer();
    ASSERT_TRUE(offer->shown);
    EXPECT_FALSE(offer->videoTab->isVisible());
    // 704 frames leave room for the 641 the full countdown takes.
    stepUntil([&] { return battle->resultMenu->shown; }, 64 * 11);
    EXPECT_TRUE(battle->resultMenu->shown);
}

TEST_F(Continue, TheVideoTabShowsOnceAVideoIsReadyAndAsksTheLanguagesNetwork) {
    battle->onAdsVideoReady();
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    EXPECT_TRUE(offer->videoTab->isVisible());
    // Both recorders are emptied so the counts below start from zero.
    platform::KitSimulator::instance().clearCalls();
    boot.side.clearCalls();
    tapNode(offer->videoTab);
    EXPECT_EQ(chartboostShows("Rewarded-Video"), 1u);
    EXPECT_TRUE(boot.side.callsTo("showAdfurikunVideo").empty());
    EXPECT_TRUE(offer->shown) << "the countdown runs until a video starts";

    engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    offer->btn1Callback(nullptr);
    // The language is a device-wide setting, so it is put back before anything else runs.
    engine::Device::setCurrentLanguage(engine::LanguageType::ENGLISH);
    EXPECT_EQ(boot.side.callsTo("showAdfurikunVideo").size(), 1u);
    EXPECT_EQ(chartboostShows("Rewarded-Video"), 1u);

    // While busy, both callbacks must return early: no further video request, and slot 1 stays
    // unspent.
    offer->busy = true;
    offer->btn1Callback(nullptr);
    offer->btn2Callback(nullptr);
    EXPECT_EQ(chartboostShows("Rewarded-Video"), 1u);
    EXPECT_FALSE(battle->getIsContinueUsed(1)) << "the tabs are inert while busy";
}

TEST_F(Continue, AWatchedVideoContinuesAndTheMusicStaysOff) {
    battle->onAdsVideoReady();
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    clearSounds();
    battle->onAdsVideoStarted();
    EXPECT_TRUE(offer->busy);
    battle->onAdsVideoReward();
    battle->onAdsVideoClosed();
    EXPECT_TRUE(battle->videoReady) << "never cleared";
    // A few frames give the offer the chance to restart its music, which it must not take.
    step(4);
    EXPECT_EQ(musicStarts("sounds/BGM/continue_loop.mp3"), 0) << "the music stays off";
    EXPECT_TRUE(offer->shown);
    // The reward is paid when its alert is closed, not when the video is, so the offer is still
    // open up to here. Continue 0 is the video; 1 and 2 are the slots.
    boot.side.closeTopAlert();
    step(2);
    EXPECT_FALSE(offer->shown);
    EXPECT_TRUE(battle->getIsContinueUsed(0));

    // At the next game over the video tab shows as used.
    dieToTheOffer();
    EXPECT_TRUE(offer->videoTab->isVisible());
    EXPECT_FALSE(offer->videoTab->isEnabled());
    EXPECT_TRUE(offer->videoTab->getChildByTag(ContinueMenu::kUsedMarkTag)->isVisible());
}

TEST_F(Continue, AVideoThatNeverClosesUnfreezesTheOffer) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    battle->onAdsVideoStarted();
    const float frozen = offer->countdown;
    step(64 * 60);
    EXPECT_TRUE(offer->busy);
    EXPECT_EQ(offer->countdown, frozen);
    // With the minute before, this makes 121 s, just past the two-minute limit. The countdown kept
    // its value throughout, so it resumes where it froze.
    step(64 * 61);
    EXPECT_FALSE(offer->busy) << "no closing within two minutes";
    step(8);
    EXPECT_LT(offer->countdown, frozen);
}

TEST_F(Continue, ARewardWithNoAlertToShowPaysAtOnce) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    // With the Java method missing no alert can open, so no closing would ever arrive to trigger
    // the payment; it must happen in onAdsVideoClosed itself, with no frame in between.
    boot.side.setMethodMissing("showAlertDialog", true);
    battle->onAdsVideoStarted();
    battle->onAdsVideoReward();
    battle->onAdsVideoClosed();
    EXPECT_FALSE(offer->shown);
    EXPECT_FALSE(offer->busy);
    EXPECT_TRUE(battle->getIsContinueUsed(0));
    EXPECT_FALSE(battle->videoRewarded);
    boot.side.setMethodMissing("showAlertDialog", false);
}

TEST_F(Continue, ALateRewardPaysNobodyAndLeavesNoStaleFlag) {
    // A video asked for by the offer starts after a slot continue: the battle pauses under it.
    dieToTheOffer();
    tapNode(battle->continueMenu->slotTab1);
    ASSERT_FALSE(battle->continueMenu->shown);
    step(2);
    // No offer is open to freeze, so the battle brings up the pause menu instead.
    battle->onAdsVideoStarted();
    EXPECT_TRUE(battle->paused);
    EXPECT_TRUE(battle->pauseMenu->shown);
    battle->onAdsVideoReward();
    battle->onAdsVideoClosed();
    EXPECT_FALSE(battle->videoRewarded) << "nobody to pay";
    EXPECT_TRUE(boot.side.openAlerts().empty());
    battle->hidePauseMenu();

    // A later alert's closing pays nothing to the next offer.
    CommonFunction::getInstance()->showAlertDialog("other", "close");
    // Closing an unrelated alert must not be taken for the end of a reward notice; a flag left set
    // earlier would pay the next offer here.
    boot.side.closeTopAlert();
    dieToTheOffer();
    step(4);
    EXPECT_TRUE(battle->continueMenu->shown);
    EXPECT_FALSE(battle->getIsContinueUsed(0));
}

TEST_F(Continue, TheIntermissionsRewardNeverPaysTheOffer) {
    battle->onAdsVideoReady();
    openIntermission(0);
    battle->onAdsVideoStarted();
    battle->onAdsVideoReward();
    battle->onAdsVideoClosed();
    // The receiver is settled while the intermission is still open, so the later closing of the
    // notice does not depend on which menu is up by then.
    EXPECT_EQ(battle->rewardReceiver, GameScene::kRewardToIntermission);
    // The intermission closes before its notice does, and a game over opens the offer.
    battle->upgradeMenu->readyBtnCallback(nullptr);
    dieToTheOffer();
    ASSERT_TRUE(battle->continueMenu->shown);
    // The intermission's notice closes over an open offer; the offer must stay and the video
    // continue remain unused.
    boot.side.closeTopAlert();
    step(2);
    EXPECT_TRUE(battle->continueMenu->shown);
    EXPECT_FALSE(battle->getIsContinueUsed(0));
}

}  // namespace
