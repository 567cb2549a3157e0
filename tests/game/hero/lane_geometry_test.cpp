/*
 * Checks the point that heroTouchAreaByDistance returns: the hero point, raised by the last
 * argument, then moved the asked distance toward the target, less 20 on lanes 0 and 4.
 */
#include <gtest/gtest.h>

#include "hero/LaneGeometry.h"

using engine::Vec2;

TEST(LaneGeometry, SideLanesStopTwentyPointsShorter) {
    const Vec2 hero{320, 500};
    struct Case {
        int lane;
        Vec2 target;
        int distance;
        float expectedFromHero;
    };
    const Case cases[] = {
        {0, {-100, 500}, 120, 100}, {4, {740, 500}, 120, 100}, {2, {320, 1500}, 120, 120},
        {1, {20, 800}, 200, 200},   {3, {620, 800}, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lane);
        const Vec2 p = heroTouchAreaByDistance(hero, c.lane, c.target, c.distance, 0);
        EXPECT_NEAR(p.distance(hero), c.expectedFromHero, 1e-3);
        // The point lies on the segment toward the target.
        const Vec2 toTarget = c.target - hero;
        const Vec2 toPoint = p - hero;
        // A cross product near zero puts the point on the line through hero and target; the dot
        // product then rules out the opposite direction.
        EXPECT_NEAR(toTarget.x * toPoint.y - toTarget.y * toPoint.x, 0.0f, 1e-2);
        EXPECT_GE(toTarget.x * toPoint.x + toTarget.y * toPoint.y, 0.0f);
    }
}

TEST(LaneGeometry, YOffsetRaisesTheHeroPointAndDistancesMayPassTheTarget) {
    const Vec2 p = heroTouchAreaByDistance({320, 500}, 2, {320, 600}, 300, 40);
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 840);
    const Vec2 exact = heroTouchAreaByDistance({320, 500}, 2, {320, 600}, 100, 0);
    EXPECT_EQ(exact, Vec2(320, 600));
}

TEST(LaneGeometry, TargetOnTheHeroPointGivesTheHeroPoint) {
    // Raising 500 by 40 lands exactly on the target, so there is no direction to move in and the
    // distance of 80 has no effect.
    const Vec2 p = heroTouchAreaByDistance({320, 500}, 1, {320, 540}, 80, 40);
    EXPECT_EQ(p, Vec2(320, 540));
}
