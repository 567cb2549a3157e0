#include "engine/input_script.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace engine {
namespace {

bool toFloat(const std::string& text, float& out) {
    char* end = nullptr;
    out = std::strtof(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

bool toInt(const std::string& text, int& out) {
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != '\0' || value < 0 || value > 100000000) return false;
    out = int(value);
    return true;
}

bool parseLine(const std::string& line, ScriptedInput& event) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.size() < 2 || !toInt(words[0], event.frame)) return false;
    const std::string& verb = words[1];
    if (verb == "key") {
        event.kind = ScriptedInput::Kind::BackKey;
        return words.size() == 3 && words[2] == "back";
    }
    if (verb == "down")
        event.kind = ScriptedInput::Kind::Down;
    else if (verb == "move")
        event.kind = ScriptedInput::Kind::Move;
    else if (verb == "up")
        event.kind = ScriptedInput::Kind::Up;
    else if (verb == "cancel")
        event.kind = ScriptedInput::Kind::Cancel;
    else
        return false;
    if (words.size() != 4 && words.size() != 5) return false;
    if (!toFloat(words[2], event.location.x) || !toFloat(words[3], event.location.y)) return false;
    event.id = 0;
    return words.size() == 4 || toInt(words[4], event.id);
}

}  // namespace

std::vector<ScriptedInput> parseInputScript(const std::string& text) {
    std::vector<ScriptedInput> events;
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptedInput event;
        if (parseLine(line, event)) {
            events.push_back(event);
        } else {
            platformLog(LogLevel::Warn, "input", "skipping malformed input line %d: %s", number,
                        line.c_str());
        }
    }
    return events;
}

std::vector<ScriptedInput> loadInputScript(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        platformLog(LogLevel::Warn, "input", "cannot read input file %s", path.c_str());
        return {};
    }
    std::stringstream text;
    text << file.rdbuf();
    return parseInputScript(text.str());
}

}  // namespace engine
