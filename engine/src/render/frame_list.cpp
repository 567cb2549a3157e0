#include "frame_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdl_texture.h"

namespace engine {
namespace {

// Copying the kept canvas back costs about as much as making one canvas of plain draws; keeping
// it costs as much again. Worth it for runs of at least twice that.
constexpr double kWorthKeeping = 2.0;

bool sameWorld(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

bool FrameDraw::sameAs(const FrameDraw& other) const {
    if (kind != other.kind || texture.get() != other.texture.get()) return false;
    // A render target's pixels change under the same handle.
    if (kind == Kind::Picture && !texture->isImmutable()) return false;
    return source == other.source && sameWorld(world, other.world) && size == other.size &&
           color == other.color && blend == other.blend;
}

void FrameList::begin(Color4B clear, int width, int height) {
    if (width != width_ || height != height_) reset();
    width_ = width;
    height_ = height;
    clear_ = clear;
    draws_.clear();
    open_ = true;
}

// An opaque picture at full opacity, upright, over every canvas pixel: whatever was under it,
// every pixel comes out as the picture makes it. The renderer cuts the place to whole pixels
// toward zero, and so does this.
bool FrameList::covers(const FrameDraw& draw) const {
    if (draw.kind != FrameDraw::Kind::Picture || draw.color.a != 255 ||
        draw.blend != BlendMode::Alpha)
        return false;
    const AffineTransform& w = draw.world;
    if (w.b != 0 || w.c != 0 || std::fabs(draw.source.size.width) < 1 ||
        std::fabs(draw.source.size.height) < 1)
        return false;
    auto* picture = dynamic_cast<const SurfaceTexture*>(draw.texture.get());
    if (!picture || !picture->opaque()) return false;
    float x0 = w.tx, x1 = w.tx + w.a * draw.size.width;
    float yTop = float(height_) - (w.ty + w.d * draw.size.height), yBottom = float(height_) - w.ty;
    if (x1 < x0) std::swap(x0, x1);
    if (yBottom < yTop) std::swap(yTop, yBottom);
    const auto fits = [](float v) { return std::fabs(v) < 1e6f; };
    if (!fits(x0) || !fits(x1) || !fits(yTop) || !fits(yBottom)) return false;
    const int left = int(x0), top = int(yTop);
    return left <= 0 && top <= 0 && left + int(x1 - x0) >= width_ &&
           top + int(yBottom - yTop) >= height_;
}

// Canvas pixels the draws [from, to) reach, in whole canvases.
double FrameList::work(size_t from, size_t to) const {
    double pixels = 0;
    for (size_t i = from; i < to; ++i) {
        const FrameDraw& d = draws_[i];
        if (d.kind == FrameDraw::Kind::KeptLayer) {
            pixels += double(d.source.size.width) * d.source.size.height;
            continue;
        }
        const AffineTransform& w = d.world;
        pixels +=
            std::min(double(width_) * height_, std::fabs(double(w.a) * w.d - double(w.b) * w.c) *
                                                   d.size.width * d.size.height);
    }
    return pixels / (double(width_) * height_);
}

FrameList::Plan FrameList::plan() {
    Plan plan;
    const size_t n = draws_.size();
    size_t cover = kNone;
    for (size_t i = n; i-- > 0;) {
        if (covers(draws_[i])) {
            cover = i;
            break;
        }
    }
    size_t kept = kept_.size();
    bool keptHolds = kept > 0 && kept <= n && keptClear_ == clear_;
    for (size_t i = 0; keptHolds && i < kept; ++i) keptHolds = kept_[i].sameAs(draws_[i]);
    if (!keptHolds && kept > 0) {
        kept_.clear();
        kept = 0;
    }
    if (keptHolds && (cover == kNone || cover < kept)) {
        plan.from = kept;
        plan.restore = true;
        plan.clear = false;
        reused_ += kept;
    } else if (cover != kNone) {
        plan.from = cover;
        plan.clear = false;
        covered_ += cover;
    }
    // The run this frame shares with the last one will likely come again.
    size_t common = 0;
    if (previousClear_ == clear_) {
        const size_t most = std::min(n, previous_.size());
        while (common < most && draws_[common].sameAs(previous_[common])) ++common;
    }
    if (common > kept && common >= plan.from && work(0, common) >= kWorthKeeping)
        plan.keepAfter = common;
    return plan;
}

void FrameList::keep(const SDL_Surface* canvas, size_t drawsMade) {
    kept_.assign(draws_.begin(), draws_.begin() + std::ptrdiff_t(drawsMade));
    keptClear_ = clear_;
    keptPixels_.resize(size_t(canvas->w) * canvas->h);
    for (int row = 0; row < canvas->h; ++row)
        std::memcpy(keptPixels_.data() + size_t(row) * canvas->w,
                    static_cast<const uint8_t*>(canvas->pixels) + size_t(row) * canvas->pitch,
                    size_t(canvas->w) * 4);
}

void FrameList::restore(SDL_Surface* canvas) const {
    for (int row = 0; row < canvas->h; ++row)
        std::memcpy(static_cast<uint8_t*>(canvas->pixels) + size_t(row) * canvas->pitch,
                    keptPixels_.data() + size_t(row) * canvas->w, size_t(canvas->w) * 4);
}

void FrameList::finish() {
    std::swap(previous_, draws_);
    previousClear_ = clear_;
    draws_.clear();
    open_ = false;
}

void FrameList::reset() {
    draws_.clear();
    previous_.clear();
    kept_.clear();
    keptPixels_.clear();
    keptPixels_.shrink_to_fit();
    open_ = false;
}

}  // namespace engine
