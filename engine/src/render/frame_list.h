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

    // Draws the same pixels onto the same canvas pixels: the same unchanging picture, place,
    // tint and blend.
    bool sameAs(const FrameDraw& other) const;
};

// The off-screen canvas's draws of one frame, made at its end, so that what nobody will see is
// not made at all:
// - an opaque picture over the whole canvas hides every draw before it: those are dropped;
// - a run of draws at the frame's start that repeats the last frame's (a paused battle under a
//   menu) is not made again: the canvas as they left it is kept and copied back.
// Both give exactly the pixels of making every draw.
class FrameList {
public:
    void begin(Color4B clear, int width, int height);
    bool open() const { return open_; }
    void add(FrameDraw draw) { draws_.push_back(std::move(draw)); }

    // How the frame's draws are to be made: from `from` on, after clearing the canvas, or
    // copying back the kept canvas, or neither (a cover comes first); the canvas is to be kept
    // once `keepAfter` draws are made (none when it equals npos).
    struct Plan {
        size_t from = 0;
        bool clear = true;
        bool restore = false;
        size_t keepAfter = kNone;
    };
    static constexpr size_t kNone = size_t(-1);
    Plan plan();
    const std::vector<FrameDraw>& draws() const { return draws_; }

    Color4B clearColour() const { return clear_; }

    // Takes no more draws: the frame's are being made.
    void close() { open_ = false; }
    // Keeps the canvas as the frame's first `drawsMade` draws left it.
    void keep(const SDL_Surface* canvas, size_t drawsMade);
    void restore(SDL_Surface* canvas) const;
    // The frame's draws are made: they become the ones the next frame is compared with.
    void finish();
    // Forgets every kept frame (a new canvas, drawing switched).
    void reset();

    size_t keptDraws() const { return kept_.size(); }
    // Draws dropped under a cover and draws not made again, counted over the renderer's life.
    uint64_t coveredDraws() const { return covered_; }
    uint64_t reusedDraws() const { return reused_; }

private:
    bool covers(const FrameDraw& draw) const;
    double work(size_t from, size_t to) const;

    bool open_ = false;
    Color4B clear_;
    int width_ = 0, height_ = 0;
    std::vector<FrameDraw> draws_, previous_;
    Color4B previousClear_;
    // The canvas after the first kept_.size() draws of a frame that began with keptClear_.
    std::vector<FrameDraw> kept_;
    Color4B keptClear_;
    std::vector<uint32_t> keptPixels_;
    uint64_t covered_ = 0, reused_ = 0;
};

}  // namespace engine
