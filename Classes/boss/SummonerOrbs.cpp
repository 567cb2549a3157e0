/*
 * Drives the orbs, which hover until their boss launches them and then fly at the hero. Shots do
 * not kill them: they wear hp down to a floor and then open a short cracked window, and
 * settleWithOthers() kills two partners whose windows overlap. Both that and reaching the hero
 * lead to die(), after which process() asks for removal and reports to the owner once. The free
 * functions at the end reach orb fields through a plain enemy pointer, whichever of the two kinds
 * it is.
 */
#include "boss/SummonerOrbs.h"

#include "boss/Summoner.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"

namespace {

// Root turn by lane, clockwise positive, so the orb points along its lane.
constexpr float kLaneRotation[] = {-90, -45, 0, 45, 90};

}  // namespace

template <int Id>
SummonerOrb<Id>::SummonerOrb() : Enemy(Id) {
    speed = kSpeed;
    halveHpUnderBoost2();
    shadeStyle.flagOnlyWhenShown = false;
}

template <int Id>
SummonerOrb<Id>::~SummonerOrb() {
    // The owner is null here if the orb has already reported its end or the boss went first.
    if (owner) {
        owner->forgetOrb(this);
    }
}

template <int Id>
void SummonerOrb<Id>::createMe() {
    createBodyArmatures();
    // The lane must be set by now: it decides both this offset and the root's turn.
    const float armX = lane == 0 ? 50.0f : lane == 4 ? -50.0f : 0.0f;
    mainArmature->setPosition(engine::Vec2(armX, 45));
    createCollisionBox();

    if (lane >= 0 && lane < 5) {
        rootNode->setRotation(kLaneRotation[lane]);
    }
    appear();
}

template <int Id>
void SummonerOrb<Id>::appear() {
    startTimedState(STATE_HOVER, appearAnimation(), seconds(appearFrames));
}

template <int Id>
void SummonerOrb<Id>::idle() {
    // 1-4 s, drawn anew each time.
    startTimedState(STATE_HOVER, idleAnimation(),
                    static_cast<float>((engine::arc4random() & 3u) + 1u));
}

template <int Id>
void SummonerOrb<Id>::attackStart() {
    // A dying orb can still be in the volley; launching it would replace its dying state with
    // flight.
    if (enemyState == STATE_DIE) {
        return;
    }
    run();
}

template <int Id>
void SummonerOrb<Id>::process(float dt) {
    // The cracked window runs in flight too, so a pair can still be broken on its way to the hero.
    if (enemyState != STATE_DIE) {
        countBreak(dt);
    }
    if (enemyState == STATE_FLY) {
        fly(dt);
        return;
    }
    if (stateTimer > 0) {
        stateTimer -= dt;
        return;
    }
    stateTimer = 0;
    if (enemyState == STATE_DIE) {
        // Score and kill only for an orb destroyed while cracked.
        readyToBeRemoved(broken);
        if (Summoner* boss = owner) {
            // Cleared before the call, because process() comes back here while the orb waits for
            // removal and would report it again.
            owner = nullptr;
            boss->killOrb(this);
        }
    } else if (enemyState == STATE_HOVER) {
        idle();
    }
}

template <int Id>
void SummonerOrb<Id>::countBreak(float dt) {
    if (breakTimer > 0) {
        breakTimer -= dt;
    } else if (breakTimer < 0 || breakRunning) {
        breakTimer = 0;
        breakRunning = false;
        broken = false;
    }
}

template <int Id>
void SummonerOrb<Id>::fly(float dt) {
    const std::optional<engine::Vec2> aim = heroTouchPoint(lane, 10);
    if (!aim) {
        return;
    }
    // Side-lane orbs fly level; the others end at the flight height.
    const bool side = lane == 0 || lane == 4;
    if (!stepToward(engine::Vec2(aim->x, side ? posY : kFlightHeight), dt)) {
        arrive();
    }
}

template <int Id>
void SummonerOrb<Id>::arrive() {
    die();
    // Read by the boss in killOrb() after the dying time: a volley whose last orb got through
    // earns no stun roll.
    attackLanded = true;
    if constexpr (Id == kOrb2Id) {
        // A boss already moving is left to finish; a second call would break off that move and
        // start another.
        if (owner && owner->enemyState != Summoner::STATE_MOVE) {
            owner->gotoNewLocation(false);
        }
    }
}

template <int Id>
bool SummonerOrb<Id>::hit(int damageTaken, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Shots never take hp below 1. With hp 3 and damage 2, the first shot leaves 1; the second
    // would leave -1, so it cracks the orb and hp stays 1. Each further shot restarts the window.
    if (hp - damageTaken >= 1) {
        hp -= damageTaken;
    } else {
        breakTimer = breakWindow();
        breakRunning = true;
        broken = true;
    }
    return true;
}

template <int Id>
void SummonerOrb<Id>::die() {
    dead = true;
    enemyState = STATE_DIE;
    const float effectX = lane == 0 ? 40.0f : lane == 4 ? -40.0f : 0.0f;
    playDieEffect(enemyType, effectX, 0);
    stateTimer = kDieSeconds;
}

template <int Id>
void SummonerOrb<Id>::setZOrder(int z) {
    setZOrderByState(z, {{STATE_DIE, kDyingZOrder}});
}

template <int Id>
void SummonerOrb<Id>::settleWithOthers(const EnemyList& all) {
    // The dead check keeps a pair from being settled twice, once from each side.
    if (dead || !broken) {
        return;
    }
    for (Enemy* other : all) {
        if (other != this && isSummonerOrb(other) && !other->dead && orbBroken(other) &&
            orbPairId(other) == pairId) {
            die();
            other->die();
            return;
        }
    }
}

// The member bodies exist only in this file, so each kind must be instantiated here and declared
// extern in the header.
template class SummonerOrb<102>;
template class SummonerOrb<103>;

// A null pointer also gives false, as dynamic_cast passes null through.
bool isSummonerOrb(const Enemy* e) {
    return dynamic_cast<const Orb1*>(e) || dynamic_cast<const Orb2*>(e);
}

int orbPairId(const Enemy* e) {
    if (const auto* orb = dynamic_cast<const Orb1*>(e)) {
        return orb->pairId;
    }
    if (const auto* orb = dynamic_cast<const Orb2*>(e)) {
        return orb->pairId;
    }
    return 0;
}

bool orbBroken(const Enemy* e) {
    if (const auto* orb = dynamic_cast<const Orb1*>(e)) {
        return orb->broken;
    }
    if (const auto* orb = dynamic_cast<const Orb2*>(e)) {
        return orb->broken;
    }
    return false;
}

void setOrbOwner(Enemy* e, Summoner* owner, int pairId) {
    if (auto* orb = dynamic_cast<Orb1*>(e)) {
        orb->owner = owner;
        orb->pairId = pairId;
    } else if (auto* orb2 = dynamic_cast<Orb2*>(e)) {
        orb2->owner = owner;
        orb2->pairId = pairId;
    }
}
