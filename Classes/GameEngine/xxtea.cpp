/*
 * Encrypts and decrypts a byte block as 32-bit words with XXTEA. Encryption packs the bytes,
 * appends their count as a last word, mixes the words in place and copies them to a malloc'd
 * buffer. Decryption runs the passes backwards and uses the recovered count both to cut off the
 * fill bytes and to reject data that did not decipher.
 */
#include "GameEngine/xxtea.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

using Words = std::vector<uint32_t>;

uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// Little-endian packing; a short last word is filled with zero bytes.
Words toWords(const unsigned char* data, unsigned int length, bool appendLength) {
    // Rounds up to whole words: bytes 01 02 03 04 05 become 0x04030201 and 0x00000005, followed by
    // 5 when the length is appended.
    size_t n = (length + 3) / 4;
    Words v(appendLength ? n + 1 : n, 0);
    for (unsigned int i = 0; i < length; ++i) v[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
    if (appendLength) v[n] = length;
    return v;
}

void toBytes(const Words& v, size_t count, unsigned char* out) {
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(v[i / 4] >> (8 * (i % 4)));
}

void keyWords(const unsigned char* key, unsigned int keyLength, uint32_t k[4]) {
    unsigned char padded[16] = {};
    // Only the first 16 key bytes count; a shorter key leaves zeros behind it.
    std::memcpy(padded, key, keyLength < 16 ? keyLength : 16);
    for (int i = 0; i < 4; ++i) {
        k[i] = uint32_t(padded[4 * i]) | uint32_t(padded[4 * i + 1]) << 8 |
               uint32_t(padded[4 * i + 2]) << 16 | uint32_t(padded[4 * i + 3]) << 24;
    }
}

void encode(Words& v, const uint32_t* k) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    // Each step mixes a word with its neighbours, so a single word is left as it is.
    if (n < 2) return;
    // Fewer words get more passes: 2 words give 32, while 53 or more give 6.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        const uint32_t y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    }
}

// Needs at least two words, which xxtea_decrypt checks; an empty vector would divide by zero.
void decode(Words& v, const uint32_t* k) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    const uint32_t rounds = 6 + 52 / n;
    // The product wraps modulo 2^32 just as encode's running sum does, so subtracting kDelta once
    // a pass reaches 0 after exactly that many passes.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    while (sum != 0) {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    }
}

unsigned char* newBuffer(const Words& v, size_t count) {
    auto* out = static_cast<unsigned char*>(std::malloc(count + 1));
    if (!out) return nullptr;
    toBytes(v, count, out);
    out[count] = 0;
    return out;
}

}  // namespace

unsigned char* xxtea_encrypt(const unsigned char* data, unsigned int dataLength,
                             const unsigned char* key, unsigned int keyLength,
                             unsigned int* resultLength) {
    *resultLength = 0;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    Words v = toWords(data, dataLength, true);
    encode(v, k);
    const size_t count = v.size() * 4;
    unsigned char* out = newBuffer(v, count);
    if (out) *resultLength = static_cast<unsigned int>(count);
    return out;
}

unsigned char* xxtea_decrypt(const unsigned char* data, unsigned int dataLength,
                             const unsigned char* key, unsigned int keyLength,
                             unsigned int* resultLength) {
    *resultLength = 0;
    Words v = toWords(data, dataLength, false);
    const size_t n = v.size();
    if (n < 2) return nullptr;
    uint32_t k[4];
    keyWords(key, keyLength, k);
    decode(v, k);
    const uint64_t m = v[n - 1];
    // A genuine length leaves 0 to 3 fill bytes before the count word. With 3 words, m must be 5
    // to 8; other values mean a wrong key or damaged data.
    if (m + 7 < 4 * n || m > 4 * n - 4) return nullptr;
    unsigned char* out = newBuffer(v, static_cast<size_t>(m));
    if (out) *resultLength = static_cast<unsigned int>(m);
    return out;
}
