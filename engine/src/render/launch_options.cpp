/*
 * Reads command-line flags from left to right into a LaunchOptions and stops at the first one it
 * cannot accept, with a message in error. A flag writes its field as soon as its value passes, so
 * after a false return the fields of earlier flags are already changed, and a repeated flag keeps
 * its last value. launchOptions() holds one shared instance, but the parser fills whichever object
 * it is given.
 */
#include "engine/launch_options.h"

#include <cerrno>
#include <cstdlib>

namespace engine {
namespace {

// Wants the number to reach the end of the text: "12" passes, "12x" and "" fail. strtoll() clamps
// an overflowing number to the limits of long long, which the callers' range checks then refuse.
bool parseInt(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0';
}

bool parseFrameSize(const std::string& text, Size& out) {
    // The first x splits the text. "1280x720" gives 1280 and 720; a second x stays in the height
    // part and fails there.
    size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    if (x == std::string::npos || !parseInt(text.substr(0, x), w) ||
        !parseInt(text.substr(x + 1), h)) {
        return false;
    }
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    out = Size(float(w), float(h));
    return true;
}

}  // namespace

LaunchOptions& launchOptions() {
    static LaunchOptions options;
    return options;
}

std::string launchUsage() {
    return "usage: torvanelle [--headless] [--frames N] [--seed S] [--data-dir DIR] "
           "[--screenshot FILE] [--frame-size WxH] [--language ja|en] [--input FILE] "
           "[--engine-demo]";
}

bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out,
                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Advances the loop's own i, so the value is not read as a flag on the next pass. It takes
        // whatever follows: in "--seed --headless" the value is "--headless", which the number
        // check refuses.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        long long number = 0;
        if (flag == "--headless") {
            out.headless = true;
        } else if (flag == "--engine-demo") {
            out.engineDemo = true;
        } else if (flag == "--frames") {
            if (!value(v)) return false;
            // The upper bound also keeps the number within int for the cast below.
            if (!parseInt(v, number) || number < 0 || number > 100000000) {
                error = "--frames needs a whole number, not '" + v + "'";
                return false;
            }
            out.frames = int(number);
        } else if (flag == "--seed") {
            if (!value(v)) return false;
            char* end = nullptr;
            // strtoull() sets errno on overflow but does not clear it, so an old ERANGE would
            // refuse a good seed.
            errno = 0;
            unsigned long long seed = std::strtoull(v.c_str(), &end, 10);
            // A leading minus needs its own test: strtoull() turns "-1" into the largest value
            // without an error.
            if (v.empty() || v[0] == '-' || !end || *end != '\0' || errno == ERANGE) {
                error = "--seed needs a non-negative number, not '" + v + "'";
                return false;
            }
            out.seed = uint64_t(seed);
        } else if (flag == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = v;
        } else if (flag == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = v;
        } else if (flag == "--frame-size") {
            if (!value(v)) return false;
            if (!parseFrameSize(v, out.frameSize)) {
                error = "--frame-size needs WxH, not '" + v + "'";
                return false;
            }
        } else if (flag == "--language") {
            if (!value(v)) return false;
            if (v != "ja" && v != "en") {
                error = "--language is ja or en, not '" + v + "'";
                return false;
            }
            out.language = v;
        } else if (flag == "--input") {
            if (!value(v)) return false;
            out.inputFile = v;
        } else {
            error = "unknown flag '" + flag + "'";
            return false;
        }
    }
    return true;
}

}  // namespace engine
