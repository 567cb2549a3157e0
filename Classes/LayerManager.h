#pragma once

#include <vector>

#include "LayerManagerWaves.h"
#include "engine/geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

class Enemy;
class EnemyManager;
class GameScene;
class LightUpManager;
class Veskaro;

// The battle's wave director: owns the hero, the enemy manager and the node both live on, plays
// the spawn patterns, hands each wave's end to the battle scene, shows the lit lane's fire line
// and answers whether an enemy stands on a firing lane.
class LayerManager : public WaveDirector {
public:
    LayerManager();
    ~LayerManager() override;

    static LayerManager* getInstance();

    engine::Node* init();
    void createEnemyManager();
    void createHero(int heroType);
    void reset();
    void process(float dt);
    int isPassedThroughAttackLine(Enemy* enemy);
    engine::Rect getHeroCollisionRect(int lane) const;
    static int getRandomEnemyByType(int) { return -1; }

    // The scene the director reports to; the registered battle scene unless set.
    void setScene(GameScene* scene) { gameScene = scene; }

    Veskaro* hero = nullptr;
    EnemyManager* enemyManager = nullptr;
    std::vector<engine::Sprite*> fireLines;
    LightUpManager* lightUpManager = nullptr;
    engine::Node* layerNode = nullptr;

protected:
    int sceneWave() const override;
    void sceneAddWave() override;
    void sceneEndWave() override;
    void sceneShowUpgradeMenu() override;
    void sceneNewWaveStart(int mode) override;
    bool sceneWaveRunning() const override;
    void stepEnemies(float dt) override;
    int enemyCount() const override;
    bool spawnSetId(int setId) override;
    void spawnBossSetId(int bossSetId) override;
    int minionRowFor(int bossId) const override;

private:
    GameScene* scene() const;
    void stepHero(float dt);
    void stepFireLines();

    GameScene* gameScene = nullptr;
    static LayerManager* _instance;
};
