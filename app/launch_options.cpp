#include "launch_options.h"

#include <algorithm>
#include <array>

#include "engine/clock.h"
#include "engine/text_scan.h"

namespace host {
namespace {

using engine::parseWholeNumber;

// One flag: its value's name (nullptr for a switch), its help line and what it sets.
struct Flag {
    const char* name;
    const char* value;
    const char* help;
    bool (*apply)(const std::string& value, LaunchOptions& out, std::string& error);
};

bool parseFrameSize(const std::string& text, engine::Size& out, std::string& error) {
    size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseWholeNumber(std::string_view(text).substr(0, x), w) ||
        !parseWholeNumber(std::string_view(text).substr(x + 1), h)) {
        error = "--frame-size needs WxH in pixels, not '" + text + "'";
        return false;
    }
    if (w < kMinFrameSide || h < kMinFrameSide || w > kMaxFrameSide || h > kMaxFrameSide) {
        error = "--frame-size " + text + ": each side must be " + std::to_string(kMinFrameSide) +
                " to " + std::to_string(kMaxFrameSide) + " pixels";
        return false;
    }
    if (std::max(w, h) > kMaxFrameAspect * std::min(w, h)) {
        error = "--frame-size " + text + ": the long side may be at most " +
                std::to_string(kMaxFrameAspect) + " times the short one";
        return false;
    }
    out = engine::Size(float(w), float(h));
    return true;
}

bool set(bool& flag) {
    flag = true;
    return true;
}

bool needsPath(const char* flag, const std::string& v, std::string& error) {
    if (!v.empty()) return true;
    error = std::string(flag) + " needs a file or folder name";
    return false;
}

const std::array kFlags = {
    Flag{"--help", nullptr, "print this help and exit",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.help); }},
    Flag{"--headless", nullptr, "no window: off-screen canvas, fixed 1/60 s steps, 60 frames",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.headless); }},
    Flag{"--frames", "N", "stop after N frames (0 to 100000000)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             long long n = 0;
             if (!parseWholeNumber(v, n) || n < 0 || n > kMaxFrames) {
                 e = "--frames needs a whole number from 0 to " + std::to_string(kMaxFrames) +
                     ", not '" + v + "'";
                 return false;
             }
             o.frames = int(n);
             return true;
         }},
    Flag{"--seed", "S", "fix the random sources (0 to 18446744073709551615)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             uint64_t seed = 0;
             if (!parseWholeNumber(v, seed)) {
                 e = "--seed needs a non-negative whole number, not '" + v + "'";
                 return false;
             }
             o.seed = seed;
             return true;
         }},
    Flag{"--data-dir", "DIR", "data folder (default $TORVANELLE_WRITABLE_DIR, else per user)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.dataDir = v;
             return needsPath("--data-dir", v, e);
         }},
    Flag{"--screenshot", "FILE", "write a PNG of the last frame at exit",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.screenshot = v;
             return needsPath("--screenshot", v, e);
         }},
    Flag{"--frame-times", "FILE", "write a per-frame time log at exit",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.frameTimesFile = v;
             return needsPath("--frame-times", v, e);
         }},
    Flag{"--frame-size", "WxH", "device frame in pixels (default 640x960; sides 240-4096, 3:1)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             return parseFrameSize(v, o.frameSize, e);
         }},
    Flag{"--language", "ja|en", "device language (default English)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             if (v != "ja" && v != "en") {
                 e = "--language is ja or en, not '" + v + "'";
                 return false;
             }
             o.language = v;
             return true;
         }},
    Flag{"--input", "FILE", "replay recorded touches and keys",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.inputFile = v;
             return needsPath("--input", v, e);
         }},
    Flag{"--record", "FILE", "write every touch and key of the session, for --input",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.recordFile = v;
             return needsPath("--record", v, e);
         }},
    Flag{"--start-time", "SECONDS",
         "frame clock start (headless, --input, --record), seconds since 1970",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             int64_t seconds = 0;
             if (!parseWholeNumber(v, seconds) || seconds < 0 ||
                 seconds > engine::kMaxClockStartSeconds) {
                 e = "--start-time needs whole seconds from 0 to " +
                     std::to_string(engine::kMaxClockStartSeconds) + ", not '" + v + "'";
                 return false;
             }
             o.startTime = seconds;
             return true;
         }},
    Flag{"--frame-delay", "MS", "sleep MS milliseconds (0 to 1000) in every frame: a slow machine",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             long long ms = 0;
             if (!parseWholeNumber(v, ms) || ms < 0 || ms > kMaxFrameDelayMs) {
                 e = "--frame-delay needs a whole number from 0 to " +
                     std::to_string(kMaxFrameDelayMs) + ", not '" + v + "'";
                 return false;
             }
             o.frameDelayMs = int(ms);
             return true;
         }},
    Flag{"--settings", "FILE", "service settings, key = value lines (default $TORVANELLE_SETTINGS)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             o.settingsFile = v;
             return needsPath("--settings", v, e);
         }},
    Flag{"--engine-demo", nullptr, "the engine's showcase scene instead of the game",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.engineDemo); }},
};

const Flag* findFlag(const std::string& name) {
    auto it =
        std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& f) { return name == f.name; });
    return it == kFlags.end() ? nullptr : &*it;
}

}  // namespace

std::string launchUsage() {
    std::string usage = "usage: torvanelle [flags]\n";
    for (const Flag& f : kFlags) {
        std::string left = std::string("  ") + f.name + (f.value ? std::string(" ") + f.value : "");
        left.resize(std::max<size_t>(left.size() + 1, 24), ' ');
        usage += left + f.help + "\n";
    }
    return usage;
}

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out,
                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const Flag* flag = findFlag(args[i]);
        if (!flag) {
            error = "unknown flag '" + args[i] + "'";
            return false;
        }
        std::string value;
        if (flag->value) {
            if (i + 1 >= args.size()) {
                error = std::string(flag->name) + " needs a value (" + flag->value + ")";
                return false;
            }
            value = args[++i];
        }
        if (!flag->apply(value, out, error)) return false;
    }
    return true;
}

}  // namespace host
