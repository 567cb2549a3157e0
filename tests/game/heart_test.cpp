/*
 * Tests a heart counter that refills with time and is saved between runs. Heart holds the count,
 * while its HeartManager keeps a reference time, the start of the period now running, and compares
 * it with the device clock that the tests move by hand. State saved beforehand is picked up by
 * init(), so it has to be written first. The server tests add a local HTTP server whose answers
 * reveal a shifted device clock; there init() comes first, then permission to ask, then a wait
 * until the answer has been handled.
 */
#include "Heart.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "GameEngine/DataManager.h"
#include "GameEngine/HeartManager.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/base64.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/main_thread_queue.h"
#include "engine/settings.h"
#include "http_test_server.h"
#include "http_wait.h"
#include "hub_env.h"

namespace {

// Seconds until one heart comes back, half an hour.
constexpr int kPeriod = 1800;
constexpr long long kNow = HubEnvironment::kNow;
constexpr const char* kTimePath = "/brisklagoon/getCurrentTime.php";

class HeartTest : public testing::Test {
protected:
    HubEnvironment env;

    // Writes what an earlier run would have left behind. It takes effect only if called before
    // init(), and reference is the start of the running period in seconds.
    void saveState(int count, long long reference) {
        DataManager::getInstance()->saveData("HEART_COUNT", count, true);
        DataManager::getInstance()->saveData("HM_LAST_SAVE_TIME", std::to_string(reference), true);
    }
    // Returns "none" when nothing is stored, which lets a test tell a missing entry from a saved
    // 0.
    static std::string saved(const char* key) {
        return DataManager::getInstance()->loadData(key, "none", true);
    }
};

TEST_F(HeartTest, FirstRunIsFullWithTheClockStartedNow) {
    Heart heart;
    heart.init(5, kPeriod);
    EXPECT_EQ(5, heart.getHeartCount());
    EXPECT_EQ(kNow, heart.getHeartManager()->getLastSaveTime());
    EXPECT_EQ(HeartManager::STATUS_READY, heart.getHeartManager()->getStatus());
    EXPECT_EQ("5", saved("HEART_COUNT"));
    EXPECT_EQ(std::to_string(kNow), saved("HM_LAST_SAVE_TIME"));
}

// Times are given as seconds before kNow, so 0 means the reference is now.
struct RefillCase {
    int savedCount;
    long long referenceAgo;
    int expectedCount;
    long long expectedReferenceAgo;  // after the load
};

// HeartTest is already a testing::Test, so just the parameter interface is added; TestWithParam
// would bring in a second Test base.
class HeartRefillTest : public HeartTest, public testing::WithParamInterface<RefillCase> {};

// Whole periods since the reference become hearts, and the reference moves on by just those
// periods. With 1 heart and 3700 seconds gone, 3700 / 1800 gives 2 hearts, so the count is 3 and
// 100 seconds stay on the clock. Reaching the maximum drops the rest: 5500 seconds give 3 hearts
// on top of 2, and the reference becomes now.
TEST_P(HeartRefillTest, LoadingCountsTheHeartsThatCameBack) {
    const RefillCase c = GetParam();
    saveState(c.savedCount, kNow - c.referenceAgo);
    Heart heart;
    heart.init(5, kPeriod);
    EXPECT_EQ(c.expectedCount, heart.getHeartCount());
    EXPECT_EQ(kNow - c.expectedReferenceAgo, heart.getHeartManager()->getLastSaveTime());
    EXPECT_EQ(std::to_string(c.expectedCount), saved("HEART_COUNT"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeartRefillTest,
    testing::Values(RefillCase{2, 3 * kPeriod + 100, 5, 0},          // reaches the max: now
                    RefillCase{1, 2 * kPeriod + 100, 3, 100},        // part period kept
                    RefillCase{3, kPeriod - 1, 3, kPeriod - 1},      // nothing due yet
                    RefillCase{3, kPeriod, 4, 0},                    // due on the second
                    RefillCase{5, 10 * kPeriod, 5, 10 * kPeriod},    // full: clock left alone
                    RefillCase{7, 10 * kPeriod, 7, 10 * kPeriod}));  // above the max stays

// The strings are written past DataManager, so they can't be read back as numbers. The count then
// falls back to the maximum and the time offset to 0.
TEST_F(HeartTest, DamagedSavedCountGivesAFullCounter) {
    engine::UserDefault::getInstance()->setStringForKey("HEART_COUNT", "garbage");
    DataManager::getInstance()->saveData("HM_LAST_SAVE_TIME", std::to_string(kNow - 50), true);
    engine::UserDefault::getInstance()->setStringForKey("HM_DIFF_TIME", "garbage");
    Heart heart;
    heart.init(5, kPeriod);
    EXPECT_EQ(5, heart.getHeartCount());
    EXPECT_EQ(0, heart.getHeartManager()->getDiffTime());
}

TEST_F(HeartTest, RemovingFromAFullCounterStartsTheClock) {
    // The reference is ten periods old. If it were kept when the counter stops being full, the
    // removed heart would be due at once.
    saveState(5, kNow - 10 * kPeriod);
    Heart heart;
    heart.init(5, kPeriod);
    ASSERT_TRUE(heart.removeHeart(1));
    EXPECT_EQ(4, heart.getHeartCount());
    EXPECT_EQ(kPeriod, heart.getTimerCountToNextHeart());

    env.side.setCurrentTime(kNow + 100);
    // The counter is already below its maximum, so the reference stays and 1800 - 100 = 1700
    // seconds remain. Restarting here would make the player lose the time already waited.
    ASSERT_TRUE(heart.removeHeart(2));
    EXPECT_EQ(kPeriod - 100, heart.getTimerCountToNextHeart()) << "clock runs on below the max";
    EXPECT_EQ("2", saved("HEART_COUNT"));
}

// A removal happens in full or not at all: 6 of 5 hearts takes none, and zero or a negative number
// is refused too, so removeHeart() can't be used to add.
TEST_F(HeartTest, RemovingTooManyOrNoneChangesNothing) {
    Heart heart;
    heart.init(5, kPeriod);
    for (int n : {0, -1, 6}) {
        EXPECT_FALSE(heart.removeHeart(n)) << n;
        EXPECT_EQ(5, heart.getHeartCount()) << n;
    }
    EXPECT_EQ(kNow, heart.getHeartManager()->getLastSaveTime());
}

TEST_F(HeartTest, AddingMovesTheClockOnlyWhileBelowTheMax) {
    saveState(4, kNow - 100);
    Heart heart;
    heart.init(5, kPeriod);
    // The count after adding decides: 4 + 3 = 7 is not below 5, so the reference stays even though
    // the flag is true.
    heart.addHeart(3, true);
    EXPECT_EQ(7, heart.getHeartCount());
    EXPECT_EQ(kNow - 100, heart.getHeartManager()->getLastSaveTime());

    ASSERT_TRUE(heart.removeHeart(6));
    // Read again, because taking hearts from a full counter can restart the clock. At 2 hearts
    // after the next add, true moves the reference on by one period; with false it stays.
    const int reference = heart.getHeartManager()->getLastSaveTime();
    heart.addHeart(1, true);
    EXPECT_EQ(reference + kPeriod, heart.getHeartManager()->getLastSaveTime());
    heart.addHeart(1, false);
    EXPECT_EQ(reference + kPeriod, heart.getHeartManager()->getLastSaveTime());
    EXPECT_EQ(3, heart.getHeartCount());
}

TEST_F(HeartTest, TickGivesOneDueHeartPerCall) {
    saveState(3, kNow - 100);
    Heart heart;
    heart.init(5, kPeriod);
    heart.tick();
    EXPECT_EQ(3, heart.getHeartCount());

    // 3700 seconds have passed since the reference, so two hearts are due. The first tick gives
    // one and moves the reference by 1800, leaving 1900 seconds, enough for the second tick. At 5
    // the third tick gives nothing.
    env.side.setCurrentTime(kNow + 2 * kPeriod);
    heart.tick();
    EXPECT_EQ(4, heart.getHeartCount());
    EXPECT_EQ(kNow - 100 + kPeriod, heart.getHeartManager()->getLastSaveTime());
    heart.tick();
    EXPECT_EQ(5, heart.getHeartCount());
    heart.tick();
    EXPECT_EQ(5, heart.getHeartCount()) << "no refill above the max";
}

// A period of 0 can't be divided by, so it counts as no hearts instead of failing or filling the
// counter.
TEST_F(HeartTest, ZeroPeriodCountsNoHearts) {
    saveState(1, kNow - 100);
    Heart heart;
    heart.init(5, 0);
    EXPECT_EQ(1, heart.getHeartCount());
    EXPECT_EQ(0, heart.getHeartManager()->getNewHeartsCount(0));
}

// Adds a local server and real requests to the saved-state helpers of HeartTest.
class HeartServerTest : public HeartTest {
protected:
    HttpTestServer server;

    void SetUp() override {
        // The HTTP client and the settings are shared singletons, so TearDown() undoes both
        // changes for the tests that follow. The port is known only once the server runs.
        engine::HttpClient::getInstance()->setOffline(false);
        engine::Settings::instance().set(service_settings::kTimeHost,
                                         "127.0.0.1:" + std::to_string(server.port()));
    }
    void TearDown() override {
        engine::Settings::instance().unset(service_settings::kTimeHost);
        engine::HttpClient::getInstance()->setOffline(true);
    }
    // Sets the answer for requests still to come, so it must be called before the check that needs
    // it. A later call replaces the answer.
    void reply(int status, const std::string& body, int delayMs = 0) {
        HttpTestServer::Reply r;
        r.status = status;
        r.body = body;
        r.delayMs = delayMs;
        server.route(kTimePath, r);
    }
    // The time goes out as a JSON string; a plain number is one of the answers that count as bad.
    void replyTime(long long serverTime) {
        reply(200, R"({"timeInString": ")" + std::to_string(serverTime) + R"("})");
    }
    static void waitFor(const std::function<bool()>& done) {
        pumpHttpUntil(done);
        // The condition is asked again because the pump may end without it. A failed assert leaves
        // just this helper, so the calling test still runs on.
        ASSERT_TRUE(done());
    }
    // Needs the permission given by startChecked(), since updateServerTime() sends nothing without
    // it. The waiting state ends on a bad answer as well as on a good one.
    static void check(Heart& heart) {
        heart.updateServerTime();
        waitFor([&] { return !heart.getHeartManager()->isWaitingForServer(); });
    }
    // A full counter whose first server check has been answered.
    static void startChecked(Heart& heart) {
        heart.init(5, kPeriod);
        // Giving permission starts the first request by itself, so no extra updateServerTime() is
        // needed.
        heart.setCanGetServerTime(true);
        waitFor([&] { return !heart.getHeartManager()->isWaitingForServer(); });
    }
};

TEST_F(HeartServerTest, FirstAnswerRecordsTheOffset) {
    replyTime(kNow - 40);
    engine::LogCapture log;
    Heart heart;
    heart.init(5, kPeriod);
    heart.setCanGetServerTime(true);
    HeartManager* clock = heart.getHeartManager();
    EXPECT_EQ(HeartManager::STATUS_WAITING, clock->getStatus());
    EXPECT_EQ(0, heart.getTimerCountToNextHeart());
    heart.setCanGetServerTime(true);  // one request at a time
    waitFor([&] { return !clock->isWaitingForServer(); });

    // The second permission came while a request was running, so it must not have sent another.
    ASSERT_EQ(1u, server.received().size());
    const auto request = server.received()[0];
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ(kTimePath, request.target);
    EXPECT_EQ("", request.body);
    EXPECT_EQ("Basic " + engine::base64Encode(std::string("brisk:Lg7p3Tf5Qr5Dy8Yh")),
              request.header("Authorization"));
    EXPECT_TRUE(clock->getHasDiffTimeRecord());
    // The offset is device time minus server time: kNow - (kNow - 40) = 40. A first answer has no
    // earlier offset to differ from, so the cheat time is 0.
    EXPECT_EQ(40, clock->getDiffTime());
    EXPECT_EQ(0, clock->getCheatTime());
    EXPECT_EQ(kNow - 40, clock->getServerTime());
    EXPECT_EQ("40", saved("HM_DIFF_TIME"));
    EXPECT_EQ("1", saved("HM_HAS_DT_RECORD"));
    EXPECT_TRUE(log.contains("current server time: " + std::to_string(kNow - 40)));
    EXPECT_TRUE(log.contains("current local time: " + std::to_string(kNow)));
    for (const auto& record : log.records())
        EXPECT_EQ(std::string::npos, record.message.find("Lg7p3Tf5Qr5Dy8Yh")) << "password logged";
}

// The first check records an offset of 0. After the device jumps 600 seconds the offset is 600,
// and the difference from the record, 600, is the cheat time. It is taken off the elapsed time, so
// the full 1800 seconds remain and the heart is due at kNow + 2400.
TEST_F(HeartServerTest, MovingTheDeviceClockForwardBringsNoHeartSooner) {
    replyTime(kNow);
    Heart heart;
    startChecked(heart);
    ASSERT_TRUE(heart.removeHeart(1));
    ASSERT_EQ(kPeriod, heart.getTimerCountToNextHeart());

    env.side.setCurrentTime(kNow + 600);  // the server's clock has not moved
    engine::LogCapture log;
    check(heart);
    EXPECT_EQ(600, heart.getHeartManager()->getCheatTime());
    EXPECT_TRUE(log.contains("HeartManager - cheat time: 600"));
    EXPECT_EQ(kPeriod, heart.getTimerCountToNextHeart());

    env.side.setCurrentTime(kNow + 600 + kPeriod - 1);
    heart.tick();
    EXPECT_EQ(4, heart.getHeartCount());
    env.side.setCurrentTime(kNow + 600 + kPeriod);
    heart.tick();
    EXPECT_EQ(5, heart.getHeartCount());
}

// The removal restarts the clock at now minus the cheat time: kNow + 600 - 600 = kNow. Without
// that the jump would be counted off twice and the heart would come 600 seconds late.
TEST_F(HeartServerTest, ResetReferenceIsTakenBackByTheCheat) {
    replyTime(kNow);
    Heart heart;
    startChecked(heart);
    env.side.setCurrentTime(kNow + 600);
    check(heart);
    ASSERT_TRUE(heart.removeHeart(1));
    EXPECT_EQ(kNow, heart.getHeartManager()->getLastSaveTime());
    EXPECT_EQ(kPeriod, heart.getTimerCountToNextHeart());
}

class HeartBadAnswerTest : public HeartServerTest,
                           public testing::WithParamInterface<std::pair<int, const char*>> {};

TEST_P(HeartBadAnswerTest, BadAnswerSwitchesTheCorrectionOff) {
    replyTime(kNow);
    Heart heart;
    startChecked(heart);
    // A cheat time of 600 is built up first, so that the end of the correction shows in the timer.
    // From reference kNow, 600 seconds have then passed on the device, leaving 1200.
    env.side.setCurrentTime(kNow + 600);
    check(heart);
    ASSERT_TRUE(heart.removeHeart(1));
    ASSERT_EQ(kPeriod, heart.getTimerCountToNextHeart());

    reply(GetParam().first, GetParam().second);
    check(heart);
    HeartManager* clock = heart.getHeartManager();
    EXPECT_EQ(0, clock->getServerTime());
    EXPECT_EQ(0, clock->getDiffTime()) << "the record stays";
    EXPECT_TRUE(clock->getHasDiffTimeRecord());
    EXPECT_EQ(kPeriod - 600, heart.getTimerCountToNextHeart()) << "device time alone";
}

// A time is accepted only with a good status, from a JSON object, under the right key and as a
// string of digits. Each case breaks one of these: an error status with a valid body, no JSON, a
// missing key, a number, a trailing letter, an array.
INSTANTIATE_TEST_SUITE_P(
    Answers, HeartBadAnswerTest,
    testing::Values(std::pair<int, const char*>{500, R"({"timeInString": "1700000000"})"},
                    std::pair<int, const char*>{200, "<html>down</html>"},
                    std::pair<int, const char*>{200, "{}"},
                    std::pair<int, const char*>{200, R"({"timeInString": 1700000000})"},
                    std::pair<int, const char*>{200, R"({"timeInString": "17000x"})"},
                    std::pair<int, const char*>{200, R"(["timeInString"])"}));

TEST_F(HeartServerTest, FailedRequestLogsTheErrorAndRecordsNothing) {
    // Replaces the address from SetUp() with a port nobody listens on. The failure must still end
    // the wait, and no offset may be stored, or later checks would compare against a value that
    // was never measured.
    engine::Settings::instance().set(service_settings::kTimeHost,
                                     "127.0.0.1:" + std::to_string(HttpTestServer::closedPort()));
    engine::LogCapture log;
    Heart heart;
    startChecked(heart);
    EXPECT_TRUE(log.contains("error buffer: "));
    EXPECT_FALSE(heart.getHeartManager()->getHasDiffTimeRecord());
    EXPECT_EQ("none", saved("HM_HAS_DT_RECORD"));
}

// After init() alone there is no permission, so updateServerTime() returns without waiting or
// sending, and refusing permission sends nothing either.
TEST_F(HeartServerTest, NoCheckUnlessAllowed) {
    replyTime(kNow);
    Heart heart;
    heart.init(5, kPeriod);
    heart.updateServerTime();
    EXPECT_FALSE(heart.getHeartManager()->isWaitingForServer());
    heart.setCanGetServerTime(false);
    EXPECT_TRUE(server.received().empty());
}

TEST_F(HeartServerTest, AnswerAfterTheCounterIsGoneIsDropped) {
    // The delay of 100 ms keeps the answer under way while the counter is destroyed.
    reply(200, R"({"timeInString": "1700000000"})", 100);
    auto heart = std::make_unique<Heart>();
    heart->init(5, kPeriod);
    heart->setCanGetServerTime(true);
    heart.reset();
    // Waiting for the client and then draining the queue gives a late callback its chance to run.
    // It must not touch the destroyed counter, and no offset may be saved.
    waitFor([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ("none", saved("HM_HAS_DT_RECORD"));
}

}  // namespace
