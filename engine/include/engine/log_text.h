#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside the program (settings and replay lines, HTTP answers and errors, page and
// link addresses) made fit for one log line: it can neither move the terminal nor flood the log.
namespace engine {

inline constexpr size_t kLogTextChars = 64;
inline constexpr size_t kLogUrlChars = 128;

// Printable ASCII as it is; '\' and every other byte as \xHH. At most maxChars characters of
// that, then "... (N bytes)" when the text was cut.
std::string logText(std::string_view text, size_t maxChars = kLogTextChars);

// An address as logText gives it, with the user-info of its authority ("user:password@")
// masked as "***@", with or without a scheme in front.
std::string logUrl(std::string_view url, size_t maxChars = kLogUrlChars);

}  // namespace engine
