// What the HTTP-answer fuzz targets share: a private data folder for the services, the answer
// spelled by the input bytes, and the check on log line length.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/ref.h"
#include "platform/services_setup.h"

namespace answer_fuzz {

// Bodies are logged as a short prefix, so no line gets longer than this.
inline constexpr size_t kLongestLogLine = 300;

inline std::string& dataFolder() {
    static std::string folder;
    return folder;
}

inline void removeDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder(), ignored);
}

// Installs the test services over a fresh folder, removed at exit; later calls do nothing.
inline void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/torvanelle-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    dataFolder() = folder;
    std::atexit(removeDataFolder);
    platform::installTestServices(dataFolder() + "/");
}

// First byte: the transfer's outcome (bit 0) and status (bit 1 set: 200, else 200 + the upper
// bits); the rest is the body.
struct Answer {
    bool succeeded = false;
    long code = 0;
    std::vector<char> body;
};

inline Answer answerFrom(const uint8_t* data, size_t size) {
    const uint8_t head = size ? data[0] : 0;
    Answer answer;
    answer.succeeded = head & 1;
    answer.code = (head & 2) ? 200 : 200 + (head >> 2);
    answer.body.assign(data + (size ? 1 : 0), data + size);
    return answer;
}

// What the frame's last phase does: the input's request and whatever else it auto-released go,
// so a long run stays flat.
inline void endOfInput() { engine::AutoreleasePool::instance().clear(); }

inline bool loggedLongLine(const engine::LogCapture& log) {
    for (const auto& record : log.records())
        if (record.message.size() > kLongestLogLine) return true;
    return false;
}

}  // namespace answer_fuzz
