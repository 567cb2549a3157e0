#pragma once

#include <string>
#include <vector>

namespace engine {

// Notes about the frame in progress for frame-time logs ("first armature ene01_ani"): what a
// frame did for the first time, when a slow frame needs explaining.
void addFrameMark(const std::string& mark);
// The notes since the last call, oldest first.
std::vector<std::string> takeFrameMarks();

}  // namespace engine
