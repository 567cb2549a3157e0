/*
 * Drives the simulated platform services through their static calls and checks two things: which
 * events reach the listeners, and which calls the simulator records. The fixtures point the
 * services at recorders that turn callbacks into text lines, so an expected event order can be
 * compared as one list. Events are delivered only while frames are stepped, so a test makes its
 * calls, steps frames and then reads the recorder. In scripted mode a test schedules each event
 * itself; in desktop mode the simulator answers calls on its own after configured frame counts.
 */
#include <gtest/gtest.h>

#include "engine/main_thread_queue.h"
#include "platform/admob.h"
#include "platform/chartboost.h"
#include "platform/kit_simulator.h"
#include "platform/play_games.h"
#include "platform/social_login.h"
#include "platform/store_review.h"

namespace {

using platform::KitSimulator;

// Each turn runs the Tasks hooks before draining the queue, so work that a hook posts to the main
// thread can still run in the same frame. The step of 1/64 s is exact in binary floating point, so
// adding it up brings no rounding drift.
void stepFrames(int n) {
    for (int i = 0; i < n; ++i) {
        engine::runFrameHooks(engine::FramePhase::Tasks, 1.0f / 64);
        engine::MainThreadQueue::instance().drain();
    }
}

// Keeps the callbacks as text in arrival order. The bool arguments are dropped, so expected
// strings carry only names, scores, steps and status numbers.
struct GamesRecorder : platform::PlayGamesListener {
    std::vector<std::string> events;
    void onConnectionStatusChanged(int status) override {
        events.push_back("status " + std::to_string(status));
    }
    void onScoreSubmitted(const std::string& lb, int score, bool, bool, bool) override {
        events.push_back("score " + lb + " " + std::to_string(score));
    }
    void onIncrementalAchievementUnlocked(const std::string& name) override {
        events.push_back("incUnlocked " + name);
    }
    void onIncrementalAchievementStep(const std::string& name, int step) override {
        events.push_back("step " + name + " " + std::to_string(step));
    }
    void onAchievementUnlocked(const std::string& name, bool) override {
        events.push_back("unlocked " + name);
    }
};

// One object listens to both ad services, so their events share a single list and a test can check
// the order across them.
struct AdsRecorder : platform::AdMobListener, platform::ChartboostListener {
    std::vector<std::string> events;
    bool allowDisplay = true;
    void adViewDidReceiveAd(const std::string& n) override { events.push_back("received " + n); }
    void adViewDidFailToReceiveAdWithError(const std::string& n, const std::string& e) override {
        events.push_back("failed " + n + " " + e);
    }
    // The screen callbacks leave no entry, so expected lists hold only load results for banners.
    void adViewWillPresentScreen(const std::string&) override {}
    void adViewDidDismissScreen(const std::string&) override {}
    void adViewWillDismissScreen(const std::string&) override {}
    void adViewWillLeaveApplication(const std::string&) override {}
    void onChartboostCached(const std::string& l) override { events.push_back("cached " + l); }
    bool onChartboostShouldDisplay(const std::string&) override { return allowDisplay; }
    void onChartboostDisplay(const std::string& l) override { events.push_back("display " + l); }
    void onChartboostDismiss(const std::string& l) override { events.push_back("dismiss " + l); }
    void onChartboostClose(const std::string& l) override { events.push_back("close " + l); }
    void onChartboostClick(const std::string&) override {}
    void onChartboostReward(const std::string& l, int r) override {
        events.push_back("reward " + l + " " + std::to_string(r));
    }
    // The error code is dropped; a failed load reads "loadFailed Static-Interstitial" whatever the
    // code was.
    void onChartboostFailedToLoad(const std::string& l, int) override {
        events.push_back("loadFailed " + l);
    }
    void onChartboostFailToRecordClick(const std::string&, int) override {}
    void onChartboostConfirmation() override {}
    void onChartboostCompleteStore() override {}
};

// The simulator is a singleton and the listeners are static, so state outlives a single test.
// SetUp therefore chooses the mode and listeners afresh each time.
class ScriptedKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitSimulator::instance().setMode(KitSimulator::Mode::Scripted);
        platform::PlayGames::setListener(&games);
        platform::AdMob::setListener(&ads);
        platform::Chartboost::setListener(&ads);
        // Cleared last, so the call log starts with the test body's own calls; one test compares
        // the entire log.
        KitSimulator::instance().clearCalls();
    }
    void TearDown() override {
        // The recorders are members and die with the fixture, so the services must let go of them
        // here, while they still exist.
        platform::PlayGames::setListener(nullptr);
        platform::AdMob::setListener(nullptr);
        platform::Chartboost::setListener(nullptr);
    }
    GamesRecorder games;
    AdsRecorder ads;
};

