/*
 * Turns the command line into a LaunchOptions and builds the two texts that describe it, the
 * --help usage and the manual page, from one set of constant tables. parseLaunchOptions splits
 * each argument into a name and a value, finds the table entry with findFlag and calls that
 * entry's apply, which checks the value and stores it. The first bad flag or value ends the parse
 * with a message. launchUsage lays the same tables out with column, and launchManPage escapes them
 * with roff, so a new entry in kFlags reaches the parser and both texts together.
 */
#include "launch_options.h"

#include <algorithm>
#include <array>
#include <optional>

#include "engine/clock.h"
#include "engine/text_scan.h"

namespace host {
namespace {

using engine::parseWholeNumber;

// One flag: its value's name (nullptr for a switch), its help line, what it sets, and the
// one-letter form it also answers to.
struct Flag {
    const char* name;
    const char* value;
    const char* help;
    // Gets an empty `value` when the flag is a switch. Returning false means `error` has been
    // filled in, because the parser passes the message on as it stands.
    bool (*apply)(const std::string& value, LaunchOptions& out, std::string& error);
    // Last and defaulted, so that entries without a short form can leave it off; readers must test
    // it for nullptr first.
    const char* shortName = nullptr;
};

// Splits at the first x of either case: "640X960" gives w = 640 and h = 960. `out` is written only
// after every check has passed.
bool parseFrameSize(const std::string& text, engine::Size& out, std::string& error) {
    size_t x = text.find_first_of("xX");
    long long w = 0, h = 0;
    // The npos test has to come first: without an x there is no position to cut the two numbers
    // at.
    if (x == std::string::npos || !parseWholeNumber(std::string_view(text).substr(0, x), w) ||
        !parseWholeNumber(std::string_view(text).substr(x + 1), h)) {
        error = "--frame-size needs WxH in pixels, not '" + text + "'";
        return false;
    }
    // This also turns away zero and negative sides, so the shape test below works on two sides of
    // at least 240.
    if (w < kMinFrameSide || h < kMinFrameSide || w > kMaxFrameSide || h > kMaxFrameSide) {
        error = "--frame-size " + text + ": each side must be " + std::to_string(kMinFrameSide) +
                " to " + std::to_string(kMaxFrameSide) + " pixels";
        return false;
    }
    // Multiplying instead of dividing keeps the limit exact: 240x720 passes since 720 is not above
    // 3 * 240, while 240x721 is refused.
    if (std::max(w, h) > kMaxFrameAspect * std::min(w, h)) {
        error = "--frame-size " + text + ": the long side may be at most " +
                std::to_string(kMaxFrameAspect) + " times the short one";
        return false;
    }
    out = engine::Size(float(w), float(h));
    return true;
}

// Returns true so that a switch's apply can be a single return expression; a switch has no value
// that could be wrong.
bool set(bool& flag) {
    flag = true;
    return true;
}

// Parses into a local first, so a bad name leaves out.logLevel as it was. While that field is
// unset, main turns to $TORVANELLE_LOG.
bool setLogLevel(const std::string& v, LaunchOptions& out, std::string& error) {
    engine::LogLevel level{};
    if (!engine::parseLogLevel(v, level)) {
        error = "--log-level is verbose, debug, info, warn or error, not '" + v + "'";
        return false;
    }
    out.logLevel = level;
    return true;
}

// An empty path in LaunchOptions means the flag was not given, so "--screenshot=" must be an error
// here or it would pass as no request at all. Only emptiness is tested; whether the file can be
// opened shows when it is used.
bool needsPath(const char* flag, const std::string& v, std::string& error) {
    if (!v.empty()) return true;
    error = std::string(flag) + " needs a file or folder name";
    return false;
}

// The order here is the order in the usage and the manual page. The array's length is deduced,
// which needs every entry to be written as Flag{...}. Limits in the help lines, such as 240-4096,
// are typed by hand and have to change together with the constants in launch_options.h.
const std::array kFlags = {
    Flag{"--help", nullptr, "print this help and exit",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.help); }, "-h"},
    Flag{"--headless", nullptr, "no window: off-screen canvas, fixed 1/60 s steps, 60 frames",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.headless); }},
    Flag{"--frames", "N", "stop after N frames (0 to 100000000)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             long long n = 0;
             // The range is checked while n is still a long long, so the cast to int below cannot
             // lose anything. Refusing negatives also keeps -1, the mark for "no limit given", out
             // of the user's reach; 0 is accepted and runs no frames.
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
             // Unsigned 64-bit, because the upper half of the accepted seeds would not fit a
             // signed type. The target is an optional, so an explicit seed of 0 still differs from
             // no seed.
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
             // Stored before the check, here and in the other path flags; an empty value then
             // fails the whole parse, and main exits without using the options.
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
    Flag{"--language", "ja|en", "device language (default: the desktop's language, else English)",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             // The match is exact, so "JA" is refused, and so is an empty value: an empty language
             // field tells main to ask the desktop's locale.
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
             // 0 is allowed and acts like leaving the flag out, since the frame loops sleep only
             // for a non-zero delay.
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
    Flag{"--version", nullptr, "print the version and exit",
         [](const std::string&, LaunchOptions& o, std::string&) { return set(o.version); }},
    Flag{"--log-level", "LEVEL",
         "show log lines from LEVEL up: verbose, debug, info (default), "
         "warn, error",
         [](const std::string& v, LaunchOptions& o, std::string& e) {
             return setLogLevel(v, o, e);
         }},
    Flag{"--verbose", nullptr, "the same as --log-level debug",
         [](const std::string&, LaunchOptions& o, std::string&) {
             // Writes the same field as --log-level, so whichever comes later on the command line
             // wins: "--log-level error -v" ends at Debug.
             o.logLevel = engine::LogLevel::Debug;
             return true;
         },
         "-v"},
};

// What the window does with keys; the same lines go to --help and the manual page.
struct Line {
    const char* left;
    const char* text;
};

const Line kKeys[] = {
    {"1 to 5", "tap the five lane buttons, left to right (in battle)"},
    {"Space", "tap the super attack button (in battle)"},
    {"P", "tap the pause button (in battle)"},
    {"Escape, Backspace", "the back key"},
    {"F11", "fullscreen on and off"},
    {"Ctrl+Q", "quit; what was saved is on disk first, as when the window is closed"},
};

const Line kEnvironment[] = {
    {"TORVANELLE_WRITABLE_DIR", "the data folder when --data-dir is not given"},
    {"TORVANELLE_RESOURCES", "the resource pack when none is installed next to the program"},
    {"TORVANELLE_SETTINGS", "the settings file when --settings is not given"},
    {"TORVANELLE_LOG", "the log level when --log-level is not given"},
};

// The numbers are text, not taken from the ExitStatus enum in launch_options.h, so a change to one
// has to be made in the other.
const Line kExitStatuses[] = {
    {"0", "done"},
    {"1",
     "could not start: no display (run with --headless), no resource pack (the folders "
     "tried are named), SDL, the window or the game"},
    {"2",
     "a bad flag or value (the usage is printed), an unreadable --settings or --input "
     "file, or a --record file that cannot be made"},
    {"3", "the data folder is in use by another torvanelle, or its lock file cannot be taken"},
    {"4",
     "the run ended, but --record, --screenshot or --frame-times could not be written in "
     "full"},
};

// `left` in a column of `indent` characters, then `text` wrapped at 100 characters, its later
// lines starting under its first.
std::string column(const std::string& left, const std::string& text, size_t indent) {
    constexpr size_t kWidth = 100;
    std::string out = left;
    // At least one space follows `left`, even when it is as wide as the column or wider; the text
    // then simply starts further right.
    out.resize(std::max(out.size() + 1, indent), ' ');
    // The first line gets what `left` leaves over, but never less than 20 characters. With an
    // indent of 24 and a short `left`, room is 100 - 24 = 76.
    size_t room = kWidth - std::min(out.size(), kWidth - 20);
    std::string rest = text;
    while (rest.size() > room) {
        // The search includes index `room` itself: a space there leaves exactly `room` characters
        // before it, which still fit.
        size_t cut = rest.rfind(' ', room);
        // No usable space within the room means a word too long for the line. It is kept whole and
        // the cut moves to the first space after it; with no space at all, the loop ends and the
        // rest goes out as one long line.
        if (cut == std::string::npos || cut == 0) cut = rest.find(' ');
        if (cut == std::string::npos) break;
        out += rest.substr(0, cut) + "\n" + std::string(indent, ' ');
        // Drops the space at the cut as well, so the next line starts on a word. Each pass removes
        // at least that one character, which guarantees that the loop ends.
        rest.erase(0, cut + 1);
        // Later lines start at the indent however wide `left` was. The subtraction is unsigned, so
        // `indent` must stay below 100.
        room = kWidth - indent;
    }
    return out + rest + "\n";
}

// Gives "-h, --help" for a flag with a short form and plain "--frames" for one without. Both help
// texts use it, so they show the same names.
std::string flagTitle(const Flag& f) {
    return std::string(f.shortName ? std::string(f.shortName) + ", " : "") + f.name;
}

// Man pages take a backslash as an escape and a leading dot or quote as a request.
std::string roff(const std::string& text) {
    // Meant for plain text, and once only: a second pass would escape the backslashes added by the
    // first. "--help" becomes "\-\-help".
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // The \& prints nothing but moves the dot or quote off the start of the line. Only the start
    // of the whole text is examined, so the texts passed in must be single lines, as those in the
    // tables are.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Matches whole names only, with no abbreviations. The result points into the constant table, so
// it stays valid and the caller must not free it; nullptr means no such flag.
const Flag* findFlag(const std::string& name) {
    auto it = std::find_if(kFlags.begin(), kFlags.end(), [&](const Flag& f) {
        // The nullptr test guards the comparison, as a std::string must not be compared with a
        // null character pointer.
        return name == f.name || (f.shortName && name == f.shortName);
    });
    return it == kFlags.end() ? nullptr : &*it;
}

}  // namespace

std::string launchUsage() {
    std::string usage = "usage: torvanelle [flags]    (--flag VALUE or --flag=VALUE)\n";
    // A column of 24 holds the widest flag: "--start-time SECONDS" with its two leading spaces
    // takes 22.
    for (const Flag& f : kFlags)
        usage +=
            column("  " + flagTitle(f) + (f.value ? std::string(" ") + f.value : ""), f.help, 24);
    usage += "keys in the window:\n";
    for (const Line& key : kKeys) usage += column(std::string("  ") + key.left, key.text, 24);
    usage += "environment:\n";
    // A wider column than for the flags, because TORVANELLE_WRITABLE_DIR with its two leading
    // spaces already takes 25 characters.
    for (const Line& variable : kEnvironment)
        usage += column(std::string("  ") + variable.left, variable.text, 28);
    usage += "exit status:\n";
    for (const Line& status : kExitStatuses)
        usage += column(std::string("  ") + status.left, status.text, 5);
    return usage;
}

std::string launchManPage(const std::string& version) {
    // Literal parts of the page are written with their roff escapes in place; only the version and
    // the table texts go through roff().
    std::string page = ".TH TORVANELLE 6 \"\" \"torvanelle " + roff(version) + "\" \"Games\"\n";
    page += ".SH NAME\ntorvanelle \\- an arcade lane shooter\n";
    page += ".SH SYNOPSIS\n.B torvanelle\n[\\fIflags\\fR]\n";
    page +=
        ".SH DESCRIPTION\n"
        "The hero stands at the bottom of a portrait screen and fires along five lanes at waves "
        "of enemies and two bosses; intermissions sell upgrades. Without flags the game opens "
        "a window; \\fB\\-\\-headless\\fR runs it without one, for replays and tests.\n"
        ".PP\nEvery flag that takes a value is written \\fB\\-\\-flag\\fR \\fIVALUE\\fR or "
        "\\fB\\-\\-flag\\fR=\\fIVALUE\\fR.\n";
    page += ".SH OPTIONS\n";
    for (const Flag& f : kFlags) {
        // After .TP, the next line is the hanging tag and the one after it the indented text. That
        // is why the help starts on a line of its own, where a leading dot would count as a
        // request.
        page += ".TP\n\\fB" + roff(flagTitle(f)) + "\\fR";
        if (f.value) page += " \\fI" + roff(f.value) + "\\fR";
        page += "\n" + roff(f.help) + "\n";
    }
    page += ".SH KEYS\nIn the window, besides the mouse and touches:\n";
    for (const Line& key : kKeys)
        page += ".TP\n\\fB" + roff(key.left) + "\\fR\n" + roff(key.text) + "\n";
    page += ".SH ENVIRONMENT\n";
    for (const Line& variable : kEnvironment)
        page += ".TP\n\\fB" + roff(variable.left) + "\\fR\n" + roff(variable.text) + "\n";
    page +=
        ".SH FILES\n.TP\n\\fI~/.local/share/torvanelle/\\fR\n"
        "The data folder (\\fI$XDG_DATA_HOME/torvanelle\\fR when that is set): the saved "
        "values in \\fIstore.txt\\fR, and \\fItorvanelle.lock\\fR, which keeps a second "
        "torvanelle off the same folder.\n";
    page += ".SH EXIT STATUS\n";
    for (const Line& status : kExitStatuses)
        page += ".TP\n\\fB" + roff(status.left) + "\\fR\n" + roff(status.text) + "\n";
    return page;
}

// `args` must not include the program's name. Values go straight into `out`, so a repeated flag
// keeps its last value, and after a failure `out` may hold the flags before the bad one. An empty
// list succeeds and changes nothing.
bool parseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& out,
                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        // An optional, so that "--data-dir=" (a value, but empty) is told apart from "--data-dir"
        // (the value is the next argument).
        std::optional<std::string> inlineValue;
        // Cuts at the first equals sign only: "--data-dir=/a=b" gives the value "/a=b". Without
        // two leading dashes nothing is split, so "-h=1" is looked up whole and not found.
        if (size_t equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            // The value has to be copied out before the next line shortens `name`.
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        const Flag* flag = findFlag(name);
        if (!flag) {
            error = "unknown flag '" + name + "'";
            return false;
        }
        std::string value;
        if (!flag->value) {
            if (inlineValue) {
                error = std::string(flag->name) + " takes no value";
                return false;
            }
        } else if (inlineValue) {
            value = *inlineValue;
        } else {
            if (i + 1 >= args.size()) {
                error = std::string(flag->name) + " needs a value (" + flag->value + ")";
                return false;
            }
            // Stepping i past the value keeps the loop from reading it as a flag. It is taken
            // whatever it looks like, so in "--frames -5" the -5 reaches the range check of
            // --frames.
            value = args[++i];
        }
        if (!flag->apply(value, out, error)) return false;
    }
    return true;
}

}  // namespace host
