#pragma once

#include "engine/geometry.h"

namespace engine {

// How a canvas of `content` size sits inside a window: uniformly scaled to fit, centred, with
// bars on the two sides that do not fit.
struct Letterbox {
    float scale = 1;
    float offsetX = 0;  // window units left of the canvas
    float offsetY = 0;  // window units above the canvas
};

Letterbox fitLetterbox(Size window, Size content);

// A window position (y down, in window units) to design points (y up), for a window showing
// the visible area `visibleSize` whose lower-left corner is at `visibleOrigin`.
Vec2 windowToDesign(Vec2 windowPoint, Size window, Size visibleSize, Vec2 visibleOrigin = {});

// The largest window of `frame`'s shape that fits in `screen` (never larger than the frame).
Size fitWindowToScreen(Size frame, Size screen);

}  // namespace engine
