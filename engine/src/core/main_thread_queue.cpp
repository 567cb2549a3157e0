#include "engine/main_thread_queue.h"

#include <algorithm>
#include <vector>

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

int MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    int ran = 0;
    for (auto& task : batch) {
        if (task) task();
        ++ran;
    }
    return ran;
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

namespace {

struct Hook {
    FrameHookId id;
    FramePhase phase;
    std::function<void(float)> fn;
};

std::vector<Hook>& hooks() {
    static std::vector<Hook> list;
    return list;
}

}  // namespace

FrameHookId addFrameHook(FramePhase phase, std::function<void(float dt)> hook) {
    static FrameHookId next = 1;
    hooks().push_back({next, phase, std::move(hook)});
    return next++;
}

void removeFrameHook(FrameHookId id) {
    auto& list = hooks();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; }),
               list.end());
}

void runFrameHooks(FramePhase phase, float dt) {
    // Copy: a hook may add or remove hooks.
    std::vector<Hook> snapshot = hooks();
    for (auto& h : snapshot)
        if (h.phase == phase && h.fn) h.fn(dt);
}

}  // namespace engine
