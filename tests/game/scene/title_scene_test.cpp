/*
 * Runs the title layer in simulated time and checks its opening, music, character card, daily gift
 * and sharing by reading the layer's own fields. SetUp brings the shared singletons to a known
 * state, then open() writes titleOpeningSeen and creates the scene, so that flag chooses between
 * the full opening and the finished pose. Tests act through engine taps or by calling the button
 * callbacks directly, and judge the result by recorded sound effects, saved data and the platform
 * calls kept in env.side. A test that opens the scene repeatedly ends the director and clears the
 * autorelease pool after each pass, which leaves the title pointer stale until the next open().
 */
#include <filesystem>

#include "EffectManager.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataEncryptor.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "engine/armature.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/testing/test_hooks.h"
#include "engine/user_default.h"
#include "game/share_checks.h"
#include "hero/Veskaro.h"
#include "scene/TitleScene.h"
#include "scene_env.h"

namespace {

// What a key's saved text deciphers to, before the loader clamps it.
std::string storedText(const char* key) {
    std::string plain;
    // Reads the raw entry instead of going through DataManager, so a value written out of range
    // shows up here even if a load would clamp it. Text that fails to decipher gives "(none)",
    // which can never equal the digits a test expects.
    const std::string stored = engine::UserDefault::getInstance()->getStringForKey(key, "");
    return DataEncryptor::getInstance()->tryDecrypt(stored, DataManager::cipherKey(), plain)
               ? plain
               : "(none)";
}

// A point on the layer that no button and no hero tap area covers.
const engine::Vec2 kBareSpot(100, 420);

class TitleSceneTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // An empty function takes out a fixed draw that an earlier test may have installed.
        engine::setArc4randomSource({});
        Game* game = Game::getInstance();
        // Any status from 100 on counts as a passed tutorial, so the start button leads to the
        // normal battle.
        game->tutorialStatus = 101;
        // A gift is waiting by default; tests of the countdown set both gift fields again and then
        // call giftIsOn().
        game->giftWaiting = 1;
        game->giftTime = 0;
        AudioManager::getInstance()->setAudio(true);
        DataManager::getInstance()->saveData("KEY_TOTAL_ESTONE", 0, true);
        while (!env.side.openAlerts().empty()) env.side.closeTopAlert();
        // Closing leftover alerts may raise this flag, so the reset has to come after the loop. A
        // flag left standing would be seen by the next title layer.
        CommonFunction::getInstance()->resetAlertCloseFlag();
    }
    void TearDown() override {
        // Runs even when an ASSERT has ended the test early, so a fixed draw never outlives the
        // test that installed it.
        engine::setArc4randomSource({});
        SceneTest::TearDown();
    }

    // The flag must be written before the layer is created, because the layer decides on entry
    // whether to play the opening. Each call overwrites title, so pointers taken from an earlier
    // layer must not be used after it.
    TitleScene* open(bool openingSeen) {
        Game::getInstance()->titleOpeningSeen = openingSeen;
        title = run<TitleScene>(TitleScene::scene(), "TitleLayer");
        EXPECT_NE(nullptr, title);
        return title;
    }

    static void seconds(double s) { engine::test::advance(s, kDt); }

    static std::string music() { return engine::AudioEngine::getInstance()->currentMusic(); }
    // Both halves are needed: the track's name must occur in the current music's path, and the
    // music must be running, so a track that was switched off does not count as playing.
    static bool playing(const char* track) {
        return music().find(track) != std::string::npos &&
               engine::AudioEngine::getInstance()->isBackgroundMusicPlaying();
    }

    // True only when all three buttons are enabled. A false result therefore says only that at
    // least one is disabled, which is why the first-visit test also checks them one by one.
    bool menuEnabled() const {
        return title->startButton->isEnabled() && title->leaderboardButton->isEnabled() &&
               title->soundOnButton->isEnabled();
    }

    // The logo is expected as the first child of openingNode. Null means that it has not been
    // added yet, or that the first child is not an armature.
    engine::Armature* logo() const {
        if (title->openingNode->getChildren().empty()) return nullptr;
        return dynamic_cast<engine::Armature*>(title->openingNode->getChildren()[0]);
    }

    // Not owned here; it points into the running scene and is valid only until that scene is
    // ended.
    TitleScene* title = nullptr;
};

