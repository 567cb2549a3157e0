/*
 * Draws pictures straight onto an ARGB8888 canvas with results meant to equal the SDL renderer's
 * byte for byte, and declines when it cannot show that they do. TableBlitter handles upright
 * draws: it records the renderer's own output in lookup tables, checks them on noise, and replaces
 * them with plain arithmetic where that gives the same values. TurnedBlitter handles rotated
 * draws: it walks the canvas box back into the picture, after comparing its turning once and its
 * blending per tint and mode with SDL. Both keep recent results in lists with the latest in front.
 * A draw that returns false leaves the work to the caller.
 */
#include "table_blit.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cmath>
#include <cstring>

#include "engine/log.h"
#include "sdl_texture.h"
#include "software_probe.h"
#include "upright_blit.h"

namespace engine {
namespace {

// One two-sided set holds three tables of 65536 bytes, so this bounds the cache at about 1.5 MB.
constexpr size_t kCachedTables = 8;
// Each kept entry takes four bytes for every pixel of its picture.
constexpr size_t kKeptAdded = 3;
constexpr int kCheckSide = 64;
constexpr long kOneSidedWorthwhile = 64 * 64;
constexpr long kTwoSidedWorthwhile = 256 * 256;

// Copies one level into the three colour bytes: 0x40 becomes 0x404040. The alpha byte stays 0.
constexpr uint32_t grey(uint32_t v) { return v * 0x010101u; }

// The canvas renderer's copy of `source` onto `target` (both w x h, ARGB8888). A stretched
// probe draws its source's first pixel over the whole target.
bool probeBlit(const std::vector<uint32_t>& source, std::vector<uint32_t>& target, int w, int h,
               Color4B modulate, BlendMode blend, bool stretched) {
    const SDL_Rect firstPixel{0, 0, 1, 1};
    return probeCopy(source.data(), SDL_PIXELFORMAT_ARGB8888, target.data(), w, h, modulate,
                     blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND,
                     stretched ? &firstPixel : nullptr);
}

uint8_t channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

// Colour channels in ARGB order: red, green, blue.
constexpr int kShift[3] = {16, 8, 0};

// Works out one pixel as the drawing loops do, for the check in build. The two-sided index has the
// source channel in its high byte: source 0x10 on target 0x20 reads entry 0x1020. Alpha depends on
// the canvas alpha alone, which holds because the source is either opaque or one fixed colour.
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

// Each byte of `out` plus the same byte of `addends`, held at 255.
void addSaturated(uint32_t* out, const uint32_t* addends, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Unaligned loads are needed, as a draw may start at any column. The loop below takes the last
    // pixels, or all of them without SSE2; there 200 + 100 gives 255.
    for (; i + 4 <= count; i += 4) {
        const __m128i sum =
            _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(addends + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
    }
#endif
    for (; i < count; ++i) {
        uint32_t sum = 0;
        for (int shift = 0; shift < 32; shift += 8)
            sum |= std::min(255u, ((out[i] >> shift) & 0xff) + ((addends[i] >> shift) & 0xff))
                   << shift;
        out[i] = sum;
    }
}

// min(255, base + pixel * weight / 255) per byte of out[from, to), four pixels at a time as far
// as they go; returns where it stopped.
int weighRow(uint32_t* out, int from, int to, const std::array<uint16_t, 4>& base,
             const std::array<uint16_t, 4>& weight) {
#if defined(__SSE2__)
    // Base and weight come in memory order, blue first, to line up with the bytes of a pixel.
    // Without SSE2 nothing is done and from is returned as it came, so the caller's table loop
    // does the whole row.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i bases =
        _mm_setr_epi16(short(base[0]), short(base[1]), short(base[2]), short(base[3]),
                       short(base[0]), short(base[1]), short(base[2]), short(base[3]));
    const __m128i weights =
        _mm_setr_epi16(short(weight[0]), short(weight[1]), short(weight[2]), short(weight[3]),
                       short(weight[0]), short(weight[1]), short(weight[2]), short(weight[3]));
    // v / 255 for v up to 255 * 255 is (v + 1 + v / 256) / 256.
    auto weigh = [&](__m128i channels) {
        // The largest product, 255 * 255 = 65025, still fits 16 unsigned bits, and so does the sum
        // in the division. That is why findLinear accepts weights from 0 to 255 only.
        const __m128i v = _mm_mullo_epi16(channels, weights);
        const __m128i divided =
            _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
        return _mm_add_epi16(divided, bases);
    };
    for (; from + 4 <= to; from += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + from));
        const __m128i low = weigh(_mm_unpacklo_epi8(pixels, zero));
        const __m128i high = weigh(_mm_unpackhi_epi8(pixels, zero));
        // A sum of quotient and base reaches at most 510; packing with unsigned saturation is what
        // holds it at 255.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + from), _mm_packus_epi16(low, high));
    }
#else
    (void)out, (void)to, (void)base, (void)weight;
#endif
    return from;
}

}  // namespace

// Everything that can change the renderer's result must be compared here, or one draw would use
// another's tables. The picture itself is not part of the key, so opaque pictures drawn with the
// same tint and mode can share a set.
bool TableBlitter::Key::operator==(const Key& other) const {
    return colour == other.colour && twoSided == other.twoSided && stretched == other.stretched &&
           blend == other.blend && modulate.r == other.modulate.r &&
           modulate.g == other.modulate.g && modulate.b == other.modulate.b &&
           modulate.a == other.modulate.a;
}

