#include "engine/input_script.h"

#include <gtest/gtest.h>

#include "engine/log.h"

namespace engine {
namespace {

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
    EXPECT_EQ(events[0].id, 0);
    EXPECT_EQ(events[1].kind, ScriptedInput::Kind::Move);
    EXPECT_FLOAT_EQ(events[1].location.x, 330.5f);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].kind, ScriptedInput::Kind::Up);
    EXPECT_EQ(events[3].kind, ScriptedInput::Kind::BackKey);
    EXPECT_EQ(events[3].frame, 6);
    EXPECT_EQ(events[4].kind, ScriptedInput::Kind::Cancel);
    EXPECT_EQ(log.count("skipping malformed input line"), 4u);
    EXPECT_TRUE(log.contains("line 7"));
}

}  // namespace
}  // namespace engine
