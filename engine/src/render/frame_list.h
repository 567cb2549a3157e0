#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/renderer.h"

namespace engine {

// One draw onto the off-screen canvas, taken down to be made at the frame's end.
struct FrameDraw {
    enum class Kind : uint8_t { Picture, Fill, KeptLayer };
    Kind kind = Kind::Picture;
    RefPtr<Texture> texture;  // the picture or the kept layer; null for a fill
    Rect source;              // picture pixels; for a kept layer, where it goes
    AffineTransform world;
    Size size;
    Color4B color;
    BlendMode blend = BlendMode::Alpha;
    SDL_Rect box{0, 0, 0, 0};  // the canvas pixels it can reach (set by the frame list)

    // Draws the same pixels onto the same canvas pixels: the same unchanging picture, place,
    // tint and blend.
    bool sameAs(const FrameDraw& other) const;
};

// How a frame's draws are to be made: from `from` on (a cover hides the earlier ones), after
// clearing the canvas unless a cover comes first; within `boxes` only (cleared first) when
// `partial`, none at all when `partial` and no box is left.
struct FrameListPlan {
    size_t from = 0;
    bool clear = true;
    bool partial = false;
    std::vector<SDL_Rect> boxes;
};

// The off-screen canvas's draws of one frame, made at its end, so that what nobody will see is
// not made at all:
// - an opaque picture over the whole canvas hides every draw before it: those are dropped;
// - where a frame's draws are the last frame's but for a few (a paused battle under a menu, a
//   still screen with one moving part), only the canvas boxes those few reach are made again,
//   from the canvas the last frame left.
// Both give exactly the pixels of making every draw, as long as each draw made within a box
// gives there the pixels it gives when made whole.
class FrameList {
public:
    void begin(Color4B clear, int width, int height);
    bool open() const { return open_; }
    void add(FrameDraw draw);

    using Plan = FrameListPlan;
    // `canvasHoldsLast`: the canvas still shows the last frame this list made.
    Plan plan(bool canvasHoldsLast);
    const std::vector<FrameDraw>& draws() const { return draws_; }
    Color4B clearColour() const { return clear_; }

    // Takes no more draws: the frame's are being made.
    void close() { open_ = false; }
    // The frame's draws are made: they become the ones the next frame is compared with.
    void finish();
    // Forgets the last frame (a new canvas, drawing switched).
    void reset();

    // Draws dropped under a cover, and draws not made again, counted over the renderer's life.
    uint64_t coveredDraws() const { return covered_; }
    uint64_t keptDraws() const { return kept_; }

private:
    bool covers(const FrameDraw& draw) const;
    SDL_Rect boxOf(const FrameDraw& draw) const;
    void addBox(std::vector<SDL_Rect>& boxes, const SDL_Rect& box) const;

    bool open_ = false;
    Color4B clear_;
    int width_ = 0, height_ = 0;
    std::vector<FrameDraw> draws_, previous_;
    Color4B previousClear_;
    size_t from_ = 0, previousFrom_ = 0;  // the first draw a cover leaves shown
    uint64_t covered_ = 0, kept_ = 0;
};

}  // namespace engine
