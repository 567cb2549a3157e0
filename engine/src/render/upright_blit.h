#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/renderer.h"

namespace engine {

// SDL's plain blend of an untinted picture pixel onto a canvas pixel (both ARGB): each channel
// weighed by the source alpha, shifted rather than divided, the source's own alpha counted as
// full; clear pixels leave the canvas and opaque ones replace it.
inline uint32_t plainBlendPixel(uint32_t s, uint32_t d) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sc = shift == 24 ? 255 : (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    return out;
}

// An upright draw as the renderer hands it to SDL's copy: a part of the picture, the place on
// the canvas in SDL's float pixels and the mirroring.
struct UprightDraw {
    SDL_Rect source{0, 0, 0, 0};  // picture pixels, top row first
    SDL_FRect place{0, 0, 0, 0};  // canvas pixels, top row first
    bool flipX = false;
    bool flipY = false;
    Color4B modulate;
    BlendMode blend = BlendMode::Alpha;
    bool copy = false;              // an opaque picture copied rather than blended
    SDL_Rect interior{0, 0, 0, 0};  // picture pixels known to be opaque (may be empty)
    bool uniform = false;           // every pixel of the picture the same
};

// Draws upright pictures straight into a software canvas four pixels at a time, each pixel as
// SDL's own blit of the renderer's copy makes it: the same whole-pixel place, the same mirroring
// and nearest-pixel scaling, the same arithmetic (the plain blend of an untinted picture, the
// generic one of a tinted, faded or added one). Every kind of draw is checked once per process
// against SDL's software renderer drawing the same pictures; a kind that differs is left to it.
class UprightBlitter {
public:
    // False, before touching the canvas, when the draw is not one it takes or its kind did not
    // pass its check: the caller then draws it the usual way. The canvas must hold no pending
    // draws; `picture` and `canvas` are ARGB8888.
    bool draw(const SDL_Surface* picture, SDL_Surface* canvas, const UprightDraw& draw);

    // How a draw is blended and how its pixels are found: one check each.
    enum class Blend { Plain, Modulated, Added, Copied };
    // Filled: a picture of one opaque colour copied, which gives that colour at any size.
    enum class Shape { OneToOne, Mirrored, Scaled, Filled };
    static Blend blendOf(const UprightDraw& draw);

private:
    struct Placed {
        SDL_Rect dst;  // whole canvas pixels, before clipping
        Shape shape;
    };
    // A mirrored or scaled row of the picture, and where a scaled draw's pixels come from.
    struct Scratch {
        std::vector<uint32_t> row;
        std::vector<int> columns, rows;
    };
    static bool place(const SDL_Surface* picture, const SDL_Surface* canvas,
                      const UprightDraw& draw, Placed& placed);
    bool passes(Blend blend, Shape shape);
    static bool matchesRenderer(Blend blend, Shape shape);
    // Blends without any check (the check itself uses it).
    static void blendInto(const SDL_Surface* picture, SDL_Surface* canvas, const UprightDraw& draw,
                          const Placed& placed, Scratch& scratch);

    std::array<int8_t, 16> checked_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    Scratch scratch_;
};

}  // namespace engine
