/*
 * Runs the UTF-8 and number helpers over small tables of good and bad input. Decoding works at an
 * index that it moves forward, and encoding is checked by feeding its result back into decoding.
 * Refused input shows up as false or -1.
 */
#include "engine/text_scan.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextScan, DecodeTakesWellFormedSequencesAndRefusesTheRest) {
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        uint32_t cp;
        size_t length;
    };
    const Case cases[] = {
        {"ascii", "A", true, 'A', 1},
        {"two bytes", "\xC3\xA9", true, 0xE9, 2},
        {"three bytes", "\xE3\x81\x82", true, 0x3042, 3},
        {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},
        {"surrogate passes", "\xED\xA0\x80", true, 0xD800, 3},
        {"overlong", "\xC0\xAF", false, 0, 0},
        {"cut short", "\xE3\x81", false, 0, 0},
        {"bad continuation", "\xC3\x41", false, 0, 0},
        {"past the last code point", "\xF4\x90\x80\x80", false, 0, 0},
        {"lone continuation", "\x80", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t i = 0;
        uint32_t cp = 0;
        EXPECT_EQ(decodeUtf8(c.text, i, cp), c.ok);
        // On success the index moves past the sequence; on refusal it stays at 0, so a caller must
        // step over the bad byte itself.
        EXPECT_EQ(i, c.length);
        if (c.ok) {
            EXPECT_EQ(cp, c.cp);
        }
    }
}

TEST(TextScan, AppendIsTheInverseOfDecode) {
    // Most values sit at a change of length: 0x7FF is the last with two bytes, 0x800 the first
    // with three, 0x10000 the first with four.
    for (uint32_t cp : {0x24u, 0xE9u, 0x7FFu, 0x800u, 0x3042u, 0xFFFDu, 0x10000u, 0x10FFFFu}) {
        std::string text;
        appendUtf8(text, cp);
        size_t i = 0;
        uint32_t back = 0;
        ASSERT_TRUE(decodeUtf8(text, i, back)) << cp;
        EXPECT_EQ(back, cp);
        EXPECT_EQ(i, text.size());
        EXPECT_EQ(utf8LeadLength(static_cast<unsigned char>(text[0])), text.size());
    }
    // Bytes that cannot start a sequence count as length 1, so a scan still moves on.
    EXPECT_EQ(utf8LeadLength(0x80), 1u);
    EXPECT_EQ(utf8LeadLength(0xFF), 1u);
}

TEST(TextScan, HexDigitsAndWholeNumbers) {
    EXPECT_EQ(hexDigitValue('7'), 7);
    EXPECT_EQ(hexDigitValue('b'), 11);
    EXPECT_EQ(hexDigitValue('F'), 15);
    EXPECT_EQ(hexDigitValue('g'), -1);

    long long n = 0;
    EXPECT_TRUE(parseWholeNumber("-42", n));
    EXPECT_EQ(n, -42);
    // The last entry is beyond the range of long long.
    for (const char* bad : {"", " 1", "1 ", "+1", "12x", "99999999999999999999"}) {
        EXPECT_FALSE(parseWholeNumber(bad, n)) << bad;
    }
    double d = 0;
    EXPECT_TRUE(parseWholeNumber("0.25", d));
    EXPECT_EQ(d, 0.25);
}

}  // namespace
}  // namespace engine
