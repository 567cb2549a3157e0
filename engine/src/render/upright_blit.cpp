/*
 * Draws unrotated pictures straight into an ARGB8888 canvas with its own row blends, where these
 * gave the same pixels as SDL's software renderer in a trial. draw() checks the formats, place()
 * works out the whole-pixel box and the shape, and passes() runs the trial the first time a blend
 * and shape meet and keeps the verdict. blendInto() then clips, picks a kernel and works row by
 * row. A false from draw() means the canvas is untouched and the caller has to draw it another
 * way.
 */
#include "upright_blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log.h"

namespace engine {
namespace {

// v / 255 for v up to 255 * 255, exactly.
constexpr uint32_t div255(uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// SDL's generic blend: the source tinted and faded, weighed by its alpha, then blended over the
// canvas or added to it (adding keeps the canvas alpha).
template <bool kAdd>
uint32_t modulatedPixel(uint32_t s, uint32_t d, const uint32_t (&mod)[4]) {
    uint32_t c[4];
    // Channels run blue, green, red, alpha from the lowest byte, and `mod` has the same order. A
    // channel of 200 under a factor of 128 gives 25600 / 255, cut to 100.
    for (int i = 0; i < 4; ++i) c[i] = div255(((s >> (8 * i)) & 0xFF) * mod[i]);
    const uint32_t a = c[3];
    uint32_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t dc = (d >> (8 * i)) & 0xFF;
        uint32_t v;
        if (i == 3) {
            // Alpha is not weighed by itself: 128 over an opaque canvas gives 128 + 127 = 255.
            v = kAdd ? dc : a + div255((255 - a) * dc);
        } else {
            // A channel of 200 at alpha 128 weighs 100. Over a canvas value of 50 it blends to 100
            // + 24 = 124, or adds up to 150.
            const uint32_t weighed = div255(c[i] * a);
            v = kAdd ? std::min(255u, weighed + dc) : weighed + div255((255 - a) * dc);
        }
        out |= v << (8 * i);
    }
    return out;
}

#if defined(__SSE2__)
const __m128i kFull = _mm_set1_epi16(255);
// The arguments run from the highest lane down, so the set lanes are 3 and 7, the alphas of the
// two pixels.
const __m128i kAlphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);

// Takes `yes` where the mask bits are set and `no` elsewhere; the masks used here are all ones or
// all zeros per lane.
inline __m128i pick(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
inline __m128i alphaEverywhere(__m128i half) {
    // 0xFF selects lane 3 four times, which spreads each pixel's alpha over its own four lanes.
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(half, 0xFF), 0xFF);
}
// div255 on eight lanes. The largest product, 65025, becomes 65025 + 1 + 254 = 65280, which still
// fits 16 unsigned bits; the shifts must be logical, as such values would be negative when signed.
inline __m128i div255x8(__m128i v) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_set1_epi16(1)), _mm_srli_epi16(v, 8)),
                          8);
}

// Two pixels per half: eight 16-bit lanes, blue, green, red, alpha.
inline __m128i plainHalf(__m128i s, __m128i d) {
    const __m128i a = alphaEverywhere(s);
    // The alpha lane is given 255 as its source value, so it ends up as a cover amount and not as
    // alpha squared.
    const __m128i source = pick(kAlphaLanes, kFull, s);
    // Divides by 256 with a shift, unlike the exact division of the modulated blend, so the two
    // kernels cannot stand in for each other even under a white tint.
    __m128i c = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(source, a), 8),
                              _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(kFull, a)), 8));
    // The shift loses a little at both ends: 255 * 255 >> 8 is 254. Fully opaque pixels therefore
    // take the source as it is, and fully clear ones keep the canvas.
    c = pick(_mm_cmpeq_epi16(a, kFull), s, c);
    return pick(_mm_cmpeq_epi16(a, _mm_setzero_si128()), d, c);
}

template <bool kAdd>
inline __m128i modulatedHalf(__m128i s, __m128i d, __m128i mod) {
    const __m128i tinted = div255x8(_mm_mullo_epi16(s, mod));
    const __m128i a = alphaEverywhere(tinted);
    // Alpha is weighed by 255, which leaves it unchanged, while the colours are weighed by alpha.
    // This gives the same numbers as modulatedPixel.
    const __m128i weighed = div255x8(_mm_mullo_epi16(tinted, pick(kAlphaLanes, kFull, a)));
    // The sum is at most 510, so the signed minimum is enough to hold it to 255. The canvas alpha
    // is put back afterwards.
    if (kAdd) return pick(kAlphaLanes, d, _mm_min_epi16(_mm_add_epi16(weighed, d), kFull));
    return _mm_add_epi16(weighed, div255x8(_mm_mullo_epi16(_mm_sub_epi16(kFull, a), d)));
}
#endif

