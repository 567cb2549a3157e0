#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// Recorded input for batch runs, one event per line:
//   FRAME down|move|up|cancel X Y [ID]    a touch in design points (ID defaults to 0)
//   FRAME key back [press|release]        the back key (both when neither is named)
//   FRAME background|foreground           the application leaves or returns to the screen
// FRAME counts from 0 and never goes down from one line to the next; X and Y are finite and
// within kInputCoordinateLimit of the origin; ID is 0 to kMaxTouchId. '#' starts a comment.
// Malformed and out-of-order lines are logged with their number and skipped.
struct ScriptedInput {
    enum class Kind {
        Down,
        Move,
        Up,
        Cancel,
        BackKey,
        BackKeyPress,
        BackKeyRelease,
        Background,
        Foreground
    };
    int frame = 0;
    Kind kind = Kind::Down;
    Vec2 location;
    int id = 0;
};

inline constexpr float kInputCoordinateLimit = 100000;
inline constexpr int kMaxTouchId = 1000;
inline constexpr int kMaxInputFrame = 100000000;

// Some three million events, hours of recorded play: a bigger file is refused, not read.
inline constexpr size_t kMaxInputFileBytes = 64 << 20;

// A leading UTF-8 byte-order mark is skipped.
std::vector<ScriptedInput> parseInputScript(const std::string& text);
// A replay file's events and the frame clock's start instant it names, if any.
struct InputScript {
    std::vector<ScriptedInput> events;
    std::optional<int64_t> startTime;
};

// Reads and parses the file at path, once. False, with error saying why, when it is not a regular
// file, cannot be opened or read, or holds more than kMaxInputFileBytes; malformed lines are only
// logged and skipped.
bool readInputScript(const std::string& path, InputScript& script, std::string& error);

// The line parseInputScript reads back as `event` (no newline); coordinates round-trip exactly.
std::string formatInputLine(const ScriptedInput& event);

// A recording names the frame clock's start instant in a comment line before its first event:
//   # start-time SECONDS       whole seconds since the epoch, 0 to kMaxClockStartSeconds
// The first such line counts; one with a bad value is logged and skipped.
std::optional<int64_t> parseInputStartTime(const std::string& text);
// The comment line that names `seconds` as the start instant (no newline).
std::string formatStartTimeLine(int64_t seconds);

}  // namespace engine
