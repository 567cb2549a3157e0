#include "engine/clock.h"

#include <algorithm>
#include <chrono>

namespace engine {

Clock& Clock::instance() {
    // Never destroyed: a worker thread may read the time while the exit handlers run.
    static Clock* clock = new Clock();
    return *clock;
}

void Clock::useRealTime() {
    followsFrames_ = false;
    startSeconds_ = 0;
    frames_ = 0;
}

void Clock::useFrameTime(int64_t startSeconds, int framesPerSecond) {
    startSeconds_ = startSeconds;
    framesPerSecond_ = std::max(1, framesPerSecond);
    frames_ = 0;
    followsFrames_ = true;
}

int64_t Clock::nowMilliseconds() const {
    if (followsFrames_) {
        // Whole milliseconds from whole numbers: 90 frames at 60 per second are exactly 1500 ms
        // after any frame.
        return startSeconds_ * 1000 + frames_ * 1000 / framesPerSecond_;
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t Clock::nowSeconds() const {
    const int64_t ms = nowMilliseconds();
    // Floor, also before 1970.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace engine