// Fills the tables from one probe and tests them with a second. A set that fails the test is
// cached like a good one, so its key is not probed again while it stays in the cache.
TableBlitter::Tables TableBlitter::build(const Key& key) {
    Tables tables;
    tables.key = key;
    // Two-sided tables need each pair of source and target level, 65536 pixels. A single colour
    // needs only the 256 target levels.
    const int w = 256, h = key.twoSided ? 256 : 1;
    // Source: the single colour, or grey x on column x; target: grey and alpha y on row y (the
    // single colour's probe has one row, so its target runs along x).
    std::vector<uint32_t> source(size_t(w) * h), target(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t level = uint32_t(key.twoSided ? y : x);
            // One probe serves all channels because both sides are grey. For x = 0x30 and y = 0x80
            // the source is 0xff303030 and the target 0x80808080, and the result's red goes to
            // colour[0][0x3080].
            source[size_t(y) * w + x] = key.twoSided ? 0xff000000u | grey(uint32_t(x)) : key.colour;
            target[size_t(y) * w + x] = level << 24 | grey(level);
        }
    if (!probeBlit(source, target, w, h, key.modulate, key.blend, key.stretched)) return tables;
    for (int c = 0; c < 3; ++c) tables.colour[c].resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t out = target[size_t(y) * w + x];
            // The probe is laid out with the target level choosing the row, the tables with the
            // source level in the high byte, so x and y change places here.
            const size_t index = key.twoSided ? size_t(x) << 8 | size_t(y) : size_t(x);
            for (int c = 0; c < 3; ++c) tables.colour[c][index] = channel(out, kShift[c]);
        }
    // In the two-sided probe the target alpha equals the row number, so the first pixel of each
    // row is enough.
    for (int level = 0; level < 256; ++level)
        tables.alpha[size_t(level)] =
            uint8_t(target[key.twoSided ? size_t(level) * w : size_t(level)] >> 24);

    // The tables hold only if every channel's result depends on nothing else: check them
    // against the renderer on mixed pixels.
    const size_t n = size_t(kCheckSide) * kCheckSide;
    std::vector<uint32_t> checkSource(n), checkTarget(n);
    // A fixed seed gives the same noise on each run, so the verdict for a key can be repeated.
    uint32_t seed = 0x2545f491u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (size_t i = 0; i < n; ++i) {
        // The shift clears the top byte for the opaque alpha. Two-sided tables have no entry for
        // source alpha and are used for opaque pictures only.
        checkSource[i] = key.twoSided ? 0xff000000u | (next() >> 8) : key.colour;
        checkTarget[i] = next();
    }
    std::vector<uint32_t> expected = checkTarget;
    if (!probeBlit(checkSource, expected, kCheckSide, kCheckSide, key.modulate, key.blend,
                   key.stretched))
        return tables;
    tables.exact = true;
    // Stops at the first pixel that differs; a single wrong byte rules the tables out.
    for (size_t i = 0; i < n && tables.exact; ++i)
        tables.exact = lookUp(tables.colour, tables.alpha, checkSource[i], checkTarget[i],
                              key.twoSided) == expected[i];
    if (!tables.exact)
        platformLog(LogLevel::Debug, "render", "blend tables differ from the blitter; not used");
    // The shortcuts are derived from the tables, so they are sought only once the tables are known
    // to agree with the renderer.
    if (tables.exact && key.twoSided) findAdding(tables);
    if (tables.exact && !key.twoSided) findLinear(tables);
    return tables;
}

// Adding a picture leaves the canvas alpha and adds a function of the picture's channel,
// saturated: where every entry of the checked tables says so, the sum needs no tables at all.
void TableBlitter::findAdding(Tables& tables) {
    for (size_t v = 0; v < 256; ++v)
        if (tables.alpha[v] != v) return;
    for (int c = 0; c < 3; ++c) {
        const std::vector<uint8_t>& full = tables.colour[c];
        for (size_t s = 0; s < 256; ++s) {
            // The result on a canvas level of 0 is the addend itself. With an addend of 40, level
            // 200 must give 240 and level 230 must give 255; one entry that differs ends the
            // search. The addends stored by then go unused, since draw reads them only when adds
            // is set.
            const uint8_t addend = full[s << 8];
            tables.addend[c][s] = addend;
            for (size_t t = 0; t < 256; ++t)
                if (full[s << 8 | t] != std::min<size_t>(255, t + addend)) return;
        }
    }
    tables.adds = true;
}

// A single colour blended or added weighs the canvas channel by a constant: where each table
// is exactly that, the sum is worked out instead of looked up.
void TableBlitter::findLinear(Tables& tables) {
    // Blue, green, red, alpha: the byte order weighRow works in, not the red-first order of the
    // colour tables.
    const uint8_t* channels[4] = {tables.colour[2].data(), tables.colour[1].data(),
                                  tables.colour[0].data(), tables.alpha.data()};
    for (int c = 0; c < 4; ++c) {
        const uint8_t* table = channels[c];
        const int base = table[0];
        bool found = false;
        // The first candidate is the slope between the table's ends, which fits blending. Adding
        // can saturate and hide the slope: adding 40 gives table[0] = 40 and table[255] = 255, so
        // weight 215 is tried and fails at v = 100 (124 instead of 140), then 255 fits.
        for (int weight : {int(table[255]) - base, 255}) {
            if (weight < 0 || weight > 255) continue;
            found = true;
            for (int v = 0; v < 256 && found; ++v)
                found = table[v] == std::min(255, base + v * weight / 255);
            if (found) {
                tables.base[size_t(c)] = uint16_t(base);
                tables.weight[size_t(c)] = uint16_t(weight);
                break;
            }
        }
        // All four channels must fit, because weighRow treats them together.
        if (!found) return;
    }
    tables.linear = true;
}

