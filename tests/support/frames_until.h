#pragma once

// Frame loops the fixtures share.

#include <functional>

namespace test_support {

// Runs `frame` until `done` holds (checked before each frame), at most `limit` times; returns
// the number of frames run.
inline int framesUntil(const std::function<bool()>& done, const std::function<void()>& frame,
                       int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
        frame();
        ++frames;
    }
    return frames;
}

}  // namespace test_support
