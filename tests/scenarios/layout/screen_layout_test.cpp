// Every screen and menu at the three frame shapes, in English and in Japanese: each text lies
// inside the picture it stands on and clear of what stands beside it. With
// $TORVANELLE_SHOT_DIR set, each screen checked is also saved there as a PNG.

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "../battle/battle_harness.h"
#include "engine/device.h"
#include "engine/sdl_renderer.h"
#include "layout_walk.h"
#include "scene/CreditScene.h"
#include "scene/ShareScene.h"

namespace {

// One combination of frame size and language. The name, such as ja_640x960, ends up both in the
// test's name and in the saved picture's file name, so it keeps to letters, digits and
// underscores.
struct Shape {
    int width, height;
    bool japanese;
    std::string name() const {
        return std::string(japanese ? "ja" : "en") + "_" + std::to_string(width) + "x" +
               std::to_string(height);
    }
};

// GoogleTest finds this overload through the namespace of Shape and prints the name in failures
// instead of the raw bytes.
void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name(); }

class ScreenLayout : public testing::TestWithParam<Shape> {
public:
    void SetUp() override {
        // Fixed seeds make the random parts of a screen the same on each run, so a layout fault
        // can be reproduced.
        engine::seedArc4random(5);
        engine::srand48(7);
        // Frame size and language have to be in place before the test body boots the app, since
        // the screens are laid out from them.
        boot.presetFrame(float(GetParam().width), float(GetParam().height));
        if (GetParam().japanese) engine::Device::setCurrentLanguage(engine::LanguageType::JAPANESE);
    }
    void TearDown() override { engine::setArc4randomSource({}); }

    static void step(int frames) {
        for (int i = 0; i < frames; ++i) engine::test::step(kBattleDt);
    }
    // The condition is tested before each step, so a state already reached costs no frame. Running
    // out of frames is not reported, which is why callers assert the state they depend on
    // afterwards.
    template <class Done>
    static void stepUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) step(1);
    }

    // The layout check of the running scene, and the screen saved when asked for.
    void check(const std::string& screen) {
        // The picture is saved before the layout is checked, so a screen that fails leaves one to
        // look at. With the variable set, the battle in English at 640x960 becomes
        // battle-en_640x960.png in that directory.
        if (const char* dir = std::getenv("TORVANELLE_SHOT_DIR")) {
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            auto renderer =
                engine::SdlRenderer::createOffscreen(int(visible.width), int(visible.height));
            engine::Director::getInstance()->drawScene(*renderer);
            renderer->saveSnapshot(std::string(dir) + "/" + screen + "-" + GetParam().name() +
                                   ".png");
        }
        EXPECT_THAT(test_support::layoutFaults(), testing::IsEmpty()) << screen;
    }

    // The icon hangs 10 points into the frame's lower edge: the frame's art stops above it.
    static void expectCurrencyIconClearOfTheUpperFrame() {
        const auto boxes =
            test_support::drawnBoxes(engine::Director::getInstance()->getRunningScene());
        const engine::Rect icon = test_support::pictureBox(boxes, "UI/estone_effect.png");
        const engine::Rect frame = test_support::pictureBox(boxes, "UI/frame_upper.png");
        // An empty box touches nothing, so without these two checks a picture that is not drawn
        // would let the test pass.
        ASSERT_GT(icon.size.width, 0);
        ASSERT_GT(frame.size.width, 0);
        EXPECT_FALSE(test_support::touching(icon, frame))
            << "icon y " << icon.minY() << "-" << icon.maxY() << ", frame from y " << frame.minY();
    }

    void bootToTitle() {
        boot.boot();
        ASSERT_TRUE(boot.launched);
        stepUntil([&] { return Game::getInstance()->titleOpeningSeen; }, 64 * 20);
        ASSERT_EQ(boot.runningSceneName(), "TitleScene");
        step(64);  // the menu fades in
    }

    void openBattle() {
        // A failed ASSERT returns only from the function it stands in. The macro passes the
        // failure on, so the lines below never run with a null battle.
        ASSERT_NO_FATAL_FAILURE(bootIntoBattle(boot, effects, battle));
        stepUntil([&] { return battle->waveRunning; }, 64 * 5);
        ASSERT_TRUE(battle->waveRunning);
    }

    ShellBoot boot;
    // Both pointers stay null until openBattle has run; the tests that stop at the title or go to
    // another scene do not use them.
    EffectManager* effects = nullptr;
    GameScene* battle = nullptr;
};

