/*
 * Drives the shell from launch to the title screen, through background and foreground, and on into
 * the tutorial or the battle. A test makes a ShellBoot, usually calls boot(), and moves the app on
 * with frames(n). It then reads the result from the captured log, the director, the running
 * scene's name and the platform calls recorded in boot.side. Game and the engine objects are
 * reached through process-wide getInstance() calls, so a test that needs a certain starting state
 * sets it up before boot().
 */
#include <gtest/gtest.h>

#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/DataManager.h"
#include "platform/play_games.h"
#include "shell_boot.h"

namespace {

// Compares whole messages and adds 1 to n for each equal one, so a line logged too often shows up,
// which the yes-or-no contains() can't tell.
size_t countExact(const engine::LogCapture& log, const std::string& message) {
    size_t n = 0;
    for (const auto& r : log.records()) n += r.message == message;
    return n;
}

TEST(ShellLaunch, BootsThroughTheSplashToTheTitle) {
    ShellBoot boot;
    boot.boot();
    ASSERT_TRUE(boot.launched);
    EXPECT_EQ(boot.app, engine::Application::getInstance());

    // The initialiser's line comes first, at debug level under "main".
    ASSERT_FALSE(boot.log.records().empty());
    // front() needs at least one record, so the assertion above ends the test on an empty log.
    const engine::LogRecord& first = boot.log.records().front();
    EXPECT_EQ("main", first.tag);
    EXPECT_EQ(engine::LogLevel::Debug, first.level);
    EXPECT_EQ("torvanelle_app_init", first.message);

    EXPECT_EQ(3u, countExact(boot.log, "Run!!!!!!"));
    EXPECT_TRUE(boot.log.contains("phone mode, ResolutionPolicy::FIXED_WIDTH"));
    EXPECT_TRUE(boot.log.contains("Game mode set to Release"));
    EXPECT_EQ(1u, countExact(boot.log, "doedoneodne"));

    const engine::GLContextAttrs attrs = engine::GLView::getGLContextAttrs();
    EXPECT_EQ(8, attrs.redBits);
    EXPECT_EQ(8, attrs.alphaBits);
    EXPECT_EQ(24, attrs.depthBits);
    EXPECT_EQ(8, attrs.stencilBits);

    engine::Director* director = engine::Director::getInstance();
    // A fatal check, because the next lines call through this pointer.
    ASSERT_NE(nullptr, director->getOpenGLView());
    EXPECT_EQ("Torvanelle", director->getOpenGLView()->getTitle());
    EXPECT_EQ(engine::Size(640, 960), director->getOpenGLView()->getFrameSize());
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(1.0 / 60, director->getAnimationInterval());
    EXPECT_EQ(4, Game::getInstance()->getMode());
    const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
    ASSERT_FALSE(paths.empty());
    // Looks only at the last search path, and any position of "artworks" within it will do.
    EXPECT_NE(std::string::npos, paths.back().find("artworks"));

    EXPECT_EQ("SplashScene", boot.runningSceneName());
    engine::Node* splash = engine::test::findNodeByName("splash");
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(Game::SCREEN_CENTER, splash->getPosition());

    boot.frames(170);  // under 3 s: still the splash
    EXPECT_EQ("SplashScene", boot.runningSceneName());
    boot.frames(230);  // ~400 frames in all
    EXPECT_EQ("TitleScene", boot.runningSceneName());
    EXPECT_NE(nullptr, EffectManager::getInstance());
    const auto scenes = engine::test::sceneLog();
    // The running scene's name alone doesn't show that its entry was completed, so the scene log
    // is searched as well; find() returns end() when the entry is absent.
    EXPECT_NE(scenes.end(), std::find(scenes.begin(), scenes.end(), "entry-finished:TitleScene"));
}

TEST(ShellLaunch, SplashFadesAfterThreeSeconds) {
    ShellBoot boot;
    boot.boot();
    // At 60 frames a second this is 2.98 s, one frame short of the three seconds.
    boot.frames(179);
    EXPECT_FALSE(engine::Director::getInstance()->isFading());
    boot.frames(3);
    // 182 frames make 3.03 s. A finished change to the title also passes, so the check doesn't
    // depend on how long the fade lasts.
    EXPECT_TRUE(engine::Director::getInstance()->isFading() ||
                boot.runningSceneName() == "TitleScene");
}

// One launch: the frame size given to the shell, then the log text and the resolution policy
// expected from it.
struct FrameCase {
    float width, height;
    const char* expectedLog;
    engine::ResolutionPolicy policy;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in FrameCase's namespace.
// A failing case then reads "768x1024" instead of a dump of its bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class ShellLaunchFrame : public testing::TestWithParam<FrameCase> {};

// The frame is preset before boot() because the policy is already chosen and logged when boot()
// returns; no frame is stepped here.
TEST_P(ShellLaunchFrame, PolicyFollowsTheFramesShape) {
    ShellBoot boot;
    boot.presetFrame(GetParam().width, GetParam().height);
    boot.boot();
    EXPECT_TRUE(boot.log.contains(GetParam().expectedLog));
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    EXPECT_EQ(GetParam().policy, view->getResolutionPolicy());
    EXPECT_EQ(engine::Size(GetParam().width, GetParam().height), view->getFrameSize());
    EXPECT_EQ(engine::Vec2(GetParam().width, GetParam().height), Game::SCREEN_GL_SIZE);
}

// Width over height is 0.75 for the first case, 0.67 for the second and 0.56 for the third, so the
// switch from fixed height to fixed width lies between the first two.
INSTANTIATE_TEST_SUITE_P(
    Frames, ShellLaunchFrame,
    testing::Values(FrameCase{768, 1024, "tablet mode, ResolutionPolicy::FIXED_HEIGHT",
                              engine::ResolutionPolicy::FIXED_HEIGHT},
                    FrameCase{640, 960, "phone mode, ResolutionPolicy::FIXED_WIDTH",
                              engine::ResolutionPolicy::FIXED_WIDTH},
                    FrameCase{1080, 1920, "phone mode, ResolutionPolicy::FIXED_WIDTH",
                              engine::ResolutionPolicy::FIXED_WIDTH}));

// Takes the gift, moves the clock on by 3600 s and sends the app to the background, which must
// leave one reminder for the rest of the day.
TEST(ShellLifecycle, DayOneReminderAnHourAfterTheGift) {
    ShellBoot boot;
    boot.boot();
    boot.frames(10);
    Game::getInstance()->getGift();
    boot.side.setCurrentTime(ShellBoot::kNow + 3600);
    // Drops the calls made while booting and taking the gift, so the list below holds only what
    // going to the background causes.
    boot.side.clearCalls();

    boot.app->applicationDidEnterBackground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimationStopped());
    std::vector<std::string> methods;
    for (const auto& call : boot.side.calls()) methods.push_back(call.method);
    // find() gives the first call of each name. Both iterators point into the same vector, so the
    // one that compares less was called earlier.
    const auto cancel = std::find(methods.begin(), methods.end(), "cancelAllNotifications");
    const auto schedule = std::find(methods.begin(), methods.end(), "scheduleNotification");
    ASSERT_NE(methods.end(), cancel);
    ASSERT_NE(methods.end(), schedule);
    // The cancel has to come first, or it would wipe out the reminder just scheduled.
    EXPECT_LT(cancel, schedule);