const std::vector<uint32_t>& TableBlitter::added(const SurfaceTexture& picture,
                                                 const Tables& tables) {
    // The serial identifies the picture rather than its address, which a later picture may be
    // given again. The key matters too, since tint and opacity change the addends.
    auto found = std::find_if(added_.begin(), added_.end(), [&](const Added& entry) {
        return entry.serial == picture.serial() && entry.key == tables.key;
    });
    if (found != added_.end()) {
        // Splicing moves the entry to the front without copying its pixels.
        added_.splice(added_.begin(), added_, found);
        return added_.front().pixels;
    }
    Added entry;
    entry.serial = picture.serial();
    entry.key = tables.key;
    const SDL_Surface* surface = picture.surface();
    entry.pixels.resize(size_t(surface->w) * surface->h);
    for (int row = 0; row < surface->h; ++row) {
        const auto* in =
            static_cast<const uint8_t*>(surface->pixels) + size_t(row) * surface->pitch;
        // These rows are packed to the picture's width, whatever the surface's pitch, and draw
        // indexes them that way.
        uint32_t* out = entry.pixels.data() + size_t(row) * surface->w;
        // The top byte stays 0, so the saturated sum leaves the canvas alpha as it was.
        for (int col = 0; col < surface->w; ++col, in += 4)
            out[col] = uint32_t(tables.addend[0][in[kRedByte]]) << 16 |
                       uint32_t(tables.addend[1][in[kGreenByte]]) << 8 |
                       tables.addend[2][in[kBlueByte]];
    }
    added_.push_front(std::move(entry));
    // The entry used longest ago sits at the back; the new one is in front, so the reference
    // returned stays good.
    if (added_.size() > kKeptAdded) added_.pop_back();
    return added_.front().pixels;
}

// Finds or builds the set for a key and moves it to the front. The reference is good until later
// calls push that set out of the cache, so use it before asking for many others.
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

// False means the canvas was not touched and the caller has to draw the picture some other way.
// True means the draw is complete, also when the clip left nothing to do.
bool TableBlitter::draw(const SurfaceTexture& picture, SDL_Surface* canvas, SDL_Rect place,
                        bool stretched, Color4B modulate, BlendMode blend) {
    const SDL_Surface* pixels = picture.surface();
    if (!pixels || !canvas || canvas->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    // With opacity varying from pixel to pixel, the result would depend on a third value that the
    // tables do not cover.
    if (!picture.uniform() && !picture.opaque()) return false;
    Key key;
    // Uniform wins over opaque: a picture that is both uses the small one-sided tables.
    key.twoSided = !picture.uniform();
    key.stretched = stretched;
    // Two-sided draws pair each texel with one canvas pixel, so the place must have the picture's
    // exact size.
    if (key.twoSided && (place.w != pixels->w || place.h != pixels->h)) return false;
    if (key.stretched &&
        (key.twoSided || place.w <= 0 || place.h <= 0 || place.x < 0 || place.y < 0 ||
         place.x + place.w > canvas->w || place.y + place.h > canvas->h))
        return false;
    key.modulate = modulate;
    key.blend = blend;
    if (!key.twoSided) {
        // A uniform picture has at least one pixel and they are all alike, so the first stands for
        // the whole.
        std::memcpy(&key.colour, pixels->pixels, 4);
    }
    const int x = place.x, y = place.y;
    // Filling tables costs a probe blit of their size: worth it only for draws at least as large,
    // or a small picture fading over many frames would fill a new table each frame.
    const long covered = long(std::max(0, std::min(canvas->w, x + place.w) - std::max(0, x))) *
                         std::max(0, std::min(canvas->h, y + place.h) - std::max(0, y));
    // Measured against the whole canvas, not its clip, so each box of a frame made in parts gets
    // the same answer. An opaque 300 x 300 picture at x = -100 covers 200 x 300 = 60000 pixels,
    // fewer than 65536, and is declined; fully on the canvas it covers 90000 and passes.
    if (covered < (key.twoSided ? kTwoSidedWorthwhile : kOneSidedWorthwhile)) return false;
    // Held to the canvas's clip (all of it, or a box of a frame made in parts).
    const SDL_Rect& clip = canvas->clip_rect;
    const int left = std::max(clip.x, x), top = std::max(clip.y, y);
    const int right = std::min(clip.x + clip.w, x + place.w);
    const int bottom = std::min(clip.y + clip.h, y + place.h);
    const Tables& tables = tablesFor(key);
    if (!tables.exact) return false;
    // Comes after the exactness test, so a clip box the picture misses reports the same as one it
    // touches.
    if (right <= left || bottom <= top) return true;
    const uint8_t* red = tables.colour[0].data();
    const uint8_t* green = tables.colour[1].data();
    const uint8_t* blue = tables.colour[2].data();
    const uint8_t* alpha = tables.alpha.data();
    if (key.twoSided && tables.adds) {
        const std::vector<uint32_t>& addends = added(picture, tables);
        for (int row = top; row < bottom; ++row) {
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                                    size_t(row) * canvas->pitch);
            // Canvas positions become picture positions by subtracting the place: with x = -10 and
            // left = 0, the row starts at picture column 10.
            addSaturated(out + left, addends.data() + size_t(row - y) * pixels->w + (left - x),
                         right - left);
        }
        return true;
    }
    for (int row = top; row < bottom; ++row) {
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                                size_t(row) * canvas->pitch);
        const auto* in = static_cast<const uint8_t*>(pixels->pixels) +
                         size_t(row - y) * pixels->pitch + size_t(left - x) * 4;
        if (key.twoSided) {
            for (int col = left; col < right; ++col, in += 4) {
                const uint32_t p = out[col];
                // The source byte picks a block of 256 entries and the canvas byte picks the entry
                // in it, as in lookUp.
                out[col] = uint32_t(alpha[p >> 24]) << 24 |
                           uint32_t(red[size_t(in[kRedByte]) << 8 | ((p >> 16) & 0xff)]) << 16 |
                           uint32_t(green[size_t(in[kGreenByte]) << 8 | ((p >> 8) & 0xff)]) << 8 |
                           blue[size_t(in[kBlueByte]) << 8 | (p & 0xff)];
            }
        } else {
            int col = left;
            // Returns the first column it did not handle. The table loop then finishes the row: up
            // to three pixels with SSE2, all of them without it.
            if (tables.linear) col = weighRow(out, col, right, tables.base, tables.weight);
            for (; col < right; ++col) {
                const uint32_t p = out[col];
                out[col] = uint32_t(alpha[p >> 24]) << 24 | uint32_t(red[(p >> 16) & 0xff]) << 16 |
                           uint32_t(green[(p >> 8) & 0xff]) << 8 | blue[p & 0xff];
            }
        }
    }
    return true;
}

