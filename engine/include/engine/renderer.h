#pragma once

#include <cstdint>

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

    // Draws `source` (in texture pixels, y down as stored) onto the quad (0,0)-(quadSize) of `world`.
    virtual void drawTexture(const Texture& texture, const Rect& source, const AffineTransform& world,
                             Size quadSize, Color4B modulate, BlendMode blend) = 0;
    virtual void fillRect(const AffineTransform& world, Size size, Color4B color, BlendMode blend) = 0;
};

}  // namespace engine
