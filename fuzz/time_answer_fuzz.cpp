// Any time-service answer must be read without a crash and without a long log line; only a
// completed transfer with a positive decimal time may set the server time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameEngine/HeartManager.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "platform/services_setup.h"

namespace {

constexpr size_t kLongestLogLine = 300;

std::string& dataFolder() {
    static std::string folder;
    return folder;
}

void removeDataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder(), ignored);
}

void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    char folder[] = "/tmp/torvanelle-fuzz-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    dataFolder() = folder;
    std::atexit(removeDataFolder);
    platform::installTestServices(dataFolder() + "/");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    static engine::LogCapture log;
    log.clear();
    const uint8_t head = size ? data[0] : 0;
    const bool succeeded = head & 1;
    const long code = (head & 2) ? 200 : 200 + (head >> 2);
    std::vector<char> body(data + (size ? 1 : 0), data + size);

    HeartManager clock;
    engine::HttpRequest* request = engine::HttpRequest::create();
    auto response = engine::HttpResponse::createAnswer(
        request, code, succeeded, succeeded ? "" : "timed out", std::move(body));
    clock.onHttpRequestCompleted(nullptr, response.get());

    if (!succeeded && clock.getServerTime() != 0) std::abort();
    if (clock.getServerTime() < 0) std::abort();
    for (const auto& record : log.records())
        if (record.message.size() > kLongestLogLine) std::abort();
    return 0;
}
