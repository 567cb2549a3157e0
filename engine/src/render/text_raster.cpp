/*
 * Turns laid-out text into white pictures and measures single lines with the same fonts. A font
 * name resolves once to a path, then to a list of open faces with the named font first, and both
 * answers are kept in function statics. Measuring and drawing split a line through the same
 * fontRuns, so they agree on which face draws which character. rasterizeText looks in a small
 * picture cache before it opens fonts or draws. The statics carry no lock, so calls must come from
 * one thread at a time.
 */
#include "text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/text_scan.h"
#include "font_lookup.h"
#include "sdl_texture.h"

namespace engine {
namespace {

// Reads one code point at `i` and moves `i` past it. The bytes E2 82 AC, with two bytes after the
// lead, give 0x2, then 0x82, then 0x20AC.
uint32_t decodeUtf8(const std::string& text, size_t& i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = int(utf8LeadLength(lead)) - 1;
    uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    size_t start = i++;
    for (int k = 0; k < extra && i < text.size(); ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    // A sequence cut off by the end of the text becomes the replacement character; `i` has still
    // moved on, so the caller's loop ends.
    if (extra > 0 && i - start != size_t(extra) + 1) return 0xFFFD;
    return cp;
}

// A stretch of consecutive characters that one font draws in a single call.
struct Run {
    TTF_Font* font;
    std::string text;
};

// Splits a line into runs, each drawn by the first font that has its glyphs.
std::vector<Run> fontRuns(std::string_view line, const std::vector<TTF_Font*>& fonts) {
    std::vector<Run> runs;
    const std::string text(line);
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        uint32_t cp = decodeUtf8(text, i);
        // Needs at least one font, which the callers check. The first font also takes characters
        // that no font provides.
        TTF_Font* chosen = fonts.front();
        if (cp > ' ') {
            for (TTF_Font* font : fonts) {
                if (TTF_GlyphIsProvided32(font, cp)) {
                    chosen = font;
                    break;
                }
            }
        } else if (!runs.empty()) {
            chosen = runs.back().font;  // spaces stay with their neighbours
        }
        if (runs.empty() || runs.back().font != chosen) runs.push_back({chosen, ""});
        runs.back().text.append(text, start, i - start);
    }
    return runs;
}

// One line of white glyphs, runs side by side on a shared baseline.
SDL_Surface* renderLine(const std::string& line, const std::vector<TTF_Font*>& fonts) {
    std::vector<Run> runs = fontRuns(line, fonts);
    std::vector<SDL_Surface*> parts;
    int width = 0, ascent = 0, descent = 0;
    for (const Run& run : runs) {
        SDL_Surface* glyphs =
            TTF_RenderUTF8_Blended(run.font, run.text.c_str(), SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba =
            glyphs ? SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (glyphs) SDL_FreeSurface(glyphs);
        parts.push_back(rgba);
        if (!rgba) continue;
        width += rgba->w;
        // Ascent and descent are maximised apart, as the tallest part need not reach highest above
        // the baseline. Parts with ascents 20 and 24 and heights 26 and 30 give 24 + 6 = 30 rows,
        // and the first part starts at row 4.
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        descent = std::max(descent, rgba->h - TTF_FontAscent(run.font));
    }
    SDL_Surface* out = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, ascent + descent, 32,
                                                                  SDL_PIXELFORMAT_RGBA32)
                                 : nullptr;
    // Clear pixels are white too, so averaging neighbours when the picture is scaled changes only
    // alpha and brings in no dark fringe.
    if (out) SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int x = 0;
    // Runs through the parts even when `out` is null, because each converted surface still has to
    // be freed.
    for (size_t k = 0; k < parts.size(); ++k) {
        SDL_Surface* part = parts[k];
        if (!part) continue;
        if (out) {
            SDL_Rect dst{x, ascent - TTF_FontAscent(runs[k].font), part->w, part->h};
            // Copies colour and alpha as they are instead of weighing them against the empty line.
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(part, nullptr, out, &dst);
        }
        x += part->w;
        SDL_FreeSurface(part);
    }
    return out;
}

class FontCache {
public:
    ~FontCache() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    }
    TTF_Font* get(const std::string& path, int size) {
        // Starts SDL_ttf on first use. A failed start returns before anything is stored in fonts_,
        // so this cache tries again on the next call.
        if (!TTF_WasInit() && TTF_Init() != 0) {
            platformLog(LogLevel::Error, "render", "font engine failed: %s", TTF_GetError());
            return nullptr;
        }
        auto key = std::make_pair(path, size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font)
            platformLog(LogLevel::Warn, "render", "cannot open font %s: %s", path.c_str(),
                        TTF_GetError());
        // A null font is stored as well, so a file that will not open is tried and logged once per
        // path and size.
        fonts_[key] = font;
        return font;
    }

private:
    // Owns the open fonts. The pointers given out stay usable as long as the cache lives, since
    // nothing is closed before its destructor.
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

FontCache& fontCache() {
    static FontCache cache;
    return cache;
}

}  // namespace

std::string fontPathFor(const std::string& fontFile) {
    static std::map<std::string, std::string> chosen;
    if (auto it = chosen.find(fontFile); it != chosen.end()) return it->second;
    std::string path = resolveResource(fontFile);
    if (path.empty()) {
        if (!systemFallbackFonts().empty()) path = systemFallbackFonts().front();
        platformLog(LogLevel::Warn, "resources", "missing font: %s (using %s)", fontFile.c_str(),
                    path.empty() ? "none" : path.c_str());
    }
    // The answer is kept even when it is empty, which is what limits the warning to one per name.
    chosen[fontFile] = path;
    return path;
}

namespace {

// The named font first, then the fallbacks, each at `points`; looked up once per font and size,
// since a wrapped text is measured many times over.
const std::vector<TTF_Font*>& fontsFor(const std::string& fontFile, int points) {
    static std::map<std::pair<std::string, int>, std::vector<TTF_Font*>> faces;
    auto key = std::make_pair(fontFile, points);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    std::vector<TTF_Font*> fonts;
    std::string path = fontPathFor(fontFile);
    if (!path.empty()) {
        if (TTF_Font* font = fontCache().get(path, points)) fonts.push_back(font);
    }
    for (const std::string& fallback : systemFallbackFonts()) {
        // When the named font is missing, `path` is itself the first fallback; without this check
        // that face would be listed twice.
        if (fallback != path) {
            if (TTF_Font* font = fontCache().get(fallback, points)) fonts.push_back(font);
        }
    }
    // References to map values survive later insertions, so callers may hold this one while other
    // fonts are looked up. An empty list is kept too.
    return faces.emplace(key, std::move(fonts)).first->second;
}

// Rounds to the nearest whole size and at least 1: 15.6 gives 16, and 0.3 gives 1.
int pointsFor(float fontSize) { return std::max(1, int(std::lround(fontSize))); }

// The face's own line spacing, never less than its glyphs' height.
int lineSkipOf(TTF_Font* font) { return std::max(TTF_FontLineSkip(font), TTF_FontHeight(font)); }

}  // namespace

void preloadFont(const std::string& fontFile, float fontSize) {
    // The list is not needed here; the call is made to fill the caches that later measuring and
    // drawing read.
    if (fontSize > 0) fontsFor(fontFile, pointsFor(fontSize));
}

std::optional<LineMetrics> measureLine(const std::string& fontFile, int points,
                                       std::string_view line) {
    const std::vector<TTF_Font*>& fonts = fontsFor(fontFile, std::max(1, points));
    if (fonts.empty()) return std::nullopt;
    LineMetrics metrics;
    metrics.height = float(lineSkipOf(fonts.front()));
    // An empty line has no width but keeps the named font's line height, so blank lines take up
    // room.
    if (line.empty()) return metrics;
    for (const Run& run : fontRuns(line, fonts)) {
        int w = 0, h = 0;
        // A run that cannot be measured adds no width but still counts towards the height.
        if (TTF_SizeUTF8(run.font, run.text.c_str(), &w, &h) == 0) metrics.width += float(w);
        metrics.height = std::max(metrics.height, float(lineSkipOf(run.font)));
    }
    return metrics;
}

namespace {

// Everything that decides a text picture's pixels.
struct RasterKey {
    // The resolved path, so two names that lead to the same file share pictures.
    std::string fontPath;
    int points = 0;
    int width = 0;
    int height = 0;
    float lineHeight = 0;
    int hAlign = 0;
    int vAlign = 0;
    std::vector<std::string> lines;

