#pragma once

#include <memory>

#include "engine/application.h"

// The application the host launches. The engine demo stands in until the game's application
// object takes over: replace create_application.cpp's definition to switch.
std::unique_ptr<engine::Application> createApplication();
