/*
 * Takes a battle to its result screen and checks what happens there: the row by row reveal, the
 * saved best score, the sliding buttons, the rank and the sharing of a picture. The fixture's
 * reachResult restarts the battle for each showing, so one test can go through several scores in a
 * row. Saved scores and the sign-in state have to be set before that call, because the menu reads
 * them as it is shown. Sharing finishes a few frames after the button press, so those tests step
 * on before they look at the recorded platform calls.
 */
#include <filesystem>

#include "GameEngine/LocalizedString.h"
#include "battle_harness.h"
#include "engine/clipping_node.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/testing/test_hooks.h"
#include "game/share_checks.h"
#include "platform/play_games.h"

namespace {

// The sign-in state is static and outlives a single test, so it is reset on both sides of each
// one. A test that needs it signed in sets it after SetUp and before reachResult.
class ResultScreen : public BattleScenario {
protected:
    void SetUp() override {
        BattleScenario::SetUp();
        platform::PlayGames::setSignedIn(false);
    }
    void TearDown() override {
        platform::PlayGames::setSignedIn(false);
        BattleScenario::TearDown();
    }

    // Plays to the result screen with `points` scored and every continue spent.
    void reachResult(long points) {
        battle->gameRestart();
        startPlay();
        battle->addScroe(points);
        for (int slot = 0; slot < 3; ++slot) battle->gameContinue(slot);
        HpManager::getInstance()->setHp(0);
        stepUntil([&] { return result()->shown; }, 64 * 10);
        ASSERT_TRUE(result()->shown);
    }

    // The battle owns the menu, so this pointer is good only while the battle scene is alive.
    ResultMenu* result() const { return battle->resultMenu.get(); }

    // How much of a row the reveal lets through (0..1).
    float inView(engine::Node* row) const { return result()->revealClip->getVisibleFraction(row); }

    // Collects the share calls in the order they were made. rfind with position 0 is a prefix
    // test, so showGameShareFacebook counts as well, while setGameShareInfo does not.
    std::vector<std::string> shares() const {
        std::vector<std::string> out;
        for (const auto& call : boot.side.calls()) {
            if (call.method.rfind("showGameShare", 0) == 0) out.push_back(call.method);
        }
        return out;
    }
};

TEST_F(ResultScreen, RevealStopsRowByRowThenRollsTheScoreForTwoSeconds) {
    // Fixes the random number so that the rolling score shows a value the loop below can
    // recognise.
    engine::setArc4randomSource([] { return 1234567u; });
    reachResult(4321);
    ResultMenu* r = result();
    EXPECT_EQ("0000004321", r->scoreLabel->getString());
    EXPECT_EQ("Wave Reached: " + std::to_string(battle->getWave()), r->waveLabel->getString());
    EXPECT_EQ("Total Kills: " + std::to_string(battle->getTotalKills()),
              r->killsLabel->getString());
    EXPECT_EQ(0, r->revealStage);
    for (engine::Node* row :
         std::initializer_list<engine::Node*>{r->nameLabel, r->waveLabel, r->killsLabel,
                                              r->bulletsLabel, r->scoreHeading, r->scoreLabel}) {
        EXPECT_EQ(0, inView(row));
    }

    // The frame (after the showing) at which each stage ends, at 1/64 s per frame.
    std::vector<int> stageEnds;
    int frame = 0;
    bool rolled = false;
    // The limit of 384 frames lies well past the expected end at frame 298, so a stuck reveal
    // fails the comparison below instead of hanging the test.
    while (r->revealStage < ResultMenu::kRevealDone && frame < 64 * 6) {
        const int before = r->revealStage;
        step(1);
        ++frame;
        if (r->revealStage != before) {
            stageEnds.push_back(frame);
            // Checked on the very frame a stage ends, when the row just revealed must be fully in
            // view and the next one still fully hidden.
            switch (r->revealStage) {
                case 1:
                    EXPECT_EQ(1, inView(r->nameLabel));
                    EXPECT_EQ(0, inView(r->waveLabel));
                    break;
                case 3:
                    EXPECT_EQ(1, inView(r->killsLabel));
                    EXPECT_EQ(0, inView(r->bulletsLabel));
                    break;
                case 4:  // the bullets row comes in with the score heading
                    EXPECT_EQ(1, inView(r->bulletsLabel));
                    EXPECT_EQ(1, inView(r->scoreHeading));
                    EXPECT_EQ(0, inView(r->scoreLabel));
                    break;
                case 5:
                    EXPECT_EQ(1, inView(r->scoreLabel));
                    EXPECT_EQ("0000004321", r->scoreLabel->getString());
                    break;
                default:
                    break;
            }
        } else if (r->revealStage == 5) {
            rolled = rolled || r->scoreLabel->getString() == "1234567";
        }
    }
    // The gaps between the stage ends are 13, 13, 13, 65 and 129 frames. The last one is the score
    // roll: 128 frames for two seconds, plus the frame on which the finished countdown fires.
    EXPECT_EQ((std::vector<int>{65, 78, 91, 104, 169, 298}), stageEnds);
    EXPECT_TRUE(rolled);
    // The leading zeros shown during the reveal are gone once the roll has ended.
    EXPECT_EQ("4321", r->scoreLabel->getString());
    EXPECT_EQ(1, inView(r->newRecordMark));
}

// Only a score above the saved best is a record, so equalling 500 is not one. Text that cannot be
// read as a number in range counts as 0: a score of 10 beats "damaged" and replaces it, while a
// score of 0 against "-40" is no record and leaves the saved text as it was.
TEST_F(ResultScreen, NewRecordFollowsTheSavedBestScore) {
    struct Case {
        const char* saved;
        long score;
        bool record;
        const char* savedAfter;
    };
    const Case cases[] = {{"0", 0, false, "0"},
                          {"0", 150, true, "150"},
                          {"500", 500, false, "500"},
                          {"500", 499, false, "500"},
                          {"500", 501, true, "501"},
                          {"damaged", 10, true, "10"},
                          {"99999999999999999999999", 10, true, "10"},
                          {"-40", 0, false, "-40"}};
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData("KEY_SCORE", std::string(c.saved), true);
        reachResult(c.score);
        EXPECT_EQ(c.record, result()->newRecord) << c.saved << " " << c.score;
        EXPECT_EQ(c.savedAfter, DataManager::getInstance()->loadData("KEY_SCORE", "?", true))
            << c.saved << " " << c.score;
        step(64 * 5);  // the reveal is over
        // Running actions count too, because an animated mark may be invisible at the moment it is
        // looked at.
        EXPECT_EQ(c.record, result()->newRecordMark->isVisible() ||
                                result()->newRecordMark->getNumberOfRunningActions() > 0)
            << c.saved << " " << c.score;
        result()->hideMenu();
    }
}