TEST_P(ScreenLayout, TitleWithAndWithoutTheHeroCard) {
    ASSERT_NO_FATAL_FAILURE(bootToTitle());
    check("title");
    expectCurrencyIconClearOfTheUpperFrame();
    engine::Node* heroTap = engine::test::findNodeByName("heroTapItem");
    ASSERT_NE(heroTap, nullptr);
    // The tap lands 80 points above the item's own position.
    engine::test::tap(engine::test::worldPosition(heroTap) + engine::Vec2(0, 80), kBattleDt);
    step(64 * 3);
    engine::Node* card = engine::test::findNodeByName("characterCard");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(engine::test::isEffectivelyVisible(card));
    check("hero-card");
}

TEST_P(ScreenLayout, Tutorial) {
    ASSERT_NO_FATAL_FAILURE(bootToTitle());
    boot.startFromTitle();
    stepUntil([&] { return boot.runningSceneName() == "TutorialScene"; }, 64 * 2);
    ASSERT_EQ(boot.runningSceneName(), "TutorialScene");
    step(64 * 2);
    check("tutorial");
    engine::Node* text = engine::test::findNodeByName("tutorText1");
    // Waits up to 20 s for the lesson's text to show. The null check comes first in the condition
    // because the lookup by name may find nothing.
    stepUntil([&] { return text && engine::test::isEffectivelyVisible(text); }, 64 * 20);
    step(64);
    check("tutorial-lesson");
}

// Goes through the menus in the order a player meets them, within one battle, so each step depends
// on the state the one before it left behind.
TEST_P(ScreenLayout, BattleHudAndEveryBattleMenu) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    check("battle");
    expectCurrencyIconClearOfTheUpperFrame();

    battle->showPauseMenu();
    step(2);
    check("pause");
    battle->hidePauseMenu();

    // The intermission after wave 5, with a re-draw offered.
    battle->onAdsVideoReady();
    battle->score = 123456;
    battle->endWave();
    battle->showUpgradeMenu();
    UpgradeMenu* menu = battle->upgradeMenu.get();
    stepUntil([&] { return menu->rollDone; }, 64 * 5);
    step(8);
    check("intermission");
    // The touch list is empty: the end of a touch anywhere, with no position needed, moves on from
    // the finished roll to the boost panel.
    battle->onTouchesEnded({}, nullptr);
    stepUntil([&] { return menu->panelShown; }, 64 * 3);
    ASSERT_TRUE(menu->panelShown);
    step(64 * 2);  // the Ready button fades in
    check("boost-offer");
    menu->infoBtnCallback(nullptr);
    step(2);
    check("upgrade-info");
    // The same callback opens and closes the info, so this second call clears it away before the
    // next screen is checked.
    menu->infoBtnCallback(nullptr);
    menu->refreshBoostBtnCallback(nullptr);
    step(2);
    check("redraw-notice");
    // Turns the video down, which takes the notice away before the purchase.
    menu->noWatchVideoBtnCallback(nullptr);
    // Gives the menu enough currency for the boost, whatever the battle has earned so far.
    menu->currency = 999;
    menu->waveBoostBtnCallback(nullptr);
    step(2);
    check("boost-bought");
    menu->readyBtnCallback(nullptr);

    stepUntil([&] { return battle->waveRunning; }, 64 * 5);
    // No continue has been used in this battle, so the hero's death leads to the continue offer
    // and not to the result screen.
    HpManager::getInstance()->setHp(0);
    stepUntil([&] { return battle->continueMenu->shown; }, 64 * 10);
    ASSERT_TRUE(battle->continueMenu->shown);
    step(32);
    check("continue");
}

