#pragma once

#include <functional>

#include "engine/geometry.h"

class Hero;
namespace engine {
class Node;
}

// Children of the boss-title layer with this name are a boss's cut-in; a restart removes them.
inline constexpr const char* kBossTitleName = "BossTitle";

// What the enemies reach of the battle around them: the battle scene fills these while it lives
// and clears them when it goes. Unset, they find no hero and pay nothing (the tutorial, tests).
struct EnemyLinks {
    std::function<Hero*()> hero;
    // GameScene::addScroe: the scene doubles it under the score item.
    std::function<void(long)> addScore;
    // One more kill for the battle's count.
    std::function<void()> countKill;

    // What attacks and bosses show or hold on the battle screen. The battle scene fills these
    // from its construction on; unset, nothing happens.
    std::function<void()> flashScreen;  // GameScene::showEffect (the sniper's shot)
    std::function<void()> showInk;      // GameScene::showInk (the spitter's burst)
    std::function<void()> dazeHero;     // GameScene::setDazeMode(true) (the rolling bomb)
    std::function<int()> bossLevel;     // GameScene::bossLevel
    // GameScene::lock/unlockPlayerControlForBoss and GameScene::pauseEnabled.
    std::function<void(bool locked)> lockPlayerControl;
    std::function<void(bool enabled)> enablePause;
    std::function<engine::Node*()> bossTitleLayer;  // GameScene::getLayerForBossTitle

    void flash() const { call(flashScreen); }
    void ink() const { call(showInk); }
    void daze() const { call(dazeHero); }
    // Unset: `fallback`.
    int battleBossLevel(int fallback) const { return bossLevel ? bossLevel() : fallback; }
    void setPlayerControlLocked(bool locked) const {
        if (lockPlayerControl) lockPlayerControl(locked);
    }
    void setPauseEnabled(bool enabled) const {
        if (enablePause) enablePause(enabled);
    }
    // Null without a battle scene.
    engine::Node* titleLayer() const { return bossTitleLayer ? bossTitleLayer() : nullptr; }

    static EnemyLinks& get();
    void clear() { *this = EnemyLinks{}; }

private:
    static void call(const std::function<void()>& f) {
        if (f) f();
    }
};

// The battle's hero, or null without a battle.
Hero* enemyTargetHero();
// Pays an enemy's award: its score and one kill.
void awardEnemyKill(long score);

// (cos, sin) of `degrees` times `distance`, in single precision like the battle scene's helper.
engine::Vec2 pointByDis(float degrees, float distance);
// The point `distance` from `from` in the direction a lane runs away from the hero: left on lane 0,
// up-left on 1, up on 2, up-right on 3, right on 4; `from` itself for any other lane.
engine::Vec2 pointAlongLane(engine::Vec2 from, int lane, float distance);
// Euclidean distance, computed in double precision.
float distanceBetweenPoints(float x1, float y1, float x2, float y2);