    const auto notifications = boot.side.notifications();
    ASSERT_EQ(1u, notifications.size());
    EXPECT_EQ("DAY_1", notifications[0].tag);
    // A day has 1440 minutes and 60 have passed since the gift: 1440 - 60 = 1380.
    EXPECT_EQ(1380, notifications[0].delayMinutes);
    EXPECT_EQ(0, notifications[0].second);
    EXPECT_FALSE(notifications[0].third);
    EXPECT_EQ(0, notifications[0].fourth);
    EXPECT_EQ("Your daily gift is ready!", notifications[0].text);

    // Away: no frame runs.
    const unsigned frames = engine::Director::getInstance()->getTotalFrames();
    boot.frames(5);
    // The five frames asked for while away must leave the total as it was.
    EXPECT_EQ(frames, engine::Director::getInstance()->getTotalFrames());

    boot.app->applicationWillEnterForeground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimationStopped());
    boot.frames(1);
    // Exactly one more, so the frames missed while away are not made up on return.
    EXPECT_EQ(frames + 1, engine::Director::getInstance()->getTotalFrames());

    // Each background replaces the pending reminder.
    boot.app->applicationDidEnterBackground();
    EXPECT_EQ(1u, boot.side.notifications().size());
}

// The gift is never taken here, so going to the background still cancels old reminders but
// schedules no new one.
TEST(ShellLifecycle, NoReminderWhileTheGiftWaits) {
    ShellBoot boot;
    boot.boot();
    boot.side.clearCalls();
    boot.app->applicationDidEnterBackground();
    EXPECT_EQ(1u, boot.side.callsTo("cancelAllNotifications").size());
    EXPECT_TRUE(boot.side.callsTo("scheduleNotification").empty());
}

TEST(ShellLifecycle, BackgroundPausesAndForegroundResumesTheAudio) {
    ShellBoot boot;
    boot.boot();
    AudioManager::getInstance()->playBgm("sounds/BGM/main_menu_start.mp3");
    // Playing the music is recorded too, so the record is emptied after it and before the two
    // lifecycle calls.
    engine::AudioEngine::getInstance()->clearCalls();
    boot.app->applicationDidEnterBackground();
    boot.app->applicationWillEnterForeground();
    std::vector<std::string> ops;
    for (const auto& call : engine::AudioEngine::getInstance()->calls()) ops.push_back(call.op);
    // Comparing whole lists fixes the order as well, and fails on any extra audio call.
    EXPECT_EQ(std::vector<std::string>({"pauseBackgroundMusic", "pauseAllEffects",
                                        "resumeBackgroundMusic", "resumeAllEffects"}),
              ops);
}

