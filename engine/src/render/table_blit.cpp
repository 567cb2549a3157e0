#include "table_blit.h"

#include <algorithm>

#include "engine/log.h"
#include "sdl_texture.h"

namespace engine {
namespace {

constexpr size_t kCachedTables = 8;
constexpr int kCheckSide = 64;
constexpr long kOneSidedWorthwhile = 64 * 64;
constexpr long kTwoSidedWorthwhile = 256 * 256;

constexpr uint32_t grey(uint32_t v) { return v * 0x010101u; }

// One copy of `source` onto `target` (both w x h, ARGB8888) by a software renderer of its own,
// tinted and blended as given: exactly what the canvas's renderer does to the same pixels.
// A stretched probe draws its source's first pixel over the whole target.
bool probeBlit(const std::vector<uint32_t>& source, std::vector<uint32_t>& target, int w, int h,
               Color4B modulate, BlendMode blend, bool stretched) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(target.data(), w, h, 32, w * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                        SDL_TEXTUREACCESS_STATIC, w, h)
                                    : nullptr;
    bool done = false;
    if (texture && SDL_UpdateTexture(texture, nullptr, source.data(), w * 4) == 0) {
        SDL_SetTextureBlendMode(
            texture, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
        SDL_SetTextureAlphaMod(texture, modulate.a);
        const SDL_Rect rect{0, 0, w, h};
        done =
            SDL_RenderCopy(renderer, texture, &rect, &rect) == 0 && SDL_RenderFlush(renderer) == 0;
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return done;
}

uint8_t channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

// Colour channels in ARGB order: red, green, blue.
constexpr int kShift[3] = {16, 8, 0};

uint32_t lookUp(const std::array<std::vector<uint8_t>, 3>& colour,
                const std::array<uint8_t, 256>& alpha, uint32_t source, uint32_t target,
                bool twoSided) {
    uint32_t out = uint32_t(alpha[target >> 24]) << 24;
    for (int c = 0; c < 3; ++c) {
        const size_t index =
            twoSided ? size_t(channel(source, kShift[c])) << 8 | channel(target, kShift[c])
                     : channel(target, kShift[c]);
        out |= uint32_t(colour[c][index]) << kShift[c];
    }
    return out;
}

}  // namespace

bool TableBlitter::Key::operator==(const Key& other) const {
    return colour == other.colour && twoSided == other.twoSided && stretched == other.stretched &&
           blend == other.blend && modulate.r == other.modulate.r &&
           modulate.g == other.modulate.g && modulate.b == other.modulate.b &&
           modulate.a == other.modulate.a;
}

TableBlitter::Tables TableBlitter::build(const Key& key) {
    Tables tables;
    tables.key = key;
    const int w = 256, h = key.twoSided ? 256 : 1;
    // Source: the single colour, or grey x on column x; target: grey and alpha y on row y (the
    // single colour's probe has one row, so its target runs along x).
    std::vector<uint32_t> source(size_t(w) * h), target(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t level = uint32_t(key.twoSided ? y : x);
            source[size_t(y) * w + x] = key.twoSided ? 0xff000000u | grey(uint32_t(x)) : key.colour;
            target[size_t(y) * w + x] = level << 24 | grey(level);
        }
    if (!probeBlit(source, target, w, h, key.modulate, key.blend, key.stretched)) return tables;
    for (int c = 0; c < 3; ++c) tables.colour[c].resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t out = target[size_t(y) * w + x];
            const size_t index = key.twoSided ? size_t(x) << 8 | size_t(y) : size_t(x);
            for (int c = 0; c < 3; ++c) tables.colour[c][index] = channel(out, kShift[c]);
        }
    for (int level = 0; level < 256; ++level)
        tables.alpha[size_t(level)] =
            uint8_t(target[key.twoSided ? size_t(level) * w : size_t(level)] >> 24);