namespace {

constexpr size_t kCheckedBlends = 32;
constexpr int kBlendCheckSide = 32;
// About 16.8 million pixels, tested on the place's size before the scaling buffer is allocated.
constexpr int64_t kLargestTurned = 4096 * 4096;

// Rounds down: 128 * 128 / 255 is 64. Rounding to nearest would no longer match the blitter byte
// for byte.
constexpr uint32_t times(uint32_t a, uint32_t b) { return a * b / 255; }

// The renderer's generic blitter on one pixel: modulate, weigh by alpha, then blend or add.
template <bool kAdd>
uint32_t blendPixel(uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t target, Color4B mod) {
    // Tint and alpha are applied in separate steps, each rounding down, so merging them would
    // change some results. An opaque red of 200 at mod.a = 128 becomes 100; blended over 100 it
    // adds times(127, 100) = 49 and gives 149.
    r = times(r, mod.r), g = times(g, mod.g), b = times(b, mod.b), a = times(a, mod.a);
    if (a < 255) r = times(r, a), g = times(g, a), b = times(b, a);
    uint32_t tr = (target >> 16) & 0xff, tg = (target >> 8) & 0xff, tb = target & 0xff;
    uint32_t ta = target >> 24;
    if (kAdd) {
        tr = std::min(255u, tr + r), tg = std::min(255u, tg + g), tb = std::min(255u, tb + b);
    } else {
        // No clamp is needed: a weighted channel is at most a, and the canvas share at most 255 -
        // a.
        tr = r + times(255 - a, tr), tg = g + times(255 - a, tg), tb = b + times(255 - a, tb);
        ta = a + times(255 - a, ta);
    }
    return ta << 24 | tr << 16 | tg << 8 | tb;
}

uint32_t nextNoise(uint32_t& seed) {
    // Advances the caller's seed, so repeated calls give a sequence. A seed of 0xAABBCCDD returns
    // 0xAAAABBCC: the lowest byte, whose bits repeat soonest in such a generator, is dropped.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8 | (seed & 0xff000000u);
}

// The renderer's box around a turned quad of w x h: its pixel centres turned about `centre`.
SDL_Rect turnedBox(int w, int h, double radians, SDL_FPoint centre) {
    // The box is relative to the corner of the place, not to the canvas. For w = 100 and h = 50
    // about (50, 25), 90 degrees gives x from 25.5 to 74.5 and y from -24.5 to 74.5, so the box is
    // {25, -25, 50, 100}.
    const double s = std::sin(radians), c = std::cos(radians);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    const double corners[4][2] = {{0.5, 0.5}, {w - 0.5, 0.5}, {0.5, h - 0.5}, {w - 0.5, h - 0.5}};
    for (const auto& corner : corners) {
        const double x = corner[0] - centre.x, y = corner[1] - centre.y;
        const double tx = c * x - s * y + centre.x, ty = s * x + c * y + centre.y;
        minX = std::min(minX, tx), maxX = std::max(maxX, tx);
        minY = std::min(minY, ty), maxY = std::max(maxY, ty);
    }
    const int x0 = int(std::floor(minX)), y0 = int(std::floor(minY));
    return {x0, y0, int(std::ceil(maxX)) - x0, int(std::ceil(maxY)) - y0};
}

using TurnedSource = TurnedPart;

// An opaque texel's result under one draw's tint and opacity: by canvas channel only, once the
// texel's own channel is looked up.
struct OpaqueBlend {
    std::array<uint8_t, 256> colour[3];  // the texel's weighted, tinted channel
    std::array<uint8_t, 256> kept;       // what is left of the canvas channel
    std::array<uint8_t, 256> alpha;      // the canvas alpha after (blending only)
};

// Works out blendPixel's steps for a texel alpha of 255 ahead of the draw, so the loop needs no
// divisions for opaque texels. At mod.a = 200, a channel of 255 is stored as 200 and a canvas
// channel of 255 keeps 55, which add up to 255.
template <bool kAdd>
OpaqueBlend opaqueBlend(Color4B mod) {
    OpaqueBlend table;
    const uint32_t a = times(255, mod.a);
    const uint8_t tint[3] = {mod.r, mod.g, mod.b};
    for (uint32_t v = 0; v < 256; ++v) {
        for (int c = 0; c < 3; ++c) {
            const uint32_t tinted = times(v, tint[c]);
            table.colour[c][v] = uint8_t(a < 255 ? times(tinted, a) : tinted);
        }
        table.kept[v] = uint8_t(kAdd ? v : times(255 - a, v));
        table.alpha[v] = uint8_t(kAdd ? v : a + times(255 - a, v));
    }
    return table;
}

// Gives what blendPixel gives for an opaque texel. Adding needs the clamp and keeps the canvas
// alpha; blending cannot pass 255.
template <bool kAdd>
uint32_t blendOpaque(const uint8_t* p, uint32_t target, const OpaqueBlend& table) {
    const uint32_t r = table.colour[0][p[kRedByte]], g = table.colour[1][p[kGreenByte]],
                   b = table.colour[2][p[kBlueByte]];
    const uint32_t tr = table.kept[(target >> 16) & 0xff], tg = table.kept[(target >> 8) & 0xff];
    const uint32_t tb = table.kept[target & 0xff], ta = target >> 24;
    if (kAdd) {
        return ta << 24 | std::min(255u, tr + r) << 16 | std::min(255u, tg + g) << 8 |
               std::min(255u, tb + b);
    }
    return uint32_t(table.alpha[ta]) << 24 | (tr + r) << 16 | (tg + g) << 8 | (tb + b);
}

// C++ division rounds towards zero, so -7 / 2 is -3; here it gives -4, which the run limits need
// for negative starts.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0))) --q;
    return q;
}

