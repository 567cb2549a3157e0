/*
 * Checks that Hashids turns lists of unsigned 64-bit numbers into short ids and back. The
 * constructor divides the alphabet into separators, guards and digits with the help of the salt;
 * encode builds ids from these tables, and decode accepts only what the same configuration would
 * write. Failures show up as empty results, with isValid and error describing a refused alphabet.
 */
#include "GameEngine/Hashids.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/log.h"

using hashidsxx::Hashids;

namespace {

const std::string kDigitsAndUpper = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(Hashids, PublishedExamples) {
    const Hashids h("this is my salt");
    EXPECT_EQ("NkK9", h.encode({12345}));
    EXPECT_EQ("laHquq", h.encode({1, 2, 3}));
    const Hashids padded("this is my salt", 8);
    EXPECT_EQ("gB0NV05e", padded.encode({1}));
}

TEST(Hashids, RoundTripsUnderTheShortIdConfiguration) {
    const Hashids h("some salt", 8, kDigitsAndUpper);
    // 2^53 + 1 is the first integer a double cannot hold, so it and UINT64_MAX catch arithmetic
    // done in floating point.
    const std::vector<std::vector<uint64_t>> lists = {
        {0}, {1}, {7, 8, 9}, {123456789}, {UINT64_MAX}, {1ull << 53, (1ull << 53) + 1}, {5, 0, 5}};
    for (const auto& numbers : lists) {
        const std::string id = h.encode(numbers);
        EXPECT_GE(id.size(), 8u) << id;
        EXPECT_EQ(numbers, h.decode(id)) << id;
    }
}

TEST(Hashids, ShortIdConfigurationTables) {
    const Hashids h("salt", 8, kDigitsAndUpper);
    ASSERT_TRUE(h.isValid());
    // Seven of the 36 characters are preferred separators, leaving 29. One separator per 3.5
    // characters rounds up to 9, so "01" moves over from the front of the rest; one guard per 12
    // of the remaining 27 rounds up to 3, leaving 24.
    EXPECT_EQ(9u, h.getSeparators().size());
    EXPECT_EQ(3u, h.getGuards().size());
    EXPECT_EQ(24u, h.getAlphabet().size());
    EXPECT_EQ(std::set<char>({'C', 'F', 'H', 'I', 'S', 'T', 'U'}),
              std::set<char>(h.getSeparators().begin(), h.getSeparators().begin() + 7));
    EXPECT_EQ("01", h.getSeparators().substr(7));
}

TEST(Hashids, EdgeCasesOfEncodeAndDecode) {
    const Hashids h("salt");
    EXPECT_EQ("", h.encode(std::vector<uint64_t>{}));
    // One leading character derived from the numbers, plus one digit for the 0.
    EXPECT_EQ(2u, h.encode({0}).size());
    EXPECT_TRUE(h.decode("").empty());
    const std::vector<uint64_t> numbers = {3, 4};
    EXPECT_EQ(h.encode(numbers), h.encode(numbers.begin(), numbers.end()));
}

TEST(Hashids, ForeignIdsDecodeToNothing) {
    const Hashids h("salt", 8, kDigitsAndUpper);
    EXPECT_TRUE(h.decode("abc-def!").empty()) << "characters outside the alphabet";
    std::string id = h.encode({42});
    // 'A' and 'B' both belong to the alphabet, so the check for foreign characters cannot be what
    // refuses this id.
    id.back() = id.back() == 'A' ? 'B' : 'A';
    EXPECT_TRUE(h.decode(id).empty()) << "an id this encoder would not write";
}

TEST(Hashids, TooSmallAlphabetIsReportedWithoutThrowing) {
    engine::LogCapture log;
    const Hashids digits("", 0, "0123456789");
    EXPECT_FALSE(digits.isValid());
    EXPECT_EQ("Alphabet must contain at least 16 unique characters", digits.error());
    EXPECT_TRUE(log.contains("Alphabet must contain at least 16 unique characters"));
    EXPECT_EQ("", digits.encode({1}));
    EXPECT_TRUE(digits.decode("12").empty());
    // Repeats do not count: sixteen copies of one character are one character.
    EXPECT_FALSE(Hashids("", 0, std::string(16, 'x')).isValid());
}

TEST(Hashids, HexFront) {
    const Hashids h("salt", 8, kDigitsAndUpper);
    EXPECT_EQ("", h.encodeHex("xyz-"));
    // 26 hex digits are 104 bits, more than one number holds, so the text has to be split. Letter
    // case is not kept.
    const std::string hex = "DeadBeef0123456789abcdef01";
    EXPECT_EQ("deadbeef0123456789abcdef01", h.decodeHex(h.encodeHex(hex)));
    EXPECT_EQ(h.encodeHex("deadbeef"), h.encodeHex("de-ad be:ef"));
    // Read as a plain number this would be 0 and lose its twelve digits.
    EXPECT_EQ("000000000000", h.decodeHex(h.encodeHex("000000000000")));
}

TEST(Hashids, NonAsciiSaltStaysInBounds) {
    // Bytes above 0x7f are negative where char is signed, and would spoil the shuffle's index
    // arithmetic if used unconverted.
    const Hashids h("\xe6\x97\xa5\xe6\x9c\xac\xff", 8, kDigitsAndUpper);
    ASSERT_TRUE(h.isValid());
    EXPECT_EQ(std::vector<uint64_t>({99, 100}), h.decode(h.encode({99, 100})));
}

TEST(Hashids, ReorderKeepsTheCharacters) {
    std::string text = "abcdefghij";
    Hashids::_reorder(text, "salt");
    EXPECT_NE("abcdefghij", text);
    EXPECT_EQ(std::multiset<char>(text.begin(), text.end()),
              std::multiset<char>({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}));
    EXPECT_EQ("abc", Hashids::_reorder_norewrite("abc", ""));
}

TEST(Hashids, SplitAtSplitters) {
    using V = std::vector<std::string>;
    // Empty pieces are kept at the start and between splitters, but dropped at the end.
    EXPECT_EQ(V({"", "ab", "c"}), Hashids::_split("xabyc", "xy"));
    EXPECT_EQ(V({"ab"}), Hashids::_split("abx", "xy"));
    EXPECT_EQ(V({"a", "", "b"}), Hashids::_split("axyb", "xy"));
}

}  // namespace
