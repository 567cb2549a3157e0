/*
 * Feeds argument lists straight to parseLaunchOptions and checks the three things that come back:
 * the returned bool, the options it fills in and the error text. Accepted input is checked field
 * by field, while refused input must return false, mostly with an error that says why and with the
 * options left at their defaults. The table tests build a new options object for every row, so a
 * value from one row cannot satisfy the next. The help and manual page tests call no parser for
 * their text: they take the strings from launchUsage and launchManPage and check the layout line
 * by line.
 */
#include "launch_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>

namespace host {
namespace {

using engine::Size;

// Eight flags in one call, so a flag that swallowed its neighbour's argument would upset the
// fields after it. --headless stands first because it takes no value and must leave --frames to be
// read as a flag.
TEST(LaunchOptionsParse, ReadsEveryFlag) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions(
        {"--headless", "--frames", "3", "--seed", "42", "--data-dir", "/tmp/d", "--screenshot",
         "out.png", "--frame-size", "768x1024", "--language", "ja", "--input", "in.txt"},
        options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 3);
    // Stops the test here when the seed is unset, since dereferencing an empty optional on the
    // next line is undefined.
    ASSERT_TRUE(options.seed.has_value());
    EXPECT_EQ(*options.seed, 42u);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.frameSize, Size(768, 1024));
    EXPECT_EQ(options.language, "ja");
    EXPECT_EQ(options.inputFile, "in.txt");
}

// A leading zero does not switch to octal: "010" gives 10, where a parser that guesses the base
// would give 8. For the same reason "0x10" is refused and not read as 16.
TEST(LaunchOptionsParse, SeedIsDecimal) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--seed", "010"}, options, error));
    EXPECT_EQ(*options.seed, 10u);
    // The largest unsigned 64-bit number is still a seed; one more, tried below, must be refused
    // and not wrap round to 0.
    ASSERT_TRUE(parseLaunchOptions({"--seed", "18446744073709551615"}, options, error));
    EXPECT_EQ(*options.seed, 18446744073709551615ull);
    EXPECT_FALSE(parseLaunchOptions({"--seed", "0x10"}, options, error));
    EXPECT_FALSE(parseLaunchOptions({"--seed", "18446744073709551616"}, options, error));
}

// An absent seed stays an empty optional, which keeps it distinct from an explicit --seed 0.
TEST(LaunchOptionsParse, DefaultsWithoutFlags) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({}, options, error));
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.frames, -1);
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_EQ(options.frameSize, Size(640, 960));
}

TEST(LaunchOptionsParse, RefusesBadValues) {
    // Each row is wrong in one way, such as a missing value, a sign, trailing letters or a size
    // without its second side. As a frame size "0x5" is width 0 by height 5, not a hexadecimal
    // number.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},       {"--frames", "x"},       {"--frames", "-2"},      {"--seed", "-1"},
        {"--seed", "12ab"}, {"--frame-size", "640"}, {"--frame-size", "0x5"}, {"--language", "fr"},
        {"--unknown"},      {"--frame-size", "axb"},
    };
    for (const auto& args : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Splits the help text at its newlines. A newline at the very end adds no empty last line, so
// indexes and the end of the vector match the printed lines.
std::vector<std::string> usageLines() {
    std::istringstream usage(launchUsage());
    std::vector<std::string> lines;
    for (std::string line; std::getline(usage, line);) lines.push_back(line);
    return lines;
}

TEST(LaunchOptionsParse, HelpListsEveryFlagOnItsOwnLine) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--help"}, options, error));
    EXPECT_TRUE(options.help);

    const std::vector<std::string> flags = {
        "-h, --help",   "--headless",    "--frames",      "--seed",     "--data-dir",
        "--screenshot", "--frame-times", "--frame-size",  "--language", "--input",
        "--record",     "--start-time",  "--frame-delay", "--settings", "--engine-demo",
        "--version",    "--log-level",   "-v, --verbose"};
    const std::vector<std::string> lines = usageLines();
    // Guards the indexing below, which reads up to lines[flags.size() + 1].
    ASSERT_GT(lines.size(), flags.size() + 1) << launchUsage();
    // rfind with position 0 tests only the start of the line. The space after the flag keeps a
    // longer name with the same beginning from matching.
    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind("  " + flags[i] + " ", 0), 0u) << lines[i + 1];
    EXPECT_EQ(lines[flags.size() + 1], "keys in the window:") << launchUsage();
}