    // The tables hold only if every channel's result depends on nothing else: check them
    // against the renderer on mixed pixels.
    const size_t n = size_t(kCheckSide) * kCheckSide;
    std::vector<uint32_t> checkSource(n), checkTarget(n);
    uint32_t seed = 0x2545f491u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (size_t i = 0; i < n; ++i) {
        checkSource[i] = key.twoSided ? 0xff000000u | (next() >> 8) : key.colour;
        checkTarget[i] = next();
    }
    std::vector<uint32_t> expected = checkTarget;
    if (!probeBlit(checkSource, expected, kCheckSide, kCheckSide, key.modulate, key.blend,
                   key.stretched))
        return tables;
    tables.exact = true;
    for (size_t i = 0; i < n && tables.exact; ++i)
        tables.exact = lookUp(tables.colour, tables.alpha, checkSource[i], checkTarget[i],
                              key.twoSided) == expected[i];
    if (!tables.exact)
        platformLog(LogLevel::Debug, "render", "blend tables differ from the blitter; not used");
    return tables;
}

const TableBlitter::Tables& TableBlitter::tablesFor(const Key& key) {
    auto found = std::find_if(cache_.begin(), cache_.end(),
                              [&key](const Tables& tables) { return tables.key == key; });
    if (found != cache_.end()) {
        cache_.splice(cache_.begin(), cache_, found);
    } else {
        cache_.push_front(build(key));
        if (cache_.size() > kCachedTables) cache_.pop_back();
    }
    return cache_.front();
}

bool TableBlitter::draw(const SurfaceTexture& picture, SDL_Surface* canvas, SDL_Rect place,
                        bool stretched, Color4B modulate, BlendMode blend) {
    const SDL_Surface* pixels = picture.surface();
    if (!pixels || !canvas || canvas->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (!picture.uniform() && !picture.opaque()) return false;
    Key key;
    key.twoSided = !picture.uniform();
    key.stretched = stretched;
    if (key.twoSided && (place.w != pixels->w || place.h != pixels->h)) return false;
    if (key.stretched &&
        (key.twoSided || place.w <= 0 || place.h <= 0 || place.x < 0 || place.y < 0 ||
         place.x + place.w > canvas->w || place.y + place.h > canvas->h))
        return false;
    key.modulate = modulate;
    key.blend = blend;
    if (!key.twoSided) {
        const auto* p = static_cast<const uint8_t*>(pixels->pixels);  // RGBA bytes
        key.colour = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    const int x = place.x, y = place.y;
    const int left = std::max(0, x), top = std::max(0, y);
    const int right = std::min(canvas->w, x + place.w);
    const int bottom = std::min(canvas->h, y + place.h);
    // Filling tables costs a probe blit of their size: worth it only for draws at least as large,
    // or a small picture fading over many frames would fill a new table each frame.
    const long covered = long(std::max(0, right - left)) * std::max(0, bottom - top);
    if (covered < (key.twoSided ? kTwoSidedWorthwhile : kOneSidedWorthwhile)) return false;
    const Tables& tables = tablesFor(key);
    if (!tables.exact) return false;
    const uint8_t* red = tables.colour[0].data();
    const uint8_t* green = tables.colour[1].data();
    const uint8_t* blue = tables.colour[2].data();
    const uint8_t* alpha = tables.alpha.data();
    for (int row = top; row < bottom; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                                size_t(row) * canvas->pitch);
        const auto* in = static_cast<const uint8_t*>(pixels->pixels) +
                         size_t(row - y) * pixels->pitch + size_t(left - x) * 4;
        if (key.twoSided) {
            for (int col = left; col < right; ++col, in += 4) {
                const uint32_t p = out[col];
                out[col] = uint32_t(alpha[p >> 24]) << 24 |
                           uint32_t(red[size_t(in[0]) << 8 | ((p >> 16) & 0xff)]) << 16 |
                           uint32_t(green[size_t(in[1]) << 8 | ((p >> 8) & 0xff)]) << 8 |
                           blue[size_t(in[2]) << 8 | (p & 0xff)];
            }
        } else {
            for (int col = left; col < right; ++col) {
                const uint32_t p = out[col];
                out[col] = uint32_t(alpha[p >> 24]) << 24 | uint32_t(red[(p >> 16) & 0xff]) << 16 |
                           uint32_t(green[(p >> 8) & 0xff]) << 8 | blue[p & 0xff];
            }
        }
    }
    return true;
}

}  // namespace engine
