#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// What the desktop host was started with. The host fills it before the application launches;
// the services read seed, data folder and language from here.
struct LaunchOptions {
    bool headless = false;
    bool engineDemo = false;       // the engine's own showcase scene instead of the game
    int frames = -1;               // -1: run until the window closes
    std::optional<uint64_t> seed;  // unset: seeded from the system
    std::string dataDir;           // writable folder; empty: the default one
    std::string language;          // "ja", "en" or empty (the system's)
    std::string screenshot;        // PNG of the last frame, written at exit
    std::string inputFile;         // replayed input events
    Size frameSize{640, 960};      // device pixels
};

LaunchOptions& launchOptions();

// Parses the host's flags into `out`. False with a message for an unknown flag or a bad value.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out,
                        std::string& error);
std::string launchUsage();

}  // namespace engine
