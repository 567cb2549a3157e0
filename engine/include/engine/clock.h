#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Start instants a frame clock accepts from outside (a flag, a recording): whole seconds from
// the epoch to the last second of the year 9999.
inline constexpr int64_t kMaxClockStartSeconds = 253402300799;

// The one clock that every time source of the game and of the platform stand-ins reads: the wall
// clock, the simulated Java side's current time and its timed answers.
//
// Real time: the system clock. Frame time: a start instant plus the frames the director has been
// asked to run times a fixed step, so a recorded session sees the same times, and its timed
// answers land in the same frames, however fast the machine runs it.
class Clock {
public:
    static Clock& instance();

    void useRealTime();
    // From `startSeconds` (since the epoch), one second per `framesPerSecond` frames, counting
    // frames from 0. A rate below 1 is taken as 1.
    void useFrameTime(int64_t startSeconds, int framesPerSecond = 60);
    bool followsFrames() const { return followsFrames_.load(); }
    int64_t startSeconds() const { return startSeconds_.load(); }

    // Since the epoch. Safe from any thread.
    int64_t nowMilliseconds() const;
    int64_t nowSeconds() const;

    // Called once for every frame the director is asked to run, a stopped one too (time goes on
    // while the application is in the background). Within a frame the time is the start plus
    // the frames counted before it.
    void countFrame() { ++frames_; }
    int64_t frames() const { return frames_.load(); }

private:
    Clock() = default;

    std::atomic<bool> followsFrames_{false};
    std::atomic<int64_t> startSeconds_{0};
    std::atomic<int> framesPerSecond_{60};
    std::atomic<int64_t> frames_{0};
};

}  // namespace engine
