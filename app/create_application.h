#pragma once

#include <memory>
#include <string>

#include "engine/application.h"
#include "launch_options.h"

namespace host {

// Sets up the desktop services from the flags (data folder, language, seed, headless audio),
// then makes the application the host launches: the game, or the engine demo.
std::unique_ptr<engine::Application> createApplication(const LaunchOptions& options,
                                                       const std::string& dataFolder);

// Reads the services' settings file after the game's defaults are known, so that a key the game
// does not read is reported. False when the file cannot be read.
bool loadServiceSettings(const std::string& path);

}  // namespace host
