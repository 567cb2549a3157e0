#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "enemy/Enemy.h"
#include "engine/geometry.h"

namespace engine {
class Node;
}

class Hero;
class LightUpManager;

// The manager's enemies in creation order. The manager owns them; everyone else reads plain
// pointers, by index or in a loop, and keeps none past the enemy's removal. A copy converts to a
// plain list of pointers, for a pass that may create enemies as it goes.
class EnemyList {
public:
    using Owned = std::vector<std::unique_ptr<Enemy>>;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Enemy*;
        using difference_type = std::ptrdiff_t;
        using pointer = Enemy* const*;
        using reference = Enemy*;

        const_iterator() = default;
        explicit const_iterator(Owned::const_iterator at) : at(at) {}
        Enemy* operator*() const { return at->get(); }
        const_iterator& operator++() {
            ++at;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at;
            return before;
        }
        bool operator==(const const_iterator& other) const = default;

    private:
        Owned::const_iterator at;
    };

    size_t size() const { return owned.size(); }
    bool empty() const { return owned.empty(); }
    Enemy* operator[](size_t index) const { return owned[index].get(); }
    const_iterator begin() const { return const_iterator(owned.begin()); }
    const_iterator end() const { return const_iterator(owned.end()); }
    operator std::vector<Enemy*>() const { return std::vector<Enemy*>(begin(), end()); }

private:
    friend class EnemyManager;
    Owned owned;
};

// Owns every live enemy of a battle: the factory that places an enemy id on its lane, the keeper of
// the five lane start points, and the per-frame referee between the enemies and the hero.
class EnemyManager {
public:
    // pos = (kOffscreen, kOffscreen) asks for the lane's start point; lane = kAnyLane lets the kind
    // choose its lane.
    static constexpr float kOffscreen = -500;
    static constexpr int kAnyLane = -1;
    static constexpr int kLaneCount = 5;

    EnemyManager();
    virtual ~EnemyManager();

    // Registers this instance and keeps the layer the enemies are added to.
    void init(engine::Node* layer);
    static EnemyManager* getInstance();

    // Builds, places and lists one enemy; null (logged) for an id no kind answers to.
    Enemy* createEnemy(int id, engine::Vec2 pos, int lane);
    // The Summoner's orbs (102, 103), placed exactly at pos.
    Enemy* createOrb(int id, engine::Vec2 pos, int lane);
    // The one way in for parts a boss builds itself (the Behemoth's arms and balls): placed
    // exactly at `at` on `lane`, drawn at the list's length + 225, built, then listed and owned.
    // Null (logged, the part freed) before init.
    Enemy* adopt(std::unique_ptr<Enemy> part, engine::Vec2 at, int lane);
    template <class Part>
    Part* adopt(std::unique_ptr<Part> part, engine::Vec2 at, int lane) {
        Part* raw = part.get();
        return adopt(std::unique_ptr<Enemy>(std::move(part)), at, lane) ? raw : nullptr;
    }

    void process(float dt);

    // Detaches, frees and unlists the enemy at index.
    void removeEnemy(int index);
    // Unlists the enemy without detaching it and hands it over (null when it is not listed);
    // dropping the result frees it.
    [[nodiscard]] std::unique_ptr<Enemy> removeEnemy(Enemy* enemy);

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

    // Live enemies in creation order, owned: freed when removed. Other battle code reads it.
    EnemyList enemies;
    LightUpManager* lightUp = nullptr;
    engine::Node* enemyLayer = nullptr;
    std::vector<engine::Vec2> startPoints;

private:
    // A new enemy's lane, jitter and place from its kind's row (EnemyKinds.h).
    static int chooseLane(const EnemyKind& kind);
    static int spawnJitter(const EnemyKind& kind);
    engine::Vec2 spawnPosition(const EnemyKind& kind, engine::Vec2 pos, int lane, int jitter) const;
    Enemy* list(std::unique_ptr<Enemy> enemy);

    // The referee's steps after an enemy's own step; the kinds' own verdicts are its hooks.
    void refereeShade(Enemy* e);
    void refereeLandedAttack(Enemy* e, Hero* hero);
    void refereeFacing(Enemy* e, Hero* hero);
    void freeAll();

    // Index of the enemy being stepped (-1 outside process), kept right when entries before it
    // leave the list during the pass.
    int stepIndex = -1;

    static EnemyManager* _instance;
};
