#pragma once

#include <vector>

#include "enemy/Enemy.h"
#include "engine/ref.h"

namespace engine {
class Node;
}

// The boss that fights through orbs (enemy id 101). It stands shielded on a point 280 from the
// ground-line centre, teleports between lanes and summons rows of orb pairs around the hero; a
// beaten volley may stun it, and only a stunned Summoner can be hurt, once per stun.
class Summoner : public Enemy {
public:
    enum State {
        STATE_IDLE = 0,
        STATE_MOVE = 1,
        STATE_ATTACK_START = 2,
        STATE_ATTACK_HIT = 3,
        STATE_STUN = 4,
        STATE_HIT = 5,
        STATE_DIE = 6,
        STATE_APPEAR = 7,
        STATE_BOSS_INTRO = 101,
    };

    static constexpr int kLanes = 5;
    static constexpr int kRings = 3;
    static constexpr float kStandDistance = 280;
    static constexpr float kIdleSeconds = 2.0f;
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kRowSeconds = 0.5f;
    static constexpr float kTitleSeconds = 4.0f;

    Summoner();
    ~Summoner() override;

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override;
    void attackStart() override;
    void attackHit() override;
    void attackFinish() override {}
    void die() override;
    void showBossTitle() override;
    void setZOrder(int z) override;
    // It only shows its shield.
    bool shieldsFromSuperAttack() override;

    void gotoNewLocation(bool appearing);
    engine::Vec2 getSpawnPosition(int laneIndex, float distance) const;
    void spawnOrbs(int pairId, int ring, int kind);
    void killOrb(Enemy* orb);
    // An orb going away without its removal bookkeeping (the battle's teardown).
    void forgetOrb(Enemy* orb);
    void stun();
    void resetOrbsLocationFlags();
    void appear();
    void startRound();
    void showShieldForSuper();

    int attackStartFrames = 20;
    int attackHitFrames = 60;
    int stunFrames = 120;
    int hitFrames = 35;
    int dieFrames = 230;
    int appearFrames = 114;

    std::vector<Enemy*> orbs;
    bool orbsLocationFlags[kLanes][kRings] = {};
    int stunChance = 0;
    bool attackAgain = false;
    float rowTimer = 0;
    int rowsToSpawn = 0;
    int rowsSpawned = 0;
    int pairCounter = 0;

protected:
    bool shadeShowsNow() const override {
        return enemyState != STATE_DIE && enemyState != STATE_APPEAR;
    }
    // Untargetable outside its stun: the shield shows and the shot is lost.
    bool refusesShot(int, bool critical) override;
    void onHurt(int damage, bool critical) override;
    // Its moves and its cut-in are actions of its root node.
    void pauseExtras(bool paused) override { setNodePaused(rootNode, paused); }
    void stateTimeUp() override;

private:
    // While the summoning lasts: a row of orbs every 0.5 s until the rows are out.
    void spawnRows(float dt);
    void spawnRow();
    void face();
    void showShield();
    // A free slot lane of the ring other than `except`, or -1 when none is left.
    int drawFreeLane(int ring, int except) const;
    Enemy* summonOrb(int kind, int laneIndex, float distance, int pairId);

    // The running cut-in, kept so that a Summoner that goes first can stop its call-back.
    engine::RefPtr<engine::Node> titleHolder;
};
