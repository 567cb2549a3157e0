#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class SurfaceTexture;

// Draws a whole picture 1:1 straight into a software canvas through per-channel tables that the
// software renderer itself filled, so each pixel comes out as its own blit makes it, at a
// fraction of the generic blitter's cost. Two kinds of picture qualify: one of a single colour
// (the result then depends on the canvas pixel alone) and an opaque one (on the picture's and
// the canvas's channel). Full-canvas layers such as a flashing shade or glow are both.
class TableBlitter {
public:
    // The picture onto `place` (canvas pixels, top row first): the whole picture 1:1, or, when
    // it is of a single colour, any part of it, `stretched` to a place inside the canvas when
    // that part's size differs from the place's. False when the draw does not
    // qualify or its tables disagree with the renderer's own blit: the caller then draws it
    // the usual way. The canvas must hold no pending draws.
    bool draw(const SurfaceTexture& picture, SDL_Surface* canvas, SDL_Rect place, bool stretched,
              Color4B modulate, BlendMode blend);

private:
    struct Key {
        uint32_t colour = 0;  // the single colour (ARGB), or 0 for an opaque picture
        bool twoSided = false;
        bool stretched = false;  // the renderer's scaling blitter, not its copy
        Color4B modulate;
        BlendMode blend = BlendMode::Alpha;
        bool operator==(const Key& other) const;
    };
    struct Tables {
        Key key;
        bool exact = false;
        // Single colour: 256 entries by canvas channel. Opaque: 256 x 256, picture channel
        // first.
        std::array<std::vector<uint8_t>, 3> colour;
        std::array<uint8_t, 256> alpha{};
    };

    const Tables& tablesFor(const Key& key);
    static Tables build(const Key& key);

    std::list<Tables> cache_;  // most recently used first
};

}  // namespace engine
