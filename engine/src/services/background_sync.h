#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine::detail {

// One thread that makes files already in place durable (fsync), in the order they were handed
// over. A file handed over again before its sync started is synced once.
class BackgroundSync {
public:
    // Runs on the sync thread with its own copy of the path.
    using Sync = std::function<void(const std::string& path)>;

    explicit BackgroundSync(Sync sync);
    // Syncs everything still pending, then stops the thread.
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    // False (and nothing runs) when the thread could not be started.
    bool start();
    // Only once started.
    void submit(const std::string& path);
    // Returns once everything handed over before the call is synced (or has failed).
    void waitForSyncs();

private:
    struct Job {
        std::string path;
        uint64_t ticket = 0;
    };
    void run();

    Sync sync_;
    std::mutex mutex_;
    std::condition_variable work_;  // to the thread: a job, or stop
    std::condition_variable done_;  // to waiters: a job finished
    std::deque<Job> queue_;
    uint64_t handedOver_ = 0;  // tickets given out
    uint64_t finished_ = 0;    // the last ticket synced
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::detail