// The parameter is the value put into Game's battleRunning flag before the app leaves and returns.
class ShellForeground : public testing::TestWithParam<int> {};

TEST_P(ShellForeground, OutsideABattleOpensNothing) {
    ShellBoot boot;
    boot.boot();
    boot.frames(400);
    // A flag left set without a live battle must not reach a battle scene.
    Game::getInstance()->battleRunning = GetParam();
    boot.app->applicationDidEnterBackground();
    boot.app->applicationWillEnterForeground();
    // Gives a scene change requested on return the frames to take place, so a wrong one would be
    // seen.
    boot.frames(2);
    EXPECT_EQ("TitleScene", boot.runningSceneName());
}

INSTANTIATE_TEST_SUITE_P(BattleFlag, ShellForeground, testing::Values(0, 1));

// Calls are cleared once the title is up, so the single refreshRank counted below comes from the
// reported sign-in and not from the launch.
TEST(ShellTitle, SignInReportedToTheTitleRefreshesTheRankAndShowsTheAlert) {
    ShellBoot boot;
    boot.boot();
    boot.frames(400);
    ASSERT_EQ("TitleScene", boot.runningSceneName());
    boot.side.clearCalls();
    platform::PlayGames::simulateConnectionStatus(1000, 2);
    boot.frames(4);
    EXPECT_TRUE(boot.log.contains("gamecenter signned in"));
    // Sizes are asserted fatally before element 0 is read, here and for the alert below.
    ASSERT_EQ(1u, boot.side.callsTo("refreshRank").size());
    EXPECT_EQ("refreshRank(\"CgkIqL7x9PkbEAIQAQ\", 0)",
              boot.side.callsTo("refreshRank")[0].describe());
    ASSERT_EQ(1u, boot.side.openAlerts().size());
    EXPECT_EQ("Close", boot.side.openAlerts()[0].texts[1]);
}

// Calls the initialiser directly, without boot(). The second call must hand back the first call's
// object, which is also the one the engine knows.
TEST(ShellLaunch, InitialiserCreatesOneApplication) {
    ShellBoot boot;
    AppDelegate* first = torvanelle_app_init(nullptr);
    EXPECT_EQ(first, torvanelle_app_init(nullptr));
    EXPECT_EQ(first, engine::Application::getInstance());
}

}  // namespace

namespace {

TEST(ShellTitle, TapStartsTheTutorialOnAFirstRun) {
    Game::destroyInstance();  // a first launch, whatever an earlier test of this process left
    ShellBoot boot;
    boot.boot();
    boot.frames(150);  // still on the splash: nothing to tap yet
    engine::test::tap(320, 480);
    EXPECT_EQ(nullptr, engine::test::findNodeByName("TutorialLayer"));
    // 150 and 250 make 400 frames, the same count after which the other tests expect the title.
    boot.frames(250);
    ASSERT_EQ("TitleScene", boot.runningSceneName());
    // The first visit's opening takes 5.5 s; taps before its end start nothing.
    engine::test::tap(100, 420);
    EXPECT_EQ(nullptr, engine::test::findNodeByName("GameScene"));
    // 640 frames have now run. The opening takes 5.5 s, or 330 frames, so it is over if the title
    // appeared by frame 310.
    boot.frames(240);
    engine::test::tap(100, 420);
    // The scene change shows only after a further frame.
    boot.frames(1);
    EXPECT_EQ("TutorialScene", boot.runningSceneName());
    EXPECT_EQ(nullptr, engine::test::findNodeByName("GameScene"));
    EXPECT_EQ(0, Game::getInstance()->tutorialStatus);
    // The default is also 0, so this passes whether nothing or a 0 was stored: starting the
    // tutorial must not mark it as done.
    EXPECT_EQ(0, DataManager::getInstance()->loadData("KEY_TUTORIAL_STATUS", 0, true));
}

TEST(ShellTitle, TapStartsTheBattleOnceTheTutorialIsDone) {
    Game::destroyInstance();
    ShellBoot boot;
    // Saved after ShellBoot is made and before boot(), so the hub built during the launch finds
    // 101 and the tap leads to the battle instead of the tutorial.
    DataManager::getInstance()->saveData("KEY_TUTORIAL_STATUS", 101, true);
    boot.boot();
    boot.frames(400);
    ASSERT_EQ("TitleScene", boot.runningSceneName());
    boot.startFromTitle();
    EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene"));
    EXPECT_EQ(101, Game::getInstance()->tutorialStatus);
}

}  // namespace
