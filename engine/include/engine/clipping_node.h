#pragma once

#include "engine/node.h"

namespace engine {

// Shows its children only where the stencil's pixels have alpha above the threshold (or, when
// inverted, everywhere else). The stencil is placed in the clipping node's coordinates, is never
// drawn itself, and can be moved at any time.
class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_.get(); }
    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // 0..1; 0 lets through every pixel that is not fully transparent.
    void setAlphaThreshold(float threshold) { alphaThreshold_ = threshold; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The stencil's box after its transform, in this node's coordinates.
    Rect getStencilRect() const;
    // The part (0..1) of a child's box that the stencil box lets through.
    float getVisibleFraction(const Node* child) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentWorld,
               uint8_t parentDisplayedOpacity, Color3B parentDisplayedColor) override;

protected:
    ClippingNode();
    ~ClippingNode() override;

private:
    RefPtr<Node> stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 0;
};

}  // namespace engine
