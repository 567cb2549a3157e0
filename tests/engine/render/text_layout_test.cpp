#include "engine/text_layout.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct LayoutCase {
    std::string text;
    float size;
    Size box;
    std::vector<std::string> lines;
    Size content;
};

class TextLayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(TextLayoutTable, BreaksLinesAndSizesTheContent) {
    const LayoutCase& c = GetParam();
    TextLayout layout = layoutText(c.text, c.size, c.box);
    EXPECT_EQ(layout.lines, c.lines);
    EXPECT_FLOAT_EQ(layout.contentSize.width, c.content.width);
    EXPECT_FLOAT_EQ(layout.contentSize.height, c.content.height);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayoutTable,
    testing::Values(
        LayoutCase{"SCORE", 24, {}, {"SCORE"}, {60, 30}}, LayoutCase{"", 24, {}, {}, {0, 0}},
        LayoutCase{"ab\ncdef", 20, {}, {"ab", "cdef"}, {40, 50}},
        LayoutCase{"a\n", 20, {}, {"a", ""}, {10, 50}},
        // Box width 50 at size 20: 5 code points per line; wrap before the passing word.
        LayoutCase{"one two three", 20, {50, 0}, {"one", "two", "three"}, {50, 75}},
        LayoutCase{"ab cd ef", 20, {50, 0}, {"ab cd", "ef"}, {50, 50}},
        // No spaces: break before the character that passes.
        LayoutCase{"abcdefghijkl", 20, {50, 0}, {"abcde", "fghij", "kl"}, {50, 75}},
        // Japanese: one advance per code point (each 3 bytes here).
        LayoutCase{"ゲームオーバー", 40, {}, {"ゲームオーバー"}, {140, 50}},
        LayoutCase{"ゲームオーバー", 40, {60, 0}, {"ゲーム", "オーバ", "ー"}, {60, 150}},
        // A box height wins over the lines.
        LayoutCase{"hi", 30, {200, 100}, {"hi"}, {200, 100}},
        // A long word after a short one starts its own line.
        LayoutCase{"a bcdefgh", 20, {50, 0}, {"a", "bcdef", "gh"}, {50, 75}}));

TEST(TextMetrics, FollowTheFixedFormula) {
    EXPECT_FLOAT_EQ(textAdvance(48), 24);
    EXPECT_FLOAT_EQ(textLineHeight(48), 60);
    EXPECT_EQ(utf8Length("日本語abc"), 6u);
}

// A lead byte whose sequence the text cuts off counts as one code point, as a stray continuation
// byte does.
TEST(TextMetrics, CutOffAndStrayBytesCountOnePointEach) {
    EXPECT_EQ(utf8Length("ab\xE3\x82"), 3u);
    EXPECT_EQ(utf8Length("\xF0"), 1u);
    EXPECT_EQ(utf8Length("\x82\x82"
                         "a"),
              3u);
    EXPECT_EQ(utf8Length(""), 0u);
    TextLayout layout = layoutText("ab\xE3\x82\ncd", 20, {60, 0});
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"ab\xE3\x82", "cd"}));
    EXPECT_FLOAT_EQ(layout.contentSize.height, 50);
}

}  // namespace
}  // namespace engine
