#pragma once

// What the battle scene's files share: its log tag, music and the saved values it reads.

#include "GameEngine/DataManager.h"
#include "engine/sprite.h"

namespace game_scene {

inline constexpr const char* kTag = "GameScene";
inline constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";
inline constexpr const char* kStartMusic = "sounds/BGM/battle_start.mp3";
inline constexpr const char* kLoopMusic = "sounds/BGM/battle_loop.mp3";
inline constexpr int kDefaultPower = 560;

// Drawing order of the scene's own children, back to front.
enum SceneZ : int {
    kBackgroundZ = 1400,
    kGameZ = 1450,     // the hero, enemies, bullets, pop-ups
    kCounterZ = 1472,  // the estone counter and the boost display
    kLowerFrameZ = 1500,
    kInkZ = 1550,
    kUpperFrameZ = 1600,
    kMenuZ = 1650,
    kControlZ = 2000,
    kBannerZ = 2200,  // wave, ready and warning banners
    kWarningTextZ = 2202,
};
// Drawing order inside the game layer.
enum GameLayerZ : int {
    kBulletZ = 300,
    kCriticalPopupZ = 2205,
};
// Where the banners wait, out of sight left of the screen.
inline constexpr float kOffstageX = -500;

inline int loadInt(const char* key, int fallback) {
    return DataManager::getInstance()->loadData(key, fallback, true);
}

}  // namespace game_scene
