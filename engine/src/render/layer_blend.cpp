#include "layer_blend.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/log.h"
#include "software_probe.h"

namespace engine {
namespace {

// Every alpha down the probe, every channel value across it and a few more: rows of whole
// groups of four and a rest, as any layer has.
constexpr int kProbeW = 259, kProbeH = 256;

// One channel as the blended copy mixes it, for a partly transparent source pixel.
inline uint32_t mixChannel(int source, int target, int alpha) {
    // The difference may be negative, and the shift then rounds down: source 0 on target 255 at
    // alpha 128 gives 255 + (-32640 >> 8) = 255 - 128 = 127.
    return uint32_t(target + (((source - target) * alpha) >> 8));
}

inline uint32_t blendPixel(const uint8_t* s, uint32_t target) {
    const int alpha = s[3];
    // Both ends need their own case because the formulas divide by 256: alpha 0 would lower a
    // target alpha of 255 to 254, and alpha 255 would mix 200 over 0 to 199.
    if (alpha == 0) return target;
    if (alpha == 255) return 0xFF000000u | uint32_t(s[0]) << 16 | uint32_t(s[1]) << 8 | s[2];
    const int tr = int(target >> 16 & 0xFF), tg = int(target >> 8 & 0xFF), tb = int(target & 0xFF);
    const uint32_t ta = target >> 24;
    // Cannot pass 255, so it fits its byte. Alpha 128 over an opaque target gives 128 + (255 * 127
    // >> 8) = 254.
    const uint32_t a = uint32_t(alpha) + ((ta * uint32_t(255 - alpha)) >> 8);
    return a << 24 | mixChannel(s[0], tr, alpha) << 16 | mixChannel(s[1], tg, alpha) << 8 |
           mixChannel(s[2], tb, alpha);
}

#if defined(__SSE2__)
// Four pixels at once, the same arithmetic: the colour mix's product shifted by 8 is the high
// half of ((s - t) << 7) x (alpha << 1), which fits 16-bit lanes.
inline __m128i blendFour(__m128i sourceHalf, __m128i targetHalf) {
    // RGBA to the canvas's BGRA, and each pixel's alpha in all four of its lanes.
    const __m128i source = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sourceHalf, 0xC6), 0xC6);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(sourceHalf, 0xFF), 0xFF);
    // The difference shifted by 7 stays within 32640 either way. For -255 at alpha 128, -32640 x
    // 256 has the high half -128, rounded down as in mixChannel().
    const __m128i colour = _mm_add_epi16(
        targetHalf, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(source, targetHalf), 7),
                                    _mm_slli_epi16(alpha, 1)));
    const __m128i full = _mm_set1_epi16(255);
    // The product can reach 65025, which fills the lane as an unsigned number, so the shift must
    // be the logical one. Only the alpha lanes of this result are used.
    const __m128i cover = _mm_add_epi16(
        alpha, _mm_srli_epi16(_mm_mullo_epi16(targetHalf, _mm_sub_epi16(full, alpha)), 8));
    // The highest lane is listed first, so this picks lanes 3 and 7, the alphas of the two pixels.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    __m128i mixed =
        _mm_or_si128(_mm_and_si128(alphaLanes, cover), _mm_andnot_si128(alphaLanes, colour));
    // All outcomes are computed and the masks choose among them. Alpha fills all four lanes of a
    // pixel, so its channels switch together.
    const __m128i clear = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
    const __m128i opaque = _mm_cmpeq_epi16(alpha, full);
    const __m128i copied =
        _mm_or_si128(_mm_and_si128(alphaLanes, full), _mm_andnot_si128(alphaLanes, source));
    mixed = _mm_or_si128(_mm_and_si128(opaque, copied), _mm_andnot_si128(opaque, mixed));
    return _mm_or_si128(_mm_and_si128(clear, targetHalf), _mm_andnot_si128(clear, mixed));
}
#endif

void blendRow(uint32_t* out, const uint8_t* in, int w) {
    int col = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; col + 4 <= w; col += 4) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + col * 4));
        // A clear pixel leaves its target as it is, so skipping the group changes nothing and
        // saves the load and store of the canvas.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(source, 24), zero)) == 0xFFFF)
            continue;  // all four clear
        __m128i* place = reinterpret_cast<__m128i*>(out + col);
        const __m128i target = _mm_loadu_si128(place);
        const __m128i low =
            blendFour(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(target, zero));
        const __m128i high =
            blendFour(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(target, zero));
        // The lanes already lie in 0..255, so the saturating pack only joins the halves.
        _mm_storeu_si128(place, _mm_packus_epi16(low, high));
    }