// The last lines of --help say what every exit status means, in order.
TEST(LaunchOptionsParse, HelpEndsWithEveryExitStatus) {
    const std::vector<std::string> lines = usageLines();
    const auto heading = std::find(lines.begin(), lines.end(), "exit status:");
    ASSERT_NE(heading, lines.end()) << launchUsage();
    std::vector<int> documented;
    for (auto line = heading + 1; line != lines.end(); ++line) {
        // Five or more leading spaces mark a continuation, whose text need not start with a number
        // and would make stoi throw.
        if (line->rfind("     ", 0) == 0) continue;  // a wrapped line
        ASSERT_EQ(line->rfind("  ", 0), 0u) << *line;
        // stoi stops at the first character that is not a digit, so the description after the
        // status is ignored.
        documented.push_back(std::stoi(line->substr(2)));
    }
    EXPECT_EQ(documented, (std::vector<int>{kExitOk, kExitFailed, kExitBadStart,
                                            kExitDataFolderBusy, kExitOutputFailed}));
    // The two spaces in front tie a key to the start of an entry, so a short one like "P " is not
    // found inside a sentence.
    for (const char* key : {"1 to 5", "Space", "P ", "Escape", "F11", "Ctrl+Q"})
        EXPECT_NE(launchUsage().find("  " + std::string(key)), std::string::npos) << key;
}

TEST(LaunchOptionsParse, ManualPageHoldsEveryFlagKeyAndStatus) {
    const std::string page = launchManPage("9.8.7");
    EXPECT_EQ(page.rfind(".TH TORVANELLE 6 \"\" \"torvanelle 9.8.7\"", 0), 0u) << page;
    for (const char* text :
         {"\\fB\\-\\-record\\fR \\fIFILE\\fR", "\\fB\\-h, \\-\\-help\\fR",
          "\\fB\\-\\-log\\-level\\fR \\fILEVEL\\fR", ".SH KEYS", "Ctrl+Q", ".SH ENVIRONMENT",
          "TORVANELLE_RESOURCES", ".SH EXIT STATUS", "\\fB4\\fR"})
        EXPECT_NE(page.find(text), std::string::npos) << text;
    // In roff a line that starts with a dot or an apostrophe is a request, and text that happens
    // to start so would vanish from the page. Only a dot followed by a capital, as in .SH, passes,
    // so lowercase requests fail here too. The cast is needed because isupper is undefined for
    // negative char values.
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(line.rfind("'", 0) == 0 ||
                     (line.size() > 1 && line[0] == '.' &&
                      !std::isupper(static_cast<unsigned char>(line[1]))))
            << "a text line read as a request: " << line;
}

