#include "engine/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label.h"
#include "engine/text_scan.h"
#include "render_fixture.h"

namespace engine {
namespace {

// The pack's fonts, by full path: the Latin UI font (no Japanese glyphs) and the Japanese one.
const std::string kLatinFont = std::string(TORVANELLE_PACK_DIR) + "/fonts/AGENCYB.TTF";
const std::string kJapaneseFont = std::string(TORVANELLE_PACK_DIR) + "/fonts/logotypejp_mp_m.ttf";

// 10 points per ASCII character and 20 per other one: the breaking rules alone.
float gridWidth(std::string_view line) {
    float width = 0;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = 0;
        if (!decodeUtf8(line, i, cp)) ++i, cp = '?';
        width += cp < 0x80 ? 10 : 20;
    }
    return width;
}

struct BreakCase {
    const char* what;
    std::string text;
    float width;
    std::vector<std::string> lines;
};

class LineBreaking : public testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaking, BreaksWhereTheScriptAllows) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(breakLines(c.text, c.width, gridWidth), c.lines) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaking,
    testing::Values(
        BreakCase{"no width keeps paragraphs", "ab\ncdef", 0, {"ab", "cdef"}},
        BreakCase{"an empty last paragraph", "a\n", 0, {"a", ""}},
        BreakCase{"English at spaces", "one two three", 50, {"one", "two", "three"}},
        BreakCase{"spaces end a line unseen", "ab cd   ef", 50, {"ab cd", "ef"}},
        BreakCase{"a word wider than the line", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        BreakCase{"a long word after a short one", "a bcdefgh", 50, {"a", "bcdef", "gh"}},
        BreakCase{"Japanese between any two", "帝国騎士の暴政", 60, {"帝国騎", "士の暴", "政"}},
        BreakCase{"no line starts with the sound mark",
                  "帝国騎士アーリヤ",
                  60,
                  {"帝国騎", "士アー", "リヤ"}},
        BreakCase{"no line starts with a full stop or comma",
                  "あいう。えお、か",
                  60,
                  {"あい", "う。え", "お、か"}},
        BreakCase{"small kana and closing brackets stay behind",
                  "あいうっ」え",
                  80,
                  {"あい", "うっ」え"}},
        BreakCase{"no line ends with an opening bracket", "あいう「え", 80, {"あいう", "「え"}},
        BreakCase{"question and exclamation marks", "あいう？え！", 60, {"あい", "う？", "え！"}},
        BreakCase{"Latin words inside Japanese stay whole",
                  "Checkpointまであと 5 Wave",
                  150,
                  {"Checkpointまで", "あと 5 Wave"}},
        BreakCase{"Latin punctuation after Japanese", "あいう%", 60, {"あい", "う%"}}),
    [](const testing::TestParamInfo<BreakCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) name += std::isalnum(*p) ? *p : '_';
        return name;
    });

// A lead byte whose sequence the text cuts off counts as one code point, as a stray continuation
// byte does.
TEST(TextMetrics, CutOffAndStrayBytesCountOnePointEach) {
    EXPECT_EQ(utf8Length("日本語abc"), 6u);
    EXPECT_EQ(utf8Length("ab\xE3\x82"), 3u);
    EXPECT_EQ(utf8Length("\xF0"), 1u);
    EXPECT_EQ(utf8Length("\x82\x82"
                         "a"),
              3u);
    EXPECT_EQ(utf8Length(""), 0u);
    TextLayout layout = layoutText("ab\xE3\x82\ncd", kLatinFont, 20, {200, 0});
    EXPECT_EQ(layout.lines, (std::vector<std::string>{"ab\xE3\x82", "cd"}));
}

// Widths come from the faces the text is drawn with, not from a count of code points.
TEST(TextMeasure, TakesTheAdvancesOfTheFaceThatDrawsEachRun) {
    const float narrow = layoutText("iiii", kLatinFont, 24).contentSize.width;
    const float wide = layoutText("WWWW", kLatinFont, 24).contentSize.width;
    EXPECT_GT(wide, 2 * narrow) << "proportional advances";

    // Full-width characters take most of an em (the pack's Japanese face is a condensed one),
    // in the Japanese font and in the fallback face that draws them for the Latin font.
    for (const std::string& font : {kJapaneseFont, kLatinFont}) {
        const float width = layoutText("帝国騎士", font, 24).contentSize.width;
        EXPECT_GT(width, 0.8f * 4 * 24) << font;
        EXPECT_LE(width, 4 * 24 + 4) << font;
    }
    // A mixed line is its runs side by side.
    const float latin = layoutText("HP ", kLatinFont, 30).contentSize.width;
    const float kanji = layoutText("回復", kLatinFont, 30).contentSize.width;
    EXPECT_NEAR(layoutText("HP 回復", kLatinFont, 30).contentSize.width, latin + kanji, 1);
}

