// The store loader must survive any file contents, and what it recovers must write back and load
// again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/user_default.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    auto parsed = engine::UserDefault::parse(text);
    std::string written = engine::UserDefault::serialize(parsed.values);
    auto again = engine::UserDefault::parse(written);
    if (!again.intact || again.values.size() != parsed.values.size()) std::abort();
    for (const auto& [key, value] : parsed.values) {
        auto it = again.values.find(key);
        if (it == again.values.end() || it->second.type != value.type ||
            it->second.text != value.text)
            std::abort();
    }
    return 0;
}
