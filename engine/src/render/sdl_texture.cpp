/*
 * Turns SDL surfaces and raw RGBA bytes into shareable pictures held in one pixel layout, and
 * turns pictures back into images and PNG files. Surfaces come in through adopt, which converts
 * them, scans their pixels once for traits and wraps them in a reference-counted SurfaceTexture
 * that owns the surface. A renderer that has to draw the picture itself gets a copy from
 * uploadFor, and one such copy is held at a time. Both texture kinds ask rendererAlive before they
 * destroy anything on the renderer's side.
 */
#include "sdl_texture.h"

#include <SDL_image.h>

#include <cstring>

#include "engine/log.h"
#include "engine/texture_cache.h"

namespace engine {

namespace {

// Steps by pitch from row to row, since a surface's rows may be padded. One pixel below 255
// settles the answer.
bool allOpaque(const SDL_Surface* surface) {
    for (int row = 0; row < surface->h; ++row) {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (p[x * 4 + kAlphaByte] != 255) return false;
    }
    return true;
}

// Every pixel the same colour and opacity.
bool allSame(const SDL_Surface* surface) {
    // An empty surface counts as not uniform, so a uniform picture has a first pixel that can be
    // read.
    if (surface->w <= 0 || surface->h <= 0) return false;
    const auto* first = static_cast<const uint8_t*>(surface->pixels);
    for (int row = 0; row < surface->h; ++row) {
        const auto* p = first + row * surface->pitch;
        for (int x = 0; x < surface->w; ++x)
            if (std::memcmp(p + x * 4, first, 4) != 0) return false;
    }
    return true;
}

uint8_t alphaAt(const SDL_Surface* surface, int x, int y) {
    return static_cast<const uint8_t*>(surface->pixels)[y * surface->pitch + x * 4 + kAlphaByte];
}

// Grown from the middle: the opaque run across the middle row, then every row above and below
// that is opaque over the whole run.
SDL_Rect findOpaqueInterior(const SDL_Surface* surface) {
    // The least area worth reporting, 4096 pixels. It is tested on the whole picture before the
    // scan and on the found rectangle after it.
    constexpr int kWorthwhile = 64 * 64;
    const int w = surface->w, h = surface->h, mid = h / 2;
    if (w * h < kWorthwhile || alphaAt(surface, w / 2, mid) != 255) return {0, 0, 0, 0};
    // The run is half open and starts as the one middle pixel. A 100 x 100 picture with a clear
    // rim 2 pixels wide grows to left 2 and right 98, then top 2 and bottom 98, which gives a 96 x
    // 96 interior.
    int left = w / 2, right = w / 2 + 1;
    while (left > 0 && alphaAt(surface, left - 1, mid) == 255) --left;
    while (right < w && alphaAt(surface, right, mid) == 255) ++right;
    auto rowOpaque = [&](int y) {
        for (int x = left; x < right; ++x)
            if (alphaAt(surface, x, y) != 255) return false;
        return true;
    };
    int top = mid, bottom = mid + 1;
    while (top > 0 && rowOpaque(top - 1)) --top;
    while (bottom < h && rowOpaque(bottom)) ++bottom;
    SDL_Rect interior{left, top, right - left, bottom - top};
    if (interior.w * interior.h < kWorthwhile) return {0, 0, 0, 0};
    return interior;
}

}  // namespace

SDL_Surface* toCanvasLayout(SDL_Surface* surface) {
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888) return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    // The input is freed whether or not the conversion worked, so the caller must not touch it
    // again even when null comes back.
    SDL_FreeSurface(surface);
    return converted;
}

PictureTraits examinePixels(const SDL_Surface* surface) {
    PictureTraits traits;
    if (!surface) return traits;
    traits.opaque = allOpaque(surface);
    // The interior is sought only when some pixel is not opaque; for a fully opaque picture it
    // stays empty, so ask opaque first.
    if (!traits.opaque) traits.interior = findOpaqueInterior(surface);
    traits.uniform = allSame(surface);
    return traits;
}

// Ownership of the surface passes in here, and a failed conversion yields an empty handle with
// nothing left to free.
RefPtr<Texture> SurfaceTexture::adopt(SDL_Surface* surface, bool placeholder) {
    surface = toCanvasLayout(surface);
    if (!surface) return {};
    RefPtr<Texture> handle = adoptExamined(surface, examinePixels(surface));
    static_cast<SurfaceTexture*>(handle.get())->placeholder_ = placeholder;
    return handle;
}

RefPtr<Texture> SurfaceTexture::adoptExamined(SDL_Surface* surface, const PictureTraits& traits) {
    if (!surface) return {};
    auto* texture = new SurfaceTexture();
    texture->surface_ = surface;
    texture->traits_ = traits;
    // Counts up from 1 and is shared by all pictures, so a serial of 0 belongs to none made here.
    static uint64_t lastSerial = 0;
    texture->serial_ = ++lastSerial;
    RefPtr<Texture> handle(texture);
    texture->release();  // the handle holds the only reference
    return handle;
}

SurfaceTexture::~SurfaceTexture() {
    // Destroying an SDL renderer frees its textures too, so freeing the copy after that would free
    // it twice.
    if (uploaded_ && rendererAlive(uploadedFor_)) SDL_DestroyTexture(uploaded_);
    if (surface_) SDL_FreeSurface(surface_);
}

