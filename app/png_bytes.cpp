/*
 * Encodes an image as PNG bytes in a string. The pixels are copied into an SDL surface, and
 * SDL_image saves that surface through a custom stream whose callbacks append to the string. The
 * stream only borrows the string, which must outlive it.
 */
#include "png_bytes.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/log.h"

namespace host {
namespace {

// An SDL stream that appends what is written to a string.
SDL_RWops* stringWriter(std::string& out) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &out;
    stream->size = [](SDL_RWops* s) -> Sint64 {
        return Sint64(static_cast<std::string*>(s->hidden.unknown.data1)->size());
    };
    stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
        const Sint64 end = Sint64(static_cast<std::string*>(s->hidden.unknown.data1)->size());
        // Only a request for the current position or the end succeeds, since both are the string's
        // length. Any other seek returns -1 through SDL_SetError.
        if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0) return end;
        return SDL_SetError("an in-memory PNG is written straight through");
    };
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(s->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        // SDL expects the number of objects written, not bytes.
        return count;
    };
    stream->close = [](SDL_RWops* s) -> int {
        SDL_FreeRW(s);
        return 0;
    };
    return stream;
}

}  // namespace

std::string encodePng(const engine::Image& image) {
    if (image.empty()) return "";
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return "";
    for (int row = 0; row < image.height; ++row) {
        // Copied row by row because the surface's pitch may exceed width * 4, while the source
        // rows are packed: at width 100, row 3 starts at byte 1200.
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + row * surface->pitch,
                    image.rgba.data() + size_t(row) * size_t(image.width) * 4,
                    size_t(image.width) * 4);
    }
    std::string png;
    SDL_RWops* stream = stringWriter(png);
    // The last argument hands the stream over to be closed, which runs the close callback and
    // frees it. Without a stream, -1 leads to the same failure path, after the surface is freed.
    const int rc = stream ? IMG_SavePNG_RW(surface, stream, 1) : -1;
    SDL_FreeSurface(surface);
    if (rc != 0) {
        engine::platformLog(engine::LogLevel::Warn, "main", "cannot encode a PNG: %s",
                            IMG_GetError());
        // The string may already hold part of a PNG, so it is dropped.
        return "";
    }
    return png;
}

}  // namespace host
