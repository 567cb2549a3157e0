/*
 * Renders the battle scene offscreen and checks its pixels instead of comparing with stored
 * pictures. Each test processes the managers, draws the scene once through draw(), and then counts
 * non-background pixels at known spots or compares regions of that one image. The PNG saved on the
 * way is not read back here.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/image.h"
#include "engine/resources.h"
#include "engine/sdl_renderer.h"
#include "hero_test_support.h"

namespace {

class HeroSnapshotTest : public HeroTest {
protected:
    // Draws whatever the Director currently shows, so nodes have to be placed and processed before
    // the call.
    engine::Image draw(const char* file) {
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        engine::Director::getInstance()->drawScene(*renderer);
        renderer->saveSnapshot(engine::writableFolder() + file);
        return renderer->snapshot();
    }
    // Pixels in the square of half-size r around (x, y) that differ from the empty background.
    static int drawnPixels(const engine::Image& image, int x, int y, int r) {
        // Pixel (2, 2) stands for the background, so that corner must stay empty. The square holds
        // (2r + 1) squared pixels, for example 81 for r = 4, which limits the threshold a caller
        // can ask for.
        const engine::Color4B background = image.pixelAtPoint(2, 2);
        int n = 0;
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                n += image.pixelAtPoint(x + dx, y + dy) == background ? 0 : 1;
            }
        }
        return n;
    }
    // The pixels of a region, to compare two poses.
    static std::vector<engine::Color4B> region(const engine::Image& image, int x, int y, int w,
                                               int h) {
        std::vector<engine::Color4B> pixels;
        for (int dy = 0; dy < h; ++dy) {
            for (int dx = 0; dx < w; ++dx) {
                pixels.push_back(image.pixelAtPoint(x + dx, y + dy));
            }
        }
        return pixels;
    }
};

}  // namespace

TEST_F(HeroSnapshotTest, TheBattleLayersShowTheHeroItsHpAmmunitionAndItemSlots) {
    hp->process(0.0001f);
    bullets->process(0.0001f);
    items->process(kDt);
    frame();
    const engine::Image shot = draw("battle_core_snapshot.png");
    const int cx = static_cast<int>(Game::SCREEN_CENTER.x);
    EXPECT_GT(drawnPixels(shot, cx, 560, 20), 100) << "hero";
    EXPECT_GT(drawnPixels(shot, 320, 900, 8), 50) << "HP bar";
    // x = 300 is the bar's centre 320, less 100 to reach its left edge, plus 80, where the first
    // of two segments sits inside the frame.
    EXPECT_GT(drawnPixels(shot, 320 - 100 + 80, 900, 4), 20) << "HP segment";
    EXPECT_GT(drawnPixels(shot, cx, 478, 8), 50) << "ammunition bar";
    EXPECT_GT(drawnPixels(shot, cx - 210, 440, 10), 100) << "shield slot";
    EXPECT_GT(drawnPixels(shot, cx + 210, 440, 10), 100) << "heal slot";
}

TEST_F(HeroSnapshotTest, IdleAndTheAttackPosesOfAllFiveLanes) {
    // Hidden so that the fixture's own hero does not mix with the six drawn here.
    hero->rootNode->setVisible(false);
    const engine::Vec2 feet[6] = {{110, 520}, {320, 520}, {530, 520},
                                  {110, 120}, {320, 120}, {530, 120}};
    std::vector<std::unique_ptr<Veskaro>> heroes;
    for (const engine::Vec2& at : feet) {
        heroes.push_back(makeHero(at, true));
    }
    for (int lane = 0; lane < 5; ++lane) {
        // Hero 0 stays idle as the reference, so lane 0 goes to hero 1 and lane 4 to hero 5.
        heroes[static_cast<size_t>(lane) + 1]->attack(lane);
    }
    hp->process(0.0001f);
    bullets->process(0.0001f);
    items->process(kDt);
    // step() runs engine frames without the heroes' process(), so the poses animate while their
    // attack timers stand still.
    step(6);
    const engine::Image shot = draw("hero_poses_snapshot.png");
    const auto idle = region(shot, 110 - 80, 520, 160, 170);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int x = static_cast<int>(feet[i].x);
        const int y = static_cast<int>(feet[i].y);
        EXPECT_GT(drawnPixels(shot, x, y + 60, 20), 100);
        if (i > 0) {
            EXPECT_EQ(heroes[i]->heroState, kHeroAttack);
            EXPECT_NE(region(shot, x - 80, y, 160, 170), idle) << "attack pose looks idle";
        }
    }
    // The poses of different lanes differ from each other.
    EXPECT_NE(region(shot, 320 - 80, 520, 160, 170), region(shot, 530 - 80, 520, 160, 170));
    // Hero 3 at x 110 shows lane 2 and hero 5 at x 530 shows lane 4; the check before this one
    // compares lanes 0 and 1.
    EXPECT_NE(region(shot, 110 - 80, 120, 160, 170), region(shot, 530 - 80, 120, 160, 170));
}
