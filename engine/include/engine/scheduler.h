#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Per-frame callbacks of nodes, called in registration order in the scheduler phase. Callbacks of
// nodes that are not running wait; callbacks registered during the phase start next frame.
class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Timer `key` of `target`: fn(elapsed) every `interval` seconds (0: every frame); `once`
    // removes it after the first call. The same key replaces the earlier timer.
    void schedule(Node* target, std::function<void(float)> fn, const std::string& key,
                  float interval, bool once = false);
    void unschedule(Node* target, const std::string& key);
    bool isScheduled(const Node* target, const std::string& key) const;
    void unscheduleAllForTarget(Node* target);

    // Pauses the scheduled callbacks of one node (not its actions).
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One scheduler phase.
    void update(float dt);
    size_t size() const;

private:
    struct Entry {
        Node* target = nullptr;
        bool isUpdate = false;
        std::string key;
        std::function<void(float)> fn;
        float interval = 0;
        double accumulated = 0;
        bool once = false;
        bool removed = false;
    };

    void add(std::unique_ptr<Entry> entry);
    void markRemoved(Entry& entry);
    void compact();
    Entry* find(const Node* target, bool isUpdate, const std::string& key) const;

    std::vector<std::unique_ptr<Entry>> entries_;
    bool stepping_ = false;
    size_t removedCount_ = 0;
};

}  // namespace engine
