#include <gtest/gtest.h>

#include <string>

#include "engine/base64.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/log_text.h"

namespace {

TEST(Base64, EncodesWithPaddingOnOneLine) {
    EXPECT_EQ(engine::base64Encode(""), "");
    EXPECT_EQ(engine::base64Encode("f"), "Zg==");
    EXPECT_EQ(engine::base64Encode("fo"), "Zm8=");
    EXPECT_EQ(engine::base64Encode("foo"), "Zm9v");
    EXPECT_EQ(engine::base64Encode("user:pass"), "dXNlcjpwYXNz");
    std::string hundred(100, '\xFB');
    std::string encoded = engine::base64Encode(hundred);
    // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 = 136. Line breaks after
    // every 76 characters would make it longer.
    EXPECT_EQ(encoded.size(), 136u);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    // Three 0xFB bytes split into the six-bit values 62, 63, 47 and 59, which encode as "+/v7".
    // The plus sign shows the standard alphabet, not the URL one.
    EXPECT_NE(encoded.find('+'), std::string::npos);
}

TEST(Base64, DecodeRoundTripsEveryByte) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    // The lengths 0, 37, 74 and so on up to 222 leave remainders 0, 1 and 2 when divided by three,
    // so each amount of padding occurs.
    for (size_t n = 0; n <= all.size(); n += 37) {
        auto decoded = engine::base64Decode(engine::base64Encode(all.substr(0, n)));
        ASSERT_TRUE(decoded);
        EXPECT_EQ(engine::bytesToString(*decoded), all.substr(0, n));
    }
}

TEST(Base64, BadInputFailsWithNoBytes) {
    // Covers wrong lengths, missing, excess, leading and inner padding, characters outside the
    // alphabet, and whitespace, which is refused rather than skipped.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Zm9v!", "Zm 9v", "Zg==Zg==", "=Zm9",
                            "Zm9\n", "\xC3\xA9xyz"}) {
        EXPECT_FALSE(engine::base64Decode(bad)) << bad;
    }
    // Empty input is valid: the optional holds a value with no bytes, unlike the failures above.
    auto empty = engine::base64Decode("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}

TEST(Json, ReadsMembersStringsAndInts) {
    auto doc = engine::JsonDocument::parse(
        R"({"USERID": 42, "big": 3000000000, "neg": -5, "f": 1.5, "s": "\u3042\ud83d\ude00",
            "HOUSEAD": {"IMG_URL": "img", "FREQUENCY": "3"}})");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isObject());
    EXPECT_TRUE(doc->hasMember("USERID"));
    EXPECT_FALSE(doc->hasMember("userid"));
    EXPECT_TRUE((*doc)["USERID"].isInt());
    EXPECT_EQ((*doc)["USERID"].getInt(), 42);
    EXPECT_EQ((*doc)["neg"].getInt(), -5);
    // 3000000000 is above 2147483647, so it is a number but not an int, and getInt returns the
    // given default instead of a truncated value.
    EXPECT_FALSE((*doc)["big"].isInt());
    EXPECT_FALSE((*doc)["f"].isInt());
    EXPECT_EQ((*doc)["big"].getInt(-1), -1);
    // The escaped surrogate pair must join into one code point of four UTF-8 bytes, not two of
    // three bytes each.
    EXPECT_EQ((*doc)["s"].getString(), "\xE3\x81\x82\xF0\x9F\x98\x80");
    EXPECT_FALSE((*doc)["USERID"].isString());
    EXPECT_EQ((*doc)["USERID"].getString("NULL"), "NULL");
    EXPECT_EQ((*doc)["HOUSEAD"]["IMG_URL"].getString(), "img");
    // Looking up a missing member gives a value that can be indexed again, so a chain needs no
    // check at each step.
    EXPECT_FALSE((*doc)["missing"]["deeper"].isString());
}

TEST(Json, ParseErrorsAreDetected) {
    for (const char* bad : {"", "{", "<html></html>", "{\"a\": }", "{\"a\": \"\xFF\"}", "[1,]"})
        EXPECT_FALSE(engine::JsonDocument::parse(bad)) << bad;
    // A top-level array is valid JSON, so callers that need an object must ask isObject. hasMember
    // answers false here.
    auto array = engine::JsonDocument::parse("[1, 2]");
    ASSERT_TRUE(array);
    EXPECT_FALSE(array->isObject());
    EXPECT_FALSE(array->hasMember("a"));
}

// One value and nothing after it but blanks: a NUL byte does not end the text early.
TEST(Json, BytesAfterTheValueAreAParseError) {
    using namespace std::string_literals;
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"{\"USERID\": 424242}"s, true},
        {"  {\"USERID\": 424242} \t\r\n"s, true},
        {"{\"USERID\": 424242}\0garbage"s, false},
        {"{\"USERID\": 424242}\0"s, false},
        {"\0{\"USERID\": 424242}"s, false},
        {"{\"USERID\": \"4\0\"}"s, false},
        {"{\"USERID\": 424242} x"s, false},
        {"{\"USERID\": 424242}{}"s, false},
        {"[1] [2]"s, false},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        auto doc = engine::JsonDocument::parse(c.text, "Tag");
        EXPECT_EQ(doc.has_value(), c.accepted) << engine::logText(c.text);
        if (doc) {
            EXPECT_EQ((*doc)["USERID"].getInt(), 424242);
        }
        EXPECT_EQ(log.contains("JSON parse error"), !c.accepted) << engine::logText(c.text);
    }
}

TEST(Json, DocumentCopiesShareTheTreeAfterTheOriginalIsGone) {
    std::optional<engine::JsonDocument> kept;
    {
        auto doc = engine::JsonDocument::parse(R"({"k": "v"})");
        // The original document is destroyed at the end of this block, and the copy must keep the
        // tree alive.
        kept = doc;
    }
    EXPECT_EQ((*kept)["k"].getString(), "v");
}

TEST(Json, NestingIsRefusedPastTheLimitBeforeAnythingIsBuilt) {
    using engine::JsonDocument;
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']');
    };
    // The limit is inclusive: four nested arrays pass a limit of 4 and five do not.
    EXPECT_TRUE(JsonDocument::parse(nested(4), nullptr, 4));
    EXPECT_FALSE(JsonDocument::parse(nested(5), nullptr, 4));
    EXPECT_TRUE(JsonDocument::parse(nested(JsonDocument::kDefaultMaxDepth)));
    EXPECT_FALSE(JsonDocument::parse(nested(JsonDocument::kDefaultMaxDepth + 1)));
    // Eight million brackets: refused at once, nothing allocated per level.
    EXPECT_FALSE(JsonDocument::parse(std::string(8 << 20, '[')));
    // Brackets inside strings (escaped quotes included) do not count.
    EXPECT_TRUE(JsonDocument::parse(R"({"a": "[[[[[\"[[[[[", "b": [1]})", nullptr, 2));
    engine::LogCapture log;
    EXPECT_FALSE(JsonDocument::parse(nested(3), "Tag", 2));
    // The message gives the limit of 2, not the depth of 3 that was found.
    EXPECT_TRUE(log.contains("JSON nested deeper than 2 levels"));
}

}  // namespace
