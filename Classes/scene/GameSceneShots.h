#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "enemy/EnemyIds.h"
#include "engine/geometry.h"

// Lane geometry and the hit resolution of one shot, free of the scene so that they can be checked
// case by case. GameScene's members of the same names forward here.
namespace shots {

inline constexpr int kNormalDamage = 1;
inline constexpr int kCriticalDamage = 5;
inline constexpr float kCriticalRange = 160;
inline constexpr int kBombHopperId = kRollingBombId;

// 1 when segment p0-p1 crosses segment p2-p3 (the crossing point into *point), else 0 (*point
// unchanged). Parallel and collinear segments never cross.
int get_line_intersection(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                          float p3x, float p3y, engine::Vec2* point);

float getDistanceBetweenPoint(float x1, float y1, float x2, float y2);
// The point d from (x1, y1) toward (x2, y2), beyond it when d is longer; (x1, y1) for equal points.
engine::Vec2 getPointOnLineByDistanceAndTwoPoints(float x1, float y1, float x2, float y2, float d);
// (cos a, sin a) x distance for an angle in degrees.
engine::Vec2 getPointByDis(float angle, float distance);
// Degrees, -180 to 180, of the vector from (x1, y1) to (x2, y2).
float getAngleBy2Points(float x1, float y1, float x2, float y2);

// The direction buttons' strict test on truncated integer bounds.
bool buttonContains(engine::Vec2 buttonPosition, engine::Size buttonSize, engine::Vec2 point);
// Button i fires lane i, or the mirrored lane while dazed.
inline int laneForButton(int button, bool dazed) { return dazed ? 4 - button : button; }

// The hero point raised for the critical range: +40 on lane 0, +80 on lane 4.
engine::Vec2 criticalHeroPoint(int lane, engine::Vec2 hero);
// The hero point for the crossing test: the rolling bomb is crossed 40 higher on the side lanes.
engine::Vec2 crossingHeroPoint(int lane, engine::Vec2 hero, int enemyId);

// Whether an enemy's collision box (origin taken as its centre) lies on the lane; on a hit
// *distance is the sort key (the first crossed side's distance; lane 2: the bottom edge's height).
bool laneHits(int lane, engine::Vec2 hero, engine::Vec2 laneStart, const engine::Rect& box,
              int enemyId, float* distance);

// The shot flash's glow level as a colour channel: the whole part, kept within 0-255.
uint8_t flashChannel(float level);

// What the resolution needs around the enemies.
struct ShotRules {
    bool penetration = false;  // item 6: every listed enemy is hit
    bool doublePower = false;  // item 0: damage x 2 after the critical rule
    bool nearBoost = false;    // boost 1: a 50 % draw counts as in range
    std::function<uint32_t()> random;
    // A critical landed on this enemy (the popup).
    std::function<void(int index)> onCritical;
};

// One shot along `lane`: every enemy that is not dead (nor untargetable, except the Summoner and
// the Behemoth's arms) and lies on the lane is listed nearest first; the first one not dead by its
// turn is hit (all of them with penetration). Returns the charge the shot's kills add to the gauge.
// E needs enemyId, enemyType, hp, chargeForHero, chargeCounted, dead, untargetable, shotDistance,
// getCollisionRect() and hit(int, bool).
template <class E>
int resolveShot(int lane, engine::Vec2 hero, engine::Vec2 laneStart, const std::vector<E*>& enemies,
                const ShotRules& rules) {
    std::vector<E*> listed;
    for (E* e : enemies) {
        if (e == nullptr || e->dead) {
            continue;
        }
        if (e->untargetable && e->enemyId != kSummonerId && e->enemyId != kBehermothArmId) {
            continue;
        }
        float distance = 0;
        if (laneHits(lane, hero, laneStart, e->getCollisionRect(), e->enemyId, &distance)) {
            e->shotDistance = distance;
            listed.push_back(e);
        }
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const E* a, const E* b) { return a->shotDistance < b->shotDistance; });

    int charge = 0;
    const engine::Vec2 criticalFrom = criticalHeroPoint(lane, hero);
    for (E* e : listed) {
        if (e->dead) {
            continue;
        }
        const engine::Rect box = e->getCollisionRect();
        bool inRange = getDistanceBetweenPoint(box.origin.x, box.origin.y, criticalFrom.x,
                                               criticalFrom.y) < kCriticalRange;
        if (rules.nearBoost && rules.random && rules.random() % 100u < 50u) {
            inRange = true;
        }
        int damage = kNormalDamage;
        bool critical = false;
        if (inRange && e->enemyType == 0) {
            damage = kCriticalDamage;
            critical = true;
            if (rules.onCritical) {
                const auto at = std::find(enemies.begin(), enemies.end(), e);
                rules.onCritical(static_cast<int>(at - enemies.begin()));
            }
        }
        if (rules.doublePower) {
            damage *= 2;
        }
        const bool taken = e->hit(damage, critical);
        if (taken && e->hp < 1 && !e->chargeCounted) {
            e->chargeCounted = true;
            charge += e->chargeForHero;
        }
        if (!rules.penetration) {
            break;
        }
    }
    return charge;
}

}  // namespace shots
