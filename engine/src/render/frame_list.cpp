#include "frame_list.h"

#include <algorithm>
#include <cmath>

#include "sdl_texture.h"

namespace engine {
namespace {

// Past this share of the canvas, making the frame whole costs about the same.
constexpr double kMostRemade = 0.5;
constexpr size_t kMostBoxes = 4;
// The renderer's whole-pixel rounding and turned boxes reach a pixel past a quad's corners.
constexpr int kSlack = 2;

bool sameWorld(const AffineTransform& a, const AffineTransform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

long area(const SDL_Rect& r) { return long(r.w) * r.h; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Overlapping or side by side: one box does for both.
bool touching(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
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

void FrameList::add(FrameDraw draw) {
    draw.box = boxOf(draw);
    draws_.push_back(std::move(draw));
}

SDL_Rect FrameList::boxOf(const FrameDraw& draw) const {
    float minX, maxX, minY, maxY;
    if (draw.kind == FrameDraw::Kind::KeptLayer) {
        minX = draw.source.minX(), maxX = draw.source.maxX();
        minY = draw.source.minY(), maxY = draw.source.maxY();
    } else {
        const AffineTransform& w = draw.world;
        const Vec2 corners[4] = {w.apply({0, 0}), w.apply({draw.size.width, 0}),
                                 w.apply({0, draw.size.height}),
                                 w.apply({draw.size.width, draw.size.height})};
        minX = maxX = corners[0].x, minY = maxY = corners[0].y;
        for (const Vec2& c : corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
    }
    // Canvas pixels, top row first, held to the canvas.
    const auto held = [](float v, int most) {
        return int(std::clamp(v, -float(kSlack), float(most + kSlack)));
    };
    const int x0 = std::max(0, held(std::floor(minX), width_) - kSlack);
    const int x1 = std::min(width_, held(std::ceil(maxX), width_) + kSlack);
    const int y0 = std::max(0, held(std::floor(float(height_) - maxY), height_) - kSlack);
    const int y1 = std::min(height_, held(std::ceil(float(height_) - minY), height_) + kSlack);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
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
    float x0 = w.tx, x1 = w.tx + w.a * draw.size.width;
    float yTop = float(height_) - (w.ty + w.d * draw.size.height), yBottom = float(height_) - w.ty;
    if (x1 < x0) std::swap(x0, x1);
    if (yBottom < yTop) std::swap(yTop, yBottom);
    const auto fits = [](float v) { return std::fabs(v) < 1e6f; };
    if (!fits(x0) || !fits(x1) || !fits(yTop) || !fits(yBottom)) return false;
    const int left = int(x0), top = int(yTop);
    if (left > 0 || top > 0 || left + int(x1 - x0) < width_ || top + int(yBottom - yTop) < height_)
        return false;
    auto* picture = dynamic_cast<const SurfaceTexture*>(draw.texture.get());
    return picture && picture->opaque();
}

void FrameList::addBox(std::vector<SDL_Rect>& boxes, const SDL_Rect& box) const {
    if (box.w <= 0 || box.h <= 0) return;
    SDL_Rect grown = box;
    for (size_t i = 0; i < boxes.size();) {
        if (touching(boxes[i], grown)) {
            grown = unite(grown, boxes[i]);
            boxes.erase(boxes.begin() + std::ptrdiff_t(i));
            i = 0;
        } else {
            ++i;
        }
    }
    boxes.push_back(grown);
    while (boxes.size() > kMostBoxes) {
        // The two boxes whose union wastes least become one.
        size_t first = 0, second = 1;
        long least = -1;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const long waste =
                    area(unite(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (least < 0 || waste < least) least = waste, first = i, second = j;
            }
        const SDL_Rect merged = unite(boxes[first], boxes[second]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(second));
        boxes.erase(boxes.begin() + std::ptrdiff_t(first));
        addBox(boxes, merged);
    }
}

FrameList::Plan FrameList::plan(bool canvasHoldsLast) {
    Plan plan;
    const size_t n = draws_.size();
    for (size_t i = n; i-- > 0;) {
        if (covers(draws_[i])) {
            plan.from = i;
            plan.clear = false;
            covered_ += i;
            break;
        }
    }
    from_ = plan.from;
    if (!canvasHoldsLast || previousClear_ != clear_) return plan;
    // What came before a cover shows in neither frame.
    const size_t from = plan.from, previousFrom = previousFrom_;
    const size_t shown = n - from, previousShown = previous_.size() - previousFrom;
    size_t head = 0, tail = 0;
    while (head < std::min(shown, previousShown) &&
           draws_[from + head].sameAs(previous_[previousFrom + head]))
        ++head;
    while (tail < std::min(shown, previousShown) - head &&
           draws_[n - 1 - tail].sameAs(previous_[previous_.size() - 1 - tail]))
        ++tail;
    // Between the same start and end, draws that differ in place: each pair's boxes (the same
    // screen with some parts moved or changed). Otherwise every box between.
    std::vector<SDL_Rect> boxes;
    const size_t between = n - tail - (from + head);
    size_t same = 0;
    if (between == previous_.size() - tail - (previousFrom + head)) {
        for (size_t k = 0; k < between; ++k) {
            const FrameDraw& now = draws_[from + head + k];
            const FrameDraw& before = previous_[previousFrom + head + k];
            if (now.sameAs(before)) {
                ++same;
                continue;
            }
            addBox(boxes, now.box);
            addBox(boxes, before.box);
        }
    } else {
        for (size_t i = from + head; i < n - tail; ++i) addBox(boxes, draws_[i].box);
        for (size_t i = previousFrom + head; i < previous_.size() - tail; ++i)
            addBox(boxes, previous_[i].box);
    }
    long changed = 0;
    for (const SDL_Rect& box : boxes) changed += area(box);
    if (double(changed) > kMostRemade * double(width_) * double(height_)) return plan;
    plan.partial = true;
    plan.boxes = std::move(boxes);
    kept_ += head + tail + same;
    return plan;
}

void FrameList::finish() {
    std::swap(previous_, draws_);
    previousClear_ = clear_;
    previousFrom_ = from_;
    draws_.clear();
    open_ = false;
}

void FrameList::reset() {
    draws_.clear();
    previous_.clear();
    from_ = previousFrom_ = 0;
    open_ = false;
}

}  // namespace engine
