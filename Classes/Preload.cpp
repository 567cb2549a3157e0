#include "Preload.h"

#include <cstdio>
#include <string>
#include <vector>

#include "EffectManager.h"
#include "Game.h"
#include "engine/armature_manifest.h"
#include "engine/preloader.h"

namespace {

// Milliseconds of loading per frame: a splash or title frame draws little, so this still fits
// a 60 Hz frame. Pictures are decoded on a worker thread besides.
constexpr double kSliceSeconds = 0.004;

// Label sizes of the battle screen and its menus: each size opens the font files anew.
constexpr float kBattleFontSizes[] = {18, 22, 24, 28, 30, 32, 36, 48};

// What the battle's first frame shows that no earlier screen did: the score at zero.
constexpr struct {
    const char* text;
    float size;
} kBattleOpeningTexts[] = {{"0000000000", 32}};

// The title's pictures in the order it builds them, while the splash still shows.
constexpr const char* kTitlePictures[] = {
    "UI/frame_char_desc.png",     "UI/btn_sound_on_press.png", "UI/btn_sound_on.png",
    "UI/btn_sound_off_press.png", "UI/btn_sound_off.png",      "UI/btn_leaderboard_press.png",
    "UI/btn_leaderboard.png",     "UI/btn_home_press.png",     "UI/btn_home.png",
    "UI/btn_share_press.png",     "UI/btn_share.png",          "UI/tap_to_start.png",
    "UI/btn_credit_press.png",    "UI/btn_credit.png",         "UI/btn_gift_off.png",
    "UI/btn_gift_on.png",         "UI/btn_gift_on_glow.png",   "UI/black.png",
    "UI/frame_lower.png",         "BG/background.jpg",         "UI/frame_upper.png",
    "UI/estone_effect.png",
};

// Shown once, before the title: let go of once the title runs.
constexpr const char* kSplashPicture = "splash.png";
// The tutorial's own pictures live in its folder; the rest it shares with the battle.
constexpr const char* kTutorialFolder = "tutorial/";

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Pictures of the other language are never shown on this device.
bool shownInThisLanguage(const std::string& picture) {
    return Game::isJapaneseDevice() || picture.find("_jp.") == std::string::npos;
}

std::vector<std::string> tutorialPictures() {
    std::vector<std::string> pictures;
    for (const std::string& picture : engine::ResourceManifest::pack().pictures())
        if (startsWith(picture, kTutorialFolder)) pictures.push_back(picture);
    return pictures;
}

// Export files by the game's own naming, for a pack without a manifest.
void queueKnownArmatures(engine::Preloader& preloader) {
    preloader.addArmatureFile("Char/main01_ani/main01_ani.ExportJson");
    preloader.addArmatureFile(EffectManager::kLibraryFile);
}

// Screen by screen, in the order they come: the title (and the hero and effects it shows), the
// tutorial on a first run, then the battle: the manifest lists every export file and picture of
// the pack (enemies, bosses, the battle screen and its menus).
void queueScreens() {
    engine::Preloader& preloader = engine::Preloader::getInstance();
    for (const char* picture : kTitlePictures) preloader.addPicture(picture);
    queueKnownArmatures(preloader);
    const engine::ResourceManifest& manifest = engine::ResourceManifest::pack();
    if (Game::getInstance()->tutorialStatus < 100)
        for (const std::string& picture : tutorialPictures())
            if (shownInThisLanguage(picture)) preloader.addPicture(picture);
    for (const std::string& file : manifest.armatureFiles()) preloader.addArmatureFile(file);
    for (const std::string& picture : manifest.pictures())
        if (picture != kSplashPicture && !startsWith(picture, kTutorialFolder) &&
            shownInThisLanguage(picture))
            preloader.addPicture(picture);
    const std::string& font = Game::getInstance()->fontPath;
    if (font.empty()) return;
    for (float size : kBattleFontSizes) preloader.addFont(font, size);
    for (const auto& opening : kBattleOpeningTexts)
        preloader.addText(opening.text, font, opening.size);
}

}  // namespace

namespace Preload {

void battleInBackground() {
    queueScreens();
    engine::Preloader& preloader = engine::Preloader::getInstance();
    preloader.loadInFrames(kSliceSeconds);
    preloader.releaseWhenLeaving("SplashScene", {kSplashPicture});
    if (Game::getInstance()->tutorialStatus < 100)
        preloader.releaseWhenLeaving("TutorialScene", tutorialPictures());
}

void beforeBattle() { engine::Preloader::getInstance().loadAll(); }

void beforeWave() { engine::Preloader::getInstance().loadAll(); }

}  // namespace Preload
