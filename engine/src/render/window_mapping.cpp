/*
 * Fits content into a window at one uniform scale, centred, maps window points back to canvas
 * coordinates, and shrinks a frame to a screen.
 */
#include "engine/window_mapping.h"

#include <algorithm>
#include <cmath>

namespace engine {

Letterbox fitLetterbox(Size window, Size content) {
    Letterbox box;
    if (content.width <= 0 || content.height <= 0 || window.width <= 0 || window.height <= 0) {
        return box;
    }
    // The smaller ratio keeps both sides inside: 100x50 content in a 300x100 window gets scale 2
    // and offsetX 50.
    box.scale = std::min(window.width / content.width, window.height / content.height);
    box.offsetX = (window.width - content.width * box.scale) / 2;
    box.offsetY = (window.height - content.height * box.scale) / 2;
    return box;
}

Vec2 windowToDesign(Vec2 windowPoint, Size window, Size visibleSize, Vec2 visibleOrigin) {
    Letterbox box = fitLetterbox(window, visibleSize);
    float canvasX = (windowPoint.x - box.offsetX) / box.scale;
    float canvasY = (windowPoint.y - box.offsetY) / box.scale;
    // The window's y grows downwards and the design's upwards, hence the subtraction from the top
    // edge.
    return {visibleOrigin.x + canvasX, visibleOrigin.y + visibleSize.height - canvasY};
}

Size fitWindowToScreen(Size frame, Size screen) {
    if (frame.width <= 0 || frame.height <= 0) return frame;
    float scale = 1;
    if (screen.width > 0 && screen.height > 0) {
        // The 1.0 means a frame is never enlarged.
        scale = std::min({1.0f, screen.width / frame.width, screen.height / frame.height});
    }
    return {std::floor(frame.width * scale), std::floor(frame.height * scale)};
}

}  // namespace engine