TEST_F(TitleSceneTest, FirstVisitPlaysTheWholeOpeningBeforeTheMenuWorks) {
    open(false);
    EXPECT_TRUE(title->blackCover->isVisible());
    EXPECT_FALSE(title->startButton->isEnabled());
    EXPECT_FALSE(title->leaderboardButton->isEnabled());
    EXPECT_FALSE(title->soundOnButton->isEnabled());
    // These two stay enabled during the opening. For the credit button it is the callback that
    // turns an early press away, as the credit test shows.
    EXPECT_TRUE(title->creditButton->isEnabled());
    EXPECT_TRUE(title->giftButton->isEnabled());

    seconds(0.9);
    EXPECT_EQ(nullptr, logo());
    EXPECT_EQ(0, effectsPlayed("sounds/SFX/title.mp3"));
    seconds(0.2);  // 1.1 s: the logo, its sound and the hero fading out
    ASSERT_NE(nullptr, logo());
    EXPECT_EQ("title", logo()->getAnimation()->getCurrentMovementID());
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/title.mp3"));

    // Both ways to start are tried in the middle of the opening, a tap on the layer and the
    // button's callback. Neither may leave the scene, skip the opening or mark it as seen.
    engine::test::tap(kBareSpot, kDt);
    title->startBtnCallback(nullptr);
    EXPECT_EQ("TitleScene", runningSceneName());
    EXPECT_FALSE(title->isLeaving());

    seconds(4.2);  // 5.4 s: still the opening
    EXPECT_FALSE(menuEnabled());
    EXPECT_FALSE(Game::getInstance()->titleOpeningSeen);
    seconds(0.2);  // 5.6 s: the menu
    EXPECT_TRUE(menuEnabled());
    EXPECT_TRUE(Game::getInstance()->titleOpeningSeen);
    EXPECT_TRUE(title->estoneIcon->isVisible());
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
    seconds(0.5);  // the logo has risen 160, the cover is gone
    // A rise of 160 that ends 260 above the centre began 100 above it. A later visit puts the node
    // at this same height without the movement.
    EXPECT_FLOAT_EQ(Game::SCREEN_CENTER.y + 260, title->openingNode->getPositionY());
    EXPECT_EQ(0, title->blackCover->getOpacity());
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/title.mp3"));

    engine::test::tap(kBareSpot, kDt);
    // The tap only asks for the change of scene; a frame has to run before GameScene can be found.
    step();
    EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene"));
}

TEST_F(TitleSceneTest, LaterVisitShowsTheEndPoseAndStartsOnTheFirstFrame) {
    open(true);
    EXPECT_FALSE(title->blackCover->isVisible());
    EXPECT_TRUE(menuEnabled());
    EXPECT_FLOAT_EQ(Game::SCREEN_CENTER.y + 260, title->openingNode->getPositionY());
    ASSERT_NE(nullptr, logo());
    EXPECT_TRUE(logo()->getAnimation()->isPaused());
    // The pose is the logo's own animation stopped at a fixed frame, so the armature exists from
    // the start but neither moves nor plays its sound.
    EXPECT_EQ(EffectManager::kFrozenFrame, logo()->getAnimation()->getCurrentFrameIndex());
    EXPECT_EQ(0, effectsPlayed("sounds/SFX/title.mp3"));
    EXPECT_TRUE(playing(TitleScene::kStartMusic));

    engine::test::tap(kBareSpot, kDt);
    step();
    EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene"));
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/button_press.mp3"));
}

