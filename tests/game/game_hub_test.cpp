/*
 * Checks the game singleton against a simulated device: a HubEnvironment stands in for the Java
 * side, and getInstance() runs the set-up when it is first called. Whatever the set-up reads, such
 * as window size, language, tablet flag, package name or saved data, therefore has to be in place
 * before that call. Results are then read back from the recorded Java, audio and kit calls, the
 * captured log, the saved data and the public fields of the game. Events travel the other way,
 * from the kits or the Java side through the game to a RecordingListener, some of them by way of
 * the main thread queue.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Game.h"
#include "GameCenterListener.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "SocialShareListener.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/user_default.h"
#include "hub_env.h"
#include "platform/play_games.h"

namespace {

using engine::LanguageType;

// Keeps the order of the calls and drops their arguments, so the result can be given straight to
// inOrder().
std::vector<std::string> javaMethods(const platform::JavaSide& side) {
    std::vector<std::string> out;
    for (const auto& call : side.calls()) out.push_back(call.method);
    return out;
}

// True if the wanted names occur in this order, with other entries allowed in between. For {a, b,
// c}, {a, c} passes and {c, a} fails. An empty wanted list passes.
bool inOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted) {
    auto at = all.begin();
    for (const std::string& w : wanted) {
        at = std::find(at, all.end(), w);
        if (at == all.end()) return false;
        // Stepping past the match means a name that is wanted twice must also occur twice.
        ++at;
    }
    return true;
}

// Writes the events of both listener interfaces into one list, so a test can compare content and
// order with a single vector. The bool flags and the details of a retrieved score are left out of
// the text, so a wrong value there goes unnoticed by these tests.
class RecordingListener : public GameCenterListener, public SocialShareListener {
public:
    std::vector<std::string> events;
    void onGameCenterConnectionStatusChanged(int status) override {
        events.push_back("status " + std::to_string(status));
    }
    void onGameCenterScoreSubmitted(const std::string& board, int score, bool, bool,
                                    bool) override {
        events.push_back("submitted " + board + " " + std::to_string(score));
    }
    void onGameCenterScoreRetrieved(const std::string&, int, int, long) override {
        events.push_back("retrieved");
    }
    void onGameCenterIncrementalAchievementUnlocked(const std::string& name) override {
        events.push_back("incremental unlocked " + name);
    }
    void onGameCenterIncrementalAchievementStep(const std::string& name, int step) override {
        events.push_back("step " + name + " " + std::to_string(step));
    }
    void onGameCenterAchievementUnlocked(const std::string& name, bool) override {
        events.push_back("unlocked " + name);
    }
    void onSocialShareSuccess() override { events.push_back("shared"); }
};

// The environment is a member, so it exists before SetUp() sets the window and before the test
// body first asks for the game. Tests that need another language or window use plain TEST and
// build their own environment.
class GameHubTest : public testing::Test {
protected:
    HubEnvironment env;
    void SetUp() override { HubEnvironment::window(640, 960); }
};

TEST_F(GameHubTest, MetricsComeFromTheVisibleAreaAndTheFrame) {
    Game* game = Game::getInstance();
    EXPECT_EQ(engine::Vec2(640, 960), Game::SCREEN_BASE_SIZE);
    EXPECT_EQ(engine::Vec2(640, 960), Game::SCREEN_SIZE);
    EXPECT_EQ(engine::Vec2(320, 480), Game::SCREEN_CENTER);
    EXPECT_EQ(engine::Vec2(640, 960), Game::SCREEN_GL_SIZE);
    EXPECT_EQ(game, Game::getInstance());
}

// The game is fetched just for its set-up, which fills in the screen values. A frame of 768 by
// 1024 is 1.2 times the base width but only about 1.067 times the base height. The smaller factor
// counts, so the height stays 960 and the width becomes 768 * 960 / 1024 = 720. The GL size is the
// frame itself, unscaled.
TEST(GameHubMetrics, TabletFrame) {
    HubEnvironment env;
    HubEnvironment::window(768, 1024);
    Game::getInstance();
    EXPECT_EQ(engine::Vec2(720, 960), Game::SCREEN_SIZE);
    EXPECT_EQ(engine::Vec2(360, 480), Game::SCREEN_CENTER);
    EXPECT_EQ(engine::Vec2(768, 1024), Game::SCREEN_GL_SIZE);
}

TEST_F(GameHubTest, SetUpRunsOnceInItsOrder) {
    // The capture must start before the first getInstance(), or the message of the set-up would be
    // missed.
    engine::LogCapture log;
    Game* game = Game::getInstance();
    EXPECT_TRUE(game->initDone);
    EXPECT_EQ(1u, log.count("doedoneodne"));
    // Other Java calls may come between these; just their relative order is fixed.
    EXPECT_TRUE(
        inOrder(javaMethods(env.side), {"initGameShare", "setGameShareInfo", "initGameCenter",
                                        "getPackageName", "initAdfurikunVideo", "isTablet"}));
    const auto share = env.side.shareInfo();
    EXPECT_EQ("Title", share.title);
    EXPECT_EQ("Desc", share.text);
    EXPECT_EQ("share.png", share.picture);

    // With the record emptied, any call found below must come from the second init() or the second
    // getInstance(). The log count staying at 1 shows the same for the set-up message.
    env.side.clearCalls();
    game->init();
    Game::getInstance();
    EXPECT_TRUE(env.side.calls().empty());
    EXPECT_EQ(1u, log.count("doedoneodne"));
}

TEST_F(GameHubTest, SoundsArePreloadedInTheirOrder) {
    Game::getInstance();
    std::vector<std::string> music, effects;
    // One recorded list is split by operation. The order within music and within effects is kept,
    // but how the two kinds interleave is not checked.
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) {
        if (call.op == "preloadBackgroundMusic") music.push_back(call.path);
        if (call.op == "preloadEffect") effects.push_back(call.path);
    }
    EXPECT_EQ(std::vector<std::string>(
                  {"sounds/bgm.mp3", "sounds/034-manner.mp3", "sounds/080-t_battle.mp3",
                   "sounds/088-odorou.mp3", "sounds/BGM/battle_start.mp3",
                   "sounds/BGM/battle_loop.mp3", "sounds/BGM/continue_loop.mp3",
                   "sounds/BGM/main_menu_start.mp3", "sounds/BGM/main_menu_loop.mp3"}),
              music);
    // An assert, because front(), back() and index 18 below would read outside a shorter list.
    ASSERT_EQ(34u, effects.size());
    EXPECT_EQ("sounds/SFX/button_press.mp3", effects.front());
    EXPECT_EQ("sounds/SFX/gun_fire03.mp3", effects[18]);
    EXPECT_EQ("sounds/SFX/title.mp3", effects.back());
}

// The default environment reports English, which selects language index 1. A null banner means
// that none is registered under that name, so a phone must have no tablet banner, and no Adstir
// media may be prepared for this language.
TEST_F(GameHubTest, EnglishDeviceGetsTheUiFontAndAdMobBanners) {
    Game* game = Game::getInstance();
    EXPECT_EQ(1, game->languageIndex);
    EXPECT_EQ("fonts/AGENCYB.TTF", game->fontPath);
    EXPECT_EQ("en", game->getLanguage());
    AdsManager* ads = AdsManager::getInstance();
    EXPECT_NE(nullptr, ads->getBanner("Banner-Phone"));
    EXPECT_NE(nullptr, ads->getBanner("IABRect"));
    EXPECT_EQ(nullptr, ads->getBanner("Banner-Tablet"));
    EXPECT_TRUE(env.side.callsTo("prepareAdstirMedia").empty());
    EXPECT_EQ(engine::Color3B(209, 224, 227), game->textColor);
    EXPECT_EQ(engine::Color3B(26, 238, 68), game->greenColor);
    EXPECT_EQ(engine::Color3B(253, 196, 47), game->yellowColor);
    EXPECT_EQ(engine::Color3B(253, 47, 49), game->redColor);
    EXPECT_EQ(engine::Color3B(79, 154, 222), game->blueColor);
}

TEST(GameHubLanguage, TabletDeviceGetsTheTabletBanner) {
    HubEnvironment env;
    HubEnvironment::window(640, 960);
    // The window keeps its phone size, so the tablet banner can come only from the Java side's
    // answer, which the set-up asks for. It must be set before the first getInstance().
    env.side.setTablet(true);
    Game::getInstance();
    EXPECT_NE(nullptr, AdsManager::getInstance()->getBanner("Banner-Tablet"));
}

// Japanese selects index 0 and another set of ad services: the banner is registered as "1" and the
// phone banner of the English set must be absent.
TEST(GameHubLanguage, JapaneseDeviceGetsAdstirNendAndTheJapaneseFont) {
    HubEnvironment env(LanguageType::JAPANESE);
    HubEnvironment::window(640, 960);
    Game* game = Game::getInstance();
    EXPECT_EQ(0, game->languageIndex);
    EXPECT_EQ("fonts/logotypejp_mp_m.ttf", game->fontPath);
    EXPECT_EQ("ja", game->getLanguage());
    const auto prepare = env.side.callsTo("prepareAdstirMedia");
    ASSERT_EQ(1u, prepare.size());
    EXPECT_EQ("[1,2]", prepare[0].args[1].describe());
    const auto banner = env.side.callsTo("initAdstirBanner");
    ASSERT_EQ(1u, banner.size());
    std::string args;
    // The first argument is skipped and the others are joined into one string for a single
    // comparison. Each is followed by a space, which is why the expected text ends with one.
    for (size_t i = 1; i < banner[0].args.size(); ++i) args += banner[0].args[i].describe() + " ";
    EXPECT_EQ("1 320 50 320 50 640 960 640 960 \"bottom\" ", args);
    EXPECT_EQ(1u, env.side.callsTo("initNendInterstitial").size());
    EXPECT_NE(nullptr, AdsManager::getInstance()->getBanner("1"));
    EXPECT_EQ(nullptr, AdsManager::getInstance()->getBanner("Banner-Phone"));
}

// The language code and the table index are separate: the code is "cn", yet the index is 1, the
// same as for English. Code that must tell the two languages apart can't rely on languageIndex.
TEST(GameHubLanguage, ChineseDeviceUsesTheEnglishTables) {
    HubEnvironment env(LanguageType::CHINESE);
    HubEnvironment::window(640, 960);
    Game* game = Game::getInstance();
    EXPECT_EQ("cn", game->getLanguage());
    EXPECT_EQ(1, game->languageIndex);
}

TEST_F(GameHubTest, WebViewStripsOnAShortScreen) {
    Game::getInstance();
    const AdsManager::WebViewAd* home = AdsManager::getInstance()->getWebViewAd(0);
    const AdsManager::WebViewAd* result = AdsManager::getInstance()->getWebViewAd(1);
    // Both pointers are dereferenced below, so a missing ad has to end the test here.
    ASSERT_TRUE(home && result);
    // On a 960 high screen the strip sits 55 below the height, at y = 905. The tall screen test
    // expects a distance of 80 instead.
    EXPECT_EQ(engine::Vec2(360, 960 - 55), home->position);
    EXPECT_EQ(engine::Size(180, 90), home->size);
    // A search rather than a comparison, so the host in front of the path is left open. The
    // language code is part of the query.
    EXPECT_NE(std::string::npos, home->address.find("/ad/ios/torvanelle/android_home.php?l=en"));
    // The view is created during set-up but stays hidden, so it exists before the ad is first
    // shown. Its tag is the index used to look the ad up.
    EXPECT_FALSE(home->shown);
    ASSERT_TRUE(home->view);
    EXPECT_FALSE(home->view->isVisible());
    EXPECT_EQ(0, home->view->getTag());
    EXPECT_EQ(home->position, home->view->getPosition());
    // With the anchor in the middle, the position is the centre of the view: a width of 180 at x =
    // 360 covers 270 to 450.
    EXPECT_EQ(engine::Vec2(0.5f, 0.5f), home->view->getAnchorPoint());
    EXPECT_EQ(home->address, home->view->getURL());
    EXPECT_EQ(engine::Vec2(350, 200), result->position);
    EXPECT_EQ(engine::Size(90, 90), result->size);
    EXPECT_NE(std::string::npos,
              result->address.find("/ad/ios/torvanelle/android_result.php?l=en"));
}

// The height decides the distance from the top: 1136 - 80 = 1056. The Japanese environment also
// shows that the language in the address follows the device.
TEST(GameHubScreens, WebViewStripOnATallScreen) {
    HubEnvironment env(LanguageType::JAPANESE);
    HubEnvironment::window(640, 1136);
    Game::getInstance();
    const AdsManager::WebViewAd* home = AdsManager::getInstance()->getWebViewAd(0);
    ASSERT_TRUE(home);
    EXPECT_EQ(engine::Vec2(360, 1136 - 80), home->position);
    EXPECT_NE(std::string::npos, home->address.find("android_home.php?l=ja"));
}

// With nothing saved, a gift is waiting at once and its time is 0. The launch itself must not
// store a time, as that would look like a gift already taken.
TEST_F(GameHubTest, FirstLaunchLeavesTheGiftWaiting) {
    Game* game = Game::getInstance();
    EXPECT_EQ(1, game->giftWaiting);
    EXPECT_EQ(0, game->giftTime);
    EXPECT_FALSE(engine::UserDefault::getInstance()->rawValue("KEY_SAVE_TIME").has_value());
}

// sinceTaken is the number of seconds between taking the gift and the launch, and a negative value
// puts the saved time in the future. waiting is the flag expected after the launch.
struct GiftCase {
    long long sinceTaken;
    int waiting;
};

// GoogleTest finds this through the parameter's type when it prints a case, so it has to stay in
// the same namespace as GiftCase.
void PrintTo(const GiftCase& c, std::ostream* os) { *os << c.sinceTaken << " s after"; }

class GiftDueTest : public testing::TestWithParam<GiftCase> {};

TEST_P(GiftDueTest, GiftTakenADayAgoIsDueAtTheNextLaunch) {
    HubEnvironment env;
    HubEnvironment::window(640, 960);
    // The flag is saved as 0, so a 1 after the launch can come only from the elapsed time. Both
    // values must be saved before getInstance() loads them.
    const long long taken = HubEnvironment::kNow - GetParam().sinceTaken;
    DataManager::getInstance()->saveData("KEY_GIFT_FLAG", 0, true);
    DataManager::getInstance()->saveData("KEY_SAVE_TIME", std::to_string(taken), true);
    Game* game = Game::getInstance();
    EXPECT_EQ(GetParam().waiting, game->giftWaiting);
    EXPECT_EQ(taken, game->giftTime);
    // The launch also writes the new flag back. The default of -5 matches no case, so a missing
    // entry can't pass for a real 0 or 1.
    EXPECT_EQ(GetParam().waiting, DataManager::getInstance()->loadData("KEY_GIFT_FLAG", -5, true));
}

// A day is 86400 seconds: one second less is too early, exactly a day is due. A saved time in the
// future, as after setting the device clock back, gives no gift, and ten days still give a flag of
// 1, not a count.
INSTANTIATE_TEST_SUITE_P(Boundaries, GiftDueTest,
                         testing::Values(GiftCase{86399, 0}, GiftCase{86400, 1}, GiftCase{3600, 0},
                                         GiftCase{-3600, 0}, GiftCase{10 * 86400, 1}));

// A time that can't be parsed must not lock the player out of the gift, so it wins over the saved
// flag of 0.
TEST_F(GameHubTest, UnreadableSaveTimeMakesTheGiftDue) {
    DataManager::getInstance()->saveData("KEY_GIFT_FLAG", 0, true);
    DataManager::getInstance()->saveData("KEY_SAVE_TIME", "garbage", true);
    EXPECT_EQ(1, Game::getInstance()->giftWaiting);
}

// Damaged entries act like missing ones: the tutorial starts at 0 and the gift is waiting, as on a
// first launch. The raw seed bypasses DataManager to plant text that it would not write for a
// number.
TEST_F(GameHubTest, DamagedFlagsFallBackSafely) {
    engine::UserDefault::getInstance()->seedRawValue("KEY_TUTORIAL_STATUS",
                                                     engine::UserDefault::Type::String, "%%");
    DataManager::getInstance()->saveEncryptData("KEY_GIFT_FLAG", "junk");
    Game* game = Game::getInstance();
    EXPECT_EQ(0, game->tutorialStatus);
    EXPECT_EQ(1, game->giftWaiting);
}

TEST_F(GameHubTest, TutorialStatusIsLoaded) {
    DataManager::getInstance()->saveData("KEY_TUTORIAL_STATUS", 101, true);
    EXPECT_EQ(101, Game::getInstance()->tutorialStatus);
}

TEST_F(GameHubTest, TakingTheGiftSavesFlagAndTime) {
    Game* game = Game::getInstance();
    // Moving the clock after set-up tells the moment of taking from the moment of launch: the
    // saved time must be kNow + 77, not kNow.
    env.side.setCurrentTime(HubEnvironment::kNow + 77);
    game->getGift();
    EXPECT_EQ(0, game->giftWaiting);
    EXPECT_EQ(HubEnvironment::kNow + 77, game->giftTime);
    // The default is the opposite of the expected value here and after setHasGift(), so a flag
    // that was never saved fails the check.
    EXPECT_EQ(0, DataManager::getInstance()->loadData("KEY_GIFT_FLAG", 1, true));
    EXPECT_EQ(std::to_string(HubEnvironment::kNow + 77),
              DataManager::getInstance()->loadData("KEY_SAVE_TIME", "0", true));
    game->setHasGift();
    EXPECT_EQ(1, game->giftWaiting);
    EXPECT_EQ(1, DataManager::getInstance()->loadData("KEY_GIFT_FLAG", 0, true));
}

// Debug and cheat are independent, and mode 2 turns on both. A number without a name is still
// stored and returned by getMode(), but none of the three checks answers true for it.
TEST_F(GameHubTest, Modes) {
    Game* game = Game::getInstance();
    EXPECT_FALSE(game->isDebugMode()) << "initial mode 5";
    engine::LogCapture log;
    struct Case {
        int mode;
        const char* name;
        bool debug, cheat, hint;
    } cases[] = {{0, "Cheat", false, true, false},        {1, "Debug", true, false, false},
                 {2, "Debug & Cheat", true, true, false}, {3, "Hint", false, false, true},
                 {4, "Release", false, false, false},     {7, "Unknown", false, false, false}};
    for (const Case& c : cases) {
        game->setMode(c.mode);
        EXPECT_EQ(c.mode, game->getMode());
        // The capture is not emptied between cases, so earlier messages still count. "Debug" has
        // to come before "Debug & Cheat", whose message contains the shorter one and would hide a
        // missing log line.
        EXPECT_TRUE(log.contains(std::string("Game mode set to ") + c.name)) << c.name;
        EXPECT_EQ(c.debug, game->isDebugMode()) << c.name;
        EXPECT_EQ(c.cheat, game->isCheatMode()) << c.name;
        EXPECT_EQ(c.hint, game->isHintMode()) << c.name;
    }
}

// The game forwards to one registered listener. Status 1000 comes before registration and 1001
// after removal, so neither may appear in the list, and sending them without a listener must not
// crash.
TEST_F(GameHubTest, PlayGamesEventsReachTheRegisteredListenerOnly) {
    Game* game = Game::getInstance();
    game->onConnectionStatusChanged(1000);  // nobody registered: dropped
    RecordingListener listener;
    game->setGameCenterListener(&listener);
    game->onConnectionStatusChanged(1002);
    game->onScoreSubmitted("board", 99, true, false, true);
    game->onIncrementalAchievementUnlocked("a");
    game->onIncrementalAchievementStep("b", 3);
    game->onAchievementUnlocked("c", true);
    game->setGameCenterListener(nullptr);
    game->onConnectionStatusChanged(1001);
    EXPECT_EQ(std::vector<std::string>({"status 1002", "submitted board 99",
                                        "incremental unlocked a", "step b 3", "unlocked c"}),
              listener.events);
}

TEST_F(GameHubTest, ShareSuccessReachesTheListenerOnTheMainThread) {
    Game* game = Game::getInstance();
    RecordingListener listener;
    game->setSocialShareListener(&listener);
    EXPECT_NE(nullptr, CommonFunction::getInstance()->getShareCallback());
    // The event is raised on a worker thread and must wait in the queue. The list stays empty
    // until the main thread drains it, so listener code never runs on the worker.
    ASSERT_TRUE(env.side.raiseNative("onShareSuccess", platform::JavaSide::Thread::Worker));
    EXPECT_TRUE(listener.events.empty());
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(std::vector<std::string>({"shared"}), listener.events);

    // Removing the listener also takes the share callback away. A later event, this time raised on
    // the main thread, leaves the list at one entry.
    game->setSocialShareListener(nullptr);
    EXPECT_EQ(nullptr, CommonFunction::getInstance()->getShareCallback());
    env.side.raiseNative("onShareSuccess", platform::JavaSide::Thread::Main);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(1u, listener.events.size());
}

// Numbers passed to the methods start at 1, while the vectors start at 0: enemy 10 lands in
// element 9. Numbers outside the range, here boss 4 and hero 0, are ignored when setting and read
// as false, so callers need no check of their own.
TEST_F(GameHubTest, ArmatureFlagsAreBoundsChecked) {
    Game* game = Game::getInstance();
    ASSERT_EQ(3u, game->armatureLoaded.size());
    EXPECT_EQ(10u, game->armatureLoaded[0].size());
    EXPECT_EQ(3u, game->armatureLoaded[1].size());
    EXPECT_EQ(1u, game->armatureLoaded[2].size());
    game->setArmatureLoaded(Game::ARMATURE_ENEMY, 10, true);
    EXPECT_TRUE(game->isArmatureLoaded(Game::ARMATURE_ENEMY, 10));
    EXPECT_TRUE(game->armatureLoaded[0][9]);
    game->setArmatureLoaded(Game::ARMATURE_BOSS, 4, true);
    game->setArmatureLoaded(Game::ARMATURE_HERO, 0, true);
    EXPECT_FALSE(game->isArmatureLoaded(Game::ARMATURE_BOSS, 4));
    EXPECT_FALSE(game->isArmatureLoaded(Game::ARMATURE_HERO, 0));
}

// The simulator records the calls of different services in one list. This picks one service and
// writes each call as "operation(args)", or "operation()" without arguments; the order between
// services is lost.
std::vector<std::string> kitCalls(const std::string& service) {
    std::vector<std::string> out;
    for (const auto& call : platform::KitSimulator::instance().calls()) {
        if (call.service == service) out.push_back(call.operation + "(" + call.args + ")");
    }
    return out;
}

TEST_F(GameHubTest, SetUpInitialisesThePluginsAndSignsIn) {
    Game::getInstance();
    const auto games = kitCalls("PlayGames");
    EXPECT_TRUE(inOrder(games, {"init()", "setListener(listener)", "signIn()"}));
    EXPECT_TRUE(inOrder(kitCalls("StoreReview"), {"init()", "setListener(listener)"}));
    EXPECT_TRUE(inOrder(kitCalls("SocialLogin"), {"init()"}));
    const auto social = kitCalls("SocialLogin");
    // Social login is initialised without a listener, so finding nothing is the expected result.
    EXPECT_EQ(social.end(), std::find(social.begin(), social.end(), "setListener(listener)"));
    EXPECT_TRUE(inOrder(kitCalls("Chartboost"),
                        {"init()", "setListener(listener)", "cache(Rewarded-Video)"}));
}

TEST_F(GameHubTest, SignedOutLeaderboardCallsOnlyStartTheSignIn) {
    engine::LogCapture log;
    Game* game = Game::getInstance();
    // Set-up has already started a sign-in, so the signed-out state is forced afterwards and the
    // calls made so far are dropped. The exact comparison below would otherwise include them.
    platform::PlayGames::setSignedIn(false);
    platform::KitSimulator::instance().clearCalls();
    game->submitScore("board", 1234);
    EXPECT_TRUE(log.contains("submit score:1234"));
    game->showLeaderboard("board", true);
    game->retrieveScore("board", 2, 2);
    game->retrieveCentreScore("board", 2, 2);
    game->showAchievements();
    // A score is handed on even when signed out. The other four requests are each replaced by one
    // sign-in and are not carried out.
    EXPECT_EQ(std::vector<std::string>(
                  {"submitScore(board, 1234)", "signIn()", "signIn()", "signIn()", "signIn()"}),
              kitCalls("PlayGames"));
}

TEST_F(GameHubTest, SignedInLeaderboardCalls) {
    Game* game = Game::getInstance();
    platform::PlayGames::setSignedIn(true);
    platform::KitSimulator::instance().clearCalls();
    // The flag asks for the list of boards: with true the name is dropped and the kit gets an
    // empty one, with false the named board is opened.
    game->showLeaderboard("board", true);
    game->showLeaderboard("board", false);
    game->showAchievements();
    const auto calls = kitCalls("PlayGames");
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "showLeaderboard()"))
        << "all leaderboards: an empty name";
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "showLeaderboard(board)"));
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "showAchievements()"));
}

TEST_F(GameHubTest, KitStatusArrivesLaterOnTheMainThread) {
    Game* game = Game::getInstance();
    RecordingListener listener;
    game->setGameCenterListener(&listener);
    // The kit reports nothing during the call itself; the status arrives while the engine steps
    // run.
    platform::PlayGames::simulateConnectionStatus(1000, 2);
    EXPECT_TRUE(listener.events.empty());
    for (int i = 0; i < 3; ++i) engine::test::step();
    EXPECT_EQ(std::vector<std::string>({"status 1000"}), listener.events);
    // The game keeps a pointer to this local listener, so it is removed before the listener goes
    // out of scope.
    game->setGameCenterListener(nullptr);
}

}  // namespace

namespace {

TEST_F(GameHubTest, ReviewOpensTheStorePageOfThisApp) {
    // Set-up reads the package name, so it must be set before the first getInstance().
    env.side.setPackageName("com.quendrake.torvanelle");
    Game* game = Game::getInstance();
    // Emptied first, so the single address counted below is the one opened by review().
    engine::clearOpenedURLs();
    game->review();
    ASSERT_EQ(1u, engine::openedURLs().size());
    EXPECT_EQ("https://play.google.com/store/apps/details?id=com.quendrake.torvanelle",
              engine::openedURLs()[0]);
}

}  // namespace
