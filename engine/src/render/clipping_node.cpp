/*
 * Draws a node's content masked by a stencil node, and spares the masked layer when nothing
 * changed. visit() first runs content and stencil through a DrawRecorder, which yields two lists
 * of draw calls. If they equal those of the last frame, the kept texture is drawn; if not, a
 * result shared between clipping nodes is tried, and only then are the lists replayed into a new
 * masked layer. Visits that cannot be recorded are drawn directly. The stencil is not in the child
 * list, so lifecycle calls are passed on to it by hand.
 */
#include "engine/clipping_node.h"

#include <algorithm>
#include <cmath>
#include <list>

namespace engine {
namespace {

// Smallest upright box around the transformed rectangle. A 10 by 4 size turned a quarter left has
// corners (0,0), (0,10), (-4,0) and (-4,10), which gives Rect(-4, 0, 4, 10).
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

// Takes down the draws of a visit instead of drawing them. Anything but plain draws (a nested
// layer, a render target) makes the visit unrepeatable: `failed` is set and it is visited again
// with the real renderer.
class DrawRecorder : public Renderer {
public:
    explicit DrawRecorder(Renderer& real) : real_(real) {}

    Size targetSize() const override { return real_.targetSize(); }
    void beginFrame(Color4B) override { failed = true; }
    void endFrame() override { failed = true; }
    void drawTexture(const Texture& texture, const Rect& source, const AffineTransform& world,
                     Size quadSize, Color4B modulate, BlendMode blend) override {
        // Calls are compared by texture pointer, so a texture whose pixels can change would look
        // unchanged; it rules out recording.
        if (!texture.isImmutable()) failed = true;
        // The reference keeps the texture alive, so its address cannot pass to another texture
        // while the lists are still compared.
        calls->push_back({RefPtr<Texture>(const_cast<Texture*>(&texture)),
                          source,
                          {world.a, world.b, world.c, world.d, world.tx, world.ty},
                          quadSize,
                          modulate,
                          blend});
    }
    void fillRect(const AffineTransform& world, Size size, Color4B color,
                  BlendMode blend) override {
        calls->push_back({RefPtr<Texture>(),
                          Rect(),
                          {world.a, world.b, world.c, world.d, world.tx, world.ty},
                          size,
                          color,
                          blend});
    }
    void prepareTexture(const Texture& texture) override { real_.prepareTexture(texture); }
    RefPtr<Texture> createTargetTexture(int, int) override {
        failed = true;
        return {};
    }
    // The comma expression sets the flag and then returns false.
    bool pushTarget(Texture&) override { return failed = true, false; }
    void popTarget() override { failed = true; }
    void clearTarget(Color4B) override { failed = true; }
    bool readPixels(std::vector<uint8_t>&, int&, int&) override { return failed = true, false; }
    void beginMaskedLayer(const Rect&) override { failed = true; }
    void beginMask() override { failed = true; }
    void endMaskedLayer(float, bool) override { failed = true; }

    // Must be set before each visit; content and mask go to different lists through one recorder.
    std::vector<ClippingNode::DrawCall>* calls = nullptr;
    bool failed = false;

private:
    Renderer& real_;
};

void replay(Renderer& renderer, const std::vector<ClippingNode::DrawCall>& calls) {
    for (const ClippingNode::DrawCall& c : calls) {
        const AffineTransform world{c.world[0], c.world[1], c.world[2],
                                    c.world[3], c.world[4], c.world[5]};
        if (c.texture)
            renderer.drawTexture(*c.texture, c.source, world, c.size, c.color, c.blend);
        else
            renderer.fillRect(world, c.size, c.color, c.blend);
    }
}

// Masked results any clipping node kept, found again by the inputs that made them: a screen
// rebuilt with the same gauges (a retry, the battle after the tutorial) starts from them instead
// of reading its layers back. The least recently used go first.
class KeptLayers {
public:
    struct Entry {
        ClippingNode::LayerInputs inputs;
        RefPtr<Texture> result;
        Rect place;
    };

    // A hit moves to the front, so the back is the least recently used entry. splice() relinks the
    // list node without copying it.
    const Entry* find(const ClippingNode::LayerInputs& inputs) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->inputs == inputs) {
                entries_.splice(entries_.begin(), entries_, it);
                return &entries_.front();
            }
        }
        return nullptr;
    }

    void store(const ClippingNode::LayerInputs& inputs, const RefPtr<Texture>& result,
               const Rect& place) {
        if (!result || find(inputs)) return;
        const size_t bytes = bytesOf(*result);
        // An oversized result would push out the other entries and still not fit.
        if (bytes > kMaxBytes) return;
        entries_.push_front({inputs, result, place});
        bytes_ += bytes;
        // The new entry is at the front and fits by itself, so the loop ends before reaching it.
        // At 4 bytes a pixel, a 1024 by 1024 result takes 4 MiB: two fill the byte limit, and a
        // third evicts from the back.
        while (entries_.size() > kMaxEntries || bytes_ > kMaxBytes) {
            bytes_ -= bytesOf(*entries_.back().result);
            entries_.pop_back();
        }
    }

