#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Tasks posted from any thread, run on the main thread in the frame's task phase. A task posted
// while the queue drains waits for the next frame.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> task);
    // Runs the tasks queued before the call, first in, first out. Returns how many ran.
    int drain();
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
};

// Services that need a slot in the frame (HTTP pumping, armature playback) register here; the
// director runs them at their phase with the frame's dt.
enum class FramePhase {
    Tasks,         // before the main-thread queue drains (HTTP transfers are pumped here)
    AfterActions,  // right after the actions step (armatures advance here)
};

using FrameHookId = int;
FrameHookId addFrameHook(FramePhase phase, std::function<void(float dt)> hook);
void removeFrameHook(FrameHookId id);
void runFrameHooks(FramePhase phase, float dt);

}  // namespace engine