TEST_F(ScriptedKitTest, ScriptedStatusArrivesAfterItsFramesNeverInsideTheCall) {
    platform::PlayGames::signIn();
    platform::PlayGames::simulateConnectionStatus(platform::PlayGames::kSignedIn, 3);
    EXPECT_TRUE(games.events.empty());
    // The signed-in state changes with the delivered status, not with the signIn call or the
    // scheduling of the event.
    EXPECT_FALSE(platform::PlayGames::isSignedIn());
    stepFrames(2);
    EXPECT_TRUE(games.events.empty());
    // The delay is 3 frames: after 2 nothing may have arrived, and 2 + 2 = 4 passes the due frame.
    // Exactly one status shows that signIn itself raised none in scripted mode.
    stepFrames(2);
    EXPECT_EQ(games.events, std::vector<std::string>{"status 1000"});
    EXPECT_TRUE(platform::PlayGames::isSignedIn());
    ASSERT_EQ(KitSimulator::instance().callsTo("PlayGames", "signIn").size(), 1u);
}

TEST_F(ScriptedKitTest, EventsReachTheListenerSetWhenTheyRunOrAreDropped) {
    platform::PlayGames::simulateConnectionStatus(platform::PlayGames::kError, 1);
    // The event is already scheduled for one frame ahead. With no listener at delivery it is lost
    // rather than kept for a later one, which is why the second recorder below sees just the
    // score.
    platform::PlayGames::setListener(nullptr);  // e.g. before the title registers
    stepFrames(3);
    EXPECT_TRUE(games.events.empty());
    EXPECT_FALSE(platform::PlayGames::isSignedIn());

    GamesRecorder later;
    platform::PlayGames::simulateScoreSubmitted("board", 9, 1);
    // Set after the score was scheduled, yet it receives it: the listener is looked up when the
    // event runs, not when it is queued.
    platform::PlayGames::setListener(&later);
    stepFrames(3);
    EXPECT_EQ(later.events, std::vector<std::string>{"score board 9"});
}

TEST_F(ScriptedKitTest, ChartboostEventsInAnyOrderIncludingCloseBeforeReward) {
    platform::Chartboost::setAvailable("Rewarded-Video", true);
    EXPECT_TRUE(platform::Chartboost::hasAvailable("Rewarded-Video"));
    EXPECT_FALSE(platform::Chartboost::hasAvailable("Static-Interstitial"));
    platform::Chartboost::show("Rewarded-Video");
    platform::Chartboost::simulateDisplay("Rewarded-Video", 1);
    platform::Chartboost::simulateClose("Rewarded-Video", 2);
    // The 5 is the reward amount and the 3 the delay in frames, so the reward lands a frame after
    // the close. Listeners must cope with that order.
    platform::Chartboost::simulateReward("Rewarded-Video", 5, 3);
    stepFrames(6);
    EXPECT_EQ(ads.events,
              (std::vector<std::string>{"display Rewarded-Video", "close Rewarded-Video",
                                        "reward Rewarded-Video 5"}));
    EXPECT_EQ(KitSimulator::instance().callsTo("Chartboost", "hasAvailable").size(), 2u);
    // The last recorded call is show although three simulate calls followed it, so scheduling an
    // event does not count as a call to the service.
    EXPECT_EQ(KitSimulator::instance().calls().back().describe(),
              "Chartboost.show(Rewarded-Video)");
}

TEST_F(ScriptedKitTest, EveryCallIsRecordedWithItsArguments) {
    platform::PlayGames::submitScore("CgkI000000000000000", 120);
    platform::PlayGames::getPlayerCenteredScores("lb", 2, 2, 1);
    platform::PlayGames::showLeaderboard("");
    platform::PlayGames::incrementAchievement("a", 3);
    platform::AdMob::cache("Banner-Phone");
    platform::AdMob::show("Banner-Phone");
    platform::AdMob::hide("IABRect");
    platform::Chartboost::setAutoCacheAds(true);
    platform::StoreReview::show(true);
    platform::SocialLogin::login();
    std::vector<std::string> described;
    for (const auto& c : KitSimulator::instance().calls()) described.push_back(c.describe());
    // Comparing the whole list checks the order and the number of calls too. Strings appear
    // without quotes and bools as words.
    EXPECT_EQ(described, (std::vector<std::string>{
                             "PlayGames.submitScore(CgkI000000000000000, 120)",
                             "PlayGames.getPlayerCenteredScores(lb, 2, 2, 1)",
                             "PlayGames.showLeaderboard()", "PlayGames.incrementAchievement(a, 3)",
                             "AdMob.cache(Banner-Phone)", "AdMob.show(Banner-Phone)",
                             "AdMob.hide(IABRect)", "Chartboost.setAutoCacheAds(true)",
                             "StoreReview.show(true)", "SocialLogin.login()"}));
    stepFrames(5);
    EXPECT_TRUE(games.events.empty());  // scripted: nothing happens by itself
    EXPECT_TRUE(ads.events.empty());
}

