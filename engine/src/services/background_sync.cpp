/*
 * Hands paths from callers to one thread that syncs them in order. Each submit takes the next
 * ticket, and a waiter sleeps until the last finished ticket reaches the newest one given out when
 * it began to wait. The mutex guards the queue, the tickets and the stop flag.
 */
#include "background_sync.h"

#include <pthread.h>

#include <system_error>
#include <utility>

namespace engine::detail {

BackgroundSync::BackgroundSync(Sync sync) : sync_(std::move(sync)) {}

BackgroundSync::~BackgroundSync() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool BackgroundSync::start() {
    if (thread_.joinable()) return true;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    ::pthread_setname_np(thread_.native_handle(), "store-sync");
    return true;
}

void BackgroundSync::submit(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const uint64_t ticket = ++handedOver_;
        // Only the last queued job is merged, so tickets in the queue keep rising: A, A, B leaves
        // A with 2 and B with 3.
        if (!queue_.empty() && queue_.back().path == path)
            queue_.back().ticket = ticket;
        else
            queue_.push_back(Job{path, ticket});
    }
    work_.notify_one();
}

void BackgroundSync::waitForSyncs() {
    if (!thread_.joinable()) return;
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = handedOver_;
    done_.wait(lock, [&] { return finished_ >= target; });
}

void BackgroundSync::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, nothing left
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // The sync runs unlocked, so submit need not wait for the disk.
        lock.unlock();
        sync_(job.path);
        lock.lock();
        finished_ = job.ticket;
        done_.notify_all();
    }
}

}  // namespace engine::detail
