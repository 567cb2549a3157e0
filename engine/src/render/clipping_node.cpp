#include "engine/clipping_node.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

Rect boundsOf(const AffineTransform& t, const Size& size) {
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({size.width, 0}), t.apply({0, size.height}),
                             t.apply({size.width, size.height})};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

float overlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return (w > 0 && h > 0) ? w * h : 0;
}

}  // namespace

ClippingNode::ClippingNode() = default;
ClippingNode::~ClippingNode() = default;

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    node->init();
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil_.get() == stencil) return;
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = RefPtr<Node>(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

Rect ClippingNode::getStencilRect() const {
    if (!stencil_) return Rect();
    return boundsOf(stencil_->getNodeToParentTransform(), stencil_->getContentSize());
}

float ClippingNode::getVisibleFraction(const Node* child) const {
    if (!child) return 0;
    Rect box = child->getBoundingBox();
    float area = box.size.width * box.size.height;
    if (area <= 0) return 0;
    float inside =
        (stencil_ && stencil_->isVisible()) ? overlapArea(box, getStencilRect()) / area : 0;
    inside = std::clamp(inside, 0.0f, 1.0f);
    return inverted_ ? 1 - inside : inside;
}

// The stencil lives outside the child list but must run (actions may move it).
void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentWorld,
                         uint8_t parentDisplayedOpacity, Color3B parentDisplayedColor) {
    if (!isVisible()) return;
    if (!stencil_ || !stencil_->isVisible()) {
        // Nothing lets content through; inverted, everything does.
        if (inverted_)
            Node::visit(renderer, parentWorld, parentDisplayedOpacity, parentDisplayedColor);
        return;
    }
    const AffineTransform world = parentWorld.concat(getNodeToParentTransform());
    Rect bounds =
        boundsOf(world.concat(stencil_->getNodeToParentTransform()), stencil_->getContentSize());
    if (inverted_) bounds = Rect(-1e6f, -1e6f, 2e6f, 2e6f);
    renderer.beginMaskedLayer(bounds);
    Node::visit(renderer, parentWorld, parentDisplayedOpacity, parentDisplayedColor);
    renderer.beginMask();
    stencil_->visit(renderer, world, 255, Color3B::WHITE);
    renderer.endMaskedLayer(alphaThreshold_, inverted_);
}

}  // namespace engine
