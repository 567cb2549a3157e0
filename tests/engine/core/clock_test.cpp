// The one clock (real or frame time), the frames the director counts for it, and the main-thread
// queue's timed tasks that run by it.
#include "engine/clock.h"

#include <chrono>

#include "core_fixture.h"
#include "engine/device.h"

namespace coretest {
namespace {

Clock& clock() { return Clock::instance(); }

void frames(int count) {
    for (int i = 0; i < count; ++i) test::step(1.0f / 60);
}

TEST(FrameClock, IsTheStartPlusTheFramesTimesTheStep) {
    struct Case {
        int64_t start;
        int perSecond;
        int frames;
        int64_t ms;
    };
    const Case cases[] = {
        {1'767'225'600, 60, 0, 1'767'225'600'000},
        {1'767'225'600, 60, 1, 1'767'225'600'016},  // whole milliseconds, rounded down
        {1'767'225'600, 60, 90, 1'767'225'601'500},
        {1'767'225'600, 60, 3'600'000, 1'767'285'600'000},  // 1000 minutes
        {0, 64, 96, 1'500},
        {0, 0, 3, 3'000},                                              // a rate below 1 counts as 1
        {int64_t{1} << 33, 60, 60, (int64_t{1} << 33) * 1000 + 1000},  // past 2038
    };
    for (const Case& c : cases) {
        clock().useFrameTime(c.start, c.perSecond);
        for (int i = 0; i < c.frames; ++i) clock().countFrame();
        EXPECT_TRUE(clock().followsFrames());
        EXPECT_EQ(clock().nowMilliseconds(), c.ms) << c.start << " + " << c.frames;
        EXPECT_EQ(clock().nowSeconds(), c.ms / 1000);
        EXPECT_EQ(wallClockSeconds(), c.ms / 1000) << "the wall clock reads the same clock";
    }
}

// 1.5 s after any frame is exactly 90 frames later, though a frame is not a whole millisecond.
TEST(FrameClock, ADelayIsTheSameNumberOfFramesFromAnyFrame) {
    for (int startFrame : {0, 1, 2, 7, 59, 1001}) {
        clock().useFrameTime(100, 60);
        for (int i = 0; i < startFrame; ++i) clock().countFrame();
        const int64_t due = clock().nowMilliseconds() + 1500;
        int waited = 0;
        while (clock().nowMilliseconds() < due) {
            clock().countFrame();
            ++waited;
        }
        EXPECT_EQ(waited, 90) << "from frame " << startFrame;
    }
}

TEST(FrameClock, RealTimeIsTheSystemClock) {
    clock().useFrameTime(5, 60);
    clock().useRealTime();
    EXPECT_FALSE(clock().followsFrames());
    using namespace std::chrono;
    const int64_t system = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    EXPECT_LE(std::llabs(clock().nowSeconds() - system), 1);
}

// Every frame the host asks for counts, also while the loop is stopped (the application is in
// the background and time goes on); the director's own count holds only the frames that ran.
TEST(FrameClock, TheDirectorCountsStoppedFramesToo) {
    runScene();
    clock().useFrameTime(1000, 60);
    frames(3);
    EXPECT_EQ(clock().frames(), 3);
    EXPECT_EQ(clock().nowMilliseconds(), 1'000'050);  // the fourth frame runs at 50 ms
    Director::getInstance()->stopAnimation();
    frames(57);
    Director::getInstance()->startAnimation();
    frames(1);
    EXPECT_EQ(clock().frames(), 61);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 4u);
    EXPECT_EQ(clock().nowSeconds(), 1001);
}

// --- timed tasks --------------------------------------------------------------------------------

TEST(TimedTasks, RunInTheFrameTheirTimeComes) {
    clock().useFrameTime(1000, 60);
    std::vector<std::string> ran;
    MainThreadQueue::instance().postAfter(1500, [&] { ran.push_back("alert"); });
    MainThreadQueue::instance().postAfter(0, [&] { ran.push_back("now"); });
    frames(1);
    EXPECT_EQ(ran, std::vector<std::string>{"now"}) << "a delay of 0 runs in the next drain";
    frames(89);
    EXPECT_EQ(ran.size(), 1u);
    EXPECT_EQ(MainThreadQueue::instance().pendingTimed(), 1u);
    frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "alert"}));
    EXPECT_EQ(MainThreadQueue::instance().pendingTimed(), 0u);
}

// Due in the same drain: after the plain posts, by due time, ties in the order posted; a task
// posted while the queue drains waits for the next frame, whatever its delay.
TEST(TimedTasks, RunAfterPlainPostsByDueTimeThenInTheOrderPosted) {
    clock().useFrameTime(0, 60);
    std::vector<std::string> ran;
    auto& queue = MainThreadQueue::instance();
    queue.postAfter(30, [&] { ran.push_back("b30"); });
    queue.postAfter(20, [&] { ran.push_back("c20"); });
    queue.postAfter(30, [&] { ran.push_back("d30"); });
    queue.postAfter(-5, [&] {
        ran.push_back("e0");
        queue.postAfter(0, [&] { ran.push_back("posted while draining"); });
    });
    queue.post([&] { ran.push_back("plain"); });
    frames(2);  // the second frame runs at 16 ms: only e0 is due
    EXPECT_EQ(ran, (std::vector<std::string>{"plain", "e0", "posted while draining"}));
    ran.clear();
    frames(1);  // 33 ms
    EXPECT_EQ(ran, (std::vector<std::string>{"c20", "b30", "d30"}));
}

// A stopped loop drains nothing: what fell due meanwhile runs in the first frame after it.
TEST(TimedTasks, WaitOutAStoppedLoop) {
    runScene();
    clock().useFrameTime(0, 60);
    int ran = 0;
    MainThreadQueue::instance().postAfter(100, [&] { ++ran; });
    Director::getInstance()->stopAnimation();
    frames(30);
    EXPECT_EQ(ran, 0);
    Director::getInstance()->startAnimation();
    frames(1);
    EXPECT_EQ(ran, 1);
}

TEST(TimedTasks, ClearAndCloseDropThem) {
    clock().useFrameTime(0, 60);
    auto& queue = MainThreadQueue::instance();
    int ran = 0;
    queue.postAfter(10, [&] { ++ran; });
    queue.clear();
    EXPECT_EQ(queue.pendingTimed(), 0u);
    queue.postAfter(10, [&] { ++ran; });
    queue.close();
    queue.postAfter(10, [&] { ++ran; });
    EXPECT_EQ(queue.pendingTimed(), 0u);
    queue.reopen();
    frames(5);
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace coretest
