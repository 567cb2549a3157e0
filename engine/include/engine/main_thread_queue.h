#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Tasks posted from any thread, run on the main thread in the frame's task phase. A task posted
// while the queue drains waits for the next frame. The queue outlives every other static (it is
// never destroyed), so a late post from a worker thread during exit is safe.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Dropped once the queue is closed.
    void post(std::function<void()> task);
    // Runs `task` in the first drain at which the engine's Clock has reached `delayMs` from now:
    // with the frame clock, always the same frame. Tasks falling due in one drain run after the
    // ones posted plainly, in the order of their due times, ties in the order posted.
    void postAfter(int64_t delayMs, std::function<void()> task);
    // Runs the tasks queued before the call, first in, first out, then the timed tasks due by
    // now. Returns how many ran.
    int drain();
    size_t pending() const;
    size_t pendingTimed() const;

    // Drops every queued and timed task (a test starting afresh); the queue stays open.
    void clear();
    // Shutdown: drops what is queued and every later post (what the tasks refer to is going away).
    void close();
    // Opens it again (tests that shut the services down and install them anew).
    void reopen();
    bool isClosed() const;

private:
    struct Timed {
        int64_t dueMs;
        uint64_t order;
        std::function<void()> task;
    };
    // Moves the timed tasks due at `nowMs` to `batch`, in due order. Called holding mutex_.
    void takeDue(int64_t nowMs, std::deque<std::function<void()>>& batch);

    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    std::vector<Timed> timed_;
    uint64_t nextOrder_ = 0;
    bool closed_ = false;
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
