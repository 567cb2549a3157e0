#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine::detail {

// One thread that writes whole files handed to it, in the order they were handed over. Bytes for
// a file handed over again before their write started are replaced: only the newest is written.
class BackgroundWriter {
public:
    // Runs on the writer thread with its own copy of the path and the bytes.
    using Write = std::function<void(const std::string& path, const std::string& bytes)>;

    explicit BackgroundWriter(Write write);
    // Writes everything still pending, then stops the thread.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // False (and nothing runs) when the thread could not be started.
    bool start();
    // Only once started.
    void submit(const std::string& path, std::string bytes);
    // Returns once everything handed over before the call is written (or has failed).
    void waitForWrites();

private:
    struct Job {
        std::string path;
        std::string bytes;
        uint64_t ticket = 0;
    };
    void run();

    Write write_;
    std::mutex mutex_;
    std::condition_variable work_;  // to the thread: a job, or stop
    std::condition_variable done_;  // to waiters: a job finished
    std::deque<Job> queue_;
    uint64_t handedOver_ = 0;  // tickets given out
    uint64_t finished_ = 0;    // the last ticket written
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace engine::detail
