/*
 * Runs one texture copy through a short-lived SDL software renderer that draws straight into the
 * caller's buffer, giving the renderer's own result to compare with.
 */
#include "software_probe.h"

namespace engine {

bool probeCopy(const void* source, Uint32 sourceFormat, uint32_t* target, int w, int h,
               Color4B modulate, SDL_BlendMode blend, const SDL_Rect* from) {
    // Wraps `target` without copying it, so freeing the surface leaves the pixels with the caller.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(target, w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return false;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(renderer, sourceFormat, SDL_TEXTUREACCESS_STATIC, w, h)
                 : nullptr;
    bool done = false;
    if (texture && SDL_UpdateTexture(texture, nullptr, source, w * 4) == 0) {
        SDL_SetTextureBlendMode(texture, blend);
        SDL_SetTextureColorMod(texture, modulate.r, modulate.g, modulate.b);
        SDL_SetTextureAlphaMod(texture, modulate.a);
        const SDL_Rect whole{0, 0, w, h};
        // SDL may queue the copy; the flush makes sure it has reached `target` before the caller
        // reads it.
        done = SDL_RenderCopy(renderer, texture, from ? from : &whole, &whole) == 0 &&
               SDL_RenderFlush(renderer) == 0;
    }
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return done;
}

}  // namespace engine