    // Orders keys field by field for the map. A new field that affects the pixels has to join both
    // lists, or two different pictures would count as the same key.
    bool operator<(const RasterKey& o) const {
        return std::tie(fontPath, points, width, height, lineHeight, hAlign, vAlign, lines) <
               std::tie(o.fontPath, o.points, o.width, o.height, o.lineHeight, o.hAlign, o.vAlign,
                        o.lines);
    }
};

// Labels showing the same text share one picture: a countdown's digits come round every second
// and a rebuilt screen's labels start from the texts the last one showed. The least recently
// used pictures go first once the count or the pixel budget is passed.
class RasterCache {
public:
    RefPtr<Texture> find(const RasterKey& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return {};
        // splice relinks the node at the front without copying it, so the iterators held in index_
        // stay valid.
        order_.splice(order_.begin(), order_, it->second);
        return it->second->second;
    }

    void store(const RasterKey& key, const RefPtr<Texture>& picture) {
        if (!picture || index_.count(key)) return;
        const size_t bytes = bytesOf(*picture);
        // A picture larger than the whole budget is not kept, as it would push out each other
        // picture and then itself. One of 1024 by 1024 pixels is exactly 4 MiB and still fits.
        if (bytes > kMaxBytes) return;
        order_.emplace_front(key, picture);
        index_[key] = order_.begin();
        bytes_ += bytes;
        while (order_.size() > kMaxPictures || bytes_ > kMaxBytes) dropOldest();
    }

private:
    static constexpr size_t kMaxPictures = 256;
    static constexpr size_t kMaxBytes = size_t(4) << 20;
    using Entry = std::pair<RasterKey, RefPtr<Texture>>;

