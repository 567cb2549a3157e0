#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "engine/http_client.h"
#include "engine/main_thread_queue.h"

// Pumps the HTTP client and runs the answers it posts until `done` holds or about five seconds of
// a local test server have passed. Whether `done` holds.
inline bool pumpHttpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        engine::HttpClient::getInstance()->pump();
        engine::MainThreadQueue::instance().drain();  // answers arrive as posted tasks
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}