// --flag=value beside --flag value, the one-letter forms, and the log level.
TEST(LaunchOptionsParse, InlineValuesShortFormsAndLogLevels) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        std::string check;  // what must hold afterwards, or what the error says
    };
    // The value starts after the first equals sign, so "--data-dir=/d=x" gives "/d=x". One-letter
    // flags are not split, which is why the error quotes "-v=1" whole but names only '--bogus' for
    // "--bogus=1". Level names ignore case, and the later of two level flags wins: -v followed by
    // info ends at info.
    const Case cases[] = {
        {{"--frames=5"}, true, "frames 5"},
        {{"--data-dir=/d=x"}, true, "dataDir /d=x"},
        {{"--seed=0", "--frames", "7"}, true, "frames 7"},
        {{"-h"}, true, "help"},
        {{"-v"}, true, "level debug"},
        {{"--verbose"}, true, "level debug"},
        {{"--log-level", "warn"}, true, "level warn"},
        {{"--log-level=ERROR"}, true, "level error"},
        {{"-v", "--log-level=info"}, true, "level info"},
        {{"--version"}, true, "version"},
        {{"--headless=1"}, false, "--headless takes no value"},
        {{"-v=1"}, false, "unknown flag '-v=1'"},
        {{"--frames="}, false, "--frames needs a whole number"},
        {{"--data-dir="}, false, "--data-dir needs a file or folder name"},
        {{"--log-level", "loud"}, false, "--log-level is verbose, debug, info, warn or error"},
        {{"--log-level"}, false, "--log-level needs a value"},
        {{"-x"}, false, "unknown flag '-x'"},
        {{"--bogus=1"}, false, "unknown flag '--bogus'"},
    };
    for (const Case& c : cases) {
        LaunchOptions o;
        std::string error;
        ASSERT_EQ(parseLaunchOptions(c.args, o, error), c.ok) << c.args[0] << ": " << error;
        if (!c.ok) {
            // Only the start of the message is compared, so it may go on with further detail.
            EXPECT_EQ(error.rfind(c.check, 0), 0u) << c.args[0] << ": " << error;
            continue;
        }
        // Stays empty when no line below knows the kind of check or the level is unset, and then
        // the comparison fails. A new kind of check needs its own line here.
        std::string seen;
        if (c.check.rfind("frames", 0) == 0) seen = "frames " + std::to_string(o.frames);
        if (c.check.rfind("dataDir", 0) == 0) seen = "dataDir " + o.dataDir;
        if (c.check == "help") seen = o.help ? "help" : "";
        if (c.check == "version") seen = o.version ? "version" : "";
        if (c.check.rfind("level", 0) == 0 && o.logLevel)
            seen = std::string("level ") + engine::logLevelName(*o.logLevel);
        EXPECT_EQ(seen, c.check) << c.args[0];
    }
}

TEST(LaunchOptionsParse, ReadsRecordAndSettings) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--record", "rec.txt", "--settings", "s.conf", "--engine-demo"},
                                   options, error))
        << error;
    EXPECT_EQ(options.recordFile, "rec.txt");
    EXPECT_EQ(options.settingsFile, "s.conf");
    EXPECT_TRUE(options.engineDemo);
}

// Sides from 240 to 4096 pixels, the long side at most three times the short one.
TEST(LaunchOptionsParse, FrameSizesWithinTheDocumentedRange) {
    // Includes the edges of the ratio: 240x720 is exactly three to one, and 1366x4096 just fits
    // since 3 * 1366 = 4098. Either side may be the long one, and a capital X and leading zeros
    // are accepted.
    const std::vector<std::pair<std::string, Size>> good = {
        {"240x720", Size(240, 720)},     {"4096x4096", Size(4096, 4096)},
        {"1080x1920", Size(1080, 1920)}, {"640x1136", Size(640, 1136)},
        {"960x640", Size(960, 640)},     {"640X960", Size(640, 960)},
        {"0640x0960", Size(640, 960)},   {"1366x4096", Size(1366, 4096)},
    };
    for (const auto& [text, size] : good) {
        LaunchOptions options;
        std::string error;
        EXPECT_TRUE(parseLaunchOptions({"--frame-size", text}, options, error)) << text << error;
        EXPECT_EQ(options.frameSize, size) << text;
    }
    // The near misses are 240x721, one past 3 * 240 = 720, and 1365x4096, as 3 * 1365 = 4095. The
    // rest have a side out of range or break the form of two plain digit runs around one x.
    const std::vector<std::string> bad = {
        "1x16384",   "2x16384",  "16384x16384", "239x720",  "4097x4096", "240x721",  "1365x4096",
        "640x0",     "+640x960", "640x+960",    " 640x960", "640x960 ",  "640 x960", "-640x-960",
        "640x960x2", "640x",     "x960",        "640,960",  "6.4e2x960", "0x10x960", "",
    };
    for (const std::string& text : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions({"--frame-size", text}, options, error)) << text;
        EXPECT_NE(error.find("--frame-size"), std::string::npos) << error;
        // A refused size must not leave a half-read width or height behind.
        EXPECT_EQ(options.frameSize, Size(640, 960)) << text;
    }
}