#endif
    for (; col < w; ++col) out[col] = blendPixel(in + col * 4, out[col]);
}

// The canvas pitch counts pixels and the source pitch bytes, each matching its pointer type.
void blendRows(uint32_t* canvas, int canvasPitchPixels, const uint8_t* rgba, int sourcePitch, int w,
               int h) {
    for (int row = 0; row < h; ++row)
        blendRow(canvas + size_t(row) * canvasPitchPixels, rgba + size_t(row) * sourcePitch, w);
}

// The renderer's own blended copy of `source` (RGBA32) onto `target` (ARGB8888), probe-sized.
bool rendererBlend(const std::vector<uint8_t>& source, std::vector<uint32_t>& target) {
    return probeCopy(source.data(), SDL_PIXELFORMAT_RGBA32, target.data(), kProbeW, kProbeH,
                     {255, 255, 255, 255}, SDL_BLENDMODE_BLEND);
}

// Every source alpha against every channel value, over varied canvas pixels.
bool matchesRenderer() {
    std::vector<uint8_t> source(size_t(kProbeW) * kProbeH * 4);
    for (int y = 0; y < kProbeH; ++y) {
        for (int x = 0; x < kProbeW; ++x) {
            uint8_t* p = &source[(size_t(y) * kProbeW + x) * 4];
            // x runs to 258 and wraps in the byte, so red and green take all 256 values in each
            // row, and the row number is the alpha.
            p[0] = uint8_t(x);
            p[1] = uint8_t(255 - x);
            p[2] = uint8_t(x * 7 + y);
            p[3] = uint8_t(y);
        }
    }
    // The fixed seed makes the probe repeatable. The sequence runs on through the four rounds, so
    // each has other canvas pixels.
    uint32_t seed = 0x2545F491u;
    for (int round = 0; round < 4; ++round) {
        std::vector<uint32_t> theirs(size_t(kProbeW) * kProbeH);
        for (uint32_t& pixel : theirs) {
            seed = seed * 1664525u + 1013904223u;
            pixel = seed;
        }
        // Copied before rendererBlend() overwrites theirs, so both blends start from the same
        // canvas.
        std::vector<uint32_t> ours = theirs;
        if (!rendererBlend(source, theirs)) return false;
        blendRows(ours.data(), kProbeW, source.data(), kProbeW * 4, kProbeW, kProbeH);
        if (ours != theirs) return false;
    }
    return true;
}

}  // namespace

KeptLayerTexture::~KeptLayerTexture() {
    // Destroying an SDL renderer frees its textures too, so this one may be destroyed only while
    // its renderer is alive.
    if (texture_ && rendererAlive(rendererId_)) SDL_DestroyTexture(texture_);
}

SDL_Texture* KeptLayerTexture::textureFor(SDL_Renderer* renderer) const {
    if (texture_ || !renderer) return texture_;
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width_,
                                 height_);
    // texture_ stays null, so a later call tries again.
    if (!texture_) return nullptr;
    SDL_UpdateTexture(texture_, nullptr, rgba_.data(), width_ * 4);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    return texture_;
}

bool layerBlendMatchesRenderer() {
    static const bool matches = [] {
        const bool same = matchesRenderer();
        if (!same)
            platformLog(LogLevel::Info, "render",
                        "masked layers are copied by the renderer (its blend differs)");
        return same;
    }();
    return matches;
}

bool blendLayerOnto(SDL_Surface* canvas, const uint8_t* rgba, int w, int h, int x, int y) {
    if (!canvas || !rgba || canvas->format->format != SDL_PIXELFORMAT_ARGB8888 ||
        !layerBlendMatchesRenderer())
        return false;
    // Held to the canvas's clip (all of it, or a box of a frame made in parts).
    const SDL_Rect& clip = canvas->clip_rect;
    const int x0 = std::max(clip.x, x), y0 = std::max(clip.y, y);
    const int x1 = std::min(clip.x + clip.w, x + w), y1 = std::min(clip.y + clip.h, y + h);
    if (x1 <= x0 || y1 <= y0) return true;
    auto* pixels = static_cast<uint32_t*>(canvas->pixels);
    const int pitch = canvas->pitch / 4;
    blendRows(pixels + size_t(y0) * pitch + x0, pitch,
              rgba + (size_t(y0 - y) * w + size_t(x0 - x)) * 4, w * 4, x1 - x0, y1 - y0);
    return true;
}

}  // namespace engine
