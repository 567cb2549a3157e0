#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl_texture.h"

namespace engine {

// A clipping node's kept result: its straight RGBA pixels, which the off-screen canvas mixes in
// itself, and the renderer's copy of them, made only when another target needs one.
class KeptLayerTexture : public Texture {
public:
    KeptLayerTexture(int width, int height, uint64_t rendererId, std::vector<uint8_t> rgba)
        : width_(width), height_(height), rendererId_(rendererId), rgba_(std::move(rgba)) {}
    ~KeptLayerTexture() override;

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    uint64_t rendererId() const { return rendererId_; }
    const std::vector<uint8_t>& rgba() const { return rgba_; }
    // The same pixel layout as a composite, so it blends the same way; null when it cannot.
    SDL_Texture* textureFor(SDL_Renderer* renderer) const;

private:
    int width_;
    int height_;
    uint64_t rendererId_;
    std::vector<uint8_t> rgba_;
    mutable SDL_Texture* texture_ = nullptr;
};

// Blends straight RGBA pixels (w x h, rows packed) onto an ARGB8888 canvas at `place`'s corner,
// clipped to the canvas: the pixels the software renderer's blended copy of an RGBA32 texture
// gives, at a fraction of its generic blitter's cost. False, before touching the canvas, when
// this renderer's copy was found to blend otherwise (checked once): the caller then copies the
// usual way. The canvas must hold no pending draws.
bool blendLayerOnto(SDL_Surface* canvas, const uint8_t* rgba, int w, int h, int x, int y);

// This renderer's blended copy of an RGBA32 texture gave our blend's pixels (checked once).
bool layerBlendMatchesRenderer();

}  // namespace engine
