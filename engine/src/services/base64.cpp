/*
 * Converts bytes to padded Base64 text and back. Encoding packs three bytes into 24 bits and emits
 * four 6-bit characters; decoding reverses this through a table built at compile time from the
 * same alphabet, and rejects malformed text as a whole.
 */
#include "engine/base64.h"

#include <array>

namespace engine {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // -1 marks characters outside the alphabet. '=' is among them, so padding in a wrong place is
    // rejected too.
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const unsigned char* data, size_t size) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8) | data[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = size - i;
    if (rest == 1) {
        // One byte fills 8 of the 24 bits, so two characters carry it and two '=' complete the
        // group.
        uint32_t n = uint32_t{data[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t n = (uint32_t{data[i]} << 16) | (uint32_t{data[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Encode(std::string_view data) {
    return base64Encode(reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Empty text passes and decodes to empty bytes, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    if (!text.empty() && text.back() == '=')
        padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        // Only the final group may hold padding.
        size_t pads = last ? padding : 0;
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            int v;
            if (k >= 4 - pads) {
                v = 0;  // the padding characters themselves, checked by position above
            } else {
                v = kDecode[c];
                if (v < 0) return std::nullopt;
            }
            n = (n << 6) | static_cast<uint32_t>(v);
        }
        // For "TQ==", T is 19 and Q is 16, so n is 19 << 18 | 16 << 12 and its top byte is 77, the
        // letter M. With two pads only that byte is output.
        out.push_back(static_cast<unsigned char>(n >> 16));
        if (pads < 2) out.push_back(static_cast<unsigned char>(n >> 8));
        if (pads < 1) out.push_back(static_cast<unsigned char>(n));
    }
    return out;
}

}  // namespace engine
