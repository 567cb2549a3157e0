#pragma once

#include <unistd.h>

#include <functional>

#include "engine/main_thread_queue.h"

// Runs the task phase of one frame: the frame hooks (HTTP pumping, kit events), then the queue.
inline void stepTaskPhase(float dt = 1.0f / 64) {
    engine::runFrameHooks(engine::FramePhase::Tasks, dt);
    engine::MainThreadQueue::instance().drain();
}

// Steps frames until done() holds; for waits on the network. Bounded: gives up after about 10 s.
inline bool stepUntil(const std::function<bool()>& done, int maxFrames = 5000) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        stepTaskPhase();
        ::usleep(2000);
    }
    return done();
}