    static size_t bytesOf(const Texture& picture) {
        return size_t(picture.pixelWidth()) * size_t(picture.pixelHeight()) * 4;
    }
    void dropOldest() {
        // The size and key are read from the last entry, so both uses come before pop_back
        // destroys it.
        bytes_ -= bytesOf(*order_.back().second);
        index_.erase(order_.back().first);
        order_.pop_back();
    }

    // Most recently used first; index_ finds the place of a key in this list, and the two always
    // change together.
    std::list<Entry> order_;
    std::map<RasterKey, std::list<Entry>::iterator> index_;
    size_t bytes_ = 0;
};

RasterCache& rasterCache() {
    static RasterCache cache;
    return cache;
}

constexpr float kMostSqueeze = 1.03f;

RefPtr<Texture> drawText(const TextLayout& layout, const std::vector<TTF_Font*>& fonts, int width,
                         int height, TextHAlignment hAlign, TextVAlignment vAlign) {
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return {};
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));

    // Three lines of 20 in a height of 100 make a block of 60, which starts at 20 when centred and
    // at 40 at the bottom. A block taller than the picture starts above it and is clipped.
    const float block = float(layout.lines.size()) * layout.lineHeight;
    float top = 0;
    if (vAlign == TextVAlignment::CENTER) top = (float(height) - block) / 2;
    if (vAlign == TextVAlignment::BOTTOM) top = float(height) - block;

    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        SDL_Surface* rgba = renderLine(line, fonts);
        if (!rgba) continue;
        // The layout measured these runs, so a line passes the box only by rounding (or when
        // even the smallest size could not fit it): squeezed by a few percent at most, clipped
        // beyond that.
        const bool squeeze = rgba->w > width && float(rgba->w) <= float(width) * kMostSqueeze;
        // In a box 200 wide, a line of 205 is within 206 and is squeezed to 200, while a line of
        // 210 keeps its width and loses its ends to the canvas edge.
        const int drawW = squeeze ? width : rgba->w;
        float x = 0;
        if (hAlign == TextHAlignment::CENTER) x = (float(width) - float(drawW)) / 2;
        if (hAlign == TextHAlignment::RIGHT) x = float(width - drawW);
        // Centres the glyphs in the line's own slot: with a spacing of 24 and glyphs 20 high, the
        // second line starts 24 + 2 = 26 below `top`.
        float y = top + float(i) * layout.lineHeight + (layout.lineHeight - float(rgba->h)) / 2;
        SDL_Rect dst{int(std::lround(x)), int(std::lround(y)), drawW, rgba->h};
        SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_NONE);
        if (drawW == rgba->w) {
            SDL_BlitSurface(rgba, nullptr, canvas, &dst);
        } else {
            SDL_BlitScaled(rgba, nullptr, canvas, &dst);
        }
        SDL_FreeSurface(rgba);
    }
    // The canvas is not freed here, since it passes to the texture.
    return SurfaceTexture::adopt(canvas);
}

}  // namespace

RefPtr<Texture> rasterizeText(const TextLayout& layout, const std::string& fontFile, float fontSize,
                              TextHAlignment hAlign, TextVAlignment vAlign) {
    // Rounded up so that a fraction of a pixel at the right or bottom edge still has a column or
    // row.
    int width = int(std::ceil(layout.contentSize.width));
    int height = int(std::ceil(layout.contentSize.height));
    // A text shrunk to fit its box is drawn at the layout's size.
    const float drawnSize = layout.fontSize > 0 ? layout.fontSize : fontSize;
    if (width <= 0 || height <= 0 || drawnSize <= 0) return {};
    const int points = pointsFor(drawnSize);
    // The key holds the rounded size, so 15.6 and 16.2 share one picture.
    RasterKey key{fontPathFor(fontFile), points,      width,       height,
                  layout.lineHeight,     int(hAlign), int(vAlign), layout.lines};
    if (RefPtr<Texture> shared = rasterCache().find(key)) return shared;
    const std::vector<TTF_Font*>& fonts = fontsFor(fontFile, points);
    if (fonts.empty()) return {};
    RefPtr<Texture> picture = drawText(layout, fonts, width, height, hAlign, vAlign);
    // A null picture is ignored by store, so a failed drawing is tried again on the next call.
    rasterCache().store(key, picture);
    return picture;
}

}  // namespace engine