// The arithmetic used for a row. It differs from Blend, as a copied picture with a tint runs
// through Modulated.
enum class Kernel { Plain, Modulated, Added, Copy };

#if defined(__SSE2__)
template <Kernel kKernel>
inline void blendFour(uint32_t* out, const uint32_t* in, __m128i mods) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i alpha = _mm_and_si128(s, alphaBits);
    // The mask has one bit per byte, so 0xFFFF means that all four alphas are zero. Blending or
    // adding such pixels leaves the canvas as it was.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;  // all clear
    __m128i* place = reinterpret_cast<__m128i*>(out);
    // Only for Plain: under a tint, a fade or adding, an opaque pixel does not simply replace the
    // canvas.
    if (kKernel == Kernel::Plain &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaBits)) == 0xFFFF) {
        _mm_storeu_si128(place, s);  // all opaque
        return;
    }
    const __m128i d = _mm_loadu_si128(place);
    // Interleaving with zero widens each byte to 16 bits, with pixels 0 and 1 in the low half and
    // 2 and 3 in the high half.
    const __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
    const __m128i dLow = _mm_unpacklo_epi8(d, zero), dHigh = _mm_unpackhi_epi8(d, zero);
    __m128i low, high;
    if (kKernel == Kernel::Plain) {
        low = plainHalf(sLow, dLow), high = plainHalf(sHigh, dHigh);
    } else {
        constexpr bool kAdd = kKernel == Kernel::Added;
        low = modulatedHalf<kAdd>(sLow, dLow, mods), high = modulatedHalf<kAdd>(sHigh, dHigh, mods);
    }
    // Narrows the lanes back to bytes in the same pixel order.
    _mm_storeu_si128(place, _mm_packus_epi16(low, high));
}
#endif

// The kernel is a template argument so that it is chosen once per row and not for each pixel.
template <Kernel kKernel>
void blendRowWith(uint32_t* out, const uint32_t* in, int n, const uint32_t (&mod)[4]) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i mods = _mm_set_epi16(short(mod[3]), short(mod[2]), short(mod[1]), short(mod[0]),
                                       short(mod[3]), short(mod[2]), short(mod[1]), short(mod[0]));
    // A row of 10 pixels takes two rounds here and leaves two pixels for the step below.
    for (; i + 4 <= n; i += 4) blendFour<kKernel>(out + i, in + i, mods);
    if (i < n) {
        // The last one to three pixels through the same four-wide blend.
        uint32_t source[4] = {0, 0, 0, 0}, target[4] = {0, 0, 0, 0};
        // The copies keep the four-wide load and store from reaching past the end of either row.
        // The zero padding counts as clear, and only the real pixels are written back.
        std::memcpy(source, in + i, size_t(n - i) * 4);
        std::memcpy(target, out + i, size_t(n - i) * 4);
        blendFour<kKernel>(target, source, mods);
        std::memcpy(out + i, target, size_t(n - i) * 4);
    }
#else
    for (; i < n; ++i) {
        if (kKernel == Kernel::Plain) {
            out[i] = plainBlendPixel(in[i], out[i]);
        } else {
            out[i] = modulatedPixel<kKernel == Kernel::Added>(in[i], out[i], mod);
        }
    }
#endif
}

// One row: `n` canvas pixels from `n` picture pixels.
void blendRow(Kernel kernel, uint32_t* out, const uint32_t* in, int n, const uint32_t (&mod)[4]) {
    switch (kernel) {
        case Kernel::Copy:
            std::memcpy(out, in, size_t(n) * 4);
            return;
        case Kernel::Plain:
            return blendRowWith<Kernel::Plain>(out, in, n, mod);
        case Kernel::Added:
            return blendRowWith<Kernel::Added>(out, in, n, mod);
        case Kernel::Modulated:
            return blendRowWith<Kernel::Modulated>(out, in, n, mod);
    }
}

bool isWhite(Color4B c) { return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255; }

