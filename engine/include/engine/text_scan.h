#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

// Small readers for text formats: UTF-8 sequences, hex digits, whole-text numbers.
namespace engine {

// Bytes in the sequence a UTF-8 lead byte starts, from the lead alone: 1 for ASCII and for a
// byte that starts no sequence. Continuation bytes are not checked.
size_t utf8LeadLength(unsigned char lead);

// Decodes the well-formed sequence at text[i] and moves i past it. False, with i unchanged, for
// a malformed, overlong or cut-short sequence or one past U+10FFFF. Surrogate code points pass
// (modified UTF-8 spells characters outside the basic plane with them).
bool decodeUtf8(std::string_view text, size_t& i, uint32_t& cp);

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, uint32_t cp);

// 0-15 for a hex digit of either case, -1 otherwise.
int hexDigitValue(char c);

// The number the whole text spells (no blanks, no sign but '-'); false for anything else.
template <class T>
bool parseWholeNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace engine
