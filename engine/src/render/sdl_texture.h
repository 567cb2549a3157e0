#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

#include "engine/renderer.h"

namespace engine {

// A picture held as an RGBA surface; each renderer gets its own upload on first draw.
class SurfaceTexture : public Texture {
public:
    // Takes ownership of `surface` (converted to RGBA32 when needed).
    static RefPtr<Texture> adopt(SDL_Surface* surface, bool placeholder = false);
    ~SurfaceTexture() override;

    int pixelWidth() const override { return surface_ ? surface_->w : 0; }
    int pixelHeight() const override { return surface_ ? surface_->h : 0; }
    bool isImmutable() const override { return true; }
    SDL_Surface* surface() const { return surface_; }
    bool placeholder() const { return placeholder_; }
    // Every pixel fully opaque: drawn at full opacity it needs no blending.
    bool opaque() const { return opaque_; }
    // A fully opaque inner rectangle (pixels, top row first; empty when it has none worth a
    // copy): panels are opaque but for their rims.
    const SDL_Rect& opaqueInterior() const { return interior_; }

    // Every pixel the same colour and opacity: a blend of it depends on the target pixel only.
    bool uniform() const { return uniform_; }

    SDL_Texture* uploadFor(SDL_Renderer* renderer, uint64_t rendererId);
    // Unique for the process's life: tells this picture from a later one at the same address.
    uint64_t serial() const { return serial_; }

private:
    SurfaceTexture() = default;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* uploaded_ = nullptr;
    uint64_t uploadedFor_ = 0;
    bool placeholder_ = false;
    bool opaque_ = false;
    bool uniform_ = false;
    SDL_Rect interior_{0, 0, 0, 0};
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
