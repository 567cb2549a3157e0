// Draws one pose of every packed armature off-screen: each must show its own pictures (no
// stand-in checker) in its cell. The picture is kept for a look: armature_snapshot.png beside
// the pack in the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/armature.h"
#include "engine/director.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"

namespace fs = std::filesystem;

namespace {

const fs::path kPack = TORVANELLE_PACK_DIR;

// One armature to draw, with the movement that supplies its pose.
struct Shown {
    const char* armature;
    const char* movement;
    // Zero has a special meaning: the figure is placed with its origin in the middle of the cell
    // instead of its feet near the bottom.
    float centreY;  // where the figure's middle is, as a share of its height above the feet
};

const Shown kShown[] = {
    {"main01_ani", "attack46", 0.5f},   {"ene01_ani", "run", 0.5f},
    {"ene02_ani", "attack_hit", 0.5f},  {"ene03_ani", "idle", 0.5f},
    {"ene04_ani", "idle", 0.4f},        {"ene05_ani", "run", 0.4f},
    {"ene06_ani", "run", 0.5f},         {"ene07_ani", "cloak", 0.5f},
    {"ene08_ani", "run", 0.4f},         {"ene09_ani", "run_box", 0.5f},
    {"ene10_ani", "run", 0.5f},         {"boss01_ani", "idle", 0.5f},
    {"boss03_ani", "main_idle", 0.55f}, {"effect_library", "mech_die", 0.0f},
};

TEST(ArmatureSnapshot, EveryArmatureDrawsItsOwnParts) {
    engine::setResourceRoot(kPack.string());
    auto renderer = engine::SdlRenderer::createOffscreen(640, 960);
    ASSERT_TRUE(renderer);
    auto* store = engine::ArmatureDataManager::getInstance();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);

    // Four columns of 160 by four rows of 240 fill the 640 x 960 picture exactly, enough for 16
    // figures. A longer table needs a larger picture.
    const int cols = 4;
    const float cellW = 160, cellH = 240;
    struct Placed {
        const Shown* shown;
        engine::Vec2 centre;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < std::size(kShown); ++i) {
        const Shown& s = kShown[i];
        std::string file =
            std::string(s.armature) == "main01_ani" ? "Char/main01_ani/main01_ani.ExportJson"
            : std::string(s.armature) == "effect_library"
                ? "Effect/effect_library/effect_library.ExportJson"
                : "Enemy/" + std::string(s.armature) + "/" + s.armature + ".ExportJson";
        store->addArmatureFileInfo(file);
        engine::Armature* a = engine::Armature::create(s.armature);
        // Stops at once, since a placeholder would make the pixel checks below meaningless.
        ASSERT_FALSE(a->isPlaceholder()) << s.armature;
        engine::Size size = a->getContentSize();
        // Shrinks to leave margins of 20 across and 40 up, but never enlarges. A 280 x 400 figure
        // gets min(1, 140/280, 200/400) = 0.5.
        float scale = std::min({1.0f, (cellW - 20) / size.width, (cellH - 40) / size.height});
        float x = cellW * float(i % cols) + cellW / 2;
        // Y grows upwards, so row 0 is at the top. For i = 5: x = 160 + 80 = 240 and feetY = 960 -
        // 480 + 20 = 500, which is 20 above the cell's lower edge.
        float feetY = 960 - cellH * float(i / cols + 1) + 20;
        if (s.centreY == 0) feetY += cellH / 2 - 20;  // effects are centred on their origin
        a->setScale(scale);
        a->setPosition(x, feetY);
        a->getAnimation()->play(s.movement);
        // Pausing a third of the way in fixes the pose, so it does not depend on elapsed time.
        a->getAnimation()->gotoAndPause(a->getAnimation()->getFrameCount() / 3);
        scene->addChild(a);
        placed.push_back({&s, {x, feetY + size.height * scale * s.centreY}});
    }
    engine::Director::getInstance()->drawScene(*renderer);
    engine::Image shot = renderer->snapshot();
    ASSERT_EQ(shot.width, 640);
    const std::string saved = (kPack.parent_path() / "armature_snapshot.png").string();
    // Saving is only for viewing; a failed save does not fail the test.
    if (renderer->saveSnapshot(saved)) std::printf("armature snapshot: %s\n", saved.c_str());

    for (const Placed& p : placed) {
        int drawn = 0, checker = 0;
        for (int dy = -30; dy <= 30; dy += 3)
            for (int dx = -30; dx <= 30; dx += 3) {
                engine::Color4B c =
                    shot.pixelAtPoint(p.centre.x + float(dx), p.centre.y + float(dy));
                if (c.r > 12 || c.g > 12 || c.b > 12) ++drawn;
                if (c.r > 240 && c.g < 20 && c.b > 240) ++checker;
            }
        EXPECT_GT(drawn, 40) << p.shown->armature << " shows too little around its middle";
        EXPECT_EQ(checker, 0) << p.shown->armature << " shows a stand-in picture";
    }
    engine::Director::getInstance()->end();
    engine::AutoreleasePool::instance().clear();
}

}  // namespace
