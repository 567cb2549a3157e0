#include "text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sys/stat.h>

#include "engine/log.h"
#include "engine/resources.h"
#include "sdl_texture.h"

namespace engine {
namespace {

bool fileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// CJK-capable first, so that Japanese texts show when the named font is missing.
const char* const kFallbackFonts[] = {
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

class FontCache {
public:
    ~FontCache() {
        for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    }
    TTF_Font* get(const std::string& path, int size) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            platformLog(LogLevel::Error, "render", "font engine failed: %s", TTF_GetError());
            return nullptr;
        }
        auto key = std::make_pair(path, size);
        if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (!font) platformLog(LogLevel::Warn, "render", "cannot open font %s: %s", path.c_str(), TTF_GetError());
        fonts_[key] = font;
        return font;
    }

private:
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
        for (const char* fallback : kFallbackFonts) {
            if (fileExists(fallback)) {
                path = fallback;
                break;
            }
        }
        platformLog(LogLevel::Warn, "resources", "missing font: %s (using %s)", fontFile.c_str(),
                    path.empty() ? "none" : path.c_str());
    }
    chosen[fontFile] = path;
    return path;
}

RefPtr<Texture> rasterizeText(const TextLayout& layout, const std::string& fontFile, float fontSize,
                              TextHAlignment hAlign, TextVAlignment vAlign) {
    int width = int(std::ceil(layout.contentSize.width));
    int height = int(std::ceil(layout.contentSize.height));
    if (width <= 0 || height <= 0 || fontSize <= 0) return {};
    std::string path = fontPathFor(fontFile);
    if (path.empty()) return {};
    TTF_Font* font = fontCache().get(path, std::max(1, int(std::lround(fontSize))));
    if (!font) return {};

    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return {};
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));

    const float block = float(layout.lines.size()) * layout.lineHeight;
    float top = 0;
    if (vAlign == TextVAlignment::CENTER) top = (float(height) - block) / 2;
    if (vAlign == TextVAlignment::BOTTOM) top = float(height) - block;

    for (size_t i = 0; i < layout.lines.size(); ++i) {
        const std::string& line = layout.lines[i];
        if (line.empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        if (!glyphs) continue;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        // The fixed metrics decide the box; a font wider than them is squeezed into it.
        int drawW = std::min(rgba->w, width);
        float x = 0;
        if (hAlign == TextHAlignment::CENTER) x = (float(width) - float(drawW)) / 2;
        if (hAlign == TextHAlignment::RIGHT) x = float(width - drawW);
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
    return SurfaceTexture::adopt(canvas);
}

}  // namespace engine