// The largest signed 64-bit value is accepted and one more gives 0, not the nearest limit. Empty
// text, leading letters and negative numbers give 0 as well.
TEST(ResultBestScore, ParseIsRangeChecked) {
    EXPECT_EQ(0, ResultMenu::parseBestScore(""));
    EXPECT_EQ(0, ResultMenu::parseBestScore("x12"));
    EXPECT_EQ(12, ResultMenu::parseBestScore("12"));
    EXPECT_EQ(9223372036854775807L, ResultMenu::parseBestScore("9223372036854775807"));
    EXPECT_EQ(0, ResultMenu::parseBestScore("9223372036854775808"));
    EXPECT_EQ(0, ResultMenu::parseBestScore("-3"));
}

TEST_F(ResultScreen, FrameAndButtonsSlideInAndGoBackOnRestart) {
    reachResult(10);
    ResultMenu* r = result();
    EXPECT_LT(r->restartButton->getPositionX(), 0);
    EXPECT_LT(r->resultFrame->getPositionX(), 0);
    const float right = Game::SCREEN_SIZE.x;
    const float portraitW = r->heroPortrait->getContentSize().width;
    EXPECT_FLOAT_EQ(right + portraitW / 2, r->heroPortrait->getPositionX());
    // The buttons and the frame have arrived by now. The portrait is slower and is checked only
    // after 70 frames in all.
    step(40);  // 0.625 s
    EXPECT_FLOAT_EQ(100, r->restartButton->getPositionX());
    EXPECT_FLOAT_EQ(r->restartButton->getContentSize().width + 100, r->homeButton->getPositionX());
    EXPECT_FLOAT_EQ(100, r->shareButton->getPositionX());
    EXPECT_FLOAT_EQ(Game::SCREEN_CENTER.x, r->resultFrame->getPositionX());
    step(30);  // 1.1 s: the portrait has arrived
    EXPECT_FLOAT_EQ(right - portraitW / 2, r->heroPortrait->getPositionX());

    r->restartBtnCallback(nullptr);
    EXPECT_FALSE(r->shown);
    EXPECT_EQ(0, r->revealStage);
    // The menu drops its portrait pointer at once on restart, and the node must also be gone from
    // the scene shortly after. Otherwise each showing would leave another portrait behind.
    EXPECT_EQ(nullptr, r->heroPortrait);
    EXPECT_FLOAT_EQ(-200, r->homeButton->getPositionX());
    EXPECT_FLOAT_EQ(-r->resultFrame->getContentSize().width / 2, r->resultFrame->getPositionX());
    step(2);
    EXPECT_EQ(nullptr, engine::test::findNodeByName("ResultPortrait"));
}

// The restart comes 10 frames in, while the buttons are still moving. The 40 frames that follow
// would be enough for a slide left running to carry the home button away from its parked position
// at -200.
TEST_F(ResultScreen, RestartDuringTheSlideInStartsTheNextShowingFromTheBeginning) {
    reachResult(10);
    step(10);
    result()->restartBtnCallback(nullptr);
    step(40);
    EXPECT_FLOAT_EQ(-200, result()->homeButton->getPositionX());
    reachResult(20);
    EXPECT_EQ(0, result()->revealStage);
    EXPECT_EQ("0000000020", result()->scoreLabel->getString());
}

