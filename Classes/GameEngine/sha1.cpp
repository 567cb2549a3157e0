/*
 * Computes a SHA-1 digest from data fed in pieces. addBytes gathers input in a 64-byte block and
 * calls process on each full one, which folds it into the state words H0 to H4. getDigest pads the
 * rest, processes the last block or two and writes the state out as 20 bytes. Between calls the
 * block holds fewer than 64 waiting bytes.
 */
#include "GameEngine/sha1.h"

#include <cstdio>
#include <cstring>

SHA1::SHA1()
    : H0(0x67452301),
      H1(0xefcdab89),
      H2(0x98badcfe),
      H3(0x10325476),
      H4(0xc3d2e1f0),
      bytes{},
      unprocessedBytes(0),
      totalBytes(0) {}

SHA1::~SHA1() {
    // Leave no trace of the message in memory.
    H0 = H1 = H2 = H3 = H4 = 0;
    // Writing through volatile keeps the compiler from dropping stores to an object about to die.
    volatile unsigned char* p = bytes;
    for (size_t i = 0; i < sizeof bytes; ++i) p[i] = 0;
    unprocessedBytes = 0;
    totalBytes = 0;
}

uint32_t SHA1::lrot(uint32_t value, int bits) {
    bits &= 31;
    // Shifting a 32-bit value right by 32 is undefined, so a zero rotation returns early.
    if (bits == 0) return value;
    return (value << bits) | (value >> (32 - bits));
}

void SHA1::storeBigEndianUint32(unsigned char* out, uint32_t value) {
    out[0] = static_cast<unsigned char>(value >> 24);
    out[1] = static_cast<unsigned char>(value >> 16);
    out[2] = static_cast<unsigned char>(value >> 8);
    out[3] = static_cast<unsigned char>(value);
}

void SHA1::hexPrinter(const unsigned char* data, int length) {
    for (int i = 0; i < length; ++i) std::printf(" %02x", data[i]);
}

void SHA1::process() {
    uint32_t w[80];
    // Reads big-endian words: bytes 01 02 03 04 give 0x01020304 on any machine.
    for (int t = 0; t < 16; ++t) {
        w[t] = uint32_t(bytes[4 * t]) << 24 | uint32_t(bytes[4 * t + 1]) << 16 |
               uint32_t(bytes[4 * t + 2]) << 8 | uint32_t(bytes[4 * t + 3]);
    }
    for (int t = 16; t < 80; ++t) w[t] = lrot(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

    uint32_t a = H0, b = H1, c = H2, d = H3, e = H4;
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (t < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (t < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        const uint32_t temp = lrot(a, 5) + f + e + w[t] + k;
        e = d;
        d = c;
        c = lrot(b, 30);
        b = a;
        a = temp;
    }
    // The result is added to the earlier state, so each block's outcome depends on those before
    // it.
    H0 += a;
    H1 += b;
    H2 += c;
    H3 += d;
    H4 += e;
    unprocessedBytes = 0;
}

void SHA1::addBytes(const char* data, int num) {
    // A negative count would turn into a huge size_t in the cast.
    if (!data || num <= 0) return;
    addBytes(reinterpret_cast<const unsigned char*>(data), static_cast<size_t>(num));
}

void SHA1::addBytes(const unsigned char* data, size_t num) {
    if (!data || finished) return;
    totalBytes += num;
    while (num > 0) {
        const size_t room = 64 - static_cast<size_t>(unprocessedBytes);
        const size_t take = num < room ? num : room;
        std::memcpy(bytes + unprocessedBytes, data, take);
        unprocessedBytes += static_cast<int>(take);
        data += take;
        num -= take;
        if (unprocessedBytes == 64) process();
    }
}

SHA1::Digest SHA1::getDigest() {
    if (finished) return digest;
    finished = true;
    // Counts message bits only; the padding is written straight into bytes and never reaches
    // totalBytes.
    const uint64_t bits = totalBytes * 8;
    bytes[unprocessedBytes++] = 0x80;
    // The length needs the last 8 bytes of a block. A 55-byte tail plus the 0x80 byte makes
    // exactly 56 and fits; a 56-byte tail makes 57, so this block is zero-filled and the length
    // goes into another.
    if (unprocessedBytes > 56) {
        std::memset(bytes + unprocessedBytes, 0, 64 - unprocessedBytes);
        process();
    }
    std::memset(bytes + unprocessedBytes, 0, 56 - unprocessedBytes);
    storeBigEndianUint32(bytes + 56, static_cast<uint32_t>(bits >> 32));
    storeBigEndianUint32(bytes + 60, static_cast<uint32_t>(bits));
    process();
    storeBigEndianUint32(digest.data(), H0);
    storeBigEndianUint32(digest.data() + 4, H1);
    storeBigEndianUint32(digest.data() + 8, H2);
    storeBigEndianUint32(digest.data() + 12, H3);
    storeBigEndianUint32(digest.data() + 16, H4);
    return digest;
}
