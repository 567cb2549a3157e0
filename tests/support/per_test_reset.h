#pragma once

// State a test program keeps beside the engine's (traces, counters of a fixture header) is
// registered here and cleared before every test, so the program passes run whole as well as one
// test per process.

#include <functional>
#include <utility>
#include <vector>

namespace test_support {

inline std::vector<std::function<void()>>& perTestResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// A namespace-scope `inline const ResetEachTest name{[] { ... }};` registers one reset.
struct ResetEachTest {
    explicit ResetEachTest(std::function<void()> reset) {
        perTestResets().push_back(std::move(reset));
    }
};

inline void runPerTestResets() {
    for (const auto& reset : perTestResets()) reset();
}

}  // namespace test_support
