/*
 * Draws the battle's menus into off-screen pictures at three frame sizes and compares them with a
 * picture of the plain battle. One battle is led through pause, intermission, upgrades, redraw
 * notice and continue offer, so each stage starts from the state the one before left behind. The
 * checks compare brightness at a button's own position, which shows that something was drawn there
 * but not that it looks right.
 */
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/image.h"
#include "engine/sdl_renderer.h"
#include "menu_harness.h"

namespace {

struct Frame {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// A battle on a phone or tablet frame; every menu drawn off screen (and saved under
// $TORVANELLE_SNAPSHOT_DIR when it is set).
class MenuSnapshot : public testing::TestWithParam<Frame> {
public:
    void SetUp() override {
        engine::seedArc4random(11);
        engine::srand48(7);
        // The frame has to be set before the boot, because the layout read later through
        // Game::SCREEN_SIZE comes from it.
        boot.presetFrame(static_cast<float>(GetParam().width),
                         static_cast<float>(GetParam().height));
        ASSERT_NO_FATAL_FAILURE(bootIntoBattle(boot, effects, battle));
        stepUntil([&] { return battle->waveRunning; }, 200);
    }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::test::step(kBattleDt);
    }
    template <class Done>
    void stepUntil(Done done, int maxFrames) {
        // The condition is tested before each step, so nothing advances if it already holds.
        // Running out of frames is silent, which is why callers assert the state they waited for.
        for (int i = 0; i < maxFrames && !done(); ++i) step(1);
    }

    engine::Image draw(const std::string& menu) {
        const auto w = static_cast<int>(Game::SCREEN_SIZE.x);
        const auto h = static_cast<int>(Game::SCREEN_SIZE.y);
        auto renderer = engine::SdlRenderer::createOffscreen(w, h);
        engine::Director::getInstance()->drawScene(*renderer);
        if (const char* dir = std::getenv("TORVANELLE_SNAPSHOT_DIR")) {
            // Named by the visible size: the hub keeps the first frame of the process.
            renderer->saveSnapshot(std::string(dir) + "/" + menu + "-" + std::to_string(w) + "x" +
                                   std::to_string(h) + ".png");
        }
        return renderer->snapshot();
    }
    static int brightness(const engine::Image& image, engine::Vec2 at) {
        const engine::Color4B c =
            image.pixelAtPoint(static_cast<int>(at.x), static_cast<int>(at.y));
        // The sum runs from 0 to 765 and leaves alpha out; black gives 0.
        return c.r + c.g + c.b;
    }
    static engine::Vec2 at(const engine::Node* node) { return engine::test::worldPosition(node); }

    ShellBoot boot;
    EffectManager* effects = nullptr;
    GameScene* battle = nullptr;
};

TEST_P(MenuSnapshot, EveryMenuDrawsWhereItStands) {
    // Only the height is used: the dimming is sampled 20 from the left edge.
    const engine::Vec2 field(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.y - 300);
    const engine::Image play = draw("battle");

    battle->showPauseMenu();
    const engine::Image pause = draw("pause");
    EXPECT_LT(brightness(pause, {20, field.y}), brightness(play, {20, field.y})) << "dimmed";
    EXPECT_NE(brightness(pause, at(battle->pauseMenu->homeButton)),
              brightness(play, at(battle->pauseMenu->homeButton)));
    battle->hidePauseMenu();

    battle->onAdsVideoReady();
    // With no earlier checkpoint, 12345 points hold two full 5000s, an award of 4.
    battle->score = 12345;
    battle->endWave();
    battle->showUpgradeMenu();
    UpgradeMenu* menu = battle->upgradeMenu.get();
    step(64 * 3);
    ASSERT_TRUE(menu->rollDone);
    draw("intermission");
    battle->onTouchesEnded({}, nullptr);
    step(70);
    ASSERT_TRUE(menu->panelShown);
    // These fields are written directly, so the labels stay stale until updateCostLabel runs.
    menu->currency = 100;
    battle->hpLevel = 12;
    menu->updateCostLabel();
    step(1);
    const engine::Image stage = draw("upgrades");
    EXPECT_NE(brightness(stage, at(menu->boostTab)), brightness(play, at(menu->boostTab)));
    menu->infoBtnCallback(nullptr);
    draw("upgrades-info");
    menu->infoBtnCallback(nullptr);
    menu->waveBoostBtnCallback(nullptr);
    draw("boost-bought");
    menu->readyBtnCallback(nullptr);

    battle->showUpgradeMenu();
    // Four touches skip the waiting: end the banners' slide, cut the roll, bring in the stage, put
    // it in place. The single frame between them lets the cut roll finish.
    battle->onTouchesEnded({}, nullptr);
    battle->onTouchesEnded({}, nullptr);
    step(1);
    battle->onTouchesEnded({}, nullptr);
    battle->onTouchesEnded({}, nullptr);
    menu->refreshBoostBtnCallback(nullptr);
    ASSERT_TRUE(menu->noticeLayer->isVisible());
    draw("redraw-notice");
    menu->noWatchVideoBtnCallback(nullptr);
    menu->readyBtnCallback(nullptr);

    stepUntil([&] { return battle->waveRunning; }, 200);
    HpManager::getInstance()->setHp(0);
    stepUntil([&] { return battle->continueMenu->shown; }, 64 * 10);
    ASSERT_TRUE(battle->continueMenu->shown);
    // One second lets the offer settle and still leaves most of its ten-second countdown.
    step(64);
    const engine::Image offer = draw("continue");
    EXPECT_NE(brightness(offer, at(battle->continueMenu->slotTab1)),
              brightness(play, at(battle->continueMenu->slotTab1)));
}

INSTANTIATE_TEST_SUITE_P(Frames, MenuSnapshot,
                         testing::Values(Frame{640, 960}, Frame{768, 1024}, Frame{640, 1136}),
                         [](const testing::TestParamInfo<Frame>& info) {
                             // The first frame gives "f640x960".
                             return "f" + info.param.name();
                         });

}  // namespace