// The picture pixels that SDL's scaling blit takes for canvas pixels [from, from + count) of
// `dstLength`: the nearest to each pixel's middle, in 16.16 fixed point.
void scaledIndices(int from, int count, int srcLength, int dstLength, std::vector<int>& out) {
    const int64_t step = (int64_t(srcLength) << 16) / dstLength;
    out.resize(size_t(count));
    // Starts half a step in, at the middle of the first pixel. From 4 to 8 pixels the step is 0.5,
    // and the indices are 0, 0, 1, 1, 2, 2, 3, 3. Starting at `from` gives the same indices as a
    // full row would at that point.
    int64_t position = step / 2 + int64_t(from) * step;
    for (int i = 0; i < count; ++i, position += step) out[size_t(i)] = int(position >> 16);
}

// Also false for infinities and NaN, whose conversion to int would be undefined.
bool fitsInt(float v) { return std::fabs(v) < 1e6f; }

// The row length of the checked_ table, so it must match the number of Shape values.
constexpr int kShapes = 4;

uint32_t noise(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8 | (seed & 0xff000000u);
}

}  // namespace

UprightBlitter::Blend UprightBlitter::blendOf(const UprightDraw& draw) {
    // Copying is tested first and so wins over an additive blend mode.
    if (draw.copy) return Blend::Copied;
    if (draw.blend == BlendMode::Additive) return Blend::Added;
    // White at full alpha changes nothing, so the cheaper plain kernel can be used.
    return isWhite(draw.modulate) ? Blend::Plain : Blend::Modulated;
}

// Fills `placed` with the whole-pixel box and the shape. On false its contents are not to be used.
bool UprightBlitter::place(const SDL_Surface* picture, const SDL_Surface* canvas,
                           const UprightDraw& draw, Placed& placed) {
    const SDL_FRect& p = draw.place;
    if (!fitsInt(p.x) || !fitsInt(p.y) || !fitsInt(p.w) || !fitsInt(p.h)) return false;
    const SDL_Rect& src = draw.source;
    if (src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 || src.x + src.w > picture->w ||
        src.y + src.h > picture->h)
        return false;
    // The software renderer keeps the whole pixels of the place, cut toward zero.
    placed.dst = {int(p.x), int(p.y), int(p.w), int(p.h)};
    if (placed.dst.w <= 0 || placed.dst.h <= 0) return false;
    // A copied picture of one colour is a rectangle fill, so its size, flips and overhang no
    // longer matter.
    if (draw.copy && draw.uniform) {
        placed.shape = Shape::Filled;
        return true;
    }
    const bool flipped = draw.flipX || draw.flipY;
    // Compared after the cut to whole pixels: a place 61.25 wide still counts as one to one for a
    // source 61 wide.
    if (placed.dst.w == src.w && placed.dst.h == src.h) {
        placed.shape = flipped ? Shape::Mirrored : Shape::OneToOne;
        return true;
    }
    // Scaled: only where SDL blends the scaled pixels straight into the canvas (no mirroring,
    // no clipping, no plain copy, which take other scalers).
    if (flipped || draw.copy || placed.dst.x < 0 || placed.dst.y < 0 ||
        placed.dst.x + placed.dst.w > canvas->w || placed.dst.y + placed.dst.h > canvas->h)
        return false;
    placed.shape = Shape::Scaled;
    return true;
}

