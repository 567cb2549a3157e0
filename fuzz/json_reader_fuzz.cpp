// The JSON reader must reject or accept any text without throwing, and its getters must hold up
// on whatever shape the answer has (the backend's members as the game reads them).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = engine::JsonDocument::parse(text);
    if (!doc) return 0;
    volatile int sink = 0;
    sink = sink + (*doc)["USERID"].getInt(-1);
    for (const char* name : {"HOUSEAD", "HOUSEAD2", "DIALOGAD", "timeInString", "adfurikun"}) {
        engine::JsonValue v = (*doc)[name];
        sink = sink + static_cast<int>(v["URL_SCHEME"].getString("NULL").size());
        sink = sink + v.getInt(50) + static_cast<int>(v.size());
        sink = sink + static_cast<int>(v.at(0).dump().size());
    }
    sink = sink + static_cast<int>(doc->root().dump().size());
    return 0;
}
