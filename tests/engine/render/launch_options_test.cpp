/*
 * Checks how parseLaunchOptions turns a list of arguments into a LaunchOptions. It returns true
 * with the fields filled in, or false with a reason in the error string. The last test turns to
 * parseInputScript, which reads the lines of an input script and logs those it skips.
 */
#include "engine/launch_options.h"

#include <gtest/gtest.h>

#include "engine/input_script.h"
#include "engine/log.h"

namespace engine {
namespace {

TEST(LaunchOptionsParse, ReadsEveryFlag) {
    LaunchOptions options;
    std::string error;
    // The list starts with the first flag, without a program name. On failure the parser's own
    // message is printed.
    ASSERT_TRUE(parseLaunchOptions(
        {"--headless", "--frames", "3", "--seed", "42", "--data-dir", "/tmp/d", "--screenshot",
         "out.png", "--frame-size", "768x1024", "--language", "ja", "--input", "in.txt"},
        options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.frames, 3);
    // The seed is optional, so it must be known to be there before it is dereferenced.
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
    // A leading zero does not mean octal: 010 is 10, not 8.
    ASSERT_TRUE(parseLaunchOptions({"--seed", "010"}, options, error));
    EXPECT_EQ(*options.seed, 10u);
    // 2^64 - 1, the largest 64-bit seed. One more, tried below, is refused and does not wrap to 0.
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
    // With no --frames the count is -1.
    EXPECT_EQ(options.frames, -1);
    EXPECT_FALSE(options.seed.has_value());
    EXPECT_EQ(options.frameSize, Size(640, 960));
}

TEST(LaunchOptionsParse, RefusesBadValues) {
    // Missing values, text that is no number, negative numbers, trailing letters, a size without
    // its second half or with a zero side, a language not accepted and an unknown flag.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"},       {"--frames", "x"},       {"--frames", "-2"},      {"--seed", "-1"},
        {"--seed", "12ab"}, {"--frame-size", "640"}, {"--frame-size", "0x5"}, {"--language", "fr"},
        {"--unknown"},      {"--frame-size", "axb"},
    };
    for (const auto& args : bad) {
        // Fresh objects for each row, so an error text left by an earlier row cannot pass for this
        // one's.
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(parseLaunchOptions(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(InputScript, ParsesTouchesAndKeysAndSkipsMalformedLines) {
    LogCapture log;
    // Good and bad lines are mixed, so the events after a refused line show that parsing went on.
    auto events = parseInputScript(
        "# a tap\n"
        "3 down 320 480\n"
        "4 move 330.5 470 2\n"
        "5 up 330 470\n"
        "\n"
        "6 key back\n"
        "7 jump 1 2\n"
        "x down 1 2\n"
        "8 down 1\n"
        "9 key menu\n"
        "10 cancel 5 6 1\n");
    // Stops here if the count is wrong, as the lines below index up to 4.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].kind, ScriptedInput::Kind::Down);
    EXPECT_EQ(events[0].location, Vec2(320, 480));
    EXPECT_EQ(events[0].id, 0);
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Move);
    EXPECT_FLOAT_EQ(events[1].location.x, 330.5f);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].kind, ScriptedInput::Kind::Up);
    EXPECT_EQ(events[3].kind, ScriptedInput::Kind::BackKey);
    EXPECT_EQ(events[3].frame, 6);
    EXPECT_EQ(events[4].kind, ScriptedInput::Kind::Cancel);
    // The jump, the frame x, the down without a y and the menu key. The comment and the blank line
    // are not reported.
    EXPECT_EQ(log.count("skipping malformed input line"), 4u);
    EXPECT_TRUE(log.contains("line 7"));
}

}  // namespace
}  // namespace engine
