/*
 * Checks SHA1 against known digests and against itself with the input cut up differently. Bytes go
 * in through addBytes in pieces of any size, and getDigest pads the message and closes the object,
 * so each message needs a new SHA1.
 */
#include "GameEngine/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string hex(const SHA1::Digest& d) {
    std::string out;
    // Two hex digits and the terminator.
    char buf[3];
    for (unsigned char b : d) {
        std::snprintf(buf, sizeof buf, "%02x", b);
        out += buf;
    }
    return out;
}

std::string digestOf(const std::string& message) {
    SHA1 sha;
    // An empty message never reaches addBytes, so its digest comes from the padding alone.
    if (!message.empty()) sha.addBytes(message.data(), static_cast<int>(message.size()));
    return hex(sha.getDigest());
}

TEST(Sha1, StandardTestMessages) {
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", digestOf("abc"));
    EXPECT_EQ("da39a3ee5e6b4b0d3255bfef95601890afd80709", digestOf(""));
    EXPECT_EQ("84983e441c3bd26ebaae4aa1f95129e5e54670f1",
              digestOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"));
}

TEST(Sha1, MillionAInPieces) {
    SHA1 sha;
    const std::string chunk(1000, 'a');
    // 1000 is 15 blocks of 64 bytes plus 40, so a partly filled block is carried from one call to
    // the next.
    for (int i = 0; i < 1000; ++i) sha.addBytes(chunk.data(), static_cast<int>(chunk.size()));
    EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", hex(sha.getDigest()));
}

TEST(Sha1, PiecesOfAnySizeGiveTheSameDigest) {
    std::string message;
    for (int i = 0; i < 300; ++i) message.push_back(static_cast<char>(i * 31));
    const std::string whole = digestOf(message);
    // The sizes sit around the 64-byte block and the 56-byte mark where the length field begins;
    // the last piece may be shorter, as with 128, 128 and 44.
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 128u}) {
        SHA1 sha;
        for (size_t at = 0; at < message.size(); at += piece) {
            const size_t n = std::min(piece, message.size() - at);
            sha.addBytes(message.data() + at, static_cast<int>(n));
        }
        EXPECT_EQ(whole, hex(sha.getDigest())) << piece;
    }
}

TEST(Sha1, PaddingBoundaries) {
    // 55, 56 and 64 bytes straddle the length field's place in the last block.
    EXPECT_EQ("c1c8bbdc22796e28c0e15163d20899b65621d65a", digestOf(std::string(55, 'a')));
    // The padding needs one marker byte and 8 length bytes: 55 + 9 fills a block exactly, while 56
    // + 9 is 65 and needs a second block.
    EXPECT_EQ("c2db330f6083854c99d4b5bfb6e8f29f201be699", digestOf(std::string(56, 'a')));
    EXPECT_EQ("0098ba824b5c16427bd7a1122a5a442a25ec644d", digestOf(std::string(64, 'a')));
}

TEST(Sha1, DigestIsFinalOnceTaken) {
    SHA1 sha;
    sha.addBytes("abc", 3);
    const SHA1::Digest first = sha.getDigest();
    // Bytes added after the digest was taken are ignored.
    sha.addBytes("more", 4);
    EXPECT_EQ(first, sha.getDigest());
}

TEST(Sha1, Helpers) {
    // The top bit wraps round to bit 0, giving 3.
    EXPECT_EQ(0x00000003u, SHA1::lrot(0x80000001u, 1));
    EXPECT_EQ(0x23456781u, SHA1::lrot(0x12345678u, 4));
    unsigned char out[4];
    SHA1::storeBigEndianUint32(out, 0x0a0b0c0du);
    EXPECT_EQ(0x0a, out[0]);
    EXPECT_EQ(0x0d, out[3]);

    const unsigned char bytes[] = {0x0a, 0xff};
    testing::internal::CaptureStdout();
    SHA1::hexPrinter(bytes, 2);
    EXPECT_EQ(" 0a ff", testing::internal::GetCapturedStdout());
}

}  // namespace
