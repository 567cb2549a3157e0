#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "GameEngine/CommonFunction.h"
#include "engine/jni.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "per_test_reset.h"
#include "platform/bridge_class.h"
#include "platform/java_side.h"

namespace {

using platform::JavaSide;

// Each test installs the Java side in Recording mode in SetUp, which is why side is null until
// then. The bridge is a singleton and is shared by the tests.
class BridgeTest : public testing::Test {
protected:
    JavaSide* side = nullptr;
    CommonFunction* bridge = CommonFunction::getInstance();
    void SetUp() override { side = &JavaSide::install(JavaSide::Mode::Recording); }
    // Gives each call as text, such as sendLeaderboard(5, "board"), so one comparison covers
    // method, argument order and values.
    std::vector<std::string> described() const {
        std::vector<std::string> out;
        for (const auto& call : side->calls()) out.push_back(call.describe());
        return out;
    }
    using Lines = std::vector<std::string>;
};

// One row per wrapper that reaches Java: the call and the Java method it must reach.
struct Row {
    const char* javaMethod;
    // Wraps calls of differing signatures in one type. Results are dropped, as the table is about
    // which method is reached.
    std::function<void(CommonFunction*)> call;
};

// Arguments are fillers of the right type. The Java name usually equals the wrapper's; the alert
// flag differs, with resetAlertCloseFlag reaching resetAlertFlag and getAlertCloseFlag reaching
// getAlertFlag. A new bridge method needs a row here, and the count of 55 in the test below has to
// follow.
std::vector<Row> everyJavaWrapper() {
    return {
        {"getPackageName", [](CommonFunction* b) { b->getPackageName(); }},
        {"getPackageVersion", [](CommonFunction* b) { b->getPackageVersion(); }},
        {"getOSVersion", [](CommonFunction* b) { b->getOSVersion(); }},
        {"getModelName", [](CommonFunction* b) { b->getModelName(); }},
        {"getCurrentTime", [](CommonFunction* b) { b->getCurrentTime(); }},
        {"isAppInstalled", [](CommonFunction* b) { b->isAppInstalled("x"); }},
        {"isTablet", [](CommonFunction* b) { b->isTablet(); }},
        {"scheduleNotification",
         [](CommonFunction* b) { b->scheduleNotification("t", "g", 1, 0, false, 0); }},
        {"isNotificationScheduled", [](CommonFunction* b) { b->isNotificationScheduled("g"); }},
        {"getScheduledNotifications", [](CommonFunction* b) { b->getScheduledNotifications(); }},
        {"cancelNotification", [](CommonFunction* b) { b->cancelNotification("g"); }},
        {"cancelAllNotifications", [](CommonFunction* b) { b->cancelAllNotifications(); }},
        {"initGameShare", [](CommonFunction* b) { b->initGameShare(); }},
        {"setGameShareInfo", [](CommonFunction* b) { b->setGameShareInfo("a", "b", "c", "d"); }},
        {"showGameShare", [](CommonFunction* b) { b->showGameShare(); }},
        {"showGameShareMail", [](CommonFunction* b) { b->showGameShareMail(); }},
        {"showGameShareTwitter", [](CommonFunction* b) { b->showGameShareTwitter(); }},
        {"showGameShareFacebook", [](CommonFunction* b) { b->showGameShareFacebook(); }},
        {"showGameShareLine", [](CommonFunction* b) { b->showGameShareLine(); }},
        {"initGameCenter", [](CommonFunction* b) { b->initGameCenter(); }},
        {"signInGooglePlayServices", [](CommonFunction* b) { b->signInGooglePlayServices(); }},
        {"signOutGooglePlayServices", [](CommonFunction* b) { b->signOutGooglePlayServices(); }},
        {"isSignedInGooglePlayServices",
         [](CommonFunction* b) { b->isSignedInGooglePlayServices(); }},
        {"showLeaderboard", [](CommonFunction* b) { b->showLeaderboard("l"); }},
        {"sendLeaderboard", [](CommonFunction* b) { b->sendLeaderboard("l", 1); }},
        {"showAchievements", [](CommonFunction* b) { b->showAchievements(); }},
        {"sendAchievement", [](CommonFunction* b) { b->sendAchievement("a", 1.5f); }},
        {"initAmazon", [](CommonFunction* b) { b->initAmazon("a", true); }},
        {"showAmazon", [](CommonFunction* b) { b->showAmazon(); }},
        {"hideAmazon", [](CommonFunction* b) { b->hideAmazon(); }},
        {"showAmazonDialog", [](CommonFunction* b) { b->showAmazonDialog(); }},
        {"showDialogAds", [](CommonFunction* b) { b->showDialogAds("a", "b", "c", "d", "e"); }},
        {"prepareAdstirMedia", [](CommonFunction* b) { b->prepareAdstirMedia("m", {1}); }},
        {"initAdstirBanner",
         [](CommonFunction* b) { b->initAdstirBanner("m", 1, 1, 2, 3, 4, 5, 6, 7, 8, "bottom"); }},
        {"showAdstirBanner", [](CommonFunction* b) { b->showAdstirBanner(1); }},
        {"hideAdstirBanner", [](CommonFunction* b) { b->hideAdstirBanner(1); }},
        {"initAdstirInterstitial", [](CommonFunction* b) { b->initAdstirInterstitial("m", 2); }},
        {"showAdstirInterstitial", [](CommonFunction* b) { b->showAdstirInterstitial(); }},
        {"initAID", [](CommonFunction* b) { b->initAID("a"); }},
        {"startAIDLoading", [](CommonFunction* b) { b->startAIDLoading(); }},
        {"stopAIDLoading", [](CommonFunction* b) { b->stopAIDLoading(); }},
        {"showAIDDialog", [](CommonFunction* b) { b->showAIDDialog(); }},
        {"initNendInterstitial", [](CommonFunction* b) { b->initNendInterstitial("k", "s"); }},
        {"showNendInterstitial", [](CommonFunction* b) { b->showNendInterstitial(); }},
        {"initAdfurikunVideo", [](CommonFunction* b) { b->initAdfurikunVideo("id"); }},
        {"isAdfurikunVideoReady", [](CommonFunction* b) { b->isAdfurikunVideoReady(); }},
        {"showAdfurikunVideo", [](CommonFunction* b) { b->showAdfurikunVideo(); }},
        {"initSmaadVideo", [](CommonFunction* b) { b->initSmaadVideo("a", "b"); }},
        {"isSmaadVideoReady", [](CommonFunction* b) { b->isSmaadVideoReady(); }},
        {"showSmaadVideo", [](CommonFunction* b) { b->showSmaadVideo(); }},
        {"showAlertDialog", [](CommonFunction* b) { b->showAlertDialog("m", "Close"); }},
        {"resetAlertFlag", [](CommonFunction* b) { b->resetAlertCloseFlag(); }},
        {"getAlertFlag", [](CommonFunction* b) { b->getAlertCloseFlag(); }},
        {"refreshRank", [](CommonFunction* b) { b->refreshRank("l", 0); }},
        {"getRank", [](CommonFunction* b) { b->getRank(); }},
    };
}

TEST_F(BridgeTest, EveryWrapperReachesItsJavaMethodOnceWithoutLeakingReferences) {
    // JNI local references can pile up when native code makes many calls without returning to
    // Java, so a wrapper has to release the ones it makes. The count after the whole table must
    // equal this one.
    const size_t refsBefore = engine::JavaRegistry::instance().liveLocalRefs();
    std::set<std::string> reached;
    for (const Row& row : everyJavaWrapper()) {
        // Cleared for each row, so that exactly one recorded call can be demanded and it belongs
        // to this wrapper.
        side->clearCalls();
        row.call(bridge);
        const auto calls = side->calls();
        ASSERT_EQ(1u, calls.size()) << row.javaMethod;
        EXPECT_EQ(row.javaMethod, calls[0].method);
        reached.insert(calls[0].method);
    }
    // The set holds distinct names, so two rows reaching the same method would bring it below 55.
    EXPECT_EQ(55u, reached.size());
    // The check in the other direction: each method the bridge class declares must have been
    // reached by some row.
    for (const auto& method : platform::bridgeMethods()) {
        EXPECT_TRUE(reached.count(method.name)) << method.name << " has no wrapper";
    }
    EXPECT_EQ(refsBefore, engine::JavaRegistry::instance().liveLocalRefs());
}

// The order is Java's and not always the wrapper's: sendLeaderboard takes the board first, but
// Java receives 5 and then "board". Two arguments of the same type could change places without a
// type error, so the values are compared too.
TEST_F(BridgeTest, ArgumentsPassInTheSignaturesOrder) {
    bridge->sendLeaderboard("board", 5);
    bridge->scheduleNotification("Come back", "DAY_1", 1380, 0, false, 0);
    bridge->initAdstirBanner("MEDIA", 1, 320, 50, 320, 50, 640, 960, 768, 1024, "bottom");
    bridge->prepareAdstirMedia("M", {1, 2});
    bridge->setGameShareInfo("Title", "Desc", "http://x/", "share.png");
    bridge->sendAchievement("ach", 2.5f);
    bridge->initAmazon("key", true);
    bridge->refreshRank("board", 0);
    EXPECT_EQ(Lines({"sendLeaderboard(5, \"board\")",
                     "scheduleNotification(\"Come back\", \"DAY_1\", 1380, 0, false, 0)",
                     "initAdstirBanner(\"MEDIA\", 1, 320, 50, 320, 50, 640, 960, 768, 1024, "
                     "\"bottom\")",
                     "prepareAdstirMedia(\"M\", [1,2])",
                     "setGameShareInfo(\"Title\", \"Desc\", \"http://x/\", \"share.png\")",
                     "sendAchievement(\"ach\", 2.5)", "initAmazon(\"key\", true)",
                     "refreshRank(\"board\", 0)"}),
              described());
}

TEST_F(BridgeTest, AnswersComeBack) {
    side->setPackageName("com.quendrake.torvanelle");
    side->setTablet(true);
    // A rank of -1 must come through unchanged, as it is distinct from the 0 given when Java
    // cannot be asked.
    side->setRank(-1);
    side->setInstalledApps({"com.other.app"});
    side->setCurrentTime(5000000000LL);  // past 2038: must not wrap
    EXPECT_EQ("com.quendrake.torvanelle", bridge->getPackageName());
    EXPECT_TRUE(bridge->isTablet());
    EXPECT_EQ(-1, bridge->getRank());
    EXPECT_TRUE(bridge->isAppInstalled("com.other.app"));
    EXPECT_FALSE(bridge->isAppInstalled("com.absent"));
    EXPECT_EQ(5000000000LL, bridge->getCurrentTime());
}

// The Java side is first given answers that differ from the defaults, so an empty text, false or 0
// can only mean that Java was not asked.
TEST_F(BridgeTest, MissingClassGivesDefaultsAndCallsNothing) {
    side->setPackageName("p");
    side->setTablet(true);
    side->setRank(7);
    side->setCurrentTime(1000);
    side->setClassMissing(true);
    EXPECT_EQ("", bridge->getPackageName());
    EXPECT_EQ("", bridge->getScheduledNotifications());
    EXPECT_FALSE(bridge->isTablet());
    EXPECT_FALSE(bridge->isNotificationScheduled("DAY_1"));
    EXPECT_FALSE(bridge->isSignedInGooglePlayServices());
    EXPECT_EQ(0, bridge->getRank());
    EXPECT_EQ(0, bridge->getCurrentTime());
    // Runs the whole table too, so wrappers without a result are shown to make no call and to
    // leave no exception behind.
    for (const Row& row : everyJavaWrapper()) row.call(bridge);
    EXPECT_TRUE(side->calls().empty());
    // A failed class lookup leaves a Java exception pending in JNI, and most JNI functions must
    // not be called until it is cleared.
    EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
}

// Here the class is found and only the method lookup fails. The second half shows that the failure
// is not remembered: once the method is back, the next call gets 9.
TEST_F(BridgeTest, OneMissingMethodGivesItsDefault) {
    side->setRank(9);
    side->setMethodMissing("getRank", true);
    EXPECT_EQ(0, bridge->getRank());
    side->setMethodMissing("getRank", false);
    EXPECT_EQ(9, bridge->getRank());
}

// Two return types are made to throw, text and bool, since each has its own default. The exception
// must be cleared within the wrapper, or it would disturb whichever JNI call comes next.
TEST_F(BridgeTest, PendingJavaExceptionIsClearedAndGivesTheDefault) {
    engine::LogCapture log;
    side->setPackageName("p");
    side->setTablet(true);
    side->setMethodThrows("getPackageName", true);
    side->setMethodThrows("isTablet", true);
    EXPECT_EQ("", bridge->getPackageName());
    EXPECT_FALSE(bridge->isTablet());
    EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
    EXPECT_TRUE(log.contains("CommonFunction: getPackageName threw a Java exception."));
    side->setMethodThrows("getPackageName", false);
    EXPECT_EQ("p", bridge->getPackageName()) << "the next call works";
}

// These wrappers make no Java call, which is why the table above has no rows for them.
TEST_F(BridgeTest, WrappersThatNeverReachJava) {
    bridge->initImobile("a", "b", "c");
    bridge->showImobileInterstitial();
    EXPECT_FALSE(bridge->isImobileInterstitialShowing());
    bridge->initAlertDialog();
    EXPECT_TRUE(side->calls().empty());
}

// Follows the flag through one dialog: false while it is open, true once it is closed on the Java
// side, and false again after the reset.
TEST_F(BridgeTest, AlertFlagUsesTheJavaNames) {
    bridge->showAlertDialog("Gift!", "Close");
    EXPECT_FALSE(bridge->getAlertCloseFlag());
    ASSERT_TRUE(side->closeTopAlert());
    EXPECT_TRUE(bridge->getAlertCloseFlag());
    bridge->resetAlertCloseFlag();
    EXPECT_FALSE(bridge->getAlertCloseFlag());
}

// Java's modified UTF-8 writes a character above U+FFFF as two surrogates of three bytes each,
// while ordinary UTF-8 uses four bytes. The gift sign U+1F381 is f0 9f 8e 81 here and the pair
// D83C DF81 on the Java side, so text has to be converted both ways.
TEST_F(BridgeTest, TextsOutsideTheBasicPlaneAndMalformedBytes) {
    bridge->showAlertDialog("gift \xf0\x9f\x8e\x81", "bad \xff\xfe end");
    ASSERT_EQ(1u, side->openAlerts().size());
    EXPECT_EQ("gift \xf0\x9f\x8e\x81", side->openAlerts()[0].texts[0]);
    // Each invalid byte is replaced on its own by U+FFFD, written ef bf bd, so ff fe gives two of
    // them and the text around them survives.
    EXPECT_EQ("bad \xef\xbf\xbd\xef\xbf\xbd end", side->openAlerts()[0].texts[1]);
    // Modified UTF-8 from a VM: a surrogate pair becomes one 4-byte character.
    EXPECT_EQ("\xf0\x9f\x8e\x81", CommonFunction::fromJavaText("\xed\xa0\xbc\xed\xbe\x81"));
    // The first half of a surrogate pair without its second is no character, so it becomes one
    // U+FFFD.
    EXPECT_EQ("\xef\xbf\xbd", CommonFunction::fromJavaText("\xed\xa0\xbc"));
    EXPECT_EQ("abc", CommonFunction::toJavaText("abc"));
    // c3 announces a two-byte character, but x cannot continue it. The c3 alone is replaced, and
    // the x must not be swallowed with it.
    EXPECT_EQ(
        "\xef\xbf\xbd"
        "x",
        CommonFunction::toJavaText("\xc3"
                                   "x"))
        << "truncated sequence";
}

// Atomic because the event is raised on a worker: should the callback ever run there, the test can
// still read the count and the thread id without a data race.
std::atomic<int> shareCalls{0};
std::atomic<std::thread::id> shareThread;
// Passed as a plain function pointer, which cannot capture anything, so what it sees has to go
// into globals.
void onShare() {
    ++shareCalls;
    shareThread = std::this_thread::get_id();
}

// An ordinary string is enough, as these callbacks are expected to run inside drain() on the
// test's own thread.
std::string videoEvents;
void onReady() { videoEvents += "ready "; }
void onStarted() { videoEvents += "started "; }
void onReward() { videoEvents += "reward "; }
void onClosed() { videoEvents += "closed "; }

// The counters above start from nothing in every test.
const test_support::ResetEachTest resetBridgeRecords{[] {
    shareCalls = 0;
    videoEvents.clear();
}};

// Raising the event only queues the work. The callback runs when this thread drains the queue, so
// the recorded thread id must be the test's own.
TEST_F(BridgeTest, ShareNativeFromAnotherThreadRunsOnTheMainThread) {
    bridge->setShareCallback(&onShare);
    ASSERT_EQ(1u, side->nativeRegistrations().size());
    EXPECT_EQ(platform::kNativeShareSuccess, side->nativeRegistrations()[0].name);
    // The JNI signature for a method that takes nothing and returns void; a mismatch with the Java
    // declaration would make registration fail.
    EXPECT_EQ("()V", side->nativeRegistrations()[0].signature);

    ASSERT_TRUE(side->raiseNative(platform::kNativeShareSuccess, JavaSide::Thread::Worker));
    EXPECT_EQ(0, shareCalls.load()) << "nothing runs on the Java thread";
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(1, shareCalls.load());
    EXPECT_EQ(std::this_thread::get_id(), shareThread.load());
}

// Passing null registers the native a second time, hence the count of 2. Java can therefore still
// raise the event, and it ends without a call because no callback is set.
TEST_F(BridgeTest, ClearedCallbackRegistersAnywayAndDropsTheEvent) {
    bridge->setShareCallback(&onShare);
    bridge->setShareCallback(nullptr);
    EXPECT_EQ(2, side->nativeRegistrationCount());
    ASSERT_TRUE(side->raiseNative(platform::kNativeShareSuccess, JavaSide::Thread::Main));
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(0, shareCalls.load());
}

// The callback is looked up when the queued work runs and not when the event is raised. A caller
// that clears it is not called afterwards, even for an event already in the queue.
TEST_F(BridgeTest, CallbackClearedBeforeTheQueueDrainsIsNotCalled) {
    bridge->setShareCallback(&onShare);
    ASSERT_TRUE(side->raiseNative(platform::kNativeShareSuccess, JavaSide::Thread::Worker));
    bridge->setShareCallback(nullptr);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(0, shareCalls.load());
}

// All four events are raised before the single drain, so the final text also proves that the queue
// keeps their order.
TEST_F(BridgeTest, VideoNativesRegisterInOrderAndReachTheirCallbacks) {
    bridge->setAdsVideoCallback(&onReady, &onStarted, &onReward, &onClosed);
    const auto natives = side->nativeRegistrations();
    std::vector<std::string> names;
    for (const auto& n : natives) names.push_back(n.name);
    EXPECT_EQ(
        Lines({"onAdsVideoReady", "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed"}),
        names);
    for (const char* name :
         {"onAdsVideoReady", "onAdsVideoStarted", "onAdsVideoReward", "onAdsVideoClosed"}) {
        ASSERT_TRUE(side->raiseNative(name, JavaSide::Thread::Worker));
    }
    // Still empty, because the worker has only queued the events.
    EXPECT_EQ("", videoEvents);
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ("ready started reward closed ", videoEvents);
}

// Storing the callback does not depend on registering the natives, so the getter returns it even
// though the class was not found.
TEST_F(BridgeTest, RegistrationWithoutTheClassIsSkippedButTheCallbackKept) {
    engine::LogCapture log;
    side->setClassMissing(true);
    bridge->setShareCallback(&onShare);
    EXPECT_TRUE(log.contains("natives not registered"));
    EXPECT_EQ(&onShare, bridge->getShareCallback());
    EXPECT_FALSE(engine::JniHelper::getEnv()->ExceptionCheck());
}

}  // namespace