// Expects a draw that place() accepted, with `placed` as place() filled it.
void UprightBlitter::blendInto(const SDL_Surface* picture, SDL_Surface* canvas,
                               const UprightDraw& draw, const Placed& placed, Scratch& scratch) {
    const SDL_Rect& dst = placed.dst;
    const SDL_Rect& src = draw.source;
    // Held to the canvas's clip (all of it, or a box of a frame made in parts).
    const SDL_Rect& clip = canvas->clip_rect;
    // A picture 61 wide at x = -9 on an unclipped canvas gives left = 0 and right = 52, and its
    // first 9 columns are skipped through `i0`.
    const int left = std::max(clip.x, dst.x), top = std::max(clip.y, dst.y);
    const int right = std::min(clip.x + clip.w, dst.x + dst.w);
    const int bottom = std::min(clip.y + clip.h, dst.y + dst.h);
    if (right <= left || bottom <= top) return;
    if (placed.shape == Shape::Filled) {
        uint32_t colour;
        // Any pixel of the source would do, as `uniform` says they are equal; the top left one is
        // read.
        std::memcpy(&colour,
                    static_cast<const uint8_t*>(picture->pixels) + size_t(src.y) * picture->pitch +
                        size_t(src.x) * 4,
                    4);
        const Color4B m = draw.modulate;
        // The last factor is 255, so the picture's own alpha is written and the modulate alpha
        // plays no part in a fill.
        const uint32_t tint[4] = {m.b, m.g, m.r, 255};
        uint32_t tinted = 0;
        for (int i = 0; i < 4; ++i)
            tinted |= div255(((colour >> (8 * i)) & 0xFF) * tint[i]) << (8 * i);
        for (int y = top; y < bottom; ++y)
            std::fill_n(reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(canvas->pixels) +
                                                    size_t(y) * canvas->pitch) +
                            left,
                        right - left, tinted);
        return;
    }
    Blend blend = blendOf(draw);
    // SDL's scaling blit blends every picture through its generic arithmetic.
    if (placed.shape == Shape::Scaled && blend == Blend::Plain) blend = Blend::Modulated;
    Kernel kernel = blend == Blend::Plain       ? Kernel::Plain
                    : blend == Blend::Added     ? Kernel::Added
                    : blend == Blend::Modulated ? Kernel::Modulated
                    : isWhite(draw.modulate)    ? Kernel::Copy
                                                : Kernel::Modulated;
    const Color4B m = draw.modulate;
    const uint32_t mod[4] = {m.b, m.g, m.r, m.a};
    const int n = right - left, i0 = left - dst.x;
    const SDL_Rect& inner = draw.interior;
    const bool scaled = placed.shape == Shape::Scaled;
    std::vector<int>& columns = scratch.columns;
    std::vector<int>& rows = scratch.rows;
    if (scaled) {
        // Both lists cover just the visible part, so they are indexed from 0 at `left` and `top`.
        scaledIndices(i0, n, src.w, dst.w, columns);
        scaledIndices(top - dst.y, bottom - top, src.h, dst.h, rows);
    }
    // Scaled and mirrored rows are gathered here first so that the kernels can read them as
    // consecutive pixels. Other rows are read straight from the picture.
    if (scaled || draw.flipX) scratch.row.resize(size_t(n));
    uint32_t* row = scratch.row.data();
    const auto* pixels = static_cast<const uint8_t*>(picture->pixels);
    auto* canvasPixels = static_cast<uint8_t*>(canvas->pixels);
    for (int y = top; y < bottom; ++y) {
        const int j = y - dst.y;
        const int sy = scaled ? rows[size_t(y - top)] : draw.flipY ? src.h - 1 - j : j;
        const auto* in =
            reinterpret_cast<const uint32_t*>(pixels + size_t(src.y + sy) * picture->pitch) + src.x;
        const uint32_t* from = in + i0;
        if (scaled) {
            for (int i = 0; i < n; ++i) row[i] = in[columns[size_t(i)]];
            from = row;
        } else if (draw.flipX) {
            // For a source 61 wide with 9 columns hidden on the left, the first visible pixel
            // comes from column 61 - 1 - 9 = 51 and the reading goes backwards.
            const uint32_t* last = in + (src.w - 1 - i0);
            for (int i = 0; i < n; ++i) row[i] = last[-i];
            from = row;
        }
        auto* out = reinterpret_cast<uint32_t*>(canvasPixels + size_t(y) * canvas->pitch) + left;
        // The opaque inside of a panel is copied: blending an opaque pixel copies it.
        int opaqueFrom = 0, opaqueTo = 0;
        const int sourceRow = src.y + sy;
        // Only the plain blend leaves opaque pixels as they are, and in a scaled row the columns
        // no longer line up with the interior.
        if (kernel == Kernel::Plain && !scaled && sourceRow >= inner.y &&
            sourceRow < inner.y + inner.h) {
            if (draw.flipX) {
                // The interior is in picture coordinates and is turned into offsets within the
                // visible row. With source x 5 and width 43, interior x 15 and width 20 and
                // nothing hidden, the span is 10 to 30, or 13 to 33 when mirrored.
                opaqueFrom = src.x + src.w - i0 - (inner.x + inner.w);
                opaqueTo = src.x + src.w - i0 - inner.x;
            } else {
                opaqueFrom = inner.x - src.x - i0;
                opaqueTo = inner.x + inner.w - src.x - i0;
            }
            opaqueFrom = std::clamp(opaqueFrom, 0, n);
            // The lower bound is opaqueFrom, so an interior outside the visible row becomes an
            // empty span and not a negative length.
            opaqueTo = std::clamp(opaqueTo, opaqueFrom, n);
        }
        // Spans under 16 pixels, the empty one included, are not worth splitting the row in three;
        // one blend gives the same pixels.
        if (opaqueTo - opaqueFrom < 16) {
            blendRow(kernel, out, from, n, mod);
            continue;
        }
        blendRow(kernel, out, from, opaqueFrom, mod);
        std::memcpy(out + opaqueFrom, from + opaqueFrom, size_t(opaqueTo - opaqueFrom) * 4);
        blendRow(kernel, out + opaqueTo, from + opaqueTo, n - opaqueTo, mod);
    }
}