// Narrows [from, to) to the x whose fixed-point position start + x * step, shifted down 16
// bits, falls inside [0, size).
void narrowRun(int64_t start, int64_t step, int size, int& from, int& to) {
    const int64_t lo = 0, hi = (int64_t(size) << 16) - 1;
    if (step == 0) {
        if (start < lo || start > hi) to = from;
        return;
    }
    int64_t first, last;
    if (step > 0) {
        // The negated floor of start / step is the first x that is not below 0. With start =
        // -100000, step = 65536 and size = 10, first is 2 and last is 11, where the position is
        // 620896, or texel 9.
        first = -floorDiv(start - lo, step), last = floorDiv(hi - start, step);
    } else {
        // Going backwards the limits change roles: the run begins where the position drops to hi
        // and ends where it passes lo.
        first = -floorDiv(hi - start, -step), last = floorDiv(start - lo, -step);
    }
    // Clamped while still 64 bits wide, because a tiny step can put the limits beyond the range of
    // int.
    from = int(std::max<int64_t>(from, first));
    to = int(std::min<int64_t>(to, last + 1));
    if (to < from) to = from;
}

// One texel (the picture's bytes) onto a canvas pixel, as the turned draw does it: an untinted
// blend (`plain`) the way SDL's fast blit does it, the others by its generic arithmetic.
uint32_t blendTexel(const uint8_t* p, uint32_t target, Color4B mod, const OpaqueBlend& opaque,
                    bool add, bool plain) {
    // Chooses among the ways to blend as blendTurned does in its loop. blendMatches tests this
    // function, so its verdict covers the real draw only while the two make the same choices.
    const uint8_t alpha = p[kAlphaByte];
    if (alpha == 0) return target;  // a clear texel adds nothing and blends to the same pixel
    if (plain) {
        uint32_t texel;
        std::memcpy(&texel, p, 4);
        return plainBlendPixel(texel, target);
    }
    if (alpha == 255)
        return add ? blendOpaque<true>(p, target, opaque) : blendOpaque<false>(p, target, opaque);
    return add ? blendPixel<true>(p[kRedByte], p[kGreenByte], p[kBlueByte], alpha, target, mod)
               : blendPixel<false>(p[kRedByte], p[kGreenByte], p[kBlueByte], alpha, target, mod);
}

bool isPlain(Color4B mod, BlendMode blend) {
    return blend == BlendMode::Alpha && mod.r == 255 && mod.g == 255 && mod.b == 255 &&
           mod.a == 255;
}