private:
    static constexpr size_t kMaxEntries = 16;
    static constexpr size_t kMaxBytes = size_t(8) << 20;

    static size_t bytesOf(const Texture& t) {
        return size_t(t.pixelWidth()) * size_t(t.pixelHeight()) * 4;
    }

    std::list<Entry> entries_;
    size_t bytes_ = 0;
};

KeptLayers& keptLayers() {
    static KeptLayers kept;
    return kept;
}

float overlapArea(const Rect& a, const Rect& b) {
    float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return (w > 0 && h > 0) ? w * h : 0;
}

}  // namespace

// Compares the transforms exactly: the slightest move makes a different call and so a new layer.
bool ClippingNode::DrawCall::operator==(const DrawCall& other) const {
    return texture.get() == other.texture.get() && source == other.source &&
           std::equal(world, world + 6, other.world) && size == other.size &&
           color == other.color && blend == other.blend;
}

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
    // While the node runs, the old stencil must leave before its reference is dropped and the new
    // one must enter here, since this node's onEnter() has already passed.
    if (stencil_ && isRunning()) stencil_->onExit();
    stencil_ = RefPtr<Node>(stencil);
    if (stencil_ && isRunning()) stencil_->onEnter();
}

Rect ClippingNode::getStencilRect() const {
    if (!stencil_) return Rect();
    return boundsOf(stencil_->getNodeToParentTransform(), stencil_->getContentSize());
}

// Works on bounding boxes in this node's space, so the stencil's alpha plays no part. A 10 by 10
// child with 40 square units inside the stencil gives 0.4, or 0.6 inverted. A missing or hidden
// stencil counts as covering nothing, as in visit().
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

// Leaving runs in the reverse of entering: the stencil first, then the node itself.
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
    // Inverted content shows outside the stencil, so the stencil's box cannot limit the layer.
    if (inverted_) bounds = Rect(-1e6f, -1e6f, 2e6f, 2e6f);

    // Reading a layer back is the dear part: while the same draws would make it, the masked
    // result of an earlier frame is put back instead.
    LayerInputs inputs;
    inputs.renderer = &renderer;
    inputs.target = renderer.targetSize();
    inputs.bounds = bounds;
    inputs.threshold = alphaThreshold_;
    inputs.inverted = inverted_;
    DrawRecorder recorder(renderer);
    recorder.calls = &inputs.content;
    Node::visit(recorder, parentWorld, parentDisplayedOpacity, parentDisplayedColor);
    recorder.calls = &inputs.mask;
    // Full opacity and white keep this node's own fade and tint out of the mask.
    if (!recorder.failed) stencil_->visit(recorder, world, 255, Color3B::WHITE);
    if (recorder.failed) {
        // Forgotten, so that a later recordable frame cannot match draws from before this one.
        last_ = LayerInputs();
        kept_.reset();
        renderer.beginMaskedLayer(bounds);
        Node::visit(renderer, parentWorld, parentDisplayedOpacity, parentDisplayedColor);
        renderer.beginMask();
        stencil_->visit(renderer, world, 255, Color3B::WHITE);
        renderer.endMaskedLayer(alphaThreshold_, inverted_);
        return;
    }
    const bool repeated = inputs == last_;
    // The first frame with new draws makes the result, the second draws it again and stores it for
    // others, and from the third on it is only drawn. A refusal by the renderer falls through to
    // the steps for changed draws.
    if (repeated && kept_ && renderer.drawKeptLayer(*kept_, keptPlace_)) {
        // Offered to other nodes once it proved steady: changing content would crowd them out.
        if (!keptShared_) keptLayers().store(last_, kept_, keptPlace_);
        keptShared_ = true;
        return;
    }
    kept_.reset();
    keptShared_ = false;
    if (!drawSharedLayer(renderer, inputs)) drawLayer(renderer, inputs);
    // Moved last, because the drawing above still reads the inputs.
    last_ = std::move(inputs);
}

// On success this node takes a reference of its own, so the result stays with it even after
// KeptLayers evicts the entry.
bool ClippingNode::drawSharedLayer(Renderer& renderer, const LayerInputs& inputs) {
    const KeptLayers::Entry* shared = keptLayers().find(inputs);
    if (!shared || !renderer.drawKeptLayer(*shared->result, shared->place)) return false;
    kept_ = shared->result;
    keptPlace_ = shared->place;
    keptShared_ = true;
    return true;
}

// The result is kept at once: a renderer hands it back for nothing more than the composing.
void ClippingNode::drawLayer(Renderer& renderer, const LayerInputs& inputs) {
    renderer.beginMaskedLayer(inputs.bounds);
    replay(renderer, inputs.content);
    renderer.beginMask();
    replay(renderer, inputs.mask);
    // With no kept texture, the next visit fails the repeat test even if its inputs match.
    if (!renderer.endMaskedLayerKept(inputs.threshold, inputs.inverted, kept_, keptPlace_))
        kept_.reset();
}

}  // namespace engine
