/*
 * Checks how a shot finds and damages enemies, using plain FakeEnemy objects in place of real
 * ones. laneHits() decides whether a lane crosses an enemy's box and how far away, and
 * resolveShot() takes the crossed enemies nearest first, works out damage and criticals, calls
 * hit() on them and returns the charge earned by kills. The geometry helpers below it, the
 * mirrored buttons, the button bounds and the flash level are tested on their own. All positions
 * build on one hero point and five fixed lane ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "scene/GameSceneShots.h"

namespace {

using engine::Rect;
using engine::Vec2;

// The lane ends at a 640 x 960 screen, the hero standing at (320, 500).
const Vec2 kHero{320, 500};
// Lanes 0 and 4 run 440 level to the sides and lane 2 runs 360 straight up. Lanes 1 and 3 are 500
// long at 45 degrees, since 500 / sqrt(2) = 353.55 is added to or taken from both coordinates.
const Vec2 kStart[5] = {
    {-120, 500}, {-33.55f, 853.55f}, {320, 860}, {673.55f, 853.55f}, {760, 500}};

// The fields and operations a shot reads and calls.
struct FakeEnemy {
    int enemyId = 1;
    int enemyType = 0;
    int hp = 3;
    int chargeForHero = 5;
    bool chargeCounted = false;
    bool dead = false;
    bool untargetable = false;
    bool invincible = false;
    float shotDistance = 0;
    Rect box;  // origin = centre
    std::vector<std::pair<int, bool>> hits;

    Rect getCollisionRect() const { return box; }
    // The call is recorded even when the enemy is invincible, so tests can tell an enemy that was
    // struck without damage from one the shot passed by. False means the hit was not taken.
    bool hit(int damage, bool critical) {
        hits.emplace_back(damage, critical);
        if (invincible) return false;
        hp -= damage;
        return true;
    }
};

FakeEnemy enemyAt(float cx, float cy, float w = 60, float h = 100) {
    FakeEnemy e;
    e.box = Rect(cx, cy, w, h);
    return e;
}

// The list is a copy but its pointers are not, so hits and distances land in the caller's enemies.
// The result is the charge gained by the shot.
int shoot(int lane, std::vector<FakeEnemy*> enemies, shots::ShotRules rules = {}) {
    return shots::resolveShot(lane, kHero, kStart[lane], enemies, rules);
}

TEST(LaneGeometry, EachLaneFindsTheEnemiesOnItAndOnlyThose) {
    struct Case {
        std::string what;
        int lane;
        Rect box;
        int enemyId;
        bool hit;
        float distance;  // checked when hit
    };
    // Boxes are given by centre and size. In the first case the right side lies at 100 + 30 = 130,
    // which is 320 - 130 = 190 from the hero. On lane 1 the right side at x = 150 meets the
    // diagonal at y = 670, inside 650 to 750, so the distance is 170 * sqrt(2). For kind 5 on lane
    // 4 the line starts 40 higher and falls to the lane's end: at x = 580 it is at about 516,
    // inside the box's 510 to 530, while the level line at 500 passes below.
    const std::vector<Case> cases = {
        {"lane 0: right side crosses the ground line", 0, Rect(100, 500, 60, 100), 1, true, 190},
        {"lane 0: right side beyond the lane's start", 0, Rect(-200, 500, 60, 100), 1, false, 0},
        {"lane 0: only the side facing the hero counts", 0, Rect(300, 500, 100, 100), 1, false, 0},
        {"lane 0: above the ground line", 0, Rect(100, 700, 60, 100), 1, false, 0},
        {"lane 4: left side crosses", 4, Rect(600, 500, 60, 100), 1, true, 250},
        {"lane 4: enemy on the left of the hero", 4, Rect(100, 500, 60, 100), 1, false, 0},
        {"lane 1: box on the diagonal", 1, Rect(120, 700, 60, 100), 1, true, 170 * std::sqrt(2.0f)},
        {"lane 1: box right of the diagonal", 1, Rect(300, 700, 60, 100), 1, false, 0},
        // The right side is tested first and crosses too: its distance is the one kept.
        {"lane 3: mirrored box", 3, Rect(520, 700, 60, 100), 1, true, 230 * std::sqrt(2.0f)},
        {"lane 2: box spans the hero's x", 2, Rect(320, 800, 60, 80), 1, true, 260},
        {"lane 2: left edge on the hero's x is outside", 2, Rect(350, 800, 60, 80), 1, false, 0},
        {"lane 2: shifted a little left", 2, Rect(349.5f, 800, 60, 80), 1, true, 260},
        {"lane 2: far off to the side", 2, Rect(100, 800, 60, 80), 1, false, 0},
        {"lane 4: rolling bomb crossed 40 higher", 4, Rect(600, 520, 40, 20), 5, true,
         shots::getDistanceBetweenPoint(320, 540, 580, 540 - 40.0f * 260 / 440)},
        {"lane 4: same box, other kind", 4, Rect(600, 520, 40, 20), 1, false, 0},
    };
    for (const auto& c : cases) {
        float distance = -1;
        const bool hit =
            shots::laneHits(c.lane, kHero, kStart[c.lane], c.box, c.enemyId, &distance);
        EXPECT_EQ(hit, c.hit) << c.what;
        if (c.hit && hit) {
            EXPECT_NEAR(distance, c.distance, 0.05) << c.what;
        }
    }
}

TEST(HitResolution, CriticalsWithinOneSixtyOfTheRaisedHeroPoint) {
    struct Case {
        std::string what;
        int lane;
        Rect box;
        int enemyType;
        bool power;
        int damage;
        bool critical;
    };
    // The range is measured from the box's centre to a raised hero point: 40 up on lane 0, 80 up
    // on lane 4, none on lane 1. A centre 155 to the side on lane 0 gives sqrt(155^2 + 40^2) =
    // 160.1, just too far, while 130 on lane 4 gives sqrt(130^2 + 80^2) = 152.6. A normal hit does
    // 1 and a critical 5, and the power item doubles either.
    const std::vector<Case> cases = {
        {"lane 0 near", 0, Rect(200, 500, 60, 100), 0, false, 5, true},
        {"lane 0: 155 away, but 160.1 from the point raised by 40", 0, Rect(165, 500, 60, 100), 0,
         false, 1, false},
        {"lane 4: 140 away, but 161 from the point raised by 80", 4, Rect(460, 500, 60, 100), 0,
         false, 1, false},
        {"lane 4 near", 4, Rect(450, 500, 60, 100), 0, false, 5, true},
        {"lane 1: no raise", 1, Rect(220, 600, 60, 100), 0, false, 5, true},
        {"mech enemy near never takes a critical", 0, Rect(220, 500, 60, 100), 1, false, 1, false},
        {"mech enemy with the power item", 0, Rect(220, 500, 60, 100), 1, true, 2, false},
        {"critical doubled by the power item", 0, Rect(220, 500, 60, 100), 0, true, 10, true},
        {"far enemy", 0, Rect(0, 500, 60, 100), 0, false, 1, false},
    };
    for (const auto& c : cases) {
        FakeEnemy e = enemyAt(0, 0);
        e.box = c.box;
        e.enemyType = c.enemyType;
        // Enough HP to survive the largest hit of 10, so no case mixes in a kill.
        e.hp = 20;
        shots::ShotRules rules;
        rules.doublePower = c.power;
        int popups = 0;
        // The callback gets the enemy's index in the list and must run once for a critical and not
        // at all otherwise.
        rules.onCritical = [&](int index) {
            EXPECT_EQ(index, 0);
            ++popups;
        };
        shoot(c.lane, {&e}, rules);
        ASSERT_EQ(e.hits.size(), 1u) << c.what;
        EXPECT_EQ(e.hits[0].first, c.damage) << c.what;
        EXPECT_EQ(e.hits[0].second, c.critical) << c.what;
        EXPECT_EQ(popups, c.critical ? 1 : 0) << c.what;
    }
}

TEST(HitResolution, NearBoostPutsAFarShotInRangeOnADrawBelowFifty) {
    // The draw is reduced modulo 100 before the comparison: 149 becomes 49 and counts, 99 does
    // not.
    for (const auto& [draw, critical] : std::vector<std::pair<uint32_t, bool>>{
             {0, true}, {49, true}, {50, false}, {149, true}, {99, false}}) {
        // The centre is 370 from the hero, so without the boost this shot would be far outside the
        // critical range.
        FakeEnemy e = enemyAt(-50, 500);
        e.hp = 20;
        shots::ShotRules rules;
        rules.nearBoost = true;
        // The init-capture copies the value, because C++17 does not let a lambda capture a
        // structured binding by its plain name.
        rules.random = [d = draw] { return d; };
        shoot(0, {&e}, rules);
        ASSERT_EQ(e.hits.size(), 1u);
        EXPECT_EQ(e.hits[0].second, critical) << "draw " << draw;
    }
}

TEST(HitResolution, NearestFirstAndPenetration) {
    struct Case {
        std::string what;
        bool penetration;
        bool nearInvincible;
        bool nearUntargetable;
        int nearId;
        std::vector<size_t> farHits, nearHits;  // number of hits each
    };
    // Without penetration the shot ends at the first enemy it strikes, even if that enemy is
    // invincible. An untargetable enemy does not stop it, so the farther one is hit instead,
    // except for kinds 101 and 105, which are struck all the same.
    const std::vector<Case> cases = {
        {"only the nearer is hit", false, false, false, 1, {0}, {1}},
        {"penetration hits both", true, false, false, 1, {1}, {1}},
        {"an invincible nearest stops the shot", false, true, false, 1, {0}, {1}},
        {"penetration goes through an invincible one", true, true, false, 1, {1}, {1}},
        {"untargetable kinds are passed over", false, false, true, 3, {1}, {0}},
        {"the Summoner is hit while untargetable", false, false, true, 101, {0}, {1}},
        {"the Behemoth's arm is hit while untargetable", false, false, true, 105, {0}, {1}},
    };
    for (const auto& c : cases) {
        // Listed farther first: the sort decides, not the list order.
        FakeEnemy far = enemyAt(20, 800);
        // On the diagonal this box is met about 170 from the hero and the other about 382. Its
        // centre is 212 away, so no critical interferes.
        FakeEnemy nearer = enemyAt(170, 650);
        nearer.invincible = c.nearInvincible;
        nearer.untargetable = c.nearUntargetable;
        nearer.enemyId = c.nearId;
        shots::ShotRules rules;
        rules.penetration = c.penetration;
        shoot(1, {&far, &nearer}, rules);
        EXPECT_EQ(far.hits.size(), c.farHits[0]) << c.what;
        EXPECT_EQ(nearer.hits.size(), c.nearHits[0]) << c.what;
        if (!far.hits.empty() && !nearer.hits.empty()) {
            EXPECT_LT(nearer.shotDistance, far.shotDistance) << c.what;
        }
    }
}

TEST(HitResolution, DeadEnemiesAreNeverHit) {
    FakeEnemy dead = enemyAt(170, 650);
    dead.dead = true;
    FakeEnemy behind = enemyAt(20, 800);
    // The dead enemy stands in front yet neither takes the shot nor stops it.
    shoot(1, {&dead, &behind});
    EXPECT_TRUE(dead.hits.empty());
    EXPECT_EQ(behind.hits.size(), 1u);
}

TEST(HitResolution, AKillAddsItsChargeOnce) {
    FakeEnemy e = enemyAt(0, 500);
    e.hp = 2;
    e.chargeForHero = 7;
    // HP goes from 2 to 1, so nothing is earned yet.
    EXPECT_EQ(shoot(0, {&e}), 0);
    EXPECT_EQ(shoot(0, {&e}), 7) << "the hit that takes it below 1";
    EXPECT_TRUE(e.chargeCounted);
    EXPECT_EQ(shoot(0, {&e}), 0) << "a dying enemy adds nothing more";
    FakeEnemy shielded = enemyAt(0, 500);
    // HP is already 0, so only the false returned by hit() keeps the charge from being counted.
    shielded.hp = 0;
    shielded.invincible = true;
    EXPECT_EQ(shoot(0, {&shielded}), 0) << "a hit not taken adds nothing";
}

TEST(HitResolution, DazeMirrorsTheLanes) {
    const int mirrored[5] = {4, 3, 2, 1, 0};
    // Under daze, button i fires lane 4 - i, which leaves the middle button unchanged.
    for (int button = 0; button < 5; ++button) {
        EXPECT_EQ(shots::laneForButton(button, false), button);
        EXPECT_EQ(shots::laneForButton(button, true), mirrored[button]);
    }
}

TEST(LaneGeometry, ButtonTestIsStrictOnTruncatedBounds) {
    // The centre is truncated as well, 100.9 to 100, which gives the open range 80 to 120 across
    // and 170 to 230 up. Without truncation the right edge would be 121.75 and the point at x =
    // 120 would count as inside.
    const Vec2 at{100.9f, 200};
    const engine::Size size{41.7f, 61};  // truncated: 41 x 61, halves 20 and 30
    const std::vector<std::pair<Vec2, bool>> cases = {
        {{80, 200}, false},  {{80.5f, 200}, true},  {{119.9f, 200}, true}, {{120, 200}, false},
        {{100, 170}, false}, {{100, 170.1f}, true}, {{100, 229.9f}, true}, {{100, 230}, false}};
    for (const auto& [point, inside] : cases) {
        EXPECT_EQ(shots::buttonContains(at, size, point), inside) << point.x << "," << point.y;
    }
}

TEST(LaneGeometry, LineIntersectionAsStated) {
    Vec2 p{-1, -1};
    EXPECT_EQ(shots::get_line_intersection(0, 0, 2, 2, 0, 2, 2, 0, &p), 1);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 1);
    // Reset to a value no crossing here produces, so that a write in the failing cases below would
    // show.
    p = Vec2(-1, -1);
    EXPECT_EQ(shots::get_line_intersection(0, 0, 2, 0, 0, 1, 2, 1, &p), 0) << "parallel";
    EXPECT_EQ(shots::get_line_intersection(0, 0, 2, 0, 1, 0, 3, 0, &p), 0) << "collinear";
    // The endless lines would meet at (1.5, 1.5), but both segments stop before that.
    EXPECT_EQ(shots::get_line_intersection(0, 0, 1, 1, 3, 0, 2, 1, &p), 0) << "apart";
    EXPECT_FLOAT_EQ(p.x, -1) << "untouched when they do not cross";
    // Touching at an end point counts when the denominator is positive...
    EXPECT_EQ(shots::get_line_intersection(0, 0, 2, 0, 1, 0, 1, 2, &p), 1);
    EXPECT_FLOAT_EQ(p.x, 1);
    // ...and the same touch seen from the other end does not.
    EXPECT_EQ(shots::get_line_intersection(0, 0, 2, 0, 1, 2, 1, 0, &p), 0);
}

TEST(LaneGeometry, PointAngleAndDistanceHelpers) {
    // The angle is in degrees, counted from the positive x axis toward positive y. The tolerance
    // is there because the cosine of 90 degrees does not come out as exactly 0 in floating point.
    const Vec2 up = shots::getPointByDis(90, 100);
    EXPECT_NEAR(up.x, 0, 1e-3);
    EXPECT_NEAR(up.y, 100, 1e-3);
    EXPECT_NEAR(shots::getAngleBy2Points(0, 0, -1, 0), 180, 1e-4);
    EXPECT_NEAR(shots::getAngleBy2Points(0, 0, 0, -1), -90, 1e-4);
    EXPECT_FLOAT_EQ(shots::getDistanceBetweenPoint(0, 0, 3, 4), 5);
    // The second point is 5 away and sets only the direction, so a distance of 10 goes past it to
    // (6, 8).
    const Vec2 beyond = shots::getPointOnLineByDistanceAndTwoPoints(0, 0, 3, 4, 10);
    EXPECT_FLOAT_EQ(beyond.x, 6);
    EXPECT_FLOAT_EQ(beyond.y, 8);
    const Vec2 same = shots::getPointOnLineByDistanceAndTwoPoints(5, 6, 5, 6, 10);
    EXPECT_EQ(same, Vec2(5, 6)) << "equal points give the first, not NaN";
}

TEST(ShotFlash, LevelIsClampedNotWrapped) {
    // Fractions are cut off, not rounded, so 254.9 gives 254. Out-of-range levels stop at 0 or
    // 255, where wrapping would turn 300 into 44. NaN compares false with every bound and so needs
    // a defined result, which is 0.
    const std::vector<std::pair<float, int>> cases = {{255, 255},  {300, 255},        {254.9f, 254},
                                                      {0.5f, 0},   {-0.5f, 0},        {-2.55f, 0},
                                                      {-71.4f, 0}, {std::nanf(""), 0}};
    for (const auto& [level, channel] : cases) {
        EXPECT_EQ(shots::flashChannel(level), channel) << level;
    }
}

}  // namespace
