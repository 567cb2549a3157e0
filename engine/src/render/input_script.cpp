/*
 * Turns a text script of input events into a list ordered by frame, and writes events back as
 * lines the parser accepts. Each event line holds a frame number, a verb and the verb's arguments.
 * A file is read once and its text goes through two independent passes: one gathers the events,
 * the other looks for a start time in the leading comments. Bad lines are logged and skipped, so
 * only a failed file read makes loading fail.
 */
#include "engine/input_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <sstream>

#include "../services/atomic_file.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/text_scan.h"

namespace engine {
namespace {

struct Verb {
    const char* word;
    ScriptedInput::Kind kind;
};
// Used in both directions: parseLine looks up the kind by word, formatInputLine the word by kind.
constexpr std::array kTouchVerbs = {
    Verb{"down", ScriptedInput::Kind::Down},
    Verb{"move", ScriptedInput::Kind::Move},
    Verb{"up", ScriptedInput::Kind::Up},
    Verb{"cancel", ScriptedInput::Kind::Cancel},
};

// An out-of-range number is still left in out when this returns false, so callers must drop the
// event on failure.
bool toCoordinate(const std::string& text, float& out) {
    return parseWholeNumber(text, out) && std::isfinite(out) &&
           std::fabs(out) <= kInputCoordinateLimit;
}

bool toBoundedInt(const std::string& text, int limit, int& out) {
    return parseWholeNumber(text, out) && out >= 0 && out <= limit;
}

// Accepts "12 key back", "12 key back press" and "12 key back release"; another fourth word, or a
// fifth word, rejects the line.
bool parseKey(const std::vector<std::string>& words, ScriptedInput& event) {
    if (words.size() < 3 || words.size() > 4 || words[2] != "back") return false;
    if (words.size() == 3) {
        event.kind = ScriptedInput::Kind::BackKey;
        return true;
    }
    if (words[3] == "press") event.kind = ScriptedInput::Kind::BackKeyPress;
    if (words[3] == "release") event.kind = ScriptedInput::Kind::BackKeyRelease;
    return words[3] == "press" || words[3] == "release";
}

bool parseLine(const std::string& line, ScriptedInput& event) {
    std::istringstream in(line);
    std::vector<std::string> words;
    // The longest valid line has five words, so reading a sixth is enough to show that a line is
    // too long.
    for (std::string w; in >> w && words.size() < 6;) words.push_back(w);
    if (words.size() < 2 || !toBoundedInt(words[0], kMaxInputFrame, event.frame)) return false;
    const std::string& verb = words[1];
    if (verb == "key") return parseKey(words, event);
    if (verb == "background" || verb == "foreground") {
        event.kind = verb == "background" ? ScriptedInput::Kind::Background
                                          : ScriptedInput::Kind::Foreground;
        return words.size() == 2;
    }
    const Verb* touch = nullptr;
    for (const Verb& v : kTouchVerbs)
        if (verb == v.word) touch = &v;
    // "30 down 100 200" has four words and becomes a Down at (100, 200) on frame 30 with touch id
    // 0; a fifth word would give the id.
    if (!touch || (words.size() != 4 && words.size() != 5)) return false;
    event.kind = touch->kind;
    if (!toCoordinate(words[2], event.location.x) || !toCoordinate(words[3], event.location.y))
        return false;
    event.id = 0;
    return words.size() == 4 || toBoundedInt(words[4], kMaxTouchId, event.id);
}

constexpr size_t kLoggedLineChars = 80;

std::string formatNumber(float value) {
    std::array<char, 32> buffer{};
    auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return ec == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

}  // namespace

std::vector<ScriptedInput> parseInputScript(const std::string& text) {
    std::vector<ScriptedInput> events;
    // An editor's byte-order mark is not part of the first line.
    std::istringstream in(text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        // Cutting from the hash leaves a pure comment blank, so a start-time line is passed over
        // here without a warning.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptedInput event;
        if (!parseLine(line, event)) {
            platformLog(LogLevel::Warn, "input", "skipping malformed input line %d: %s", number,
                        logText(line, kLoggedLineChars).c_str());
        } else if (!events.empty() && event.frame < events.back().frame) {
            // The comparison is with the last accepted event, so a rejected line does not move the
            // limit: frames 10, 5, 10 keep both tens. Equal frames are allowed and stay in file
            // order.
            platformLog(LogLevel::Warn, "input",
                        "skipping input line %d: frame %d comes after frame %d", number,
                        event.frame, events.back().frame);
        } else {
            events.push_back(event);
        }
    }
    return events;
}

bool readInputScript(const std::string& path, InputScript& script, std::string& error) {
    // Emptied first, so a failed read leaves no events or start time from an earlier load.
    script = {};
    std::string text;
    if (!detail::readWholeFile(path, text, error, kMaxInputFileBytes, /*regularOnly=*/true))
        return false;
    script.events = parseInputScript(text);
    script.startTime = parseInputStartTime(text);
    return true;
}

// The inverse of parseLine. Key, background and foreground events return early because their lines
// carry no coordinates.
std::string formatInputLine(const ScriptedInput& event) {
    std::string line = std::to_string(event.frame) + " ";
    switch (event.kind) {
        case ScriptedInput::Kind::BackKey:
            return line + "key back";
        case ScriptedInput::Kind::BackKeyPress:
            return line + "key back press";
        case ScriptedInput::Kind::BackKeyRelease:
            return line + "key back release";
        case ScriptedInput::Kind::Background:
            return line + "background";
        case ScriptedInput::Kind::Foreground:
            return line + "foreground";
        default:
            break;
    }
    for (const Verb& v : kTouchVerbs)
        if (v.kind == event.kind) line += v.word;
    line += " " + formatNumber(event.location.x) + " " + formatNumber(event.location.y);
    // Id 0 is left out because parseLine assumes it when the fifth word is missing.
    if (event.id != 0) line += " " + std::to_string(event.id);
    return line;
}

namespace {

constexpr const char* kStartTimeWord = "start-time";
constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";
// Lines read for the start instant before the first event: far more than any header.
constexpr int kMaxHeaderLines = 1000;

// The carriage return counts as blank, so an empty line in a file with CRLF endings is still
// empty.
bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t\r") == std::string::npos;
}

bool isComment(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    return first != std::string::npos && line[first] == '#';
}

// The number of a "# start-time N" line, or nothing for any other comment. `bad` is set for a
// start-time line whose number is not a start instant.
std::optional<int64_t> startTimeOf(const std::string& line, bool& bad) {
    // Relies on the caller having checked with isComment() that the line holds a hash.
    std::istringstream in(line.substr(line.find('#') + 1));
    std::string word, number, extra;
    if (!(in >> word) || word != kStartTimeWord) return std::nullopt;
    int64_t seconds = 0;
    // The tests run left to right and stop at the first failure, so seconds is compared only after
    // it has been parsed. "# start-time 100 s" is bad because "s" lands in extra.
    bad = !(in >> number) || (in >> extra) || !parseWholeNumber(number, seconds) || seconds < 0 ||
          seconds > kMaxClockStartSeconds;
    if (bad) return std::nullopt;
    return seconds;
}

}  // namespace

std::optional<int64_t> parseInputStartTime(const std::string& text) {
    std::istringstream in(text.rfind(kByteOrderMark, 0) == 0 ? text.substr(3) : text);
    int number = 0;
    for (std::string line; number < kMaxHeaderLines && std::getline(in, line);) {
        ++number;
        if (isBlank(line)) continue;
        // The first event line ends the header, so a start-time comment below it has no effect.
        if (!isComment(line)) break;
        bool bad = false;
        // The first valid start time wins. A bad one is only warned about, and the search goes on
        // to later header lines.
        if (std::optional<int64_t> seconds = startTimeOf(line, bad)) return seconds;
        if (bad)
            platformLog(LogLevel::Warn, "input",
                        "skipping input line %d: the start time is whole seconds from 0 to %lld",
                        number, static_cast<long long>(kMaxClockStartSeconds));
    }
    return std::nullopt;
}

// The leading hash makes this a comment to parseInputScript, while parseInputStartTime reads the
// number back.
std::string formatStartTimeLine(int64_t seconds) {
    return std::string("# ") + kStartTimeWord + " " + std::to_string(seconds);
}

}  // namespace engine
