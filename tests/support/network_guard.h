#pragma once

// The suite talks only to its loopback test server: every other host is refused before any name
// lookup, and the test that asked for one fails.

#include <gtest/gtest.h>

#include "engine/http_client.h"

class NetworkGuard : public testing::EmptyTestEventListener {
public:
    static void install() {
        engine::HttpClient::setLoopbackOnly(true);
        testing::UnitTest::GetInstance()->listeners().Append(instance() = new NetworkGuard);
    }
    // For a test of the guard itself: the refusals so far were meant.
    static void acknowledge() {
        if (instance()) instance()->refusedBefore_ = engine::HttpClient::refusedNonLoopbackCount();
    }

private:
    static NetworkGuard*& instance() {
        static NetworkGuard* guard = nullptr;
        return guard;
    }
    void OnTestStart(const testing::TestInfo&) override {
        refusedBefore_ = engine::HttpClient::refusedNonLoopbackCount();
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (engine::HttpClient::refusedNonLoopbackCount() == refusedBefore_) return;
        ADD_FAILURE() << info.test_suite_name() << "." << info.name()
                      << " sent a request to a host other than the loopback test server: "
                      << engine::HttpClient::lastRefusedUrl();
    }

    int refusedBefore_ = 0;
};
