/*
 * Runs per-frame updates and keyed interval callbacks for nodes from one list, in the order they
 * were added. Removal only marks an entry; compact() erases marked entries later, so update() can
 * walk the list by index while callbacks add and remove. Each node carries a count of its live
 * entries, which add() and markRemoved() keep in step and find() uses to skip the search.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

Scheduler::~Scheduler() {
    for (auto& entry : entries_)
        if (!entry->removed && entry->target) --entry->target->scheduledCount_;
}

Scheduler::Entry* Scheduler::find(const Node* target, bool isUpdate, const std::string& key) const {
    if (!target || target->scheduledCount_ == 0) return nullptr;
    for (auto& entry : entries_)
        if (!entry->removed && entry->target == target && entry->isUpdate == isUpdate &&
            (isUpdate || entry->key == key))
            return entry.get();
    return nullptr;
}

void Scheduler::add(std::unique_ptr<Entry> entry) {
    ++entry->target->scheduledCount_;
    entries_.push_back(std::move(entry));
}

void Scheduler::markRemoved(Entry& entry) {
    if (entry.removed) return;
    entry.removed = true;
    --entry.target->scheduledCount_;
    // With 5 entries, the second removal leaves the list alone (4 is not above 5) and the third
    // compacts it (6 is).
    ++removedCount_;
    // Amortised: many nodes leaving at once must not rescan the list for each one.
    if (!stepping_ && removedCount_ * 2 > entries_.size()) compact();
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target || find(target, true, {})) return;
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->isUpdate = true;
    add(std::move(entry));
}

void Scheduler::unscheduleUpdate(Node* target) {
    if (Entry* entry = find(target, true, {})) markRemoved(*entry);
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
    return find(target, true, {}) != nullptr;
}

void Scheduler::schedule(Node* target, std::function<void(float)> fn, const std::string& key,
                         float interval, bool once) {
    if (!target || !fn) return;
    // A second schedule under the same key replaces the first with a new entry, dropping the time
    // it had gathered.
    if (Entry* old = find(target, false, key)) markRemoved(*old);
    auto entry = std::make_unique<Entry>();
    entry->target = target;
    entry->key = key;
    entry->fn = std::move(fn);
    entry->interval = interval < 0 ? 0 : interval;
    entry->once = once;
    add(std::move(entry));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    if (Entry* entry = find(target, false, key)) markRemoved(*entry);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return find(target, false, key) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
    if (!target || target->scheduledCount_ == 0) return;
    // Raising the flag also keeps markRemoved() from rearranging entries_ under the loop, and
    // restoring the old value keeps update()'s guard when a callback calls this.
    bool wasStepping = stepping_;
    stepping_ = true;  // one compaction at the end
    for (auto& entry : entries_)
        if (!entry->removed && entry->target == target) markRemoved(*entry);
    stepping_ = wasStepping;
    if (!stepping_ && removedCount_ * 2 > entries_.size()) compact();
}

void Scheduler::pauseTarget(Node* target) {
    if (target) target->schedulerPaused_ = true;
}

void Scheduler::resumeTarget(Node* target) {
    if (target) target->schedulerPaused_ = false;
}

bool Scheduler::isTargetPaused(const Node* target) const {
    return target && target->schedulerPaused_;
}

void Scheduler::update(float dt) {
    if (stepping_) return;
    stepping_ = true;
    // Callbacks registered from here on start next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Adding entries may reallocate the vector but not the Entry objects it points to, so this
        // pointer outlives the callback.
        Entry* entry = entries_[i].get();
        if (entry->removed) continue;
        Node* target = entry->target;
        if (!target->isRunning() || target->schedulerPaused_) continue;
        // The callback may drop the last other reference to the node.
        RefPtr<Node> hold(target);
        if (entry->isUpdate) {
            target->update(dt);
            continue;
        }
        entry->accumulated += dt;
        if (entry->accumulated < entry->interval) continue;
        const float elapsed = float(entry->accumulated);
        // The surplus carries over: with interval 0.5 and dt 0.2, the third frame reaches 0.6,
        // fires with 0.6 and leaves 0.1. An entry fires at most once a frame, however long dt is.
        entry->accumulated = entry->interval > 0 ? entry->accumulated - entry->interval : 0;
        // Marked before the call, so the callback can schedule itself again under the same key and
        // the new entry stays.
        if (entry->once) markRemoved(*entry);
        // The entry stays allocated while stepping, even when its callback unschedules it.
        entry->fn(elapsed);
    }
    stepping_ = false;
    compact();
}

void Scheduler::compact() {
    if (removedCount_ == 0) return;
    // Moved out first: destroying a callback may release nodes that unschedule in turn.
    std::vector<std::unique_ptr<Entry>> dead;
    auto keep = std::stable_partition(entries_.begin(), entries_.end(),
                                      [](const std::unique_ptr<Entry>& e) { return !e->removed; });
    for (auto it = keep; it != entries_.end(); ++it) dead.push_back(std::move(*it));
    entries_.erase(keep, entries_.end());
    // Reset before dead is destroyed on return, so a nested unschedule finds the list and its
    // count in agreement.
    removedCount_ = 0;
}

size_t Scheduler::size() const { return entries_.size() - removedCount_; }

}  // namespace engine
