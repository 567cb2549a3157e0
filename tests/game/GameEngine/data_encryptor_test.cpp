/*
 * Checks two families of text conversion. The encrypting pair is compared with a separate
 * reference cipher and must turn failures into empty text plus a log line. The short codes cover a
 * digit form, made of one letter followed by digits and steered by two small secret numbers, and
 * an id form salted with a text. Most cases encode and decode again, while a few pin exact output
 * or refused input, so a change that still round-trips but alters stored data is noticed.
 */
#include <gtest/gtest.h>

#include "GameEngine/DataEncryptor.h"
#include "engine/log.h"
#include "reference_cipher.h"

namespace {

DataEncryptor* enc() { return DataEncryptor::getInstance(); }

TEST(DataEncryptor, EncryptIsTheReferenceStoredForm) {
    for (const std::string text : {"1", "560", "-1", "a somewhat longer value 1234567890"}) {
        // Pins the stored form itself. The round trip below would still pass if both directions
        // changed together, yet values saved earlier could then no longer be read.
        EXPECT_EQ(reference::storedText(text, "key text"), enc()->encrypt(text, "key text"));
        EXPECT_EQ(text, enc()->decrypt(enc()->encrypt(text, "key text"), "key text"));
    }
}

TEST(DataEncryptor, DecryptEndsAtTheFirstZeroByte) {
    // The length 5 is passed explicitly, since building the string from the literal alone would
    // stop at the zero byte and leave nothing to test.
    const std::string withZero("ab\0cd", 5);
    EXPECT_EQ("ab", enc()->decrypt(enc()->encrypt(withZero, "k"), "k"));
}

TEST(DataEncryptor, FailuresGiveEmptyTextAndALogLine) {
    engine::LogCapture log;
    EXPECT_EQ("", enc()->decrypt("%%%", "k"));
    EXPECT_EQ("", enc()->decrypt(enc()->encrypt("value", "k"), "other"));
    // Two failures so far, one for text that is not a stored form and one for the wrong key, and
    // each logs once.
    EXPECT_EQ(2u, log.count("DataEncryptor: Error! Cannot decrypt data."));
    // Starts with old content to show that a failed tryDecrypt clears the output as well as
    // returning false.
    std::string plain = "stale";
    EXPECT_FALSE(enc()->tryDecrypt("", "k", plain));
    EXPECT_EQ("", plain);
}

TEST(DataEncryptor, HashDigitRoundTrips) {
    // The first two digits are the index and the rest the payload. The inputs cover leading zeros
    // that must survive, a single payload digit (137 is 13 and 7), and the upper end, index 25
    // with nine nines.
    const char* inputs[] = {"00123", "25999999999", "137", "0412345678", "1000"};
    for (const char* input : inputs) {
        for (int letter : {0, 7, 25}) {
            for (int number : {0, 3, 9}) {
                const std::string code = enc()->toHashDigit(input, letter, number);
                ASSERT_FALSE(code.empty()) << input;
                EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z');
                EXPECT_EQ(input, enc()->fromHashDigit(code, letter, number)) << code;
            }
        }
    }
}

TEST(DataEncryptor, HashDigitScramblesByTheSteps) {
    // index 01, payload 2 3 4 with secret number 0: shifted 2 4 6, swapped 4 2 6, plus the last
    // digit 0 8 6 -> code "086", value 86; letter 'A' + (1 + 0 + 86) % 26 = 'J'.
    EXPECT_EQ("J086", enc()->toHashDigit("01234", 0, 0));
}

TEST(DataEncryptor, HashDigitErrors) {
    engine::LogCapture log;
    // Two digits are just an index with no payload, so the shortest input has three.
    EXPECT_EQ("", enc()->toHashDigit("12", 0, 0));
    EXPECT_TRUE(log.contains("DataEncryptor: Error! HashDigit input char < 3"));
    EXPECT_EQ("", enc()->toHashDigit("27123", 0, 0));
    EXPECT_EQ("", enc()->toHashDigit("26123", 0, 0)) << "26 would come back as 0";
    EXPECT_TRUE(log.contains("DataEncryptor: Error! HashDigit index char > 26"));
    EXPECT_EQ("", enc()->toHashDigit("01a3", 0, 0));
    // Nine payload digits still round-trip in the test above; the tenth is refused.
    EXPECT_EQ("", enc()->toHashDigit("011234567890", 0, 0)) << "ten payload digits";
    // Decoding refuses a code that is too short, one that starts with a small letter, and one with
    // a letter among its digits.
    EXPECT_EQ("", enc()->fromHashDigit("1", 0, 0));
    EXPECT_EQ("", enc()->fromHashDigit("a123", 0, 0));
    EXPECT_EQ("", enc()->fromHashDigit("B12x", 0, 0));
}

TEST(DataEncryptor, HashDigitSecretsOutOfRangeWarnAndUseZero) {
    engine::LogCapture log;
    // Out-of-range secrets are replaced and not wrapped: 30 counts as 0, where a remainder by 26
    // would have made it 4.
    EXPECT_EQ(enc()->toHashDigit("05678", 0, 0), enc()->toHashDigit("05678", 30, -2));
    EXPECT_TRUE(
        log.contains("DataEncryptor: Warning! HashDigit should use 0-25 secretLetter, set to 0"));
    EXPECT_TRUE(
        log.contains("DataEncryptor: Warning! HashDigit should use 0-9 secretNumber, set to 0"));
}

TEST(DataEncryptor, ShortIdForm) {
    const std::string id = enc()->toHash("5f3a9c0012ab", "salt");
    EXPECT_GE(id.size(), 8u);
    for (char c : id) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) << id;
    EXPECT_EQ("5f3a9c0012ab", enc()->fromHash(id, "salt"));
    // A wrong salt is only required to give some other text, not an empty one, so a caller cannot
    // count on emptiness to detect it.
    EXPECT_NE("5f3a9c0012ab", enc()->fromHash(id, "other salt"));
}

}  // namespace
