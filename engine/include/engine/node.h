#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace engine {

class Action;
class Touch;

// Base of the scene graph. Positions are design points, y up. A child's position is measured from
// its parent's lower-left content corner and places the child's anchor point there. A parent
// retains its children; removal releases them.
class Node : public Ref {
public:
    static Node* create();
    virtual bool init() { return true; }

    // --- Tree -----------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    // With clean-up, every action and scheduled callback of the child's subtree stops first.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);

    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    // Children in drawing order: ascending local z, equal z in insertion order. The reference
    // stays valid until the child list changes.
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // --- Properties -----------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }

    // Normalised (0..1 of the content size).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    // The anchor in points, inside the content size.
    Vec2 getAnchorPointInPoints() const;

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // Degrees, positive turns clockwise on screen, about the anchor.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible, and so is every ancestor.
    bool isVisibleToTheRoot() const;

    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Own opacity x the parent's displayed opacity / 255, only across cascading parents.
    uint8_t getDisplayedOpacity() const;
    // Children multiply their opacity by this node's displayed opacity only when enabled.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }

    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    Color3B getDisplayedColor() const;
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    // Ties keep the order of addChild; setting the current z changes nothing.
    virtual void setLocalZOrder(int z);
    void setZOrder(int z) { setLocalZOrder(z); }
    int getLocalZOrder() const { return localZOrder_; }
    int getZOrder() const { return localZOrder_; }
    // The sequence number from the last addChild (tie-breaker of equal z).
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // When set, the position is the lower-left corner (layers, scenes); scale and rotation stay
    // about the anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    // --- Geometry -------------------------------------------------------------------------
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const {
        return getNodeToParentTransform().inverse();
    }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    // The content rectangle (0,0)-(size) after the node-to-parent transform, in parent space.
    Rect getBoundingBox() const;

    // --- Drawing --------------------------------------------------------------------------
    // Skips invisible nodes; sorts children; draws children with z < 0, the node, then the rest.
    // Children get this node's displayed opacity/colour only when it cascades, otherwise 255/white.
    // The tree must not change during a visit.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld,
                       uint8_t parentDisplayedOpacity, Color3B parentDisplayedColor);
    // `world` maps the node's space (origin at its lower-left content corner) to the target.
    virtual void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                      Color3B displayedColor) {}
    // The node's index in the last drawing pass (visit or assignDrawingOrder); -1 before any.
    int getDrawingOrder() const { return drawingOrder_; }
    // Numbers the visible subtree of `root` in drawing order without drawing (touch priority).
    static void assignDrawingOrder(Node* root);
    // Serial of the drawing pass that last reached this node (see assignDrawingOrder).
    unsigned getDrawingPass() const { return drawingPass_; }
    // Starts a new numbering (the director calls it before drawing a frame).
    static void beginDrawingPass();
    static unsigned currentDrawingPass();

    // --- Actions --------------------------------------------------------------------------
    // Nothing changes at once: the action first steps in the next actions phase.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Attached, unfinished actions, paused ones included.
    int getNumberOfRunningActions() const;
    // Freezes this node's actions only (not its children, not its update).
    virtual void pause();
    virtual void resume();
    bool isActionsPaused() const { return actionsPaused_; }

    // --- Scheduler ------------------------------------------------------------------------
    // update(dt) each frame in the scheduler phase, in registration order; held until enter.
    void scheduleUpdate();
    void unscheduleUpdate();
    bool isUpdateScheduled() const;
    virtual void update(float dt) {}
    // A keyed timer: fn(elapsed) every `interval` seconds (0: every frame). Re-using a key
    // replaces the timer.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();

    // --- Lifecycle ------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops every action and scheduled callback of this node and its descendants.
    virtual void cleanup();

    // Public for the factory helpers; nodes live by reference counting (create, addChild).
    Node();
    ~Node() override;

protected:
    // Recomputes a cached transform after a property change.
    void markTransformDirty() { transformDirty_ = true; }
    void sortChildrenIfNeeded() const;

private:
    friend class ActionManager;
    friend class Scheduler;
    friend class EventDispatcher;

    void detachChild(size_t index, bool cleanup);
    void updateRotationCache();
    static void assignOrderRecursive(Node* node, int& counter, unsigned pass);

    // Fields the drawing pass reads come first, so a visit touches few cache lines.
    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable AffineTransform toParent_;
    mutable bool transformDirty_ = true;
    mutable bool childrenDirty_ = false;
    bool visible_ = true;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    bool running_ = false;
    bool transitionFinished_ = false;  // entry-finished given since the last enter
    bool actionsPaused_ = false;
    bool schedulerPaused_ = false;
    uint8_t opacity_ = 255;
    Color3B color_ = Color3B::WHITE;
    bool ignoreAnchor_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int drawingOrder_ = -1;
    unsigned drawingPass_ = 0;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    float rotCos_ = 1, rotSin_ = 0;

    unsigned childArrivalCounter_ = 0;
    int tag_ = -1;
    std::string name_;
    void* userData_ = nullptr;

    std::vector<Action*> actions_;  // kept alive by the action manager
    int scheduledCount_ = 0;        // entries in the scheduler
    int listenerCount_ = 0;         // listeners in the event dispatcher
};

// Tag value of nodes and actions without a tag.
inline constexpr int kInvalidTag = -1;

}  // namespace engine
