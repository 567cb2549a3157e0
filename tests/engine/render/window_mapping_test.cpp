#include "engine/window_mapping.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct MappingCase {
    Size window;
    Size visible;
    Vec2 windowPoint;
    Vec2 design;
};

class WindowMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(WindowMapping, MapsWindowPointsToDesignPoints) {
    const MappingCase& c = GetParam();
    Vec2 p = windowToDesign(c.windowPoint, c.window, c.visible);
    EXPECT_NEAR(p.x, c.design.x, 1e-3);
    EXPECT_NEAR(p.y, c.design.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowMapping,
    testing::Values(
        // Same size: only y flips.
        MappingCase{{640, 960}, {640, 960}, {0, 0}, {0, 960}},
        MappingCase{{640, 960}, {640, 960}, {640, 960}, {640, 0}},
        MappingCase{{640, 960}, {640, 960}, {100, 200}, {100, 760}},
        // Half-size window: scale 0.5.
        MappingCase{{320, 480}, {640, 960}, {160, 240}, {320, 480}},
        MappingCase{{320, 480}, {640, 960}, {10, 470}, {20, 20}},
        // Wider window: bars left and right (scale 1, offset 80).
        MappingCase{{800, 960}, {640, 960}, {80, 0}, {0, 960}},
        MappingCase{{800, 960}, {640, 960}, {720, 960}, {640, 0}},
        MappingCase{{800, 960}, {640, 960}, {40, 480}, {-40, 480}},
        // Taller window: bars above and below (scale 1, offset 100).
        MappingCase{{640, 1160}, {640, 960}, {320, 100}, {320, 960}},
        MappingCase{{640, 1160}, {640, 960}, {320, 1060}, {320, 0}},
        // Tablet frame under fixed height: visible 720 x 960 in a 768 x 1024 window.
        MappingCase{{768, 1024}, {720, 960}, {384, 512}, {360, 480}},
        // Tall phone under fixed width: visible 640 x 1136 in a 540 x 958.5 window.
        MappingCase{{540, 958.5f}, {640, 1136}, {270, 0}, {320, 1136}}));

TEST(Letterbox, CentresTheCanvas) {
    Letterbox box = fitLetterbox({1000, 960}, {640, 960});
    EXPECT_FLOAT_EQ(box.scale, 1);
    EXPECT_FLOAT_EQ(box.offsetX, 180);
    EXPECT_FLOAT_EQ(box.offsetY, 0);
    Letterbox empty = fitLetterbox({0, 0}, {640, 960});
    EXPECT_FLOAT_EQ(empty.scale, 1);
}

TEST(Letterbox, VisibleOriginShiftsTheResult) {
    Vec2 p = windowToDesign({0, 960}, {640, 960}, {640, 960}, {10, 20});
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 20);
}

TEST(WindowSize, ShrinksToFitTheScreenKeepingTheShape) {
    EXPECT_EQ(fitWindowToScreen({640, 960}, {1366, 768}), Size(512, 768));
    EXPECT_EQ(fitWindowToScreen({640, 960}, {1920, 1080}), Size(640, 960));
    EXPECT_EQ(fitWindowToScreen({1080, 1920}, {1920, 1080}), Size(607, 1080));
    EXPECT_EQ(fitWindowToScreen({640, 960}, {0, 0}), Size(640, 960));
}

}  // namespace
}  // namespace engine
