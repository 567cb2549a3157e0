#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A byte buffer: file contents, HTTP bodies, decoded base64.
using Bytes = std::vector<unsigned char>;

inline std::string bytesToString(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}
inline Bytes stringToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

}  // namespace engine
