#pragma once

#include <vector>

#include "engine/node.h"
#include "engine/renderer.h"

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

public:
    // One draw of the content or the stencil, as the renderer was asked for it.
    struct DrawCall {
        RefPtr<Texture> texture;  // null: a filled rectangle
        Rect source;
        float world[6];
        Size size;
        Color4B color;
        BlendMode blend;
        bool operator==(const DrawCall& other) const;
    };
    // Everything that decides the masked result of one frame.
    struct LayerInputs {
        const Renderer* renderer = nullptr;
        Size target;
        Rect bounds;
        float threshold = 0;
        bool inverted = false;
        std::vector<DrawCall> content;
        std::vector<DrawCall> mask;
        bool operator==(const LayerInputs& other) const = default;
    };

private:
    void drawLayer(Renderer& renderer, const LayerInputs& inputs);
    // Puts back a result another node (or this one, earlier) kept for the same inputs.
    bool drawSharedLayer(Renderer& renderer, const LayerInputs& inputs);

    RefPtr<Node> stencil_;
    // The last frame's inputs and the masked result they gave.
    LayerInputs last_;
    RefPtr<Texture> kept_;
    Rect keptPlace_;
    bool keptShared_ = false;  // offered to other nodes
    bool inverted_ = false;
    float alphaThreshold_ = 0;
};

}  // namespace engine
