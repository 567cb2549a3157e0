/*
 * Implements the scene tree: owning and ordering children, caching each node's transform, drawing,
 * and passing lifecycle calls down. Parents hold a reference to each child, children a bare
 * pointer back. Changes set dirty flags, and sorting or matrix work is done at the next read. A
 * child joining a running tree gets onEnter and, once its parent's entry has finished,
 * onEnterTransitionDidFinish; leaving runs onExitTransitionDidStart, onExit and, if asked,
 * cleanup. visit and assignDrawingOrder hand out the drawing numbers that event dispatch sorts by.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/action.h"
#include "engine/action_manager.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/log.h"
#include "engine/scheduler.h"
#include "engine/touch.h"

namespace engine {
namespace {

// A node whose drawingPass_ equals this was numbered in the latest walk; an older value means it
// was skipped, so stale orders need no clearing.
unsigned g_drawingPass = 0;
int g_drawingCounter = 0;

ActionManager& actionManager() { return *Director::getInstance()->getActionManager(); }
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }

// Treats 255 as one and rounds down: 255 leaves the other value unchanged, 128 with 128 gives
// 16384 / 255 = 64.
uint8_t cascade(uint8_t own, uint8_t parent) {
    return static_cast<uint8_t>(unsigned(own) * unsigned(parent) / 255u);
}

Color3B cascade(Color3B own, Color3B parent) {
    return {cascade(own.r, parent.r), cascade(own.g, parent.g), cascade(own.b, parent.b)};
}

// The children as a hook pass found them, each held until the pass ends: a hook may change the
// list or drop a child. Short lists (most) are kept on the stack; released in list order.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const std::vector<Node*>& children) : size_(children.size()) {
        // Up to 16 children fit inline_; a seventeenth moves the whole list to the heap. data()
        // picks by heap_, so this has to come before it is called.
        if (size_ > kInline) heap_ = std::make_unique<Node*[]>(size_);
        Node** slots = data();
        for (size_t i = 0; i < size_; ++i) {
            slots[i] = children[i];
            slots[i]->retain();
        }
    }
    ~ChildSnapshot() {
        Node** slots = data();
        for (size_t i = 0; i < size_; ++i) slots[i]->release();
    }
    // A copy would release the same children a second time.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;

    Node** begin() { return data(); }
    Node** end() { return data() + size_; }

private:
    static constexpr size_t kInline = 16;
    Node** data() { return heap_ ? heap_.get() : inline_; }

    size_t size_;
    Node* inline_[kInline];
    std::unique_ptr<Node*[]> heap_;
};

// Siblings with equal z draw in the order they were added, so the later one ends up on top.
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

Node* Node::create() { return createRef<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Children already had their exit when this node left the scene; here they are only released.
    for (Node* child : children_) {
        // The child may be held elsewhere and outlive this node, so the back pointer goes first.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // Each manager is asked only if it has something on this node; skipping it with work left
    // would leave it with a dangling target.
    if (!actions_.empty()) actionManager().forgetTarget(this);
    if (scheduledCount_ > 0) scheduler().unscheduleAllForTarget(this);
    if (listenerCount_ > 0)
        Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

// --- Tree -----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        platformLog(LogLevel::Error, "engine", "Node::addChild: null child ignored");
        return;
    }
    if (child->parent_) {
        platformLog(LogLevel::Error, "engine", "Node::addChild: child already has a parent");
        return;
    }
    if (child == this) {
        platformLog(LogLevel::Error, "engine", "Node::addChild: a node cannot be its own child");
        return;
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->tag_ = tag;
    // A fresh number on every add puts a child that was removed and added again after its equals.
    child->orderOfArrival_ = ++childArrivalCounter_;
    // Appending keeps the list sorted unless the new z is below the last one.
    if (!children_.empty() && !childrenDirty_ && drawsBefore(child, children_.back()))
        childrenDirty_ = true;
    // Listed before the hooks run, so onEnter sees a complete tree and finds the child among its
    // siblings.
    children_.push_back(child);
    if (running_) {
        child->onEnter();
        // Inside this node's own enter, its entry-finished will reach the child later.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(size_t(it - children_.begin()), cleanup);
}

// The exit hooks and cleanup run while the child is still linked, so they can reach the parent;
// unlinking comes last.
void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Held until the end: the exit hooks may remove more nodes.
    RefPtr<Node> hold(child);
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child's actions and scheduled callbacks are kept, which suits a node
    // that will be added again.
    if (cleanup) child->cleanup();
    // The hooks may have changed the list; look the child up again.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // One pass of hooks in drawing order, then one release pass: linear in the child count.
    sortChildrenIfNeeded();
    // These references keep each child alive after the release below, while children_ still lists
    // it until the final erase.
    std::vector<RefPtr<Node>> leaving(children_.begin(), children_.end());
    for (auto& child : leaving) {
        // An earlier sibling's hook may have removed this child, in which case its own exit has
        // already run.
        if (child->parent_ != this) continue;
        if (child->running_) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
    }
    for (auto& child : leaving) {
        if (child->parent_ != this) continue;  // a hook already removed it
        child->parent_ = nullptr;
        child->release();
    }
    // Children added by the hooks stay.
    children_.erase(std::remove_if(children_.begin(), children_.end(),
                                   [this](const Node* c) { return c->parent_ != this; }),
                    children_.end());
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

// Searches direct children in drawing order, so of several with the same tag the lowest drawn
// wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : getChildren())
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : getChildren())
        if (child->name_ == name) return child;
    return nullptr;
}

// Returns the live list: adding or removing a child invalidates a loop over it.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

// Deferring the sort means many additions or z changes in a row cost one sort.
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // (z, arrival) keys are unique, so any sort gives the same order.
    std::sort(children_.begin(), children_.end(), drawsBefore);
    childrenDirty_ = false;
}

// --- Properties -----------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    transformDirty_ = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    transformDirty_ = true;
}

void Node::setScale(float scale) {
    scaleX_ = scaleY_ = scale;
    transformDirty_ = true;
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    scaleX_ = scaleX;
    transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
    scaleY_ = scaleY;
    transformDirty_ = true;
}

bool Node::isVisibleToTheRoot() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    updateRotationCache();
    transformDirty_ = true;
}

void Node::updateRotationCache() {
    // Quarter turns are exact, so 90 and 180 degrees give clean coordinates.
    double turns = std::fmod(double(rotation_), 360.0);
    // fmod keeps the sign of its input, so -90 becomes 270 here; 450 has already become 90.
    if (turns < 0) turns += 360.0;
    if (turns == 0) {
        rotCos_ = 1, rotSin_ = 0;
    } else if (turns == 90) {
        rotCos_ = 0, rotSin_ = 1;
    } else if (turns == 180) {
        rotCos_ = -1, rotSin_ = 0;
    } else if (turns == 270) {
        rotCos_ = 0, rotSin_ = -1;
    } else {
        double radians = turns * (3.14159265358979323846 / 180.0);
        rotCos_ = float(std::cos(radians));
        rotSin_ = float(std::sin(radians));
    }
}

// The parent's flag decides, not this node's. Own 200 under a cascading parent shown at 128 gives
// 200 * 128 / 255 = 100.
uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    return cascade(opacity_, parent_->getDisplayedOpacity());
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    return cascade(color_, parent_->getDisplayedColor());
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    if (parent_) parent_->childrenDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    transformDirty_ = true;
}

// --- Geometry -------------------------------------------------------------------------------

const AffineTransform& Node::getNodeToParentTransform() const {
    // Only the node's own values are cached, so a moving parent does not have to mark its
    // descendants.
    if (!transformDirty_) return toParent_;
    // parent = position + R * S * (local - anchor); rotation is clockwise on screen (y up).
    Vec2 anchor = getAnchorPointInPoints();
    // origin is where the anchor lands in the parent. When the anchor is ignored, position means
    // the lower-left corner before scale and rotation, yet turning still pivots on the anchor.
    Vec2 origin = ignoreAnchor_ ? position_ + anchor : position_;
    // x' = a*x + c*y and y' = b*x + d*y, plus the offset. At 90 degrees and scale 1, a = 0, b =
    // -1, c = 1, d = 0, so a point on the right moves straight down. Unrotated at scale 2, with
    // position 10, 10 and anchor point 100, 50, the offset is -190, -90.
    float a = rotCos_ * scaleX_;
    float b = -rotSin_ * scaleX_;
    float c = rotSin_ * scaleY_;
    float d = rotCos_ * scaleY_;
    toParent_ = {a,
                 b,
                 c,
                 d,
                 origin.x - (a * anchor.x + c * anchor.y),
                 origin.y - (b * anchor.x + d * anchor.y)};
    transformDirty_ = false;
    return toParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor is applied on the outside, from the parent up, refreshing its cached matrix on
    // the way if needed.
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

// The box is in the parent's space. All four corners count, since rotation can make any of them
// the extreme: 100x50 turned by 90 degrees gives 50x100.
Rect Node::getBoundingBox() const {
    const AffineTransform& t = getNodeToParentTransform();
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                       t.apply({0, contentSize_.height}),
                       t.apply({contentSize_.width, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

// --- Drawing --------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld,
                 uint8_t parentDisplayedOpacity, Color3B parentDisplayedColor) {
    if (!visible_) return;
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    // Full parents (the common case) pass the own values through unchanged.
    const uint8_t opacity =
        parentDisplayedOpacity == 255 ? opacity_ : cascade(opacity_, parentDisplayedOpacity);
    const Color3B color =
        parentDisplayedColor == Color3B::WHITE ? color_ : cascade(color_, parentDisplayedColor);
    // Without cascading, children start from full values, whatever the ancestors passed in.
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    sortChildrenIfNeeded();
    // Points into children_, so draw() and the children's visits must not add or remove children
    // of this node.
    Node* const* kids = children_.data();
    const size_t n = children_.size();
    // Siblings live apart in memory; fetching the next one early hides most of the miss.
    auto visitChild = [&](size_t i) {
        if (i + 1 < n) __builtin_prefetch(kids[i + 1]);
        kids[i]->visit(renderer, world, childOpacity, childColor);
    };
    size_t i = 0;
    if (n > 0) __builtin_prefetch(kids[0]);
    // Children below zero go under this node, the rest over it. For a root with childless children
    // at z -1, 0 and 2, the first child gets drawing order 0, the root 1, and the others 2 and 3.
    for (; i < n && kids[i]->localZOrder_ < 0; ++i) visitChild(i);
    drawingOrder_ = g_drawingCounter++;
    drawingPass_ = g_drawingPass;
    draw(renderer, world, opacity, color);
    for (; i < n; ++i) visitChild(i);
}

// Has to come before the root is visited, or the orders go on from the previous walk under its
// pass number.
void Node::beginDrawingPass() {
    ++g_drawingPass;
    g_drawingCounter = 0;
}

unsigned Node::currentDrawingPass() { return g_drawingPass; }

void Node::assignDrawingOrder(Node* root) {
    beginDrawingPass();
    if (root) assignOrderRecursive(root, g_drawingCounter, g_drawingPass);
}

// Must follow the same order as visit(), since what is drawn on top has to hear touches first.
void Node::assignOrderRecursive(Node* node, int& counter, unsigned pass) {
    // A hidden subtree keeps its older pass number, which is how the dispatcher leaves it out.
    if (!node->visible_) return;
    node->sortChildrenIfNeeded();
    size_t i = 0;
    const size_t n = node->children_.size();
    for (; i < n && node->children_[i]->localZOrder_ < 0; ++i)
        assignOrderRecursive(node->children_[i], counter, pass);
    node->drawingOrder_ = counter++;
    node->drawingPass_ = pass;
    for (; i < n; ++i) assignOrderRecursive(node->children_[i], counter, pass);
}

// --- Actions --------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        platformLog(LogLevel::Error, "engine", "Node::runAction: null action ignored");
        return nullptr;
    }
    actionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (!actions_.empty()) actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // An action that belongs to another node is left running.
    if (action && action->getOriginalTarget() == this) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager().removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

int Node::getNumberOfRunningActions() const { return int(actions_.size()); }

void Node::pause() { actionsPaused_ = true; }

void Node::resume() { actionsPaused_ = false; }

// --- Scheduler ------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduler().scheduleUpdate(this); }

void Node::unscheduleUpdate() {
    if (scheduledCount_ > 0) scheduler().unscheduleUpdate(this);
}

bool Node::isUpdateScheduled() const {
    return scheduledCount_ > 0 && scheduler().isUpdateScheduled(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval) {
    scheduler().schedule(this, std::move(fn), key, interval, false);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // A one-shot passes its delay as the interval; the last argument is what marks it as running
    // once.
    scheduler().schedule(this, std::move(fn), key, delay, true);
}

void Node::unschedule(const std::string& key) {
    if (scheduledCount_ > 0) scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduledCount_ > 0 && scheduler().isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (scheduledCount_ > 0) scheduler().unscheduleAllForTarget(this);
}

// --- Lifecycle ------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter, so a child added by a hook enters through addChild; the
    // running_ test below keeps one that has already entered from entering twice.
    running_ = true;
    transitionFinished_ = false;
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    // Set first: a child added by the hooks below gets this call from addChild and is not in the
    // snapshot, so it is told once.
    transitionFinished_ = true;
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    for (Node* child : ChildSnapshot(children_))
        if (child->parent_ == this && child->running_) child->onExit();
    // Cleared last, so children leave while this node still counts as running.
    running_ = false;
    transitionFinished_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    actionsPaused_ = false;
    schedulerPaused_ = false;
    // Reaches the whole subtree, whether or not its nodes are running.
    for (Node* child : ChildSnapshot(children_)) child->cleanup();
}

}  // namespace engine
