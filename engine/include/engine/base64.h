#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/bytes.h"

namespace engine {

// Standard base64 (A-Z a-z 0-9 + /), "=" padding, one line without breaks.
std::string base64Encode(const unsigned char* data, size_t size);
std::string base64Encode(std::string_view data);
inline std::string base64Encode(const Bytes& data) {
    return base64Encode(data.data(), data.size());
}

// Strict decoding: a length that is not a multiple of 4, a character outside the alphabet, or
// padding anywhere but at the end gives nullopt (no bytes). Empty text decodes to no bytes.
std::optional<Bytes> base64Decode(std::string_view text);

}  // namespace engine
