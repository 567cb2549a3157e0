// Any login answer (status, transfer outcome, body) must be read without a crash, must never put
// a long line in the log (bodies are logged as a short prefix), and a failed transfer or a status
// other than 200 must never save a device id.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameEngine/VORMA.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/user_default.h"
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
    // First byte: the transfer's outcome and status; the rest is the body.
    const uint8_t head = size ? data[0] : 0;
    const bool succeeded = head & 1;
    const long code = (head & 2) ? 200 : 200 + (head >> 2);
    std::vector<char> body(data + (size ? 1 : 0), data + size);

    auto* store = engine::UserDefault::getInstance();
    store->deleteValueForKey("device_id");
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag("VORMA");
    auto response = engine::HttpResponse::createAnswer(
        request, code, succeeded, succeeded ? "" : "transfer closed", std::move(body));
    VORMA::getInstance()->readAnswer(response.get());

    if ((!succeeded || code != 200) && store->rawValue("device_id")) std::abort();
    for (const auto& record : log.records())
        if (record.message.size() > kLongestLogLine) std::abort();
    return 0;
}
