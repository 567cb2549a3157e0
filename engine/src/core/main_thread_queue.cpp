/*
 * Collects callables from many threads under one mutex and runs them on whichever thread calls
 * drain(). Plain posts keep their arrival order, while delayed ones wait in a separate list until
 * a drain finds them due. Closing drops both lists and makes later posts vanish silently until
 * reopen(). The frame hooks further down are a separate list with no lock, so adding, removing and
 * running them must stay on one thread.
 */
#include "engine/main_thread_queue.h"

#include <algorithm>
#include <vector>

#include "engine/clock.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: worker threads may still post while the exit handlers run.
    static MainThreadQueue* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(std::function<void()> task) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::postAfter(int64_t delayMs, std::function<void()> task) {
    // A negative delay counts as zero, so the task is due at the next drain.
    const int64_t due = Clock::instance().nowMilliseconds() + std::max<int64_t>(0, delayMs);
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    timed_.push_back({due, nextOrder_++, std::move(task)});
}

void MainThreadQueue::clear() {
    // Declared before the lock, so destroyed after it is released: a dropped task's captures may
    // post from their destructors without deadlocking on mutex_.
    std::deque<std::function<void()>> dropped;
    std::vector<Timed> droppedTimed;
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(tasks_);
    droppedTimed.swap(timed_);
}

void MainThreadQueue::close() {
    std::deque<std::function<void()>> dropped;
    std::vector<Timed> droppedTimed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
        droppedTimed.swap(timed_);
    }
}

void MainThreadQueue::reopen() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
}

bool MainThreadQueue::isClosed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

// The caller must hold mutex_. Due tasks go behind whatever batch already holds.
void MainThreadQueue::takeDue(int64_t nowMs, std::deque<std::function<void()>>& batch) {
    auto firstLater = std::stable_partition(timed_.begin(), timed_.end(),
                                            [nowMs](const Timed& t) { return t.dueMs <= nowMs; });
    // Equal due times fall back to posting order: (due 50, order 3), (50, 1), (40, 5) run as 40/5,
    // 50/1, 50/3.
    std::sort(timed_.begin(), firstLater, [](const Timed& a, const Timed& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    for (auto it = timed_.begin(); it != firstLater; ++it) batch.push_back(std::move(it->task));
    timed_.erase(timed_.begin(), firstLater);
}

int MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    const int64_t now = Clock::instance().nowMilliseconds();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (closed_) return 0;
        // Tasks run from this private batch without the lock, so they may post or close. What they
        // post waits for the next drain, and closing does not stop the rest of the batch.
        batch.swap(tasks_);
        takeDue(now, batch);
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

size_t MainThreadQueue::pendingTimed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timed_.size();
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
    // Ids start at 1 and are not reused, so a stale id removes nothing.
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
    // A hook removed during this loop still runs from the snapshot; one added first runs on the
    // next call.
    for (auto& h : snapshot)
        if (h.phase == phase && h.fn) h.fn(dt);
}

}  // namespace engine
