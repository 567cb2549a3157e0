#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/renderer.h"

namespace engine {

// One copy of `source` (w x h pixels of `sourceFormat`, rows packed) onto `target` (w x h,
// ARGB8888) by a software renderer of its own, tinted and blended as given: exactly what the
// canvas's renderer does to the same pixels. With `from`, only that part of the source is
// copied, stretched over the whole target.
bool probeCopy(const void* source, Uint32 sourceFormat, uint32_t* target, int w, int h,
               Color4B modulate, SDL_BlendMode blend, const SDL_Rect* from = nullptr);

}  // namespace engine
