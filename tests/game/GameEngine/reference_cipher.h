#pragma once

// Independent reference for the save cipher: the published XXTEA block routine (Wheeler and
// Needham's "btea", n > 0 encodes, n < 0 decodes) and a plain base64 encoder, with the save
// framing built around them here, not taken from the game.

#include <cstdint>
#include <string>
#include <vector>

namespace reference {

inline void btea(uint32_t* v, int n, const uint32_t key[4]) {
    const uint32_t DELTA = 0x9e3779b9;
    uint32_t y, z, sum;
    unsigned p, rounds, e;
#define REF_MX (((z >> 5 ^ y << 2) + (y >> 3 ^ z << 4)) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z)))
    if (n > 1) {
        rounds = 6 + 52 / n;
        sum = 0;
        z = v[n - 1];
        do {
            sum += DELTA;
            e = (sum >> 2) & 3;
            for (p = 0; p < unsigned(n - 1); p++) {
                y = v[p + 1];
                z = v[p] += REF_MX;
            }
            y = v[0];
            z = v[n - 1] += REF_MX;
        } while (--rounds);
    } else if (n < -1) {
        n = -n;
        rounds = 6 + 52 / n;
        sum = rounds * DELTA;
        y = v[0];
        do {
            e = (sum >> 2) & 3;
            for (p = n - 1; p > 0; p--) {
                z = v[p - 1];
                y = v[p] -= REF_MX;
            }
            z = v[n - 1];
            y = v[0] -= REF_MX;
            sum -= DELTA;
        } while (--rounds);
    }
#undef REF_MX
}

inline std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const uint32_t w = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        out += table[w >> 18];
        out += table[(w >> 12) & 63];
        out += table[(w >> 6) & 63];
        out += table[w & 63];
    }
    if (bytes.size() - i == 1) {
        const uint32_t w = bytes[i] << 16;
        out += table[w >> 18];
        out += table[(w >> 12) & 63];
        out += "==";
    } else if (bytes.size() - i == 2) {
        const uint32_t w = bytes[i] << 16 | bytes[i + 1] << 8;
        out += table[w >> 18];
        out += table[(w >> 12) & 63];
        out += table[(w >> 6) & 63];
        out += '=';
    }
    return out;
}

// The stored form of a saved value's text under a key text.
inline std::vector<unsigned char> cipherBytes(const std::string& text, const std::string& keyText) {
    uint32_t key[4] = {};
    for (size_t i = 0; i < keyText.size() && i < 16; ++i) {
        key[i / 4] |= uint32_t(static_cast<unsigned char>(keyText[i])) << (8 * (i % 4));
    }
    const size_t n = (text.size() + 3) / 4 + 1;
    std::vector<uint32_t> v(n, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        v[i / 4] |= uint32_t(static_cast<unsigned char>(text[i])) << (8 * (i % 4));
    }
    v[n - 1] = static_cast<uint32_t>(text.size());
    btea(v.data(), static_cast<int>(n), key);
    std::vector<unsigned char> out;
    for (uint32_t w : v) {
        for (int b = 0; b < 4; ++b) out.push_back(static_cast<unsigned char>(w >> (8 * b)));
    }
    return out;
}

inline std::string storedText(const std::string& text, const std::string& keyText) {
    return base64(cipherBytes(text, keyText));
}

// 100 bytes of printable text, the same in every test that needs it.
inline std::string hundredByteText() {
    std::string text;
    for (int i = 0; i < 100; ++i) text.push_back(static_cast<char>('A' + (i * 7) % 58));
    return text;
}

}  // namespace reference
