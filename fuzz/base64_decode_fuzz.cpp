// Base64 decoding must never crash, and whatever decodes must survive a round trip.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = engine::base64Decode(text);
    if (!decoded) return 0;
    std::string again = engine::base64Encode(*decoded);
    auto twice = engine::base64Decode(again);
    if (!twice || *twice != *decoded) std::abort();
    if (again.size() != text.size()) std::abort();
    return 0;
}