bool UprightBlitter::draw(const SDL_Surface* picture, SDL_Surface* canvas,
                          const UprightDraw& draw) {
    if (!picture || !canvas || picture->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        canvas->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    Placed placed;
    // place() comes first because the verdict depends on the shape it finds.
    if (!place(picture, canvas, draw, placed) || !passes(blendOf(draw), placed.shape)) return false;
    blendInto(picture, canvas, draw, placed, scratch_);
    return true;
}

bool UprightBlitter::passes(Blend blend, Shape shape) {
    // One entry per blend and shape: negative means not tried yet, 0 means the renderer differs, 1
    // means the same pixels.
    int8_t& known = checked_[size_t(int(blend) * kShapes + int(shape))];
    if (known < 0) {
        known = matchesRenderer(blend, shape) ? 1 : 0;
        if (!known)
            platformLog(LogLevel::Info, "render",
                        "upright pictures of blend %d, shape %d are drawn by the renderer (its "
                        "blit differs)",
                        int(blend), int(shape));
    }
    return known == 1;
}

// The same draws by SDL's software renderer, as the canvas's renderer makes them (its copy of
// the picture uploaded in the canvas layout, mirrored draws through its rotating copy), and here.
bool UprightBlitter::matchesRenderer(Blend blend, Shape shape) {
    constexpr int kPictureW = 61, kPictureH = 29, kCanvasW = 200, kCanvasH = 120;
    // A fixed seed gives the same pixels on each run, so the verdict does not vary by chance.
    uint32_t seed = 0x6d2b79f5u;
    std::vector<uint32_t> picture(size_t(kPictureW) * kPictureH);
    for (size_t i = 0; i < picture.size(); ++i) {
        uint32_t v = noise(seed);
        // Clear, opaque and partly clear pixels each take their own way.
        if (i % 5 == 0) v &= 0x00ffffffu;
        // A copied picture is made opaque throughout, so for that blend the trial covers opaque
        // pixels only.
        if (i % 5 == 1 || blend == Blend::Copied) v |= 0xff000000u;
        // The filled shape needs a single colour, since blendInto reads one pixel for the whole
        // box.
        picture[i] = shape == Shape::Filled ? 0xff3c7a1du : v;
    }
    std::vector<uint32_t> canvasPixels(size_t(kCanvasW) * kCanvasH);
    for (uint32_t& pixel : canvasPixels) pixel = noise(seed);

    std::vector<Color4B> mods;
    if (blend == Blend::Plain) mods = {{255, 255, 255, 255}};
    // None of these is full white, because blendOf would then say Plain and the wrong kernel would
    // be tried.
    if (blend == Blend::Modulated)
        mods = {{200, 150, 100, 255}, {255, 255, 255, 128}, {90, 200, 255, 1}, {0, 0, 0, 254}};
    if (blend == Blend::Added)
        mods = {{255, 255, 255, 255}, {170, 170, 170, 255}, {255, 128, 0, 77}, {1, 254, 9, 200}};
    // One white and one tinted entry, to run both the copying and the modulated kernel.
    if (blend == Blend::Copied) mods = {{255, 255, 255, 255}, {200, 150, 100, 255}};
    // Whole pictures and parts; inside the canvas and over each of its edges.
    const SDL_Rect whole{0, 0, kPictureW, kPictureH}, part{5, 3, 43, 21};
    std::vector<UprightDraw> draws;
    for (const SDL_Rect& source : {whole, part}) {
        const float w = float(source.w), h = float(source.h);
        std::vector<SDL_FRect> places;
        if (shape == Shape::Filled) {
            places = {{-3.5f, -2.5f, 207.3f, 125.9f},
                      {20.3f, 30.6f, w, h},
                      {150.5f, 90.7f, 3 * w, 0.5f * h},
                      {-30.2f, 60.1f, 0.4f * w, 5 * h}};
        } else if (shape == Shape::Scaled) {
            // These stay inside the canvas, as place() refuses scaled pictures that reach over an
            // edge.
            places = {{10.6f, 7.2f, 2 * w, 2 * h},
                      {75.2f, 3.9f, 1.9f * w, h + 0.5f},
                      {20.0f, 60.7f, 0.76f * w, 0.76f * h},
                      {101.3f, 80.1f, w * 1.37f, h - 7}};
        } else {
            // The added fractions in the third place are cut away, so the size still equals the
            // source's.
            places = {{20.3f, 30.6f, w, h},
                      {-9.5f, 61.2f, w, h},
                      {170.7f, -7.3f, w + 0.25f, h + 0.75f},
                      {-3.2f, 101.9f, w, h}};
        }
        for (const SDL_FRect& place : places)
            for (const Color4B& mod : mods) {
                UprightDraw d;
                d.source = source;
                d.place = place;
                d.modulate = mod;
                d.blend = blend == Blend::Added ? BlendMode::Additive : BlendMode::Alpha;
                d.copy = blend == Blend::Copied;
                d.uniform = shape == Shape::Filled;
                if (shape != Shape::Mirrored && shape != Shape::Filled) {
                    draws.push_back(d);
                    continue;
                }
                // A mirrored draw needs at least one flip and starts at 1. A fill is tried with
                // all four combinations, which must make no difference.
                for (int flip = shape == Shape::Filled ? 0 : 1; flip <= 3; ++flip) {
                    d.flipX = (flip & 1) != 0;
                    d.flipY = (flip & 2) != 0;
                    draws.push_back(d);
                }
            }
    }

    // Both sides start from the same noise, and the draws pile up on it, so a difference in one
    // can carry on into later ones.
    std::vector<uint32_t> theirs = canvasPixels, ours = canvasPixels;
    SDL_Surface* theirCanvas = SDL_CreateRGBSurfaceWithFormatFrom(
        theirs.data(), kCanvasW, kCanvasH, 32, kCanvasW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ourCanvas = SDL_CreateRGBSurfaceWithFormatFrom(
        ours.data(), kCanvasW, kCanvasH, 32, kCanvasW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* ourPicture = SDL_CreateRGBSurfaceWithFormatFrom(
        picture.data(), kPictureW, kPictureH, 32, kPictureW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = theirCanvas ? SDL_CreateSoftwareRenderer(theirCanvas) : nullptr;
    SDL_Texture* texture = renderer
                               ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                   SDL_TEXTUREACCESS_STATIC, kPictureW, kPictureH)
                               : nullptr;
    bool same = texture && ourCanvas && ourPicture &&
                SDL_UpdateTexture(texture, nullptr, picture.data(), kPictureW * 4) == 0;
    Scratch scratch;
    for (const UprightDraw& d : draws) {
        if (!same) break;
        Placed placed;
        // A draw that lands in another shape would test the wrong path, so it fails the trial
        // instead of being skipped.
        if (!place(ourPicture, ourCanvas, d, placed) || placed.shape != shape) {
            same = false;
            break;
        }
        SDL_SetTextureBlendMode(texture, d.copy                           ? SDL_BLENDMODE_NONE
                                         : d.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD
                                                                          : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(texture, d.modulate.r, d.modulate.g, d.modulate.b);
        SDL_SetTextureAlphaMod(texture, d.modulate.a);
        const int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
        const int drawn = flip == SDL_FLIP_NONE
                              ? SDL_RenderCopyF(renderer, texture, &d.source, &d.place)
                              : SDL_RenderCopyExF(renderer, texture, &d.source, &d.place, 0,
                                                  nullptr, SDL_RendererFlip(flip));
        // SDL may queue draws; flushing makes the pixels land in `theirs` and brings up an error
        // at the draw that caused it.
        same = drawn == 0 && SDL_RenderFlush(renderer) == 0;
        blendInto(ourPicture, ourCanvas, d, placed, scratch);
    }
    // Compares each canvas pixel, so a single differing channel turns the pair down.
    same = same && ours == theirs;
    // The texture goes before its renderer, which would otherwise destroy it first, and the
    // renderer before the surface it draws on. The surfaces only wrap the vectors, which free the
    // pixels themselves.
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (theirCanvas) SDL_FreeSurface(theirCanvas);
    if (ourCanvas) SDL_FreeSurface(ourCanvas);
    if (ourPicture) SDL_FreeSurface(ourPicture);
    return same;
}

}  // namespace engine