TEST_F(TitleSceneTest, StartActsOnlyWithTheCardClosedAndStillAndTheOpeningSeen) {
    struct Case {
        bool seen, open, animating, starts;
    };
    // Only the first row meets all the conditions. The next three each break a single one, and the
    // last breaks two, so dropping any one check from the callback makes a row fail.
    const Case cases[] = {{true, false, false, true},
                          {false, false, false, false},
                          {true, true, false, false},
                          {true, false, true, false},
                          {true, true, true, false}};
    for (const Case& c : cases) {
        open(true);
        // The fields are written after open(true), so that the layer is in its finished pose in
        // every row and only the conditions of the start itself differ.
        Game::getInstance()->titleOpeningSeen = c.seen;
        title->detailsOpen = c.open;
        title->detailsAnimating = c.animating;
        engine::AudioEngine::getInstance()->clearCalls();
        title->startBtnCallback(nullptr);
        // The second way to start follows at once. In the row that starts, the sound must still be
        // counted once and not twice, so a layer that is already leaving has to ignore it.
        title->onTouchesBegan({}, nullptr);
        EXPECT_EQ(c.starts, title->isLeaving()) << c.seen << c.open << c.animating;
        EXPECT_EQ(c.starts ? 1 : 0, effectsPlayed("sounds/SFX/button_press.mp3"));
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }
}

TEST_F(TitleSceneTest, TutorialStatusDecidesTheBattleOnceTheTutorialIsPassed) {
    // 100 is the lowest status with normal play and 101 the one SetUp uses. Both must lead to
    // GameScene, and starting must not change the status.
    for (int status : {100, 101}) {
        open(true);
        Game::getInstance()->tutorialStatus = status;
        title->startBtnCallback(nullptr);
        step();
        EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene")) << status;
        EXPECT_EQ(status, Game::getInstance()->tutorialStatus);
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }
}

TEST_F(TitleSceneTest, LoopMusicFollowsFifteenSecondsAfterTheStartMusic) {
    open(true);
    seconds(14.9);
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
    EXPECT_FALSE(title->musicSwitched);
    // 14.9 + 0.2 gives 15.1 s, just past the switch, so the two checks enclose the 15 s mark
    // closely.
    seconds(0.2);
    EXPECT_TRUE(title->musicSwitched);
    EXPECT_TRUE(playing(TitleScene::kLoopMusic));

    // Off and on again after the switch: the start music plays and keeps looping.
    title->soundBtnCallback(title->soundOnButton);
    EXPECT_FALSE(AudioManager::getInstance()->getAudio());
    EXPECT_TRUE(title->soundOffButton->isVisible());
    EXPECT_TRUE(title->soundOffButton->isEnabled());
    EXPECT_FALSE(title->soundOnButton->isVisible());
    title->soundBtnCallback(title->soundOffButton);
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
    // Twenty seconds is well past the fifteen after which a fresh switch would act. The start
    // music staying on shows that musicSwitched is not cleared by turning the sound off and on.
    seconds(20);
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
}

TEST_F(TitleSceneTest, SwitchingTheSoundOffAndOnEarlyRestartsTheFifteenSeconds) {
    open(true);
    seconds(10);
    title->soundBtnCallback(title->soundOnButton);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    title->soundBtnCallback(title->soundOffButton);
    // By now 10 + 14.9 = 24.9 s have passed since entry, yet the start music still plays. The
    // count therefore runs from the moment the sound came back, and the switch comes just after.
    seconds(14.9);
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
    seconds(0.2);
    EXPECT_TRUE(playing(TitleScene::kLoopMusic));
}

TEST_F(TitleSceneTest, SoundOffAtTheSwitchSpendsItAndPlaysNothing) {
    open(true);
    title->soundBtnCallback(title->soundOnButton);
    // The switch falls due at 15 s with the sound off. It is marked as done without starting a
    // track, so turning the sound on later brings the start music and no second switch.
    seconds(16);
    EXPECT_TRUE(title->musicSwitched);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    title->soundBtnCallback(title->soundOffButton);
    seconds(16);
    EXPECT_TRUE(playing(TitleScene::kStartMusic));
}