TEST_P(ScreenLayout, ResultWithAFiveDigitRank) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    battle->addScroe(987654);
    // With all three continues spent, the death below leads straight to the result screen.
    for (int slot = 0; slot < 3; ++slot) battle->gameContinue(slot);
    stepUntil([&] { return battle->waveRunning; }, 64 * 5);
    HpManager::getInstance()->setHp(0);
    ResultMenu* result = battle->resultMenu.get();
    stepUntil([&] { return result->shown; }, 64 * 10);
    ASSERT_TRUE(result->shown);
    // Sets the rank directly, without a sign-in or the delay. Five digits make a wide text for the
    // rank's frame to hold.
    result->showRank(12345);
    step(64 * 6);  // the reveal, the slides and the score roll
    check("result");
    // The rows' texts start where they are placed, 20 points into the frame.
    const auto boxes = test_support::drawnBoxes(engine::Director::getInstance()->getRunningScene());
    auto frameAt = std::find_if(boxes.begin(), boxes.end(), [](const test_support::DrawnBox& b) {
        return b.what == "picture UI/frame_result.png";
    });
    ASSERT_NE(frameAt, boxes.end());
    const engine::Rect frame = frameAt->box;
    const float rowsStart = frame.minX() + 20;
    int rows = 0;
    // Starts at the frame's own entry, so anything listed before it is ignored. Of the rest, only
    // labels whose centre lies inside the frame count as rows.
    for (auto it = frameAt; it != boxes.end(); ++it) {
        const test_support::DrawnBox& b = *it;
        if (!b.label || !frame.containsPoint({b.box.midX(), b.box.midY()})) continue;
        ++rows;
        EXPECT_GE(b.box.minX(), rowsStart) << b.what;
        // The 3 points leave room for the blank edge a glyph may have on its left side.
        EXPECT_LE(b.box.minX(), rowsStart + 3) << b.what;
    }
    // Without the count, a loop that matched no label at all would pass.
    EXPECT_EQ(rows, 5) << "name, wave, kills, bullets and score";
}

TEST_P(ScreenLayout, CreditsAndTheShareTestScene) {
    ASSERT_NO_FATAL_FAILURE(bootToTitle());
    engine::Director::getInstance()->replaceScene(CreditScene::scene());
    step(4);
    check("credits");
    engine::Director::getInstance()->replaceScene(ShareScene::scene());
    step(4);
    check("share-test");
}

// The table's buttons stand in place before the scene's first frame is drawn: an early tap
// shares to the button under it.
TEST(ShareTable, AnEarlyTapReachesTheButtonUnderIt) {
    ShellBoot boot;
    boot.boot();
    ASSERT_TRUE(boot.launched);
    engine::Director::getInstance()->replaceScene(ShareScene::scene());
    engine::test::step(kBattleDt);  // the swap; nothing has drawn the new scene
    ASSERT_EQ(boot.runningSceneName(), "ShareScene");
    engine::Node* table = engine::test::findNodeByName("table");
    ASSERT_NE(table, nullptr);
    // The corner is taken 320 points to the left of the table's position, at the same height.
    const engine::Vec2 lowerLeft = engine::test::worldPosition(table) - engine::Vec2(320, 0);
    // In the order of the rows from the top down, so the index is also the row number.
    const char* const targets[] = {"showGameShare", "showGameShareFacebook", "showGameShareLine",
                                   "showGameShareMail", "showGameShareTwitter"};
    for (int row = 0; row < 5; ++row) {
        boot.side.clearCalls();
        // The picture column's buttons, 60 points high from the table's top, left-aligned.
        engine::test::tap(lowerLeft + engine::Vec2(30, 400 - 60 * row - 30), kBattleDt);
        engine::test::step(kBattleDt);
        std::vector<std::string> shared;
        for (const auto& call : boot.side.calls())
            if (call.method.rfind("showGameShare", 0) == 0) shared.push_back(call.method);
        // Compared with a list of exactly one entry, so a tap that reaches two buttons fails just
        // as one that reaches none.
        EXPECT_EQ(shared, std::vector<std::string>{targets[row]}) << "row " << row;
    }
}

// Three frame sizes in two languages run each of the fixture's tests six times.
INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout,
                         testing::Values(Shape{640, 960, false}, Shape{640, 1136, false},
                                         Shape{768, 1024, false}, Shape{640, 960, true},
                                         Shape{640, 1136, true}, Shape{768, 1024, true}),
                         [](const testing::TestParamInfo<Shape>& info) {
                             return info.param.name();
                         });

}  // namespace
