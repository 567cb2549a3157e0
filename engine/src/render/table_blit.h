#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <list>
#include <vector>

#include "engine/renderer.h"

namespace engine {

class SurfaceTexture;
// Picture pixels (the canvas layout) to turn: a part of a picture, or the part scaled.
struct TurnedPart {
    const uint8_t* pixels;
    int pitch, w, h;
};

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
        // Opaque: each entry is min(255, canvas + addend[picture]) and the alpha is kept, so
        // the picture can be added as it looks after its own tables.
        bool adds = false;
        std::array<std::array<uint8_t, 256>, 3> addend{};
        // Single colour: each channel is min(255, base + canvas * weight / 255), in the
        // canvas's byte order (blue, green, red, alpha), so it can be worked out four at a time.
        bool linear = false;
        std::array<uint16_t, 4> base{}, weight{};
    };
    // An opaque picture through its adding tables, kept since the same glow comes back.
    struct Added {
        uint64_t serial = 0;
        Key key;
        std::vector<uint32_t> pixels;
    };

    const Tables& tablesFor(const Key& key);
    static Tables build(const Key& key);
    static void findAdding(Tables& tables);
    static void findLinear(Tables& tables);
    const std::vector<uint32_t>& added(const SurfaceTexture& picture, const Tables& tables);

    std::list<Tables> cache_;  // most recently used first
    std::list<Added> added_;   // most recently used first
};

// Draws a turned picture straight into a software canvas the way the renderer's rotating copy
// does (the same bounding box, the same nearest-texel stepping, the same blend), but in one pass
// over the canvas instead of a cropped copy, a rotated copy and a modulating blit, the last of
// which costs the renderer several nanoseconds a pixel. Each blend is first checked against the
// renderer's own blitter; where it differs (the renderer's fast blit of untinted pictures), the
// turned texels go through that blitter itself. The turning is checked once against the rotating
// copy; where it differs, the caller draws the usual way.
class TurnedBlitter {
public:
    struct Turn {
        SDL_Rect source;     // picture pixels, top row first
        SDL_Rect place;      // the unturned quad on the canvas, whole pixels
        SDL_FPoint centre;   // of the turn, from the place's corner
        double degrees = 0;  // clockwise on the canvas
        bool mirrored = false;
    };
    bool draw(const SurfaceTexture& picture, SDL_Surface* canvas, const Turn& turn,
              Color4B modulate, BlendMode blend);

private:
    struct BlendCheck {
        Color4B modulate;
        BlendMode blend = BlendMode::Alpha;
        bool exact = false;
    };
    bool blendMatches(Color4B modulate, BlendMode blend);
    bool turningMatches();
    // `ownBlend`: blended here; else only turned here and blended by the renderer's blitter.
    bool turnOnto(const SDL_Surface* picture, SDL_Surface* canvas, const Turn& turn,
                  Color4B modulate, BlendMode blend, bool ownBlend);
    bool blitTurned(const TurnedPart& src, SDL_Surface* canvas, const Turn& turn, Color4B modulate,
                    BlendMode blend);

    std::list<BlendCheck> checked_;  // most recently used first
    int turning_ = -1;               // unknown, then 0 or 1
    std::vector<uint32_t> scaled_;   // the source part at the place's size, when they differ
    std::vector<uint32_t> box_;      // turned texels for the renderer's own blit
};

}  // namespace engine
