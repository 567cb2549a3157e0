#pragma once

#include "engine/geometry.h"

// The point `distance` from `from` along the line through `target` (beyond the target when the
// distance exceeds it). A target on `from` itself gives `from`.
engine::Vec2 pointTowardsAtDistance(engine::Vec2 from, engine::Vec2 target, float distance);

// The stopping point on `lane` `distance` away from the hero point raised by `yOffset`: lanes 0 and
// 4 (the side lanes) are 20 points shorter.
engine::Vec2 heroTouchAreaByDistance(engine::Vec2 heroFeet, int lane, engine::Vec2 target,
                                     int distance, int yOffset);