SDL_Texture* SurfaceTexture::uploadFor(SDL_Renderer* renderer, uint64_t rendererId) {
    if (uploaded_ && uploadedFor_ == rendererId) return uploaded_;
    // A copy made for another renderer is dropped first, so two renderers drawing the same picture
    // in turn upload it again each time.
    if (uploaded_ && rendererAlive(uploadedFor_)) SDL_DestroyTexture(uploaded_);
    uploaded_ = nullptr;
    // The pixels are in the renderers' native layout already: drawing converts nothing.
    if (surface_) {
        uploaded_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      surface_->w, surface_->h);
        // SDL_UpdateTexture returns 0 on success. A texture that could not be filled is destroyed
        // rather than kept with undefined pixels.
        if (uploaded_ && SDL_UpdateTexture(uploaded_, nullptr, surface_->pixels, surface_->pitch)) {
            SDL_DestroyTexture(uploaded_);
            uploaded_ = nullptr;
        }
    }
    // Set after a failure as well; uploaded_ is null then, so the next call tries again.
    uploadedFor_ = rendererId;
    if (!uploaded_)
        platformLog(LogLevel::Warn, "render", "texture upload failed: %s", SDL_GetError());
    return uploaded_;
}

TargetTexture::~TargetTexture() {
    if (texture_ && rendererAlive(rendererId_)) SDL_DestroyTexture(texture_);
}

SDL_Surface* surfaceFromImageBytes(const uint8_t* rgba, int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Copied row by row, because the input rows are packed while the surface's pitch may be larger
    // than width * 4.
    for (int row = 0; row < height; ++row) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                    rgba + size_t(row) * width * 4, size_t(width) * 4);
    }
    return surface;
}

SDL_Surface* checkerSurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const int cell = 8;
    for (int y = 0; y < height; ++y) {
        auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            // Squares of 8 pixels alternate between magenta and black: x = 0, y = 0 is magenta, x
            // = 8, y = 0 is black and x = 8, y = 8 is magenta again.
            bool magenta = ((x / cell) + (y / cell)) % 2 == 0;
            uint8_t* p = row + x * 4;
            p[0] = magenta ? 255 : 0;
            p[1] = 0;
            p[2] = magenta ? 255 : 0;
            p[3] = 255;
        }
    }
    return surface;
}

RefPtr<Texture> createTextureFromImage(const Image& image) {
    // A 10 x 10 image needs at least 400 bytes. With fewer, the row copy would read past the end
    // of the buffer.
    if (image.empty() || image.rgba.size() < size_t(image.width) * image.height * 4) return {};
    return SurfaceTexture::adopt(
        surfaceFromImageBytes(image.rgba.data(), image.width, image.height));
}

Image textureImage(const Texture& texture) {
    Image image;
    // Only surface pictures keep pixels in memory; for another kind of texture, such as a render
    // target, the image comes back empty.
    auto* surfaceTexture = dynamic_cast<const SurfaceTexture*>(&texture);
    if (!surfaceTexture || !surfaceTexture->surface()) return image;
    SDL_Surface* surface = surfaceTexture->surface();
    image.width = surface->w;
    image.height = surface->h;
    image.rgba.resize(size_t(surface->w) * surface->h * 4);
    for (int row = 0; row < surface->h; ++row) {
        const auto* in = static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch;
        uint8_t* out = image.rgba.data() + size_t(row) * surface->w * 4;
        // Reorders each pixel from blue, green, red, alpha to red, green, blue, alpha, and packs
        // the rows without padding.
        for (int x = 0; x < surface->w; ++x, in += 4, out += 4) {
            out[0] = in[kRedByte];
            out[1] = in[kGreenByte];
            out[2] = in[kBlueByte];
            out[3] = in[kAlphaByte];
        }
    }
    return image;
}

Color4B Image::pixel(int x, int row) const {
    if (x < 0 || row < 0 || x >= width || row >= height) return {};
    const uint8_t* p = rgba.data() + (size_t(row) * width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

Color4B Image::pixelAtPoint(float x, float y) const {
    int px = int(std::floor(x));
    // Points count y upwards from the bottom edge while rows count down from the top. With height
    // 10, y = 0.5 is row 9 and y = 9.9 is row 0; y = 10 gives row -1, which pixel answers with a
    // default colour.
    int row = height - 1 - int(std::floor(y));
    return pixel(px, row);
}

bool writePng(const Image& image, const std::string& path) {
    if (image.empty()) {
        platformLog(LogLevel::Warn, "render", "nothing to write to %s", path.c_str());
        return false;
    }
    SDL_Surface* surface = surfaceFromImageBytes(image.rgba.data(), image.width, image.height);
    if (!surface) return false;
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        platformLog(LogLevel::Warn, "render", "cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

Image readImage(const std::string& path) {
    Image image;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return image;
    // Goes through a texture to reuse its layout conversion. The handle frees the loaded surface
    // on return, after the pixels have been copied out.
    RefPtr<Texture> texture = SurfaceTexture::adopt(loaded);
    if (texture) image = textureImage(*texture);
    return image;
}

}  // namespace engine
