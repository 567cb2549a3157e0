/*
 * Joins the enemies to the battle through optional callbacks in one shared EnemyLinks object, and
 * does the lane geometry they move by. Without a battle the hero lookup gives null and awards go
 * nowhere.
 */
#include "enemy/EnemyLinks.h"

#include <cmath>

EnemyLinks& EnemyLinks::get() {
    // Built on first use and shared by everyone after that.
    static EnemyLinks links;
    return links;
}

Hero* enemyTargetHero() {
    const EnemyLinks& links = EnemyLinks::get();
    if (links.hero) {
        return links.hero();
    }
    return nullptr;
}

void awardEnemyKill(long score) {
    const EnemyLinks& links = EnemyLinks::get();
    if (links.addScore) {
        links.addScore(score);
    }
    // Checked apart from the score, so either link may be set alone.
    if (links.countKill) {
        links.countKill();
    }
}

engine::Vec2 pointByDis(float degrees, float distance) {
    // Degrees to radians.
    const float a = degrees * 0.017453292f;
    return engine::Vec2(std::cos(a) * distance, std::sin(a) * distance);
}

// A negative distance leads toward the hero. Lane 1 with distance 100 shifts x by about -70.7 and
// y by about +70.7.
engine::Vec2 pointAlongLane(engine::Vec2 from, int lane, float distance) {
    switch (lane) {
        case 0:
            return engine::Vec2(from.x - distance, from.y);
        case 1:
            return from + pointByDis(135, distance);
        case 2:
            return engine::Vec2(from.x, from.y + distance);
        case 3:
            return from + pointByDis(45, distance);
        case 4:
            return engine::Vec2(from.x + distance, from.y);
        default:
            return from;
    }
}

float distanceBetweenPoints(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}
