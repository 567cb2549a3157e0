/*
 * Runs actions on nodes, stepping them once per update(). Each action sits in two lists: the
 * manager's, which holds a reference, and its node's, which does not. Removal takes the action off
 * the node's list at once but only marks it in the manager's list. compact() later drops the
 * marked entries and releases them, never in the middle of a stepping loop.
 */
#include "engine/action_manager.h"

#include <algorithm>

#include "engine/action.h"
#include "engine/log.h"
#include "engine/node.h"

namespace engine {

ActionManager::~ActionManager() {
    for (Action* action : actions_) {
        // Actions already marked removed have left their node's list, so only live ones are
        // unlinked here.
        if (!action->removed_ && action->owner_) {
            auto& list = action->owner_->actions_;
            list.erase(std::remove(list.begin(), list.end(), action), list.end());
        }
        action->release();
    }
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    // detach() leaves owner_ set, so an action that was removed before its first step is refused
    // as well.
    if (action->owner_ || action->started_) {
        platformLog(LogLevel::Error, "engine", "runAction: an action can run only once");
        return;
    }
    action->retain();
    action->owner_ = target;
    actions_.push_back(action);
    target->actions_.push_back(action);
}

void ActionManager::detach(Action* action, bool callStop) {
    if (action->removed_) return;
    action->removed_ = true;
    ++removedCount_;
    Node* owner = action->owner_;
    if (owner) {
        auto& list = owner->actions_;
        list.erase(std::remove(list.begin(), list.end(), action), list.end());
    }
    // Runs for actions that end by themselves too, since update() detaches them with callStop
    // true. One that never started has nothing to undo.
    if (callStop && action->started_ && action->getTarget()) action->stop();
    compactIfWorthIt();
}

void ActionManager::compactIfWorthIt() {
    // Amortised: tearing down a big scene must not rescan the list for every action.
    if (!stepping_ && removedCount_ * 2 > actions_.size()) compact();
}

void ActionManager::removeAction(Action* action) {
    if (action && action->owner_) detach(action, true);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target) return;
    // Copy: stop() may run code that touches the list.
    std::vector<Action*> list = target->actions_;
    for (Action* action : list) detach(action, true);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (!target) return;
    for (Action* action : target->actions_) {
        if (action->getTag() == tag) {
            // detach() erases from the list being iterated, so the loop must end right after it.
            detach(action, true);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    if (!target) return;
    // Iterates a copy because detach() erases from the node's own list.
    std::vector<Action*> list = target->actions_;
    for (Action* action : list)
        if (action->getTag() == tag) detach(action, true);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (!target) return nullptr;
    for (Action* action : target->actions_)
        if (action->getTag() == tag) return action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return target ? target->actions_.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (target) target->actionsPaused_ = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (target) target->actionsPaused_ = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    return target && target->actionsPaused_;
}

// Cuts the links to a node without calling stop(). Both pointers to the node are cleared, so a
// marked action that waits for compaction cannot reach it.
void ActionManager::forgetTarget(Node* target) {
    for (Action* action : target->actions_) {
        if (action->removed_) continue;
        action->removed_ = true;
        ++removedCount_;
        action->owner_ = nullptr;
        action->target_ = nullptr;
    }
    target->actions_.clear();
    compactIfWorthIt();
}

void ActionManager::update(float dt) {
    if (stepping_) return;
    stepping_ = true;
    // Actions started from here on wait for the next phase.
    const size_t count = actions_.size();
    for (size_t i = 0; i < count; ++i) {
        // Indexing stays valid when a callback adds actions and the vector reallocates, and no
        // entry moves because compaction waits for stepping_ to clear.
        Action* action = actions_[i];
        if (i + 2 < count) __builtin_prefetch(actions_[i + 2]);
        if (action->removed_) continue;
        Node* target = action->owner_;
        if (!target->running_ || target->actionsPaused_) continue;
        // The target is held while stepping (a call-back may remove it); the action needs no
        // hold, since detached actions are released only after the loop.
        target->retain();
        if (!action->started_) {
            action->started_ = true;
            action->startWithTarget(target);
        }
        // startWithTarget() may itself lead to removal, hence the second check of removed_.
        if (!action->removed_) action->step(dt);
        if (!action->removed_ && action->isDone()) detach(action, true);
        target->release();
    }
    stepping_ = false;
    compact();
}

void ActionManager::compact() {
    if (removedCount_ == 0) return;
    std::vector<Action*> dead;
    // The stable partition keeps the survivors in the order they were added, which is the order
    // they are stepped in.
    auto keep = std::stable_partition(actions_.begin(), actions_.end(),
                                      [](const Action* a) { return !a->removed_; });
    dead.assign(keep, actions_.end());
    actions_.erase(keep, actions_.end());
    // The list and the count must agree again before any release, as a destructor can re-enter the
    // manager.
    removedCount_ = 0;
    // Released last: a destructor may start or stop other actions.
    for (Action* action : dead) action->release();
}

size_t ActionManager::getNumberOfRunningActions() const { return actions_.size() - removedCount_; }

}  // namespace engine
