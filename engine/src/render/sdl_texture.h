#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/renderer.h"

namespace engine {

// Pictures are kept in the canvas layout (ARGB8888): in memory blue, green, red, alpha.
constexpr int kBlueByte = 0, kGreenByte = 1, kRedByte = 2, kAlphaByte = 3;

// What the drawing paths want to know of a picture's pixels, found once per picture.
struct PictureTraits {
    bool opaque = false;   // every pixel fully opaque
    bool uniform = false;  // every pixel the same colour and opacity
    SDL_Rect interior{0, 0, 0, 0};
};

// A surface in the canvas layout (the input is taken over and freed); null when it cannot be
// converted. Safe on any thread.
SDL_Surface* toCanvasLayout(SDL_Surface* surface);
// Safe on any thread.
PictureTraits examinePixels(const SDL_Surface* canvasLayout);

// A picture held once, in the canvas layout: the off-screen canvas draws it from these pixels.
// A renderer that must draw it itself (a window, a render target, a draw no own path takes) gets
// its own copy on first use.
class SurfaceTexture : public Texture {
public:
    // Takes ownership of `surface` (converted to the canvas layout when needed).
    static RefPtr<Texture> adopt(SDL_Surface* surface, bool placeholder = false);
    // A surface already in the canvas layout whose traits were found elsewhere (a worker thread).
    static RefPtr<Texture> adoptExamined(SDL_Surface* canvasLayout, const PictureTraits& traits);
    ~SurfaceTexture() override;

    int pixelWidth() const override { return surface_ ? surface_->w : 0; }
    int pixelHeight() const override { return surface_ ? surface_->h : 0; }
    bool isImmutable() const override { return true; }
    SDL_Surface* surface() const { return surface_; }
    bool placeholder() const { return placeholder_; }
    // Every pixel fully opaque: drawn at full opacity it needs no blending.
    bool opaque() const { return traits_.opaque; }
    // A fully opaque inner rectangle (pixels, top row first; empty when it has none worth a
    // copy): panels are opaque but for their rims.
    const SDL_Rect& opaqueInterior() const { return traits_.interior; }

    // Every pixel the same colour and opacity: a blend of it depends on the target pixel only.
    bool uniform() const { return traits_.uniform; }

    SDL_Texture* uploadFor(SDL_Renderer* renderer, uint64_t rendererId);
    // The renderer holds a copy of the pixels (made at its first own draw of the picture).
    bool hasCopyFor(uint64_t rendererId) const {
        return uploaded_ != nullptr && uploadedFor_ == rendererId;
    }
    // Unique for the process's life: tells this picture from a later one at the same address.
    uint64_t serial() const { return serial_; }

private:
    SurfaceTexture() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* uploaded_ = nullptr;
    uint64_t uploadedFor_ = 0;
    bool placeholder_ = false;
    PictureTraits traits_;
    uint64_t serial_ = 0;
};

// A drawable target that belongs to one renderer (also a kept masked layer's picture).
class TargetTexture : public Texture {
public:
    TargetTexture(SDL_Texture* texture, int width, int height, uint64_t rendererId)
        : texture_(texture), width_(width), height_(height), rendererId_(rendererId) {}
    ~TargetTexture() override;

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }
    SDL_Texture* texture() const { return texture_; }
    uint64_t rendererId() const { return rendererId_; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    uint64_t rendererId_;
};

// Renderers alive now: a texture frees its SDL side only while its renderer lives.
bool rendererAlive(uint64_t id);

SDL_Surface* surfaceFromImageBytes(const uint8_t* rgba, int width, int height);
SDL_Surface* checkerSurface(int width, int height);

}  // namespace engine
