#pragma once

#include <vector>

#include "engine/ref.h"

namespace engine {
class Node;
class Sprite;
class Label;
}  // namespace engine

// The hero's magazine (10 + 5 x ammunition level) and its bar.
class BulletManager {
public:
    static constexpr const char* kLevelKey = "KEY_BULLET_LEVEL";
    static constexpr int kMinLevel = 2;
    static constexpr int kMaxLevel = 12;
    static constexpr int kIconCount = 10;

    BulletManager() = default;
    virtual ~BulletManager();

    // Registered by init, not by construction.
    static BulletManager* getInstance();

    engine::Node* init(float x, float y);
    void initBullet();
    void process(float dt);
    // False on an empty magazine; otherwise spends one bullet unless the infinite-ammo item runs.
    bool canShoot();
    void reload();
    void upgradeBullet();
    void reset();

    int getDefaultMaxBullet() const { return defaultMaxBullet; }
    int getBulletUsed() const { return bulletUsed; }
    int getBulletCount() const { return bulletCount; }
    void bulletFinishReloadAnimation(engine::Node* node, int index);
    void setDefaultMaxBullet(int value, bool save);

    // Magazine size at an ammunition level.
    static int magazineSizeForLevel(int level) { return level * 5 + 10; }

    bool noShotSinceReload = true;
    int reloadAnimStage = 0;
    engine::Node* rootNode = nullptr;
    engine::Sprite* barBack = nullptr;
    engine::Sprite* barFrame = nullptr;
    engine::Sprite* ejectedBullet = nullptr;
    std::vector<engine::Sprite*> bulletIcons;
    engine::Label* countLabel = nullptr;
    int bulletCount = 0;
    int defaultMaxBullet = 0;
    int bulletUsed = 0;

private:
    void startRefillAnimation();
    void ejectBullet();
    void updateCountColor();

    // Keeps the display alive until this manager is gone, so its end calls (which reach this
    // manager) can be stopped in the destructor whatever the scene did first.
    engine::RefPtr<engine::Node> rootHold;

    static BulletManager* _instance;
};
