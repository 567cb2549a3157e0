#pragma once

#include <vector>

#include "engine/geometry.h"

namespace engine {
class Node;
}

class Enemy;
class Hero;
class LightUpManager;

// Owns every live enemy of a battle: the factory that places an enemy id on its lane, the keeper of
// the five lane start points, and the per-frame referee between the enemies and the hero.
class EnemyManager {
public:
    // pos = (kOffscreen, kOffscreen) asks for the lane's start point; lane = kAnyLane lets the kind
    // choose its lane.
    static constexpr float kOffscreen = -500;
    static constexpr int kAnyLane = -1;
    static constexpr int kLaneCount = 5;
    static constexpr int kBaseZOrder = 205;
    static constexpr int kHeadZOrder = 199;

    EnemyManager();
    virtual ~EnemyManager();

    // Registers this instance and keeps the layer the enemies are added to.
    void init(engine::Node* layer);
    static EnemyManager* getInstance();

    // Builds, places and lists one enemy; null (logged) for an id no kind answers to.
    Enemy* createEnemy(int id, engine::Vec2 pos, int lane);
    // The Summoner's orbs (102, 103), placed exactly at pos.
    Enemy* createOrb(int id, engine::Vec2 pos, int lane);

    void process(float dt);

    // Detaches, frees and unlists the enemy at index.
    void removeEnemy(int index);
    // Unlists the enemy without detaching or freeing it.
    void removeEnemy(Enemy* enemy);

    // Lanes 0-4; any other lane is logged and answered with lane 2's point.
    engine::Vec2 getStartPt(int lane) const;
    int getEnemyRoomSize() const { return static_cast<int>(enemies.size()); }

    void pauseAnimation();
    void resumeAnimation();
    void gameEndToAllEnemies();
    void gameResumeToAllEnemies();
    // The super attack's end: kills every targetable enemy; with the shield flag the Summoner
    // shows its shield instead.
    void killAllEnemies(bool shieldFlag);
    // Battle restart: every enemy leaves the screen and is freed.
    void clearAllEnemies();
    // The wave director's teardown.
    void removeManager();

    static int getActualIDBySetID(int setId);
    static int getActualBossIDBySetID(int bossSetId);
    static int getSetBossIDByActualID(int enemyId);

    // Live enemies in creation order, owned: freed when removed. Other battle code reads it and the
    // Behemoth appends its parts to it.
    std::vector<Enemy*> enemies;
    LightUpManager* lightUp = nullptr;
    engine::Node* enemyLayer = nullptr;
    std::vector<engine::Vec2> startPoints;

private:
    // The kinds by id; null for ids no kind answers to yet.
    static Enemy* constructKind(int id);
    static int chooseLane(int id);
    static int spawnJitter(int id);
    engine::Vec2 spawnPosition(int id, engine::Vec2 pos, int lane, int jitter) const;

    // The referee's steps after an enemy's own step. The orb pairs, the Spitter's burst and the
    // bombs' blasts join them with those kinds.
    void refereeShade(Enemy* e);
    void refereeLandedAttack(Enemy* e, Hero* hero);
    void refereeFacing(Enemy* e, Hero* hero);
    static void turnHeroToward(Hero* hero, const Enemy* e);
    void freeAll();

    // Index of the enemy being stepped (-1 outside process), kept right when entries before it
    // leave the list during the pass.
    int stepIndex = -1;

    static EnemyManager* _instance;
};