// The renderer's turning, walked texel by texel over the part of the box on the canvas:
// visit(row, column, texel) in canvas pixels, for each box pixel that lands on the picture.
template <typename Visit>
void walkTurned(const TurnedSource& src, const SDL_Surface* canvas, const TurnedBlitter::Turn& turn,
                Visit&& visit) {
    const double radians = turn.degrees * (M_PI / 180.0);
    const SDL_Rect box = turnedBox(src.w, src.h, radians, turn.centre);
    // Fixed point, 16 bits of fraction, stepping back from canvas to picture (hence -sin).
    const int isin = int(-std::sin(radians) * 65536.0), icos = int(std::cos(radians) * 65536.0);
    const int cx = int(turn.centre.x * 65536.0), cy = int(turn.centre.y * 65536.0);
    const int half = 1 << 15;
    const int left = turn.place.x + box.x, top = turn.place.y + box.y;
    const SDL_Rect& clip = canvas->clip_rect;
    // The clip is moved into box coordinates: a box that starts at canvas column -20 under a clip
    // from 0 begins at its own column 20.
    const int fromX = std::max(0, clip.x - left), toX = std::min(box.w, clip.x + clip.w - left);
    const int fromY = std::max(0, clip.y - top), toY = std::min(box.h, clip.y + clip.h - top);
    for (int y = fromY; y < toY; ++y) {
        // The centre of the row's first box pixel, measured from the turning centre. The columns
        // after it are reached by adding icos and isin.
        const double sx = double(box.x) + 0 + 0.5 - turn.centre.x;
        const double sy = double(box.y) + y + 0.5 - turn.centre.y;
        // Each row starts afresh from floating point, so rounding does not build up from row to
        // row. The order of these steps decides which texel is hit, and turningMatches compares
        // the outcome with the renderer's.
        const int rowX = int((icos * sx - isin * sy) + cx - half);
        const int rowY = int((isin * sx + icos * sy) + cy - half);
        // Only the run of the row that lands on the picture: thin turned quads have wide boxes.
        int runFrom = fromX, runTo = toX;
        // A pixel has to land inside the picture's width and its height, so the run is cut by both
        // in turn.
        narrowRun(rowX, icos, src.w, runFrom, runTo);
        narrowRun(rowY, isin, src.h, runFrom, runTo);
        int sdx = rowX + runFrom * icos;
        int sdy = rowY + runFrom * isin;
        for (int x = runFrom; x < runTo; ++x, sdx += icos, sdy += isin) {
            int dx = sdx >> 16;
            const int dy = sdy >> 16;
            // As unsigned values negative positions become huge, so one comparison rejects both
            // sides: -1 turns into 4294967295.
            if (unsigned(dx) >= unsigned(src.w) || unsigned(dy) >= unsigned(src.h)) continue;
            // Mirrored in the picture's own columns after the range test, so column 0 and column w
            // - 1 change places and both stay in range.
            if (turn.mirrored) dx = src.w - 1 - dx;
            visit(top + y, left + x, src.pixels + size_t(dy) * src.pitch + size_t(dx) * 4);
        }
    }
}

// Mode and plainness are template arguments, so they are settled once per draw instead of for each
// texel. turnOnto picks the instance.
template <bool kAdd, bool kPlain>
void blendTurned(const TurnedSource& src, SDL_Surface* canvas, const TurnedBlitter::Turn& turn,
                 Color4B mod) {
    const OpaqueBlend opaque = opaqueBlend<kAdd>(mod);
    auto* pixels = static_cast<uint8_t*>(canvas->pixels);
    const int pitch = canvas->pitch;
    walkTurned(src, canvas, turn, [&](int row, int col, const uint8_t* p) {
        uint32_t& out = reinterpret_cast<uint32_t*>(pixels + size_t(row) * pitch)[col];
        const uint8_t alpha = p[kAlphaByte];
        if (kPlain) {
            uint32_t texel;
            std::memcpy(&texel, p, 4);
            out = plainBlendPixel(texel, out);
        } else if (alpha == 255) {
            out = blendOpaque<kAdd>(p, out, opaque);
        } else if (alpha != 0) {
            out = blendPixel<kAdd>(p[kRedByte], p[kGreenByte], p[kBlueByte], alpha, out, mod);
        }
    });
}

// The turned texels laid out as the renderer's rotated copy holds them (clear around them), for
// the part of the box on the canvas: `covered` gets that part's place on the canvas.
void turnIntoBox(const TurnedSource& src, const SDL_Surface* canvas,
                 const TurnedBlitter::Turn& turn, std::vector<uint32_t>& box, SDL_Rect& covered) {
    // Only the visible part of the box is stored, so covered and the positions walkTurned reports
    // share one clip.
    const SDL_Rect whole = turnedBox(src.w, src.h, turn.degrees * (M_PI / 180.0), turn.centre);
    const int left = turn.place.x + whole.x, top = turn.place.y + whole.y;
    const SDL_Rect& clip = canvas->clip_rect;
    covered.x = std::max(clip.x, left), covered.y = std::max(clip.y, top);
    covered.w = std::max(0, std::min(left + whole.w, clip.x + clip.w) - covered.x);
    covered.h = std::max(0, std::min(top + whole.h, clip.y + clip.h) - covered.y);
    // Resets the whole buffer, since it is reused between draws. Pixels the walk does not visit
    // stay clear and leave the canvas alone when blended.
    box.assign(size_t(covered.w) * covered.h, 0);
    walkTurned(src, canvas, turn, [&](int row, int col, const uint8_t* p) {
        std::memcpy(&box[size_t(row - covered.y) * covered.w + size_t(col - covered.x)], p, 4);
    });
}

