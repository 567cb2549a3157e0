/*
 * Decides whether a shot along a lane meets an enemy's box, and how far away, using plain numbers
 * and no state between calls. laneHits takes the adjusted hero point from crossingHeroPoint, tries
 * the box's sides with get_line_intersection and measures the crossing with
 * getDistanceBetweenPoint; resolveShot then sorts by that value. The middle lane skips the
 * intersection and compares x alone. The other functions handle angles, points along a line,
 * button bounds and colour levels.
 */
#include "scene/GameSceneShots.h"

#include <cmath>

namespace shots {

int get_line_intersection(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                          float p3x, float p3y, engine::Vec2* point) {
    const float s10x = p1x - p0x;
    const float s10y = p1y - p0y;
    const float s32x = p3x - p2x;
    const float s32y = p3y - p2y;
    const float denom = s10x * s32y - s32x * s10y;
    if (denom == 0) {
        return 0;
    }
    // The crossing must lie between 0 and 1 along both segments. Numerators are compared with
    // denom before dividing, and this flag reverses the comparisons when denom is negative. For
    // (0,0)-(2,0) and (1,-1)-(1,1), denom is 4 and both numerators are 2, so t is 0.5 and the
    // point (1,0).
    const bool positive = denom > 0;
    const float s02x = p0x - p2x;
    const float s02y = p0y - p2y;
    const float sNumer = s10x * s02y - s10y * s02x;
    if ((sNumer < 0) == positive) {
        return 0;
    }
    const float tNumer = s32x * s02y - s32y * s02x;
    if ((tNumer < 0) == positive) {
        return 0;
    }
    if ((sNumer > denom) == positive || (tNumer > denom) == positive) {
        return 0;
    }
    const float t = tNumer / denom;
    if (point != nullptr) {
        *point = engine::Vec2(p0x + t * s10x, p0y + t * s10y);
    }
    return 1;
}

float getDistanceBetweenPoint(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

engine::Vec2 getPointOnLineByDistanceAndTwoPoints(float x1, float y1, float x2, float y2, float d) {
    const float length = getDistanceBetweenPoint(x1, y1, x2, y2);
    // Equal points give no direction, and dividing by their length would fail.
    if (length == 0) {
        return engine::Vec2(x1, y1);
    }
    const float t = d / length;
    return engine::Vec2((1 - t) * x1 + t * x2, (1 - t) * y1 + t * y2);
}

engine::Vec2 getPointByDis(float angle, float distance) {
    const float a = angle * 0.017453292f;
    return engine::Vec2(std::cos(a) * distance, std::sin(a) * distance);
}

float getAngleBy2Points(float x1, float y1, float x2, float y2) {
    const float degreesTimesPi = std::atan2(y2 - y1, x2 - x1) * 180.0f;
    return static_cast<float>(degreesTimesPi / M_PI);
}

bool buttonContains(engine::Vec2 buttonPosition, engine::Size buttonSize, engine::Vec2 point) {
    const int px = static_cast<int>(buttonPosition.x);
    const int py = static_cast<int>(buttonPosition.y);
    // Whole-number halves drop the remainder: a width of 101 reaches 50 to each side.
    const int halfW = static_cast<int>(buttonSize.width) / 2;
    const int halfH = static_cast<int>(buttonSize.height) / 2;
    return static_cast<float>(px - halfW) < point.x && point.x < static_cast<float>(px + halfW) &&
           static_cast<float>(py - halfH) < point.y && point.y < static_cast<float>(py + halfH);
}

engine::Vec2 criticalHeroPoint(int lane, engine::Vec2 hero) {
    if (lane == 0) {
        hero.y += 40;
    } else if (lane == 4) {
        hero.y += 80;
    }
    return hero;
}

engine::Vec2 crossingHeroPoint(int lane, engine::Vec2 hero, int enemyId) {
    if ((lane == 0 || lane == 4) && enemyId == kBombHopperId) {
        hero.y += 40;
    }
    return hero;
}

bool laneHits(int lane, engine::Vec2 hero, engine::Vec2 laneStart, const engine::Rect& box,
              int enemyId, float* distance) {
    const float cx = box.origin.x;
    const float cy = box.origin.y;
    const float hw = box.size.width / 2;
    const float hh = box.size.height / 2;
    // This lane is treated as vertical, so laneStart is not used. The distance turns negative when
    // the box's bottom edge is below the hero, which sorts that enemy first.
    if (lane == 2) {
        if (cx - hw < hero.x && hero.x < cx + hw) {
            *distance = (cy - hh) - hero.y;
            return true;
        }
        return false;
    }
    // Right, top, left, bottom; the first crossed side gives the distance.
    const float sides[4][4] = {
        {cx + hw, cy + hh, cx + hw, cy - hh},
        {cx - hw, cy + hh, cx + hw, cy + hh},
        {cx - hw, cy + hh, cx - hw, cy - hh},
        {cx - hw, cy - hh, cx + hw, cy - hh},
    };
    // Lanes 1 and 3 try the sides in table order, so a line crossing both the right and bottom
    // sides reports the right one, even if the bottom is nearer.
    int first = 0;
    int last = 3;
    if (lane == 0) {
        last = 0;  // only the side facing the hero
    } else if (lane == 4) {
        first = last = 2;
    }
    const engine::Vec2 from = crossingHeroPoint(lane, hero, enemyId);
    for (int s = first; s <= last; ++s) {
        engine::Vec2 crossing;
        if (get_line_intersection(sides[s][0], sides[s][1], sides[s][2], sides[s][3], from.x,
                                  from.y, laneStart.x, laneStart.y, &crossing)) {
            *distance = getDistanceBetweenPoint(from.x, from.y, crossing.x, crossing.y);
            return true;
        }
    }
    return false;
}

uint8_t flashChannel(float level) {
    // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
    if (!(level > 0)) {
        return 0;
    }
    if (level >= 255) {
        return 255;
    }
    return static_cast<uint8_t>(static_cast<int>(level));
}

}  // namespace shots