TEST(LaunchOptionsParse, NumbersAreStrict) {
    // Digits only, with no sign, space, fraction or exponent. 100000001 is one above the largest
    // frame count, and the twenty nines do not fit in 64 bits, so overflow has to be caught as
    // well.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", " 5"},
        {"--frames", "+5"},
        {"--frames", "5 "},
        {"--frames", "5.0"},
        {"--frames", "100000001"},
        {"--frames", "99999999999999999999"},
        {"--frames", ""},
        {"--seed", "+1"},
        {"--seed", " 1"},
        {"--seed", "1 "},
        {"--seed", ""},
        {"--seed", "1e3"},
    };
    for (const auto& args : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(args, options, error)) << args[0] << " '" << args[1] << "'";
        EXPECT_FALSE(error.empty());
    }
    LaunchOptions options;
    std::string error;
    // The accepted ends of the ranges: the frame limit itself, and a seed of 0, which counts as
    // given.
    ASSERT_TRUE(parseLaunchOptions({"--frames", "100000000", "--seed", "0"}, options, error));
    EXPECT_EQ(options.frames, 100000000);
    EXPECT_EQ(*options.seed, 0u);
}

// The frame clock's start in whole seconds up to the end of the year 9999; a delay of 0 to 1 s.
TEST(LaunchOptionsParse, StartTimeAndFrameDelay) {
    LaunchOptions defaults;
    EXPECT_FALSE(defaults.startTime.has_value());
    EXPECT_EQ(defaults.frameDelayMs, 0);
    // The last start needs more than 32 bits, hence int64_t, and its leading zero again does not
    // mean octal.
    const std::vector<std::pair<std::string, int64_t>> starts = {
        {"0", 0}, {"1767225600", 1767225600}, {"0253402300799", 253402300799}};
    for (const auto& [text, seconds] : starts) {
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(parseLaunchOptions({"--start-time", text}, options, error)) << text << error;
        // An empty optional never equals a number, so this also proves that the start time was
        // set.
        EXPECT_EQ(options.startTime, seconds) << text;
    }
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--frame-delay", "1000"}, options, error)) << error;
    EXPECT_EQ(options.frameDelayMs, 1000);

    // 253402300800 and 1001 are each one past the largest accepted value; the others are signs,
    // fractions, spaces, units or words.
    const std::vector<std::vector<std::string>> bad = {
        {"--start-time", "-1"},   {"--start-time", "253402300800"},
        {"--start-time", "1.5"},  {"--start-time", "+5"},
        {"--start-time", ""},     {"--start-time", "now"},
        {"--frame-delay", "-1"},  {"--frame-delay", "1001"},
        {"--frame-delay", "2ms"}, {"--frame-delay", " 2"},
    };
    for (const auto& args : bad) {
        LaunchOptions refused;
        EXPECT_FALSE(parseLaunchOptions(args, refused, error)) << args[0] << " '" << args[1] << "'";
        EXPECT_NE(error.find(args[0]), std::string::npos) << error;
        EXPECT_FALSE(refused.startTime.has_value());
        EXPECT_EQ(refused.frameDelayMs, 0);
    }
}

TEST(LaunchOptionsParse, EveryValueFlagNeedsItsValue) {
    // Each flag is the last argument here, so the parser must notice the end of the list before
    // reading a value.
    for (const char* flag : {"--frames", "--seed", "--data-dir", "--screenshot", "--frame-times",
                             "--frame-size", "--language", "--input", "--record", "--start-time",
                             "--frame-delay", "--settings", "--log-level"}) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions({flag}, options, error)) << flag;
        EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
    }
    // An empty argument is present but names no file or folder, so it is refused just as the
    // inline form "--data-dir=" is.
    for (const char* flag :
         {"--data-dir", "--screenshot", "--frame-times", "--input", "--record", "--settings"}) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions({flag, ""}, options, error)) << flag;
    }
}

}  // namespace
}  // namespace host
