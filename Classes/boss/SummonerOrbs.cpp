/*
 * Runs one orb from its appear clip through repeated hover idles until attackStart sends it
 * flying, and ends it when it reaches the hero's touch point or when die or kill is called.
 * process drives all of this with stateTimer, while the crack window has its own timer and so runs
 * down in hover and flight alike. The orb keeps a raw pointer to its Summoner and says goodbye
 * once: through killOrb when its death time is up, or through forgetOrb if it is destroyed before
 * that.
 */
#include "boss/SummonerOrbs.h"

#include <cmath>

#include "GameData.h"
#include "WaveBoostManager.h"
#include "boss/Summoner.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/Hero.h"

namespace {

constexpr const char* kArmatureName = "boss01_ani";
// Root turn by lane, clockwise positive, so the orb points along its lane.
constexpr float kLaneRotation[] = {-90, -45, 0, 45, 90};

}  // namespace

template <int Id>
SummonerOrb<Id>::SummonerOrb() {
    enemyId = Id;
    armatureNo = 1;
    loadStats(Id);
    speed = kSpeed;
    halveHpUnderBoost2();
    shadeStyle.flagOnlyWhenShown = false;
}

template <int Id>
SummonerOrb<Id>::~SummonerOrb() {
    if (owner) {
        owner->forgetOrb(this);
    }
    remove();
}

template <int Id>
void SummonerOrb<Id>::createMe() {
    mainArmature = engine::Armature::create(kArmatureName);
    // The offset turns with the root. In lane 0 (-90 degrees) the local point (50, 45) ends up at
    // (-45, 50), and in lane 4 (-50, 45) ends up at (45, 50), so the two side orbs mirror each
    // other.
    const float armX = lane == 0 ? 50.0f : lane == 4 ? -50.0f : 0.0f;
    mainArmature->setPosition(engine::Vec2(armX, 45));
    rootNode->addChild(mainArmature, 10);
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;

    shadeArmature = engine::Armature::create(kArmatureName);
    shadeArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(shadeArmature, 15);
    shadeArmature->setVisible(false);

    // The size table starts at id 101: orb 102 reads entry 1 and orb 103 entry 2.
    createCollisionBox(myEnemyBossCollisionSize[Id - 101]);

    if (lane >= 0 && lane < 5) {
        rootNode->setRotation(kLaneRotation[lane]);
    }
    appear();
}

template <int Id>
void SummonerOrb<Id>::appear() {
    enemyState = STATE_HOVER;
    playAnimation(appearAnimation());
    // Orb2's frame count of -1 leaves nothing to wait for, so its first process call goes on to
    // idle.
    stateTimer = seconds(appearFrames);
}

template <int Id>
void SummonerOrb<Id>::idle() {
    enemyState = STATE_HOVER;
    playAnimation(idleAnimation());
    // A whole number of seconds from 1 to 4; process calls idle again when it runs out, which
    // draws a new one.
    stateTimer = static_cast<float>((engine::arc4random() & 3u) + 1u);
}

template <int Id>
void SummonerOrb<Id>::attackStart() {
    // run sets STATE_FLY without looking, so a dying orb let through here would fly on instead of
    // being removed.
    if (enemyState == STATE_DIE) {
        return;
    }
    run();
}

template <int Id>
void SummonerOrb<Id>::process(float dt) {
    if (animationPaused) {
        return;
    }
    // The crack is frozen at death because readyToBeRemoved reads broken only after the death time
    // has passed.
    if (enemyState != STATE_DIE) {
        countBreak(dt);
    }
    posX = rootNode->getPosition().x;
    posY = rootNode->getPosition().y;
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
            // Cleared before the call so that the destructor cannot report the same orb again
            // through forgetOrb.
            owner = nullptr;
            boss->killOrb(this);
        }
    } else if (enemyState == STATE_HOVER) {
        idle();
    }
}

template <int Id>
void SummonerOrb<Id>::countBreak(float dt) {
    // A 0.4 window with steps of 0.25 goes to 0.15, then to -0.1, and closes on the third call.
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
    const Hero* hero = enemyTargetHero();
    const EnemyManager* manager = EnemyManager::getInstance();
    if (!hero || !manager) {
        return;
    }
    const engine::Vec2 aim =
        hero->getHeroTouchAreaByDistance(lane, manager->getStartPt(lane), 10, 0);
    const bool side = lane == 0 || lane == 4;
    const double tx = aim.x;
    // Side lanes keep their height and fly level; the other lanes head for the fixed flight
    // height.
    const double ty = side ? posY : kFlightHeight;
    const double step = static_cast<double>(speed) * dt;
    const double dx = tx - posX;
    const double dy = ty - posY;
    const double dist = std::sqrt(dx * dx + dy * dy);
    // An orb already on the point gets t = 1 and arrives, which also avoids dividing by zero. With
    // speed 600, a step of 1/60 s covers 10, so at distance 40 t is 0.25.
    const double t = dist > 0 ? step / dist : 1;
    if (t < 1) {
        setPos(static_cast<float>((1 - t) * posX + t * tx),
               static_cast<float>((1 - t) * posY + t * ty));
    } else {
        arrive();
    }
}

template <int Id>
void SummonerOrb<Id>::arrive() {
    die();
    attackLanded = true;
    if constexpr (Id == Summoner::kOrb2Id) {
        // A boss already changing lanes is left alone, so another arrival during the move does not
        // ask for a second one.
        if (owner && owner->enemyState != Summoner::STATE_MOVE) {
            owner->gotoNewLocation(false);
        }
    }
}

template <int Id>
bool SummonerOrb<Id>::hit(int damageTaken, bool critical) {
    playHitEffect(enemyType, critical, 0, 0);
    // Damage that would take hp below 1 is not subtracted; it cracks the orb instead. With hp 2
    // and shots of 1, the first leaves 1, the second cracks it, and each later one starts the
    // window afresh.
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

// The template bodies live in this file, so each orb id needs its instantiation here to match the
// extern declaration in the header.
template class SummonerOrb<102>;
template class SummonerOrb<103>;

bool isSummonerOrb(const Enemy* e) {
    return e && (e->enemyId == Orb1::kId || e->enemyId == Orb2::kId);
}

int orbPairId(const Enemy* e) {
    if (!isSummonerOrb(e)) {
        return 0;
    }
    // The id check above is what makes these casts valid, since each id belongs to exactly one
    // instantiation.
    return e->enemyId == Orb1::kId ? static_cast<const Orb1*>(e)->pairId
                                   : static_cast<const Orb2*>(e)->pairId;
}

bool orbBroken(const Enemy* e) {
    if (!isSummonerOrb(e)) {
        return false;
    }
    return e->enemyId == Orb1::kId ? static_cast<const Orb1*>(e)->broken
                                   : static_cast<const Orb2*>(e)->broken;
}

// The pointer is not owned. A boss that goes away first must set it to null here, or the orb's
// destructor will call into a destroyed object.
void setOrbOwner(Enemy* e, Summoner* owner, int pairId) {
    if (!isSummonerOrb(e)) {
        return;
    }
    if (e->enemyId == Orb1::kId) {
        static_cast<Orb1*>(e)->owner = owner;
        static_cast<Orb1*>(e)->pairId = pairId;
    } else {
        static_cast<Orb2*>(e)->owner = owner;
        static_cast<Orb2*>(e)->pairId = pairId;
    }
}
