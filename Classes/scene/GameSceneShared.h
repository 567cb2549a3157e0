#pragma once

// What the battle scene's files share: its log tag, music and the saved values it reads (its
// drawing orders are in ZOrder.h).

#include "GameEngine/DataManager.h"
#include "ZOrder.h"
#include "engine/sprite.h"

namespace game_scene {

inline constexpr const char* kTag = "GameScene";
inline constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";
inline constexpr const char* kStartMusic = "sounds/BGM/battle_start.mp3";
inline constexpr const char* kLoopMusic = "sounds/BGM/battle_loop.mp3";
inline constexpr int kDefaultPower = 560;

// Where the banners wait, out of sight left of the screen.
inline constexpr float kOffstageX = -500;

inline int loadInt(const char* key, int fallback) {
    return DataManager::getInstance()->loadData(key, fallback, true);
}

}  // namespace game_scene
