#include <gtest/gtest.h>

#include <cstdlib>

#include "network_guard.h"

int main(int argc, char** argv) {
    // Same drivers everywhere, so pictures and audio behave alike with or without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    NetworkGuard::install();
    return RUN_ALL_TESTS();
}