bool sameColour(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Tells whether the arithmetic here equals SDL's blit for one tint and mode, testing it the first
// time and remembering up to 32 answers. A no does not stop the draw: turnOnto then turns the
// texels here and lets SDL blend them.
bool TurnedBlitter::blendMatches(Color4B modulate, BlendMode blend) {
    auto found = std::find_if(checked_.begin(), checked_.end(), [&](const BlendCheck& check) {
        return check.blend == blend && sameColour(check.modulate, modulate);
    });
    if (found != checked_.end()) {
        checked_.splice(checked_.begin(), checked_, found);
        return checked_.front().exact;
    }
    BlendCheck check;
    check.modulate = modulate;
    check.blend = blend;
    constexpr int side = kBlendCheckSide;
    std::vector<uint32_t> source(size_t(side) * side), target(source.size());
    uint32_t seed = 0x9e3779b9u;
    for (size_t i = 0; i < source.size(); ++i) {
        source[i] = nextNoise(seed);
        // Fully clear and fully opaque pixels are common in pictures: cover them too.
        if (i % 7 == 0) source[i] &= 0x00ffffffu;
        if (i % 7 == 1) source[i] |= 0xff000000u;
        target[i] = nextNoise(seed);
    }
    // SDL blits straight into this vector, which the surface below wraps without copying; target
    // keeps the canvas values from before for our own arithmetic.
    std::vector<uint32_t> expected = target;
    SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(source.data(), side, side, 32, side * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(expected.data(), side, side, 32,
                                                           side * 4, SDL_PIXELFORMAT_ARGB8888);
    if (from && onto) {
        SDL_SetSurfaceBlendMode(
            from, blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(from, modulate.r, modulate.g, modulate.b);
        SDL_SetSurfaceAlphaMod(from, modulate.a);
        check.exact = SDL_BlitSurface(from, nullptr, onto, nullptr) == 0;
    }
    if (from) SDL_FreeSurface(from);
    if (onto) SDL_FreeSurface(onto);
    const OpaqueBlend opaqueAdd = opaqueBlend<true>(modulate);
    const OpaqueBlend opaque = opaqueBlend<false>(modulate);
    for (size_t i = 0; i < source.size() && check.exact; ++i) {
        const uint32_t s = source[i];
        // The texel is read as bytes, as it would be from a picture's surface.
        uint8_t texel[4];
        std::memcpy(texel, &s, 4);
        const bool add = blend == BlendMode::Additive;
        check.exact = blendTexel(texel, target[i], modulate, add ? opaqueAdd : opaque, add,
                                 isPlain(modulate, blend)) == expected[i];
    }
    if (!check.exact)
        platformLog(LogLevel::Debug, "render", "turned blend differs from the blitter; not used");
    // Mismatches are remembered too, so a failing tint is not tested again on each draw.
    checked_.push_front(check);
    if (checked_.size() > kCheckedBlends) checked_.pop_back();
    return check.exact;
}

// Once: a small noisy picture turned by the renderer's own rotating copy and by this blitter.
bool TurnedBlitter::turningMatches() {
    // Negative means not tested yet, 1 means equal and 0 means different. It is set to 0 before
    // the work starts, so an early return also counts as a lasting no.
    if (turning_ >= 0) return turning_ == 1;
    turning_ = 0;
    constexpr int side = 96;
    const Color4B faded{255, 255, 255, 200};
    // Some probes below blend with this tint through our own arithmetic, so a difference there
    // would look like a fault in the turning.
    if (!blendMatches(faded, BlendMode::Alpha)) return false;
    std::vector<uint32_t> canvasPixels(size_t(side) * side);
    uint32_t seed = 0x85ebca6bu;
    for (auto& pixel : canvasPixels) pixel = nextNoise(seed);
    const int pw = 37, ph = 23;
    // In the layout pictures are kept and uploaded in.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return false;
    for (int row = 0; row < ph; ++row)
        for (int col = 0; col < pw; ++col) {
            uint32_t v = nextNoise(seed);
            // Clear, opaque and partly clear texels each take their own way.
            if ((row + col) % 3 == 0) v &= 0x00ffffffu;
            if ((row + col) % 3 == 1) v |= 0xff000000u;
            std::memcpy(static_cast<uint8_t*>(picture->pixels) + row * picture->pitch + col * 4, &v,
                        4);
        }
    struct Probe {
        SDL_FRect place;
        double degrees;
        bool mirrored;
        Color4B modulate;
        bool ownBlend;  // else only turned here, then blended by the renderer's blitter
    };
    const Color4B plain{255, 255, 255, 255};
    // Together these cover both directions of turning, mirroring, places over the canvas's edge, a
    // resized picture (36.4 x 27.8 for 37 x 23) and both ways of blending.
    const Probe probes[] = {{{20.3f, 30.6f, 37, 23}, 33.3, false, faded, true},
                            {{-9.5f, 61.2f, 36.4f, 27.8f}, -121.7, true, faded, true},
                            {{50.7f, -7.3f, 37, 23}, 71.3, false, plain, false},
                            {{31.2f, 40.9f, 37, 23}, -12.6, true, plain, true}};
    bool same = true;
    for (const Probe& probe : probes) {
        std::vector<uint32_t> expected = canvasPixels, got = canvasPixels;
        SDL_Surface* sdlCanvas = SDL_CreateRGBSurfaceWithFormatFrom(
            expected.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* ownCanvas = SDL_CreateRGBSurfaceWithFormatFrom(
            got.data(), side, side, 32, side * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = sdlCanvas ? SDL_CreateSoftwareRenderer(sdlCanvas) : nullptr;
        SDL_Texture* texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                            SDL_TEXTUREACCESS_STATIC, pw, ph)
                                        : nullptr;
        if (texture && SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch) != 0) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
        bool done = false;
        if (texture && ownCanvas) {
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            // Opacity alone is set, because the probes' tints are all white.
            SDL_SetTextureAlphaMod(texture, probe.modulate.a);
            const SDL_Rect source{0, 0, pw, ph};
            // SDL queues render commands, so the pixels are in expected only after the flush.
            done =
                SDL_RenderCopyExF(renderer, texture, &source, &probe.place, probe.degrees, nullptr,
                                  probe.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE) == 0 &&
                SDL_RenderFlush(renderer) == 0;
            Turn turn;
            turn.source = source;
            // Position and size are cut to whole pixels while the centre keeps its fraction: a
            // width of 36.4 becomes 36, but the centre stays at 18.2.
            turn.place = {int(probe.place.x), int(probe.place.y), int(probe.place.w),
                          int(probe.place.h)};
            turn.centre = {probe.place.w / 2.0f, probe.place.h / 2.0f};
            turn.degrees = probe.degrees;
            turn.mirrored = probe.mirrored;
            // Calls turnOnto directly, since draw would decline while turning_ is still 0.
            done = done && turnOnto(picture, ownCanvas, turn, probe.modulate, BlendMode::Alpha,
                                    probe.ownBlend);
        }
        // Released in order of dependence: the texture belongs to the renderer, and the renderer
        // draws into the surface.
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (sdlCanvas) SDL_FreeSurface(sdlCanvas);
        if (ownCanvas) SDL_FreeSurface(ownCanvas);
        // A probe that could not run counts as a difference.
        same = same && done && expected == got;
    }
    SDL_FreeSurface(picture);
    if (!same) platformLog(LogLevel::Debug, "render", "turned copies differ from the renderer's");
    turning_ = same ? 1 : 0;
    return same;
}

bool TurnedBlitter::draw(const SurfaceTexture& picture, SDL_Surface* canvas, const Turn& turn,
                         Color4B modulate, BlendMode blend) {
    const SDL_Surface* pixels = picture.surface();
    if (!pixels || !canvas || canvas->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    if (!turningMatches()) return false;
    // The blend check decides only who blends, not whether the picture is drawn here.
    return turnOnto(pixels, canvas, turn, modulate, blend, blendMatches(modulate, blend));
}

bool TurnedBlitter::turnOnto(const SDL_Surface* picture, SDL_Surface* canvas, const Turn& turn,
                             Color4B modulate, BlendMode blend, bool ownBlend) {
    const SDL_Rect& part = turn.source;
    const int w = turn.place.w, h = turn.place.h;
    // The part must lie wholly inside the picture, as the walk reads texels by offset from its
    // corner.
    if (w <= 0 || h <= 0 || part.w <= 0 || part.h <= 0 || part.x < 0 || part.y < 0 ||
        part.x + part.w > picture->w || part.y + part.h > picture->h)
        return false;
    // Past any picture's size the scaled copy alone would be huge: left to the renderer.
    if (int64_t(w) * h > kLargestTurned) return false;
    // Whole quarter turns take the renderer's exact path for them.
    const double quarters = turn.degrees / 90;
    // 180 degrees gives 2 and 0 degrees gives 0, so both are declined, the unturned draw included;
    // 33.3 gives 0.37 and goes on.
    if (quarters == double(int(quarters)) || std::fabs(turn.degrees) > 1e6) return false;
    // Points at the part's first texel but keeps the whole picture's pitch, so each step down
    // lands in the right row. At equal size the picture is read in place without a copy.
    TurnedSource src{static_cast<const uint8_t*>(picture->pixels) +
                         size_t(part.y) * picture->pitch + size_t(part.x) * 4,
                     picture->pitch, w, h};
    if (part.w != w || part.h != h) {
        // The renderer scales the part to the place's size before turning it: the same blit.
        scaled_.assign(size_t(w) * h, 0);
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
            picture->pixels, picture->w, picture->h, 32, picture->pitch, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* onto = SDL_CreateRGBSurfaceWithFormatFrom(scaled_.data(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_ARGB8888);
        bool done = false;
        if (from && onto) {
            // Copies texels with their alpha unchanged; SDL blends surfaces with alpha by default,
            // which would weaken the colours over the cleared buffer.
            SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);
            SDL_Rect source = part, place{0, 0, w, h};
            done = SDL_BlitScaled(from, &source, onto, &place) == 0;
        }
        if (from) SDL_FreeSurface(from);
        if (onto) SDL_FreeSurface(onto);
        if (!done) return false;
        // From here src reads from scaled_, which must stay untouched until the draw is done.
        // blitTurned fills the separate box_ for that reason.
        src = {reinterpret_cast<const uint8_t*>(scaled_.data()), w * 4, w, h};
    }
    if (!ownBlend) return blitTurned(src, canvas, turn, modulate, blend);
    if (blend == BlendMode::Additive) {
        blendTurned<true, false>(src, canvas, turn, modulate);
    } else if (isPlain(modulate, blend)) {
        blendTurned<false, true>(src, canvas, turn, modulate);
    } else {
        blendTurned<false, false>(src, canvas, turn, modulate);
    }
    return true;
}

// Where the blend is the renderer's own fast blitter's, only the turning is done here: the
// turned texels then go through that very blit, as the rotating copy's last step does.
bool TurnedBlitter::blitTurned(const TurnedSource& src, SDL_Surface* canvas, const Turn& turn,
                               Color4B modulate, BlendMode blend) {
    SDL_Rect covered{};
    turnIntoBox(src, canvas, turn, box_, covered);
    // Nothing visible is a finished draw, not a failure.
    if (covered.w <= 0 || covered.h <= 0) return true;
    SDL_Surface* turned = SDL_CreateRGBSurfaceWithFormatFrom(
        box_.data(), covered.w, covered.h, 32, covered.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!turned) return false;
    SDL_SetSurfaceBlendMode(turned,
                            blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(turned, modulate.r, modulate.g, modulate.b);
    SDL_SetSurfaceAlphaMod(turned, modulate.a);
    // covered already lies within the clip, so the blit fills exactly the part that was turned,
    // and tint and opacity are applied here for the first time.
    const bool done = SDL_BlitSurface(turned, nullptr, canvas, &covered) == 0;
    SDL_FreeSurface(turned);
    return done;
}

}  // namespace engine
