#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "sdl_texture.h"

namespace engine {

// A clipping node's kept result: the renderer's copy, and the straight RGBA pixels it was made
// from, which the off-screen canvas blends itself.
class KeptLayerTexture : public TargetTexture {
public:
    KeptLayerTexture(SDL_Texture* texture, int width, int height, uint64_t rendererId,
                     std::vector<uint8_t> rgba)
        : TargetTexture(texture, width, height, rendererId), rgba_(std::move(rgba)) {}
    const std::vector<uint8_t>& rgba() const { return rgba_; }

private:
    std::vector<uint8_t> rgba_;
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
