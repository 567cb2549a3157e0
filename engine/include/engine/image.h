#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// RGBA pixels in memory, top row first (as PNG files store them).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool empty() const { return width <= 0 || height <= 0; }
    // Row counted from the top; out of range gives (0, 0, 0, 0).
    Color4B pixel(int x, int row) const;
    // Pixel under a point in y-up coordinates (origin at the lower-left corner).
    Color4B pixelAtPoint(float x, float y) const;
};

// Writes `image` as a PNG with alpha. False (and a log line) when it cannot.
bool writePng(const Image& image, const std::string& path);
// Reads a PNG or JPG file; an empty image when it does not decode.
Image readImage(const std::string& path);

}  // namespace engine
