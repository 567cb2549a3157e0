#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the desktop host passes on from its flags.
struct DesktopServicesOptions {
    std::string dataFolder;        // --data-dir; empty: the per-user data folder
    std::string resourceRoot;      // the resource pack; empty: keep FileUtils' root
    std::string language;          // --language ja|en|zh; empty: English
    std::string settingsFile;      // optional "key = value" overrides (hosts, ids, credentials)
    std::optional<uint64_t> seed;  // --seed: both random sources fixed
    bool headless = false;         // silent recording audio, no browser
};

// Sets up the engine services and the simulated platform for a desktop run: data folder and
// store file, language, seeds, audio backend, the simulated Java side and plug-in kit. Call
// before the game's first use of any of them. False when a setting could not be applied (logged).
bool installDesktopServices(const DesktopServicesOptions& options);

// For tests: data in `dataFolder`, recording Java side, scripted plug-in kit, silent recording
// audio, a fixed seed and English.
void installTestServices(const std::string& dataFolder, uint64_t seed = 1);

// Ends every service thread before what it posts to goes away: the simulated Java side is
// removed, HTTP transfers are abandoned (a pending name lookup is not waited for), the audio
// device is closed, and the main-thread queue drops everything from then on, timed answers too.
// Both installers register it to run at exit; a host may call it earlier. Safe to call more than
// once.
void shutdownServices();

}  // namespace platform
