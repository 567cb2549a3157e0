/*
 * Finds points on the line from the hero to a target, by linear interpolation from a distance.
 */
#include "hero/LaneGeometry.h"

#include <cmath>

engine::Vec2 pointTowardsAtDistance(engine::Vec2 from, engine::Vec2 target, float distance) {
    const double dx = double(target.x) - double(from.x);
    const double dy = double(target.y) - double(from.y);
    const auto length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    if (length == 0.0f) {
        return from;
    }
    // t is the share of the way to the target: 50 of a length of 100 gives 0.5, the midpoint, and
    // 150 gives 1.5, beyond it.
    const float t = distance / length;
    return {(1 - t) * from.x + t * target.x, (1 - t) * from.y + t * target.y};
}

engine::Vec2 heroTouchAreaByDistance(engine::Vec2 heroFeet, int lane, engine::Vec2 target,
                                     int distance, int yOffset) {
    if (lane == 0 || lane == 4) {
        distance -= 20;
    }
    const engine::Vec2 hero{heroFeet.x, heroFeet.y + static_cast<float>(yOffset)};
    return pointTowardsAtDistance(hero, target, static_cast<float>(distance));
}
