#pragma once

#include <functional>

#include "engine/geometry.h"

class Hero;

// What the enemies reach of the battle around them: the battle scene fills these while it lives
// and clears them when it goes. Unset, they find no hero and pay nothing (the tutorial, tests).
struct EnemyLinks {
    std::function<Hero*()> hero;
    // GameScene::addScroe: the scene doubles it under the score item.
    std::function<void(long)> addScore;
    // One more kill for the battle's count.
    std::function<void()> countKill;

    static EnemyLinks& get();
    void clear() { *this = EnemyLinks{}; }
};

// The battle's hero, or null without a battle.
Hero* enemyTargetHero();
// Pays an enemy's award: its score and one kill.
void awardEnemyKill(long score);

// (cos, sin) of `degrees` times `distance`, in single precision like the battle scene's helper.
engine::Vec2 pointByDis(float degrees, float distance);
// Euclidean distance, computed in double precision.
float distanceBetweenPoints(float x1, float y1, float x2, float y2);
