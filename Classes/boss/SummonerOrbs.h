#pragma once

#include "enemy/Enemy.h"

class Summoner;

// The Summoner's orbs: Orb1 (id 102) comes in every row, Orb2 (id 103) in some and sends its owner
// to another lane when it reaches the hero. A shot only cracks an orb for a short window; the
// enemy manager destroys a pair whose two orbs are cracked at once.
template <int Id>
class SummonerOrb : public Enemy {
public:
    enum State { STATE_HOVER = 0, STATE_DIE = 2, STATE_FLY = 3 };

    static constexpr int kSpeed = 600;
    static constexpr float kDieSeconds = 0.1f;
    static constexpr float kFlightHeight = 545;

    SummonerOrb();
    ~SummonerOrb() override;

    void createMe() override;
    void process(float dt) override;
    void idle() override;
    void run() override { enemyState = STATE_FLY; }
    void attackStart() override;
    void attackHit() override {}
    void attackFinish() override {}
    bool hit(int damage, bool critical) override;
    void die() override;
    void setZOrder(int z) override;
    // Two cracked orbs of one pair are destroyed together; a partner already dying is left alone,
    // so a lone orb cannot be destroyed through it.
    void settleWithOthers(const EnemyList& all) override;

    void appear();

    // What tells the kinds apart: Orb1 (102) first, Orb2 (103) second.
    static constexpr bool kFirstKind = Id == kOrb1Id;
    static constexpr float breakWindow() { return kFirstKind ? 0.4f : 0.3f; }
    static constexpr const char* appearAnimation() {
        return kFirstKind ? "orb01_appear" : "orb02_appear";
    }
    static constexpr const char* idleAnimation() {
        return kFirstKind ? "orb01_idle" : "orb02_idle";
    }
    // Orb2 has no appear time: it hovers from its first step.
    static constexpr int appearFramesOfKind() { return kFirstKind ? 25 : -1; }

    int appearFrames = appearFramesOfKind();
    int pairId = 0;
    bool broken = false;
    float breakTimer = 0;
    Summoner* owner = nullptr;

protected:
    // No shade variant: a lit lane only sets the flag.
    bool shadeShowsNow() const override { return false; }

private:
    void countBreak(float dt);
    void fly(float dt);
    void arrive();
    // The window was running: it closes on the first frame that finds it at or below 0.
    bool breakRunning = false;
};

using Orb1 = SummonerOrb<kOrb1Id>;
using Orb2 = SummonerOrb<kOrb2Id>;

extern template class SummonerOrb<102>;
extern template class SummonerOrb<103>;

// Orb fields through a plain enemy pointer; 0, false or nothing for anything that is not an orb.
bool isSummonerOrb(const Enemy* e);
int orbPairId(const Enemy* e);
bool orbBroken(const Enemy* e);
void setOrbOwner(Enemy* e, Summoner* owner, int pairId);
