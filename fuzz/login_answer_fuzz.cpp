// Any login answer (status, transfer outcome, body) must be read without a crash, must never put
// a long line in the log (bodies are logged as a short prefix), and a failed transfer or a status
// other than 200 must never save a device id.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GameEngine/VORMA.h"
#include "answer_fuzz.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/user_default.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    answer_fuzz::setUpOnce();
    static engine::LogCapture log;
    log.clear();
    auto [succeeded, code, body] = answer_fuzz::answerFrom(data, size);

    auto* store = engine::UserDefault::getInstance();
    store->deleteValueForKey("device_id");
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setTag("VORMA");
    auto response = engine::HttpResponse::createAnswer(
        request, code, succeeded, succeeded ? "" : "transfer closed", std::move(body));
    VORMA::getInstance()->readAnswer(response.get());

    if ((!succeeded || code != 200) && store->rawValue("device_id")) std::abort();
    if (answer_fuzz::loggedLongLine(log)) std::abort();
    answer_fuzz::endOfInput();
    return 0;
}