TEST(TextMeasure, LinesAreSpacedByTheFacesDrawingThem) {
    const TextLayout latin = layoutText("Score\nGained", kLatinFont, 24);
    EXPECT_GE(latin.lineHeight, 24);
    EXPECT_LE(latin.lineHeight, 1.3f * 24);
    EXPECT_FLOAT_EQ(latin.contentSize.height, 2 * latin.lineHeight);
    // The Japanese face sets its lines closer; the fallback face that draws kanji for the Latin
    // font spaces them wider than the Latin face alone.
    EXPECT_LT(layoutText("回復", kJapaneseFont, 24).lineHeight, latin.lineHeight);
    const TextLayout fallback = layoutText("a回復", kLatinFont, 24);
    EXPECT_GT(fallback.lineHeight, latin.lineHeight);
    EXPECT_FLOAT_EQ(fallback.contentSize.height, fallback.lineHeight);
}

// The hero card's story: one line squeezed to half its width before, now wrapped at the box.
TEST(TextLayoutFit, JapaneseWrapsAtTheBoxWithoutAClosingMarkStartingALine) {
    const std::string story =
        "帝国騎士アーリヤは、帝国の暴政を発見し、反乱軍を支援することを決めました。";
    const TextLayout layout = layoutText(story, kJapaneseFont, 24, {560, 280});
    ASSERT_GE(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.fontSize, 24);
    std::string joined;
    for (size_t i = 0; i < layout.lines.size(); ++i) {
        EXPECT_LE(layout.lineWidths[i], 560) << layout.lines[i];
        EXPECT_NE(layout.lines[i].rfind("、", 0), 0u) << layout.lines[i];
        EXPECT_NE(layout.lines[i].rfind("。", 0), 0u) << layout.lines[i];
        joined += layout.lines[i];
    }
    EXPECT_EQ(joined, story) << "nothing lost or added";
    EXPECT_GT(layout.lineWidths[0], 500) << "the first line is filled";
}

TEST(TextLayoutFit, TextThatStillDoesNotFitShrinksAsAWhole) {
    struct Case {
        const char* what;
        std::string text;
        std::string font;
        Size box;
    };
    const Case cases[] = {
        {"too many lines for the box", "Watch\nvideo\nnow", kLatinFont, {150, 60}},
        {"a glyph wider than the box", "W", kLatinFont, {15, 0}},
        {"Japanese lines", "次の5 Waveで1回ランダムに\nブーストを発動", kJapaneseFont, {200, 40}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layoutText(c.text, c.font, 28, c.box);
        EXPECT_LT(layout.fontSize, 28) << c.what;
        for (float w : layout.lineWidths) EXPECT_LE(w, c.box.width) << c.what;
        if (c.box.height > 0) {
            EXPECT_LE(float(layout.lines.size()) * layout.lineHeight, c.box.height) << c.what;
        }
        EXPECT_EQ(
            layout.contentSize,
            Size(c.box.width,
                 c.box.height > 0 ? c.box.height : float(layout.lines.size()) * layout.lineHeight))
            << c.what;
        // As large as fits: asked a point larger, it shrinks to the same size.
        EXPECT_EQ(layoutText(c.text, c.font, layout.fontSize + 1, c.box).fontSize, layout.fontSize)
            << c.what;
    }
    // A text that fits keeps its size.
    EXPECT_FLOAT_EQ(layoutText("Full HP", kLatinFont, 28, {150, 40}).fontSize, 28);
}

class LabelMeasure : public testing_support::RenderFixture {};

// The picture is as wide as the measured text, so nothing is squeezed into it.
TEST_F(LabelMeasure, DrawsTheMeasuredWidthWithoutSqueezing) {
    for (const std::string& text : {std::string("Penetration"), std::string("帝国騎士は")}) {
        Label* bare = Label::createWithTTF(text, kJapaneseFont, 24);
        const TextLayout& layout = bare->getLayout();
        ASSERT_EQ(layout.lineWidths.size(), 1u);
        EXPECT_FLOAT_EQ(bare->getContentSize().width, layout.lineWidths[0]);
        RefPtr<Texture> picture = testing_support::firstPictureDrawn(bare);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), int(std::ceil(layout.lineWidths[0]))) << text;

        Label* boxed = Label::createWithTTF(text, kJapaneseFont, 24, Size(300, 0));
        EXPECT_EQ(boxed->getStringNumLines(), 1);
        EXPECT_EQ(boxed->getContentSize(), Size(300, layout.lineHeight));
    }
}

}  // namespace
}  // namespace engine
