#include "Preload.h"

#include <cstdio>
#include <string>

#include "EffectManager.h"
#include "Game.h"
#include "engine/armature_manifest.h"
#include "engine/preloader.h"

namespace {

// Milliseconds of loading per frame: a splash or title frame draws little, so this still fits
// a 60 Hz frame.
constexpr double kSliceSeconds = 0.004;

// Label sizes of the battle screen and its menus: each size opens the font files anew.
constexpr float kBattleFontSizes[] = {18, 22, 24, 28, 30, 32, 36, 48};

// What the battle's first frame shows that no earlier screen did: the score at zero.
constexpr struct {
    const char* text;
    float size;
} kBattleOpeningTexts[] = {{"0000000000", 32}};

// Export files by the game's own naming, for a pack without a manifest.
void queueKnownArmatures(engine::Preloader& preloader) {
    preloader.addArmatureFile("Char/main01_ani/main01_ani.ExportJson");
    preloader.addArmatureFile(EffectManager::kLibraryFile);
}

void queueBattle() {
    engine::Preloader& preloader = engine::Preloader::getInstance();
    queueKnownArmatures(preloader);
    // The manifest lists every export file and picture of the pack: enemies, bosses, the
    // battle screen and its menus.
    const engine::ResourceManifest& manifest = engine::ResourceManifest::pack();
    for (const std::string& file : manifest.armatureFiles()) preloader.addArmatureFile(file);
    for (const std::string& picture : manifest.pictures()) preloader.addPicture(picture);
    const std::string& font = Game::getInstance()->fontPath;
    if (font.empty()) return;
    for (float size : kBattleFontSizes) preloader.addFont(font, size);
    for (const auto& opening : kBattleOpeningTexts)
        preloader.addText(opening.text, font, opening.size);
}

}  // namespace

namespace Preload {

void battleInBackground() {
    queueBattle();
    engine::Preloader::getInstance().loadInFrames(kSliceSeconds);
}

void beforeBattle() { engine::Preloader::getInstance().loadAll(); }

void beforeWave() { engine::Preloader::getInstance().loadAll(); }

}  // namespace Preload
