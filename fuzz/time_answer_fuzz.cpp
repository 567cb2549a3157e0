// Any time-service answer must be read without a crash and without a long log line; only a
// completed transfer with a positive decimal time may set the server time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameEngine/HeartManager.h"
#include "answer_fuzz.h"
#include "engine/http_client.h"
#include "engine/log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    answer_fuzz::setUpOnce();
    static engine::LogCapture log;
    log.clear();
    auto [succeeded, code, body] = answer_fuzz::answerFrom(data, size);

    HeartManager clock;
    engine::HttpRequest* request = engine::HttpRequest::create();
    auto response = engine::HttpResponse::createAnswer(
        request, code, succeeded, succeeded ? "" : "timed out", std::move(body));
    clock.onHttpRequestCompleted(nullptr, response.get());

    if (!succeeded && clock.getServerTime() != 0) std::abort();
    if (clock.getServerTime() < 0) std::abort();
    if (answer_fuzz::loggedLongLine(log)) std::abort();
    answer_fuzz::endOfInput();
    return 0;
}
