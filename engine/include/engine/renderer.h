#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {

enum class BlendMode { Alpha, Additive };

// A picture uploaded to a renderer. Pixel size equals its size in design points.
class Texture : public Ref {
public:
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
    Size contentSize() const { return {float(pixelWidth()), float(pixelHeight())}; }
};

// What nodes draw through. Coordinates are design points, y up; `world` maps a node's own space
// (origin at its lower-left content corner) to the target. Backends: SDL (window or off-screen).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Size of the current target in design points.
    virtual Size targetSize() const = 0;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;

    // Draws `source` (in texture pixels, y down as stored) onto the quad (0,0)-(quadSize) of
    // `world`.
    virtual void drawTexture(const Texture& texture, const Rect& source,
                             const AffineTransform& world, Size quadSize, Color4B modulate,
                             BlendMode blend) = 0;
    virtual void fillRect(const AffineTransform& world, Size size, Color4B color,
                          BlendMode blend) = 0;

    // Off-screen targets. The defaults say "unsupported": a renderer without them keeps drawing
    // onto its current target and reads nothing back.

    // A transparent texture of whole pixels that can be drawn into and then drawn like a picture.
    virtual RefPtr<Texture> createTargetTexture(int width, int height) { return {}; }
    // Draws go into `target` (y up, origin at its lower-left pixel) until the matching popTarget.
    virtual bool pushTarget(Texture& target) { return false; }
    virtual void popTarget() {}
    virtual void clearTarget(Color4B color) {}
    // The current target's pixels, RGBA bytes, top row first.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) { return false; }

    // Masked layer: what is drawn after beginMaskedLayer goes into a transparent layer covering
    // `bounds` (current target's coordinates); what is drawn after beginMask is the mask;
    // endMaskedLayer puts the layer back where the mask's alpha is above `alphaThreshold` (0..1),
    // or at or below it when `inverted`.
    virtual void beginMaskedLayer(const Rect& bounds) {}
    virtual void beginMask() {}
    virtual void endMaskedLayer(float alphaThreshold, bool inverted) {}
};

}  // namespace engine
