/*
 * Picks the clock for a run from the launch options, then applies that choice to the engine. The
 * choice carries its own reason, which ends up in the log line.
 */
#include "run_clock.h"

#include "engine/clock.h"
#include "engine/log.h"

namespace host {

ClockChoice chooseClock(const LaunchOptions& options, std::optional<int64_t> recordedStart,
                        int64_t realNow) {
    const bool replayOrRecord = !options.inputFile.empty() || !options.recordFile.empty();
    if (!options.headless && !replayOrRecord) {
        return {false, 0,
                options.startTime ? "a window without --input or --record; --start-time unused"
                                  : "a window without --input or --record"};
    }
    // The order is the priority: with a flag of 100 and a recording that names 50, the run starts
    // at 100.
    if (options.startTime) return {true, *options.startTime, "flag --start-time"};
    if (recordedStart) return {true, *recordedStart, "named by " + options.inputFile};
    // A headless recording skips this and takes the fixed default, so its start does not depend on
    // when it ran.
    if (!options.headless && !options.recordFile.empty())
        return {true, realNow, "the real time at start, written to " + options.recordFile};
    return {true, kDefaultStartSeconds, "default"};
}

void useClock(const ClockChoice& choice) {
    if (!choice.frames) {
        engine::Clock::instance().useRealTime();
        engine::platformLog(engine::LogLevel::Info, "main", "clock: real time (%s)",
                            choice.reason.c_str());
        return;
    }
    engine::Clock::instance().useFrameTime(choice.startSeconds, kFixedFramesPerSecond);
    engine::platformLog(engine::LogLevel::Info, "main", "clock: frames from %lld (%s)",
                        static_cast<long long>(choice.startSeconds), choice.reason.c_str());
}

}  // namespace host
