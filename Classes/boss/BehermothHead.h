#pragma once

#include <array>
#include <vector>

#include "enemy/Enemy.h"

namespace engine {
class Sprite;
}

class BehermothArm;

// The Behemoth's body (enemy id 104): enters, shows its title, then fights through two arms. It is
// a target only while both arms are stunned; its death ends the boss and takes the arms with it.
class BehermothHead : public Enemy {
public:
    enum State {
        STATE_APPEAR = 0,
        STATE_IDLE = 1,
        STATE_STUN_START = 2,
        STATE_STUN_LOOP = 3,
        STATE_STUN_END = 4,
        STATE_DIE = 5,
        STATE_BOSS_INTRO = 101,
    };
    static constexpr int kHpCap = 100;
    static constexpr float kStunLoopSeconds = 5.0f;
    static constexpr float kTitleSeconds = 4.0f;
    static constexpr int kFlashZOrder = 20000;
    static constexpr int kTitleZOrder = 50000;
    static constexpr int kDieBursts = 10;
    static constexpr float kDieBurstGap = 0.1f;
    // The point the arms turn toward.
    static constexpr float kHeroPointY = 560;

    BehermothHead();
    ~BehermothHead() override;

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void die() override;
    // The super attack never kills it.
    void kill() override {}
    void showBossTitle() override;
    void setZOrder(int z) override;

    void appear();
    void createHands();
    void stun();
    void stunLoop();
    void stunEnd();
    void showDieEffect();
    void startRound();

    // An arm being destroyed leaves the list.
    void forgetArm(BehermothArm* arm);

    int appearFrames = 209;
    int idleFrames = -1;
    int stunStartFrames = 50;
    int stunLoopFrames = -1;
    int stunEndFrames = 54;
    int dieFrames = -1;
    std::vector<BehermothArm*> arms;
    bool headStunned = false;
    std::array<bool, 5> laneFree{true, true, true, true, true};
    std::array<bool, 5> laneUnreserved{true, true, true, true, true};
    engine::Sprite* whiteFlash = nullptr;
    int bossCounter = 1;

protected:
    bool shadeShowsNow() const override { return enemyState != STATE_APPEAR; }
    bool refusesShot(int, bool) override { return false; }
    void onHurt(int damage, bool critical) override;
    // The death's bursts and fade stop with it.
    void pauseExtras(bool paused) override;
    void stateTimeUp() override;

private:
    void endStun();
    void endDeath();
    void turnArmsTowardHero();
    void removeWhiteFlash();
    void setBattleHeld(bool held);
};
