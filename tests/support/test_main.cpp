#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/testing/test_hooks.h"
#include "network_guard.h"
#include "per_test_reset.h"

namespace {

// Every test starts from a just-started engine and clears what test headers registered, and
// leaves no scene running behind it.
class FreshEngineForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        engine::test::resetEngine();
        test_support::runPerTestResets();
    }
    void OnTestEnd(const testing::TestInfo&) override { engine::test::resetEngine(); }
};

}  // namespace

int main(int argc, char** argv) {
    // Same drivers everywhere, so pictures and audio behave alike with or without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    NetworkGuard::install();
    testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineForEachTest);
    return RUN_ALL_TESTS();
}
