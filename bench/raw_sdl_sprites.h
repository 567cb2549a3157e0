// The yardstick for drawing figures: the same 1,000 upright 48 x 48 sprites, 20 % tinted, drawn
// with plain SDL calls into a 640 x 960 software canvas, no engine in between.
#pragma once

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace rawsdl {

// Prepares canvas, texture and positions first, so that the loop times only the clear, the copies
// and the flush.
inline void BM_RawSdlSprites(benchmark::State& state) {
    const int count = int(state.range(0));
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, 640, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(canvas);
    std::vector<uint32_t> pixels(48 * 48);
    for (int i = 0; i < 48 * 48; ++i) {
        uint32_t a = (i % 48) < 2 ? 0 : 255;  // the engine bench's picture: some transparency
        // Packs one ARGB8888 pixel with alpha in the top byte and a constant blue of 200 at the
        // bottom.
        pixels[i] = a << 24 | uint32_t(uint8_t(i * 7)) << 16 | uint32_t(uint8_t(i * 3)) << 8 | 200;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 48, 48);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), 48 * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    std::srand(7);
    std::vector<SDL_FRect> places(count);
    for (auto& p : places) {
        float x = float(std::rand() % 640), y = float(std::rand() % 960);
        // Turns a centre measured from the bottom into a top-left corner measured from the top: y
        // = 100 gives 960 - 100 - 24 = 836.
        p = {x - 24, 960 - y - 24, 48, 48};
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (int i = 0; i < count; ++i) {
            const bool tinted = i % 5 == 0;
            if (tinted) SDL_SetTextureColorMod(texture, 200, 150, 100);
            SDL_RenderCopyF(renderer, texture, nullptr, &places[i]);
            // The colour mod stays on the shared texture, so without this reset the following
            // sprites would be tinted too.
            if (tinted) SDL_SetTextureColorMod(texture, 255, 255, 255);
        }
        // SDL may queue draw calls; flushing makes the drawing happen inside the timed loop.
        SDL_RenderFlush(renderer);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // Destroying the renderer also frees its texture. The canvas goes last because the renderer
    // draws into it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(canvas);
}

}  // namespace rawsdl
