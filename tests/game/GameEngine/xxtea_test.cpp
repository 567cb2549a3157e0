/*
 * Checks xxtea_encrypt and xxtea_decrypt against a reference block cipher and against each other.
 * The two wrappers turn strings into the raw pointers and lengths those functions take, and keep
 * the returned buffer together with the length written through the last argument. The tests then
 * cover the output size, the failing inputs and keys that are not 16 bytes long.
 */
#include "GameEngine/xxtea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "reference_cipher.h"

namespace {

const std::string kKey = "Plumo+vesk/Q";

struct Buffer {
    // The returned memory is released with free, not delete, so the deleter must stay std::free.
    // After a failed call the pointer is null and nothing is freed.
    std::unique_ptr<unsigned char, decltype(&std::free)> bytes{nullptr, &std::free};
    unsigned int length = 0;
};

Buffer encrypt(const std::string& text, const std::string& key = kKey) {
    Buffer b;
    b.bytes.reset(xxtea_encrypt(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<unsigned>(text.size()),
                                reinterpret_cast<const unsigned char*>(key.data()),
                                static_cast<unsigned>(key.size()), &b.length));
    return b;
}

Buffer decrypt(const unsigned char* data, unsigned length, const std::string& key = kKey) {
    Buffer b;
    // The non-zero start value gives the later checks for 0 their meaning: they pass only if a
    // failing xxtea_decrypt writes the length itself.
    b.length = 12345;
    b.bytes.reset(xxtea_decrypt(data, length, reinterpret_cast<const unsigned char*>(key.data()),
                                static_cast<unsigned>(key.size()), &b.length));
    return b;
}

TEST(Xxtea, MatchesTheReferenceBlockCipherForEveryShortLength) {
    for (size_t length = 0; length <= 64; ++length) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
        const Buffer b = encrypt(text);
        const auto expected = reference::cipherBytes(text, kKey);
        ASSERT_EQ(b.length, expected.size()) << length;
        EXPECT_EQ(0, std::memcmp(b.bytes.get(), expected.data(), expected.size())) << length;
        // Reads one byte past the reported length, so the buffer must hold at least length + 1
        // bytes.
        EXPECT_EQ(0, b.bytes.get()[b.length]) << "terminating zero";
    }
}

// The text is rounded up to whole 4-byte words and one more word is added: 5 characters take 8 + 4
// = 12 bytes, 100 take 100 + 4 = 104.
TEST(Xxtea, WordCountFollowsTheTextLength) {
    struct Case {
        size_t textLength;
        unsigned bytes;
    } cases[] = {{0, 4}, {1, 8}, {4, 8}, {5, 12}, {8, 12}, {9, 16}, {100, 104}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.bytes, encrypt(std::string(c.textLength, 'x')).length) << c.textLength;
    }
}

TEST(Xxtea, EmptyTextIsOneZeroWordThatDoesNotDecipher) {
    const Buffer b = encrypt("");
    ASSERT_EQ(4u, b.length);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(0, b.bytes.get()[i]);
    // Four bytes are a single word, too short to decipher, so the result is null and the preset
    // length is replaced by 0.
    const Buffer d = decrypt(b.bytes.get(), b.length);
    EXPECT_EQ(nullptr, d.bytes);
    EXPECT_EQ(0u, d.length);
}

TEST(Xxtea, RoundTripsAndEndsWithAZeroByte) {
    for (const std::string text :
         {"1", "560", "-1", "abcd", "abcde", "a longer text with 30 chars!"}) {
        const Buffer b = encrypt(text);
        const Buffer d = decrypt(b.bytes.get(), b.length);
        ASSERT_NE(nullptr, d.bytes) << text;
        EXPECT_EQ(text, std::string(reinterpret_cast<char*>(d.bytes.get()), d.length));
        EXPECT_EQ(0, d.bytes.get()[d.length]);
    }
}

TEST(Xxtea, WrongKeyOrDamagedDataFailsTheLengthCheck) {
    const Buffer b = encrypt("12345");
    EXPECT_EQ(nullptr, decrypt(b.bytes.get(), b.length, "another key").bytes);
    std::string damaged(reinterpret_cast<char*>(b.bytes.get()), b.length);
    // Changing one byte is enough, because deciphering mixes the words and so spoils the stored
    // length as well.
    damaged[0] ^= 0x55;
    const Buffer d = decrypt(reinterpret_cast<const unsigned char*>(damaged.data()), b.length);
    EXPECT_EQ(nullptr, d.bytes);
    EXPECT_EQ(0u, d.length);
}

TEST(Xxtea, FewerThanTwoWordsFails) {
    const unsigned char bytes[5] = {1, 2, 3, 4, 5};
    for (unsigned length : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(nullptr, decrypt(bytes, length).bytes) << length;
    }
}

TEST(Xxtea, ShortKeyIsZeroPaddedAndLongKeyCut) {
    // 3 characters and 13 zero bytes make a full 16-byte key, which the bare "abc" has to match.
    const Buffer padded = encrypt("7", std::string("abc") + std::string(13, '\0'));
    const Buffer shortKey = encrypt("7", "abc");
    ASSERT_EQ(padded.length, shortKey.length);
    EXPECT_EQ(0, std::memcmp(padded.bytes.get(), shortKey.bytes.get(), padded.length));
    const Buffer cut = encrypt("7", "0123456789abcdef");
    const Buffer longKey = encrypt("7", "0123456789abcdefEXTRA");
    EXPECT_EQ(0, std::memcmp(cut.bytes.get(), longKey.bytes.get(), cut.length));
}

}  // namespace
