// The replay parser must take any text: every event it accepts is within the documented bounds,
// in frame order, and reads back the same from the line the recorder writes for it; so does the
// start instant it names.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/clock.h"
#include "engine/input_script.h"
#include "engine/log.h"

namespace {

bool withinBounds(const engine::ScriptedInput& e) {
    auto coordinateOk = [](float v) {
        return std::isfinite(v) && std::fabs(v) <= engine::kInputCoordinateLimit;
    };
    return e.frame >= 0 && e.frame <= engine::kMaxInputFrame && e.id >= 0 &&
           e.id <= engine::kMaxTouchId && coordinateOk(e.location.x) && coordinateOk(e.location.y);
}

bool same(const engine::ScriptedInput& a, const engine::ScriptedInput& b) {
    return a.frame == b.frame && a.kind == b.kind && a.id == b.id && a.location.x == b.location.x &&
           a.location.y == b.location.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::setLogSink([](const engine::LogRecord&) {});
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto events = engine::parseInputScript(text);
    std::string recorded;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!withinBounds(events[i])) std::abort();
        if (i > 0 && events[i].frame < events[i - 1].frame) std::abort();
        recorded += engine::formatInputLine(events[i]) + "\n";
    }
    auto again = engine::parseInputScript(recorded);
    if (again.size() != events.size()) std::abort();
    for (size_t i = 0; i < events.size(); ++i)
        if (!same(events[i], again[i])) std::abort();
    if (auto start = engine::parseInputStartTime(text)) {
        if (*start < 0 || *start > engine::kMaxClockStartSeconds) std::abort();
        if (engine::parseInputStartTime(engine::formatStartTimeLine(*start) + "\n" + recorded) !=
            start)
            std::abort();
    }
    return 0;
}
