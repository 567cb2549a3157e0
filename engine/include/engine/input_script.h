#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// Recorded input for batch runs, one event per line:
//   FRAME down|move|up|cancel X Y [ID]    a touch in design points (ID defaults to 0)
//   FRAME key back                        the back key (pressed and released)
// FRAME counts from 0; '#' starts a comment; malformed lines are logged and skipped.
struct ScriptedInput {
    enum class Kind { Down, Move, Up, Cancel, BackKey };
    int frame = 0;
    Kind kind = Kind::Down;
    Vec2 location;
    int id = 0;
};

std::vector<ScriptedInput> parseInputScript(const std::string& text);
std::vector<ScriptedInput> loadInputScript(const std::string& path);

}  // namespace engine
