#include "launch_options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace host {
namespace {

using engine::Size;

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
    ASSERT_TRUE(options.seed.has_value());
    EXPECT_EQ(*options.seed, 42u);
    EXPECT_EQ(options.dataDir, "/tmp/d");
    EXPECT_EQ(options.screenshot, "out.png");
    EXPECT_EQ(options.frameSize, Size(768, 1024));
    EXPECT_EQ(options.language, "ja");
    EXPECT_EQ(options.inputFile, "in.txt");
}

TEST(LaunchOptionsParse, SeedIsDecimal) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--seed", "010"}, options, error));
    EXPECT_EQ(*options.seed, 10u);
    ASSERT_TRUE(parseLaunchOptions({"--seed", "18446744073709551615"}, options, error));
    EXPECT_EQ(*options.seed, 18446744073709551615ull);
    EXPECT_FALSE(parseLaunchOptions({"--seed", "0x10"}, options, error));
    EXPECT_FALSE(parseLaunchOptions({"--seed", "18446744073709551616"}, options, error));
}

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

TEST(LaunchOptionsParse, HelpListsEveryFlagOnItsOwnLine) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--help"}, options, error));
    EXPECT_TRUE(options.help);

    const std::vector<std::string> flags = {
        "--help",       "--headless",    "--frames",      "--seed",     "--data-dir",
        "--screenshot", "--frame-times", "--frame-size",  "--language", "--input",
        "--record",     "--start-time",  "--frame-delay", "--settings", "--engine-demo"};
    std::istringstream usage(launchUsage());
    std::vector<std::string> lines;
    for (std::string line; std::getline(usage, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), flags.size() + 1) << launchUsage();
    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(lines[i + 1].rfind("  " + flags[i], 0), 0u) << lines[i + 1];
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
        EXPECT_EQ(options.frameSize, Size(640, 960)) << text;
    }
}

TEST(LaunchOptionsParse, NumbersAreStrict) {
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
    ASSERT_TRUE(parseLaunchOptions({"--frames", "100000000", "--seed", "0"}, options, error));
    EXPECT_EQ(options.frames, 100000000);
    EXPECT_EQ(*options.seed, 0u);
}

// The frame clock's start in whole seconds up to the end of the year 9999; a delay of 0 to 1 s.
TEST(LaunchOptionsParse, StartTimeAndFrameDelay) {
    LaunchOptions defaults;
    EXPECT_FALSE(defaults.startTime.has_value());
    EXPECT_EQ(defaults.frameDelayMs, 0);
    const std::vector<std::pair<std::string, int64_t>> starts = {
        {"0", 0}, {"1767225600", 1767225600}, {"0253402300799", 253402300799}};
    for (const auto& [text, seconds] : starts) {
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(parseLaunchOptions({"--start-time", text}, options, error)) << text << error;
        EXPECT_EQ(options.startTime, seconds) << text;
    }
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(parseLaunchOptions({"--frame-delay", "1000"}, options, error)) << error;
    EXPECT_EQ(options.frameDelayMs, 1000);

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
    for (const char* flag :
         {"--frames", "--seed", "--data-dir", "--screenshot", "--frame-times", "--frame-size",
          "--language", "--input", "--record", "--start-time", "--frame-delay", "--settings"}) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions({flag}, options, error)) << flag;
        EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
    }
    for (const char* flag :
         {"--data-dir", "--screenshot", "--frame-times", "--input", "--record", "--settings"}) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions({flag, ""}, options, error)) << flag;
    }
}

}  // namespace
}  // namespace host
