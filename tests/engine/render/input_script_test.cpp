/*
 * Checks the text form of scripted input in both directions: parseInputScript turns lines into
 * events, and formatInputLine turns an event back into a line. A bad line does not end the parse;
 * it is logged with its line number, left out, and the lines after it are still read. The tests
 * therefore look at the events that remain and also at the messages held by a LogCapture, which
 * has to exist before the parser is called.
 */
#include "engine/input_script.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/log.h"

namespace engine {
namespace {

// Eleven lines give five events. The comment and the blank line pass silently, and four lines are
// refused: an unknown action, a frame that is no number, a missing y and an unknown key.
TEST(InputScript, ParsesTouchesAndKeysAndSkipsMalformedLines) {
    LogCapture log;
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
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].kind, ScriptedInput::Kind::Down);
    EXPECT_EQ(events[0].location, Vec2(320, 480));
    // The line names no touch id, so it is 0. The move below gives 2 as its last number.
    EXPECT_EQ(events[0].id, 0);
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Move);
    EXPECT_FLOAT_EQ(events[1].location.x, 330.5f);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].kind, ScriptedInput::Kind::Up);
    EXPECT_EQ(events[3].kind, ScriptedInput::Kind::BackKey);
    EXPECT_EQ(events[3].frame, 6);
    EXPECT_EQ(events[4].kind, ScriptedInput::Kind::Cancel);
    EXPECT_EQ(log.count("skipping malformed input line"), 4u);
    // Comments and blank lines count too: the jump is the seventh line of the text.
    EXPECT_TRUE(log.contains("line 7"));
}

TEST(InputScript, RefusesCoordinatesAndNumbersOutOfBounds) {
    // Besides values out of range, these hold forms a lenient number reader might take: a leading
    // plus, hex, nan, inf, trailing letters and words left over at the end.
    const std::vector<std::string> bad = {
        "1 down nan 10",    "1 down 10 inf",    "1 down -inf 10",
        "1 down 1e999 10",  "1 down 100001 10", "1 down 10 -100001",
        "1 down +10 10",    "1 down 0x10 10",   "+1 down 10 10",
        "-1 down 10 10",    "100000001 up 1 1", "1 down 10 10 1001",
        "1 down 10 10 -1",  "1 down 10 10 +1",  "1 key back twice",
        "1 background now", "1 down 10 10 1 2", "1 key",
        "1.5 down 10 10",   "1 down 1e5x 10",
    };
    for (const std::string& line : bad) {
        // A new capture for each line, so a message from an earlier one cannot satisfy the check.
        LogCapture log;
        EXPECT_TRUE(parseInputScript(line + "\n").empty()) << line;
        EXPECT_TRUE(log.contains("skipping malformed input line 1")) << line;
    }
    LogCapture log;
    // The limits themselves are allowed: coordinates up to 100000 either way, ids up to 1000 and
    // frames up to 100000000. Exponents are read too, so 1e3 is 1000.
    auto events =
        parseInputScript("1 down -100000 100000 1000\n2 down 1e3 -0.5\n100000000 up 0 0\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].location, Vec2(-100000, 100000));
    EXPECT_EQ(events[0].id, 1000);
    EXPECT_EQ(events[1].location, Vec2(1000, -0.5f));
    EXPECT_EQ(events[2].frame, 100000000);
    EXPECT_TRUE(log.records().empty());
}

TEST(InputScript, LinesOutOfFrameOrderAreLoggedAndSkipped) {
    LogCapture log;
    // Each frame is compared with the last one accepted. After 5 and 7, frame 6 is dropped, the
    // second 7 is kept because equal frames are allowed, and 3 is measured against 7.
    auto events = parseInputScript("5 down 1 1\n7 up 1 1\n6 down 2 2\n7 key back\n3 move 1 1\n");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].frame, 7);
    EXPECT_EQ(events[2].kind, ScriptedInput::Kind::BackKey);
    EXPECT_TRUE(log.contains("skipping input line 3: frame 6 comes after frame 7"));
    EXPECT_TRUE(log.contains("skipping input line 5: frame 3 comes after frame 7"));
}

// What the host records reads back as the same events, coordinates to the last bit.
TEST(InputScript, FormattedLinesReadBackTheSame) {
    std::vector<ScriptedInput> events;
    auto add = [&](int frame, ScriptedInput::Kind kind, Vec2 at = {}, int id = 0) {
        ScriptedInput e;
        e.frame = frame;
        e.kind = kind;
        e.location = at;
        e.id = id;
        events.push_back(e);
    };
    using Kind = ScriptedInput::Kind;
    // Frames are added in rising order, since the parser would drop any that went back.
    add(0, Kind::Down, {320.123456f, 1.0f / 3}, 0);
    add(0, Kind::Down, {-0.000123f, 959.99994f}, 7);
    // The smallest positive float next to the largest coordinate allowed.
    add(1, Kind::Move, {std::numeric_limits<float>::denorm_min(), 100000}, 1);
    add(2, Kind::Up, {1, 2}, 1);
    add(2, Kind::Cancel, {3, 4}, 0);
    add(3, Kind::BackKey);
    add(4, Kind::BackKeyPress);
    add(5, Kind::BackKeyRelease);
    add(6, Kind::Background);
    add(6, Kind::Foreground);
    std::string text;
    for (const auto& e : events) text += formatInputLine(e) + "\n";
    LogCapture log;
    auto back = parseInputScript(text);
    ASSERT_EQ(back.size(), events.size()) << text;
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(back[i].frame, events[i].frame) << i;
        EXPECT_EQ(back[i].kind, events[i].kind) << i;
        EXPECT_EQ(back[i].id, events[i].id) << i;
        // Compared exactly, not with EXPECT_FLOAT_EQ, which would let a last-bit difference
        // through.
        EXPECT_EQ(back[i].location.x, events[i].location.x) << i;
        EXPECT_EQ(back[i].location.y, events[i].location.y) << i;
    }
    // Fixes the written form as well: frame, action, x, y, id, with just enough digits to read
    // back the same float.
    EXPECT_EQ(formatInputLine(events[1]), "0 down -0.000123 959.99994 7");
    EXPECT_EQ(formatInputLine(events[7]), "5 key back release");
}

}  // namespace
}  // namespace engine