TEST_F(TitleSceneTest, CardOpensAndClosesWithItsSlidesAndIgnoresPressesMeanwhile) {
    open(true);
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    title->selectCharacterCallback(nullptr);
    // Both flags are set inside the callback, before any frame runs, so presses made in the same
    // frame are already refused.
    EXPECT_TRUE(title->detailsOpen);
    EXPECT_TRUE(title->detailsAnimating);
    ASSERT_NE(nullptr, title->characterName);
    ASSERT_NE(nullptr, title->characterPortrait);

    // While it slides in: home, start, sound, credit and a second tap on the hero do nothing.
    engine::AudioEngine::getInstance()->clearCalls();
    title->homeBtnCallback(nullptr);
    title->startBtnCallback(nullptr);
    title->soundBtnCallback(title->soundOnButton);
    title->creaditBtncallback(nullptr);
    title->selectCharacterCallback(nullptr);
    EXPECT_TRUE(title->detailsOpen);
    EXPECT_FALSE(title->isLeaving());
    EXPECT_TRUE(AudioManager::getInstance()->getAudio());
    EXPECT_EQ(0, effectsPlayed("sounds/SFX/button_press.mp3"));
    EXPECT_TRUE(env.side.callsTo("sendLeaderboard").empty());

    // The slide has two parts. By 0.55 s the main layer is hidden and the hero enlarged and moved,
    // while the card is still on its way; by 1.05 s everything rests and detailsAnimating is
    // cleared.
    seconds(0.55);
    EXPECT_FALSE(title->mainLayer->isVisible());
    EXPECT_TRUE(title->detailsLayer->isVisible());
    EXPECT_FLOAT_EQ(2.0f, title->hero->rootNode->getScale());
    EXPECT_FLOAT_EQ(centre.x - 100, title->hero->rootNode->getPositionX());
    EXPECT_TRUE(title->detailsAnimating);
    seconds(0.5);
    EXPECT_FALSE(title->detailsAnimating);
    EXPECT_FLOAT_EQ(centre.x, title->characterCard->getPositionX());
    EXPECT_FLOAT_EQ(60, title->shareButton->getPositionX());
    // Places the name's left edge 20 from the screen's left side: a name 200 wide has its centre
    // at 120. The portrait's right edge lies on the screen's right side in the same way.
    EXPECT_FLOAT_EQ(title->characterName->getContentSize().width / 2 + 20,
                    title->characterName->getPositionX());
    EXPECT_FLOAT_EQ(Game::SCREEN_SIZE.x - title->characterPortrait->getContentSize().width / 2,
                    title->characterPortrait->getPositionX());

    // Still open: taps on the layer start nothing.
    title->onTouchesBegan({}, nullptr);
    EXPECT_FALSE(title->isLeaving());

    title->homeBtnCallback(nullptr);
    EXPECT_FALSE(title->detailsOpen);
    title->homeBtnCallback(nullptr);  // a second press while it slides out is ignored
    // The count was cleared before the presses made during the slide-in, so one sound stands for
    // exactly one accepted home press.
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/button_press.mp3"));
    seconds(0.6);
    EXPECT_TRUE(title->mainLayer->isVisible());
    EXPECT_FALSE(title->detailsLayer->isVisible());
    // The name and the portrait belong to one showing of the card. Their pointers are null once it
    // has closed, so code that uses them must first know that the card is open.
    EXPECT_EQ(nullptr, title->characterName);
    EXPECT_EQ(nullptr, title->characterPortrait);
    EXPECT_FLOAT_EQ(1.0f, title->hero->rootNode->getScale());
    EXPECT_FLOAT_EQ(centre.x, title->hero->rootNode->getPositionX());
    // The card waits just outside the left side of the screen: with a width of 400 its centre is
    // at -200 and its right edge at 0.
    EXPECT_FLOAT_EQ(-title->characterCard->getContentSize().width / 2,
                    title->characterCard->getPositionX());
    EXPECT_EQ(255, title->startButton->getParent()->getOpacity());
    // The tap area over the hero must stay transparent when the rest of the menu is brought back
    // to full opacity.
    EXPECT_EQ(0, title->heroTapItem->getOpacity());
}

