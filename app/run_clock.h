#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "launch_options.h"

namespace host {

// Frames per second of the fixed step of headless runs, replays and recordings.
inline constexpr int kFixedFramesPerSecond = 60;
// Where the frame clock starts when nothing else names a start: 2026-01-01 00:00:00 UTC.
inline constexpr int64_t kDefaultStartSeconds = 1767225600;

// The clock a run reads, and why (for the start-up log).
struct ClockChoice {
    bool frames = false;       // the frame clock; else the real one
    int64_t startSeconds = 0;  // frame clock only
    std::string reason;
};

// Headless runs, replays (--input) and recordings (--record) read the frame clock, from
// --start-time, else the start the --input recording names, else, in a window that records, the
// real time `realNow`, else kDefaultStartSeconds. A window without them reads the real clock.
ClockChoice chooseClock(const LaunchOptions& options, std::optional<int64_t> recordedStart,
                        int64_t realNow);

// Sets the engine's Clock to `choice` and logs it.
void useClock(const ClockChoice& choice);

}  // namespace host
