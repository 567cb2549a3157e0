#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "engine/geometry.h"

class Enemy;

// How a kind is placed when it enters the battle.
enum class Placement {
    // EnemyManager::createEnemy: at the point asked for, or at its lane's start point raised by
    // the spawn jitter.
    kLaneStart,
    // The same, then down on the ground line and drawn behind every other enemy.
    kGroundLine,
    // Only EnemyManager::createOrb: exactly at the point asked for, without jitter or a file load.
    kSummoned,
};

// The lanes createEnemy draws a kind's lane from when it is not told one. A single lane is taken
// without a draw.
struct LaneChoice {
    std::array<int, 5> lanes;
    int count;
};

// One kind of enemy or boss part: what the manager and the base class need to know of it beside
// its class and its rows of the stat tables (GameData.h). A row names what differs from these.
struct EnemyKind {
    int id = 0;
    // Its animation file and armature ("ene08_ani", "boss01_ani"); the number is its armatureNo.
    const char* armatureName = "";
    // Where its ground shadow stands below its feet.
    engine::Vec2 shadowOffset = engine::Vec2(0, 0);
    LaneChoice lanes = {{0, 4}, 2};
    // The spawn jitter on the start point's y: draw % span - span / 2.
    int jitterSpan = 10;
    Placement placement = Placement::kLaneStart;
    // It moves its root node by actions: x and y are taken from the node before each step.
    bool followsRootNode = false;
    std::unique_ptr<Enemy> (*make)() = nullptr;
};

// The number in an armature name: 8 for "ene08_ani".
constexpr int armatureNumberOf(std::string_view armatureName) {
    int number = 0;
    for (const char c : armatureName) {
        if (c == '_') {
            break;
        }
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
        }
    }
    return number;
}

// Every kind and boss part, by id.
std::span<const EnemyKind> enemyKinds();
// The row of an id; null for an id no kind answers to.
const EnemyKind* findEnemyKind(int id);
// How many animation files the regular kinds (or the boss parts) use: their highest armatureNo.
int armatureFileCount(bool bossParts);