TEST_F(TitleSceneTest, HomeClearsTheCardAtOnceSoATapRightAfterStarts) {
    open(true);
    title->selectCharacterCallback(nullptr);
    // The slide-in has to be over first, since home is refused while it runs.
    seconds(1.1);
    title->homeBtnCallback(nullptr);
    title->onTouchesBegan({}, nullptr);
    // Start needs detailsOpen and detailsAnimating both false, so home must clear the first at
    // once and must not raise the second for the slide-out.
    EXPECT_TRUE(title->isLeaving());
}

TEST_F(TitleSceneTest, ShortScreenMovesTheFramesAndTopButtonsButNotHome) {
    open(true);
    // The offsets below hold only under this height, so the test stops here if the environment
    // ever uses a taller window.
    ASSERT_LT(Game::SCREEN_SIZE.y, 1136);
    const float top = Game::SCREEN_SIZE.y;
    auto* lower = dynamic_cast<engine::Sprite*>(title->getChildByName("lowerFrame"));
    auto* upper = dynamic_cast<engine::Sprite*>(title->getChildByName("upperFrame"));
    auto* background = title->getChildByName("background");
    ASSERT_TRUE(lower && upper && background);
    // Relative to resting on the screen's bottom, the lower frame is sunk by 20, and the
    // background is centred 50 below the frame's top edge.
    EXPECT_FLOAT_EQ(lower->getContentSize().height / 2 - 20, lower->getPositionY());
    EXPECT_FLOAT_EQ(lower->getPositionY() + lower->getContentSize().height / 2 - 50,
                    background->getPositionY());
    EXPECT_FLOAT_EQ(top - upper->getContentSize().height / 2 + 60, upper->getPositionY());
    // The top row is raised by 25 and home is not. On a screen 960 high this gives 905 for the two
    // buttons and 880 for home.
    EXPECT_FLOAT_EQ(top - 80 + 25, title->soundOnButton->getPositionY());
    EXPECT_FLOAT_EQ(top - 80 + 25, title->leaderboardButton->getPositionY());
    EXPECT_FLOAT_EQ(top - 80, title->homeButton->getPositionY());
}

TEST_F(TitleSceneTest, CreditButtonSubmitsZeroOnlyAfterTheOpeningAndWithTheCardClosed) {
    open(false);
    title->creaditBtncallback(nullptr);
    EXPECT_EQ(0, effectsPlayed("sounds/SFX/button_press.mp3"));
    // Setting the flag by hand stands for the end of the opening, without running its 5.6 s. The
    // press sound tells an accepted press from a refused one.
    Game::getInstance()->titleOpeningSeen = true;
    title->creaditBtncallback(nullptr);
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/button_press.mp3"));
}

TEST_F(TitleSceneTest, AnyKeyShowsTheJavaDialog) {
    open(true);
    engine::test::keyRelease(engine::KeyCode::BACK);
    step();
    EXPECT_EQ(1u, env.side.callsTo("showAIDDialog").size());
}

// ---------------------------------------------------------------------------------------------
// Daily gift

TEST(TitleGiftText, CountdownShowsHoursAndMinutes) {
    struct Case {
        long long left;
        const char* text;
    };
    // Seconds are cut off, not rounded: 86399 is 23 h 59 min 59 s and shows 23:59. Hours do not
    // wrap at a day: 200000 is 55 h 33 min 20 s.
    const Case cases[] = {{86400, "24:00"}, {86399, "23:59"}, {3600, "01:00"},
                          {59, "00:00"},    {0, "00:00"},     {200000, "55:33"}};
    for (const Case& c : cases) EXPECT_EQ(c.text, TitleScene::giftCountdownText(c.left)) << c.left;
}