TEST_F(ResultScreen, ButtonsLockForHalfASecondAfterAPress) {
    reachResult(10);
    step(40);
    // Counts accepted presses by their sound, which works for the share and the home button alike.
    auto presses = [] {
        const auto& calls = engine::AudioEngine::getInstance()->calls();
        return std::count_if(calls.begin(), calls.end(), [](const auto& c) {
            return c.op == "playEffect" &&
                   c.path.find("sounds/SFX/button_press.mp3") != std::string::npos;
        });
    };
    engine::AudioEngine::getInstance()->clearCalls();
    result()->shareBtnCallback(nullptr);
    result()->shareBtnCallback(nullptr);
    step(20);  // 0.31 s
    // 20 frames after the first press the lock still holds, and it covers the other buttons too.
    // An accepted press here would leave for the title.
    result()->homeBtnCallback(nullptr);
    EXPECT_EQ(1, presses());
    step(20);  // 0.62 s after the first press
    result()->shareBtnCallback(nullptr);
    EXPECT_EQ(2, presses());
    step(3);
    EXPECT_EQ(2u, shares().size());
}

// The rank delay stays at 0, which is the idle state of the countdown. Three seconds later, past
// the usual two, there is still no rank.
TEST_F(ResultScreen, SignedOutHidesTheRankAndSignsIn) {
    reachResult(10);
    EXPECT_FALSE(result()->rankFrame->isVisible());
    EXPECT_EQ(0, battle->rankDelay);
    step(64 * 3);
    EXPECT_FALSE(result()->rankFrame->isVisible());
    EXPECT_EQ("", result()->rankLabel->getString());
}

TEST_F(ResultScreen, SignedInSubmitsAndSlidesTheRankIn) {
    platform::PlayGames::setSignedIn(true);
    boot.side.setRank(7);
    reachResult(10);
    EXPECT_FLOAT_EQ(ResultMenu::kRankSeconds, battle->rankDelay);
    EXPECT_FLOAT_EQ(-500, result()->rankFrame->getPositionX());
    // Two frames past the two seconds, the label has its text while the frame still has its slide
    // ahead of it.
    step(64 * 2 + 2);
    EXPECT_TRUE(result()->rankFrame->isVisible());
    EXPECT_EQ("No.7", result()->rankLabel->getString());
    EXPECT_TRUE(result()->rankLabel->isVisible());
    step(64);  // 0.5 s wait, 0.5 s slide
    EXPECT_FLOAT_EQ(50, result()->rankFrame->getPositionX());
    result()->hideRank();
    EXPECT_FALSE(result()->rankFrame->isVisible());
}

TEST_F(ResultScreen, ShareSavesTheMenuLayerAndSharesWithTheResultText) {
    reachResult(10);
    step(40);
    boot.side.clearCalls();
    result()->shareBtnCallback(nullptr);
    step(3);
    ASSERT_EQ(std::vector<std::string>{"showGameShare"}, shares());
    // The size expected is that of the layer the menu's root hangs from, not that of the menu
    // itself.
    expectNodeShotShare(boot.side.shareInfo(), "SHARE_DESC_RESULT",
                        result()->root->getParent()->getContentSize());
}

TEST_F(ResultScreen, NodeWithoutSizeIsNotShared) {
    reachResult(10);
    // The capture has to exist before nodeshot is called, or the message would not be recorded.
    engine::LogCapture log;
    boot.side.clearCalls();
    // A new node has a content size of zero, and the RefPtr keeps it alive over the frames stepped
    // below.
    engine::RefPtr<engine::Node> empty(engine::Node::create());
    result()->nodeshot(empty.get());
    step(3);
    EXPECT_TRUE(log.contains("ResultMenu: nothing to share"));
    EXPECT_TRUE(shares().empty());
}

TEST_F(ResultScreen, BattleLeftBeforeThePictureIsSavedGetsNoCallBack) {
    reachResult(10);
    step(40);
    boot.side.clearCalls();
    result()->shareBtnCallback(nullptr);
    EXPECT_TRUE(result()->isNodeshotPending());
    // Ends the battle while the picture is still pending. Clearing the pool releases the
    // references that are waiting there, so the scene is really gone before the next frames run.
    // result() must not be called after this point.
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::instance().clear();
    step(3);
    EXPECT_TRUE(shares().empty());
    EXPECT_TRUE(boot.side.callsTo("setGameShareInfo").empty());
}

TEST_F(ResultScreen, HomeGoesToTheTitle) {
    reachResult(10);
    result()->homeBtnCallback(nullptr);
    step(2);
    EXPECT_EQ("TitleScene", boot.runningSceneName());
}

}  // namespace
