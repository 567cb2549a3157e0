#pragma once

#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// The hero's hit points and the HP bar. HP and maximum start at the saved HP level.
class HpManager {
public:
    static constexpr const char* kLevelKey = "KEY_HP_LEVEL";
    static constexpr int kMinLevel = 2;
    static constexpr int kMaxLevel = 12;

    HpManager();
    virtual ~HpManager();

    static HpManager* getInstance();

    // Root at (0, 0) with the bar frame at (x, y); the scene adds the root to its screen.
    engine::Node* init(float x, float y);
    void initHp(int value);
    // Shows the segments that match hp and maxHp.
    void process(float dt);

    int getHp() const { return hp; }
    int getMaxHp() const { return maxHp; }
    void setHp(int value) { hp = value; }
    void heal();
    void healFull() { hp = maxHp; }
    void upgradeHp();
    void reset();

    void setDefaultHp(int value, bool save);
    int getDefaultHp() const { return defaultHp; }

    // Which segment lists show at this maximum (exactly 2, exactly 3, or 4 and more).
    static bool listShows(int listSize, int maxHp);

    engine::Node* rootNode = nullptr;
    std::vector<engine::Sprite*> twoSegIcons;
    std::vector<engine::Sprite*> threeSegIcons;
    std::vector<engine::Sprite*> fourSegIcons;
    int hp = 0;
    int maxHp = 0;
    int defaultHp = 0;
    engine::Sprite* barFrame = nullptr;
    int lastInitArgument = 1;

private:
    void buildSegments();
    void removeSegments();

    static HpManager* _instance;
};
