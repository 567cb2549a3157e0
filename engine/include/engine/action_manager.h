#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Action;
class Node;

// Every running action in one list, stepped in the order they were started. Actions started while
// the list steps wait for the next step. Targets that are not running or are paused are skipped.
// Detached actions are released when the list is next compacted (at the latest after the next
// actions phase).
class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target);
    // Stops (Blink restores) and detaches.
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    // One actions phase.
    void update(float dt);
    // Attached actions, all targets.
    size_t getNumberOfRunningActions() const;

    // Node destructor: detaches without touching the target.
    void forgetTarget(Node* target);

private:
    void detach(Action* action, bool callStop);
    void compact();
    void compactIfWorthIt();

    std::vector<Action*> actions_;  // retained
    bool stepping_ = false;
    size_t removedCount_ = 0;
};

}  // namespace engine