// Reuses the recorders and the teardown, but lets the simulator answer calls by itself.
class DesktopKitTest : public ScriptedKitTest {
protected:
    void SetUp() override {
        // Must come first: the base sets scripted mode and would undo the desktop mode chosen
        // below.
        ScriptedKitTest::SetUp();
        KitSimulator& sim = KitSimulator::instance();
        sim.setMode(KitSimulator::Mode::Desktop);
        // Small fixed delays let the tests step just short of an event and then past it.
        sim.signInFrames = 4;
        sim.bannerLoadFrames = 2;
        sim.interstitialLoadFrames = 2;
        sim.videoPlayFrames = 8;
    }
};

TEST_F(DesktopKitTest, SignInSucceedsAfterAShortDelayOrFailsBySetting) {
    platform::PlayGames::signIn();
    // Sign-in takes 4 frames, so 3 are too few and 6 in total are enough.
    stepFrames(3);
    EXPECT_TRUE(games.events.empty());
    stepFrames(3);
    EXPECT_EQ(games.events, std::vector<std::string>{"status 1000"});
    EXPECT_TRUE(platform::PlayGames::isSignedIn());
    platform::PlayGames::submitScore("board", 50);
    stepFrames(15);
    EXPECT_EQ(games.events.back(), "score board 50");

    platform::PlayGames::signOut();
    stepFrames(3);
    EXPECT_EQ(games.events.back(), "status 1001");
    // This setting lives in the singleton, so it is put back at the end of the test; otherwise
    // later sign-ins would fail as well.
    KitSimulator::instance().signInFails = true;
    platform::PlayGames::signIn();
    stepFrames(8);
    EXPECT_EQ(games.events.back(), "status 1002");
    EXPECT_FALSE(platform::PlayGames::isSignedIn());
    KitSimulator::instance().signInFails = false;
}

TEST_F(DesktopKitTest, RewardedVideoPlaysForItsFramesAndPaysOut) {
    platform::Chartboost::setAutoCacheAds(true);
    platform::Chartboost::cache("Rewarded-Video");
    stepFrames(4);
    // Asserted rather than expected, because the rest of the test needs a loaded video to show.
    ASSERT_EQ(ads.events, std::vector<std::string>{"cached Rewarded-Video"});
    ASSERT_TRUE(platform::Chartboost::hasAvailable("Rewarded-Video"));
    ads.events.clear();
    platform::Chartboost::show("Rewarded-Video");
    stepFrames(3);
    EXPECT_EQ(ads.events, std::vector<std::string>{"display Rewarded-Video"});
    EXPECT_TRUE(platform::Chartboost::isAnyViewVisible());
    // Now 9 frames after show, more than the 8 of videoPlayFrames, and still no end event: the
    // play time is not simply counted from the call. Four more frames take it past the end.
    stepFrames(6);
    EXPECT_EQ(ads.events.size(), 1u);  // still playing
    stepFrames(4);
    // Here the simulator picks the order itself: the reward comes before dismiss and close, with
    // an amount of 1.
    EXPECT_EQ(ads.events,
              (std::vector<std::string>{"display Rewarded-Video", "reward Rewarded-Video 1",
                                        "dismiss Rewarded-Video", "close Rewarded-Video"}));
    EXPECT_FALSE(platform::Chartboost::isAnyViewVisible());
    // Auto-caching was switched on at the start, so the closed video loads again without another
    // cache call; 5 frames cover the 2 of interstitialLoadFrames.
    stepFrames(5);
    EXPECT_EQ(ads.events.back(), "cached Rewarded-Video");  // cached again by itself
}

TEST_F(DesktopKitTest, ShowWithoutAnAdFailsAndBannersLoad) {
    // Availability and auto-caching are set explicitly, because the singleton may still hold what
    // an earlier test left there.
    platform::Chartboost::setAvailable("Static-Interstitial", false);
    platform::Chartboost::setAutoCacheAds(false);
    platform::Chartboost::show("Static-Interstitial");
    platform::AdMob::show("Banner-Phone");
    platform::AdMob::cache("Nope");
    stepFrames(5);
    // Events come in order of delivery, not of the calls: the unknown unit was requested last but
    // fails before the banner, which needs its 2 load frames. Showing the banner was enough to
    // load it, without a cache call.
    EXPECT_EQ(ads.events,
              (std::vector<std::string>{"loadFailed Static-Interstitial",
                                        "failed Nope unknown ad unit", "received Banner-Phone"}));
    EXPECT_TRUE(platform::AdMob::isShowing("Banner-Phone"));
    // Hiding takes effect at once; no frame is stepped before the check.
    platform::AdMob::hide("Banner-Phone");
    EXPECT_FALSE(platform::AdMob::isShowing("Banner-Phone"));
}

}  // namespace
