/*
 * Renders the battle off screen before, during and after a shot and compares one background pixel,
 * so the flash is checked in the drawn picture and not just in the scene's fields. The sample
 * point must stay clear of the hero and enemies, or their movement would change the result.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "battle_harness.h"
#include "engine/image.h"
#include "engine/sdl_renderer.h"

namespace {

class BattleSnapshot : public BattleScenario {
public:
    engine::Image draw(const std::string& file) {
        auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
        engine::Director::getInstance()->drawScene(*renderer);
        // Pictures are written to disk only when the environment variable names a folder.
        if (const char* dir = std::getenv("TORVANELLE_SNAPSHOT_DIR")) {
            renderer->saveSnapshot(std::string(dir) + "/" + file);
        }
        return renderer->snapshot();
    }
    // The sum of the three channels, from 0 to 765; alpha is left out.
    static int brightness(const engine::Image& image, int x, int y) {
        const engine::Color4B c = image.pixelAtPoint(x, y);
        return c.r + c.g + c.b;
    }
};

TEST_F(BattleSnapshot, AShotFlashesTheBackground) {
    startPlay();
    stepUntil([&] { return !enemies()->enemies.empty(); }, 64 * 10);
    step(64);
    const engine::Image before = draw("battle_before_shot.png");
    // An empty part of the field, above the hero and away from the lanes' enemies.
    const int x = 320, y = 780;
    engine::test::touchDown(1, battle->directionButtons[2]->getPosition());
    step(1);
    const engine::Image during = draw("battle_shot.png");
    EXPECT_GT(brightness(during, x, y), brightness(before, x, y));
    engine::test::touchUp(1, battle->directionButtons[2]->getPosition());
    // Eight frames (0.125 s) let the flash fade out completely, so exact equality can be expected.
    step(8);
    const engine::Image after = draw("battle_after_shot.png");
    EXPECT_EQ(brightness(after, x, y), brightness(before, x, y)) << "the flash is over";
}

}  // namespace
