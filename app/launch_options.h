#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/gl_view.h"
#include "engine/log.h"

namespace host {

// Accepted device frames: each side within these pixels, the long side at most three times the
// short one (every phone and tablet shape fits; the canvas then stays a few megabytes).
inline constexpr int kMinFrameSide = 240;
inline constexpr int kMaxFrameSide = 4096;
inline constexpr int kMaxFrameAspect = 3;
inline constexpr int kMaxFrames = 100000000;
inline constexpr int kMaxFrameDelayMs = 1000;

// How a run of the host ends; --help lists them.
enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,          // could not start: no display, no resource pack, SDL, the window
    kExitBadStart = 2,        // a bad flag or value, an unreadable input, an unmakeable record file
    kExitDataFolderBusy = 3,  // another process holds the data folder, or its lock cannot be taken
    kExitOutputFailed = 4,    // the run ended, but an output file could not be written in full
};

// What the desktop host was started with.
struct LaunchOptions {
    bool help = false;
    bool version = false;
    std::optional<engine::LogLevel> logLevel;  // unset: $TORVANELLE_LOG, else Info
    bool headless = false;
    bool engineDemo = false;       // the engine's own showcase scene instead of the game
    int frames = -1;               // -1: run until the window closes
    std::optional<uint64_t> seed;  // unset: seeded from the system
    std::string dataDir;           // writable folder; empty: $TORVANELLE_WRITABLE_DIR or default
    std::string language;          // "ja", "en" or empty (the system's)
    std::string screenshot;        // PNG of the last frame, written at exit
    std::string inputFile;         // replayed input events
    std::string recordFile;        // every input event of the session, in the input format
    std::string settingsFile;      // "key = value" overrides; empty: $TORVANELLE_SETTINGS
    std::string frameTimesFile;    // per-frame time log, written at exit
    std::optional<int64_t> startTime;  // the frame clock's start, seconds since the epoch
    int frameDelayMs = 0;              // slept in every frame (a slow machine)
    engine::Size frameSize = engine::kDefaultDesignSize;  // device pixels
};

// Parses the host's flags into `out`. False with a message for an unknown flag or a bad value.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out,
                        std::string& error);
// One line per flag, then the keys, the environment and the exit statuses.
std::string launchUsage();
// The manual page (roff, section 6) from the same flag table.
std::string launchManPage(const std::string& version);

}  // namespace host
