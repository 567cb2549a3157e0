/*
 * Checks how launch options turn into a clock and how that choice reaches the engine. The first
 * test feeds rows of options, a replay's recorded start and a fixed present time through
 * chooseClock; the second hands finished choices to useClock, then reads the shared engine clock
 * and the log. The rows pin which source of the start time wins, and the reason carried in a
 * choice is what the log line shows in brackets.
 */
#include "run_clock.h"

#include <gtest/gtest.h>

#include "engine/clock.h"
#include "engine/log.h"

namespace host {
namespace {

// Which clock each kind of run reads, and from which start.
TEST(RunClock, FrameClockForHeadlessReplaysAndRecordingsRealClockForAPlainWindow) {
    // The present time, the recording's start and the flag's 5 all differ, so a wrong source shows
    // up as a wrong number.
    constexpr int64_t kNow = 1'800'000'123;
    constexpr int64_t kRecorded = 1'700'000'000;
    struct Case {
        const char* name;
        bool headless;
        const char* input;
        const char* record;
        std::optional<int64_t> flag;
        std::optional<int64_t> recorded;
        bool frames;
        int64_t start;
    };
    // The flag beats a recorded start. With neither, a window that records starts from the
    // present, even while replaying, and the other frame runs start from the default.
    const Case cases[] = {
        {"plain window", false, "", "", {}, {}, false, 0},
        {"plain window, the flag unused", false, "", "", 5, {}, false, 0},
        {"headless", true, "", "", {}, {}, true, kDefaultStartSeconds},
        {"headless, the flag", true, "", "", 5, {}, true, 5},
        {"headless recording", true, "", "r.txt", {}, {}, true, kDefaultStartSeconds},
        {"headless replay", true, "i.txt", "", {}, kRecorded, true, kRecorded},
        {"replay without a start line", true, "i.txt", "", {}, {}, true, kDefaultStartSeconds},
        {"the flag over the recording", true, "i.txt", "", 5, kRecorded, true, 5},
        {"window recording", false, "", "r.txt", {}, {}, true, kNow},
        {"window recording, the flag", false, "", "r.txt", 5, {}, true, 5},
        {"window replay", false, "i.txt", "", {}, kRecorded, true, kRecorded},
        {"window replay without a start line",
         false,
         "i.txt",
         "",
         {},
         {},
         true,
         kDefaultStartSeconds},
        {"window replay and recording", false, "i.txt", "r.txt", {}, kRecorded, true, kRecorded},
        {"window recording a replay without a start line",
         false,
         "i.txt",
         "r.txt",
         {},
         {},
         true,
         kNow},
    };
    for (const Case& c : cases) {
        LaunchOptions options;
        options.headless = c.headless;
        options.inputFile = c.input;
        options.recordFile = c.record;
        options.startTime = c.flag;
        const ClockChoice choice = chooseClock(options, c.recorded, kNow);
        EXPECT_EQ(choice.frames, c.frames) << c.name;
        // Real time has no start, so the 0 in the plain window rows is never compared.
        if (c.frames) {
            EXPECT_EQ(choice.startSeconds, c.start) << c.name;
        }
        EXPECT_FALSE(choice.reason.empty()) << c.name;
    }
}

TEST(RunClock, UseSetsTheEngineClockAndSaysWhich) {
    engine::LogCapture log;
    useClock({true, 1234, "flag --start-time"});
    EXPECT_TRUE(engine::Clock::instance().followsFrames());
    EXPECT_EQ(engine::Clock::instance().nowSeconds(), 1234);
    // One second's worth of frames moves 1234 to 1235.
    for (int i = 0; i < kFixedFramesPerSecond; ++i) engine::Clock::instance().countFrame();
    EXPECT_EQ(engine::Clock::instance().nowSeconds(), 1235);
    EXPECT_TRUE(log.contains("clock: frames from 1234 (flag --start-time)"));
    // Ending on real time also keeps the frame clock from leaking into later tests, since the
    // engine clock is shared.
    useClock({false, 0, "a window without --input or --record"});
    EXPECT_FALSE(engine::Clock::instance().followsFrames());
    EXPECT_TRUE(log.contains("clock: real time (a window without --input or --record)"));
}

}  // namespace
}  // namespace host