TEST(TitleGiftText, SecondsLeftSaturateOnDamagedTimes) {
    EXPECT_EQ(86400, TitleScene::giftSecondsLeft(1000, 1000));
    // The result is 86400 - (now - taken), here 86400 - 86401 = -1. With LLONG_MIN as the taken
    // time the plain subtraction would overflow, so only the sign of the saturated result is
    // checked.
    EXPECT_EQ(-1, TitleScene::giftSecondsLeft(86401, 0));
    EXPECT_LT(TitleScene::giftSecondsLeft(1'700'000'000, LLONG_MIN), 0);
    EXPECT_GT(TitleScene::giftSecondsLeft(1'700'000'000, LLONG_MAX), 86400);
}

TEST_F(TitleSceneTest, CountdownFollowsTheSavedGiftTime) {
    struct Case {
        long long takenAgo;
        bool waitingAfter;
        const char* text;  // the countdown while no gift waits
    };
    const long long now = HubEnvironment::kNow;
    // The gift comes back only when the seconds left fall below zero: after 86400 s the label
    // still shows 00:00, and one second later the gift waits. A time in the future keeps the gift
    // away.
    const Case cases[] = {{0, false, "24:00"},     {1, false, "23:59"},
                          {86399, false, "00:00"}, {86400, false, "00:00"},
                          {86401, true, ""},       {now, true, ""},  // a damaged time read as 0
                          {-now, false, ""}};
    for (const Case& c : cases) {
        open(true);
        Game* game = Game::getInstance();
        // Both fields are set before giftIsOn(), which works out from them whether a gift is
        // waiting and updates the button, glow and label.
        game->giftWaiting = 0;
        game->giftTime = now - c.takenAgo;
        title->giftIsOn();
        step();
        EXPECT_EQ(c.waitingAfter ? 1 : 0, game->giftWaiting) << c.takenAgo;
        EXPECT_EQ(c.waitingAfter, title->giftButton->isEnabled()) << c.takenAgo;
        EXPECT_EQ(c.waitingAfter, title->giftGlow->isVisible()) << c.takenAgo;
        EXPECT_EQ(!c.waitingAfter, title->giftTimeLabel->isVisible()) << c.takenAgo;
        if (*c.text) {
            EXPECT_EQ(c.text, title->giftTimeLabel->getString()) << c.takenAgo;
        }
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }
}

TEST_F(TitleSceneTest, WaitingGiftGlowsOnEntry) {
    open(true);
    EXPECT_TRUE(title->giftButton->isEnabled());
    EXPECT_TRUE(title->giftGlow->isVisible());
    EXPECT_GT(title->giftGlow->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(title->giftTimeLabel->isVisible());
}

TEST_F(TitleSceneTest, GiftRewardIsPaidOnceWhenItsAlertCloses) {
    struct Case {
        // The reward is the draw modulo 3: 3 gives kind 0 and adds 20, while 4 and 5 give kinds 1
        // and 2 and add 1. 999999990 + 20 would pass the top of the range, so it stops at
        // 999999999.
        uint32_t draw;
        const char* key;
        int before, after;
    };
    // At the top of a key's range the gift keeps what the next start loads.
    const Case cases[] = {{3, "KEY_TOTAL_ESTONE", 7, 27},
                          {4, "KEY_ITEM_QUANTITY_SHIELD", 5, 6},
                          {5, "KEY_ITEM_QUANTITY_HEAL_ALL", 2, 3},
                          {3, "KEY_TOTAL_ESTONE", 999999990, 999999999},
                          {4, "KEY_ITEM_QUANTITY_SHIELD", 9999, 9999}};
    for (const Case& c : cases) {
        open(true);
        DataManager::getInstance()->saveData(c.key, c.before, true);
        // The previous pass has spent its gift, so a new one is laid out before each draw.
        Game::getInstance()->giftWaiting = 1;
        title->giftIsOn();
        engine::setArc4randomSource([d = c.draw] { return d; });
        title->giftBtnCallback(nullptr);
        const int kind = static_cast<int>(c.draw % 3);
        EXPECT_EQ(kind, title->giftKind);
        // The gift is spent by the press itself, before anything is paid, so a second press cannot
        // draw again while the alert is open.
        EXPECT_EQ(0, Game::getInstance()->giftWaiting);
        EXPECT_FALSE(title->giftButton->isEnabled());
        EXPECT_FALSE(title->giftGlow->isVisible());
        ASSERT_EQ(1u, env.side.openAlerts().size());
        EXPECT_EQ(myLangText[1][12 + kind], env.side.openAlerts()[0].texts[0]);
        EXPECT_EQ("Close", env.side.openAlerts()[0].texts[1]);

        step(3);
        // Three frames with the alert open must change nothing, because payment waits for the
        // close and not for time. The default -9 would reveal a missing key, as it matches no
        // expected stock.
        EXPECT_EQ(c.before, DataManager::getInstance()->loadData(c.key, -9, true)) << c.key;
        env.side.closeTopAlert();
        step();
        EXPECT_EQ(c.after, DataManager::getInstance()->loadData(c.key, -9, true)) << c.key;
        // The load above could hide an oversized value by clamping it, so the saved text itself is
        // compared as well.
        EXPECT_EQ(std::to_string(c.after), storedText(c.key)) << c.key;
        // A second alert closed afterwards pays nothing more.
        CommonFunction::getInstance()->showAlertDialog("other", "ok");
        env.side.closeTopAlert();
        step(2);
        EXPECT_EQ(c.after, DataManager::getInstance()->loadData(c.key, -9, true)) << c.key;
        // Only kind 0 has a counter on the title, and it must follow the payment without the scene
        // being opened again.
        if (kind == 0) {
            EXPECT_EQ(c.after, title->estoneCount);
            EXPECT_EQ("x" + std::to_string(c.after), title->estoneLabel->getString());
        }
        EXPECT_EQ("24:00", title->giftTimeLabel->getString());
        engine::setArc4randomSource({});
        engine::Director::getInstance()->end();
        engine::AutoreleasePool::instance().clear();
    }
}

TEST_F(TitleSceneTest, AlertLeftClosedBeforeTheTitlePaysNothing) {
    CommonFunction::getInstance()->showAlertDialog("from the battle", "ok");
    env.side.closeTopAlert();
    open(true);
    step(2);
    // The flag was raised before this layer existed. The title has to take it down without paying,
    // since no gift was drawn; SetUp's zero is still the stock.
    EXPECT_FALSE(CommonFunction::getInstance()->getAlertCloseFlag());
    EXPECT_EQ(0, DataManager::getInstance()->loadData("KEY_TOTAL_ESTONE", -9, true));
}

// ---------------------------------------------------------------------------------------------
// Sharing

TEST_F(TitleSceneTest, ShareSavesThePictureOfTheWholeLayerAndOpensTheShareSheet) {
    open(true);
    env.side.clearCalls();
    title->shareBtnCallback(nullptr);
    EXPECT_EQ(1, effectsPlayed("sounds/SFX/button_press.mp3"));
    step(3);
    ASSERT_EQ(1u, env.side.callsTo("showGameShare").size());
    expectNodeShotShare(env.side.shareInfo(), "SHARE_DESC", title->getContentSize());
}

TEST_F(TitleSceneTest, TitleLeftBeforeThePictureIsSavedSharesNothing) {
    open(true);
    env.side.clearCalls();
    title->shareBtnCallback(nullptr);
    // The callback only requests the picture, which is finished in later frames. This check makes
    // sure the scene really ends while the request is still open.
    EXPECT_TRUE(title->isNodeshotPending());
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::instance().clear();
    step(3);
    EXPECT_TRUE(env.side.callsTo("showGameShare").empty());
    // The frames above would have finished the picture, so a request that outlived its layer would
    // show up as one of these calls.
    EXPECT_TRUE(env.side.callsTo("setGameShareInfo").empty());
}

}  // namespace
