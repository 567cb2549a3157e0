/*
 * Runs the boss as a chain of timed states: each state starts a timer, process() counts it down,
 * and stateTimeUp() picks the next one. The usual round is idle, move to another lane, summon rows
 * of orbs, launch them, then idle again. The orbs steer this chain from outside: the last one of a
 * volley to go reports through killOrb(), which either stuns the boss or makes it summon again.
 * Boss and orbs hold plain pointers to each other, so whichever is destroyed first has to cut the
 * link. Player control, pausing and item timers are held during the entrance and given back in
 * startRound().
 */
#include "boss/Summoner.h"

#include <algorithm>
#include <vector>

#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "boss/BossCutIn.h"
#include "boss/SummonerOrbs.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"

namespace {

constexpr const char* kAppearSound = "sounds/SFX/boss01_appear.mp3";
constexpr const char* kDieSound = "sounds/SFX/boss01_die.mp3";
constexpr const char* kOrbSound = "sounds/SFX/tele_in.mp3";
constexpr BossCutIn kCutIn = {"Summoner", "Enemy/boss01_ani/boss01_insert.png", 200,
                              "Enemy/boss01_ani/boss01_title.png"};
constexpr float kShieldSeconds = 0.4f;
// Orb slots sit this much higher on the lanes above the ground.
constexpr float kLaneLift[] = {0, 50, 60, 50, 0};

void playSound(const char* path) {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->playSfx(path);
    }
}

// Without an effect manager or a parent nothing is shown and the caller carries on.
void effectOn(engine::Node* parent, engine::Vec2 at, const char* name, float secondsLeft) {
    EffectManager* effects = EffectManager::getInstance();
    if (effects && parent) {
        effects->create(at, name, secondsLeft, parent);
    }
}

int battleBossLevel() { return EnemyLinks::get().battleBossLevel(1); }

void setPauseEnabled(bool on) { EnemyLinks::get().setPauseEnabled(on); }

void setItemTimersHeld(bool held) {
    if (ItemManager* items = ItemManager::getInstance()) {
        items->effectsHeld = held;
    }
}

}  // namespace

// Boss HP is never halved by the wave boost.
Summoner::Summoner() : Enemy(kSummonerId) {
    shadeStyle.frameOffset = 0;
    shadeStyle.flagOnlyWhenShown = false;
    speed = 100;
    bossPart = true;
}

Summoner::~Summoner() {
    // The orbs stay with the enemy manager; they must not call back into a freed boss.
    for (Enemy* orb : orbs) {
        // The pair id is passed back unchanged, because setOrbOwner() writes both fields and
        // surviving orbs still need theirs to find their partner.
        setOrbOwner(orb, nullptr, orbPairId(orb));
    }
    orbs.clear();
    // The holder's pending action captures this boss, so it must be stopped before the boss is
    // gone. The title may also have been taken off its parent already, hence the check.
    if (titleHolder) {
        titleHolder->stopAllActions();
        if (titleHolder->getParent()) {
            titleHolder->removeFromParent();
        }
    }
}

// --- Building and entrance -----------------------------------------------------------------------

void Summoner::createMe() {
    buildBody();
    // This also starts the appear state. Control stays locked from here until startRound().
    gotoNewLocation(true);
    EnemyLinks::get().setPlayerControlLocked(true);
    untargetable = true;
}

engine::Vec2 Summoner::getSpawnPosition(int laneIndex, float d) const {
    // Lanes outside 0-4 stand on lane 4's side.
    const int onLane = laneIndex >= 0 && laneIndex < kLanes ? laneIndex : kLanes - 1;
    return pointAlongLane(engine::Vec2(Game::SCREEN_CENTER.x, kGroundY), onLane, d);
}

void Summoner::gotoNewLocation(bool appearing) {
    // A move still running would go on pulling the root toward the old spot.
    rootNode->stopAllActions();
    untargetable = true;
    int next = lane;
    // Draws until the lane differs from the present one, so from lane 2 it goes to 0, 1, 3 or 4
    // with equal chance. It needs more than one lane to end.
    while (next == lane) {
        next = static_cast<int>(engine::arc4random() % static_cast<uint32_t>(kLanes));
    }
    lane = next;
    const engine::Vec2 to = getSpawnPosition(lane, kStandDistance);
    if (appearing) {
        setPos(to.x, to.y);
        appear();
    } else {
        // The slide and the move state both last kMoveSeconds, so the boss arrives about when
        // stateTimeUp() begins the attack.
        rootNode->runAction(engine::MoveTo::create(kMoveSeconds, to));
        run();
    }
}

void Summoner::appear() {
    startTimedState(STATE_APPEAR, "appear", seconds(appearFrames));
    setPauseEnabled(false);
    playSound(kAppearSound);
}

void Summoner::showBossTitle() {
    engine::Node* layer = EnemyLinks::get().titleLayer();
    // No battle scene: the round still starts on time, run by the boss's own root.
    engine::Node* holder = showBossCutIn(layer ? layer : rootNode, kCutIn);
    titleHolder = holder;
    // The round's start hangs on the holder, not on the state timer: the intro state has no timed
    // exit of its own in stateTimeUp().
    holder->runAction(engine::Sequence::create(engine::DelayTime::create(kTitleSeconds),
                                               engine::CallFunc::create([this] { startRound(); })));
}

// Undoes the three holds of the entrance, which were set in different places: control in
// createMe(), pausing in appear(), item timers when the appear state ran out. A new hold needs its
// release here as well.
void Summoner::startRound() {
    EnemyLinks::get().setPlayerControlLocked(false);
    setPauseEnabled(true);
    setItemTimersHeld(false);
    if (titleHolder) {
        // Its children have gone already; the holder itself goes after this call-back.
        engine::Node* holder = titleHolder.get();
        holder->runAction(engine::RemoveSelf::create());
        titleHolder = nullptr;
    }
    idle();
}

// --- Per frame -----------------------------------------------------------------------------------

void Summoner::process(float dt) {
    placeShadowOnGround(-1);
    face();
    // Rows come before the countdown, so none is added once the summoning time has run out.
    if (stateTimer > 0) {
        spawnRows(dt);
    }
    countDownState(dt);
}

void Summoner::spawnRows(float dt) {
    if (enemyState != STATE_ATTACK_START || rowsToSpawn <= rowsSpawned) {
        return;
    }
    // The frame that fills the timer does not spawn; the next one does. The surplus is dropped, so
    // rows come slightly more than kRowSeconds apart. The timer is not cleared by attackStart(),
    // so the first row may come sooner than the others.
    if (rowTimer < kRowSeconds) {
        rowTimer += dt;
    } else {
        rowTimer = 0;
        spawnRow();
    }
}

void Summoner::face() {
    if (posX > Game::SCREEN_CENTER.x) {
        unflip();
        flipped = false;
    } else if (posX < Game::SCREEN_CENTER.x) {
        flip();
    }
}

// Puts one pair of the first kind into the ring numbered like the row and, in 40 of 100 cases, a
// pair of the second kind into the same ring. Two pairs take four of the five lanes, so an empty
// ring has room for both. Each pair gets its own id, because cracked orbs are matched by it.
void Summoner::spawnRow() {
    const uint32_t roll = engine::arc4random() % 100u;
    ++pairCounter;
    spawnOrbs(pairCounter, rowsSpawned, 0);
    if (roll < 40) {
        ++pairCounter;
        spawnOrbs(pairCounter, rowsSpawned, 1);
    }
    ++rowsSpawned;
}

void Summoner::stateTimeUp() {
    switch (enemyState) {
        case STATE_IDLE:
            gotoNewLocation(false);
            break;
        case STATE_MOVE:
            attackStart();
            break;
        case STATE_ATTACK_START:
            attackHit();
            break;
        case STATE_ATTACK_HIT:
            // killOrb() sets this when a volley was beaten without a stun; the boss then skips
            // idling and moving and summons again from where it stands.
            if (attackAgain) {
                attackAgain = false;
                attackStart();
            } else {
                idle();
            }
            break;
        case STATE_STUN:
            idle();
            break;
        case STATE_HIT:
            // Only a hit taken sets the chance back. A stun that passes without one keeps what has
            // built up.
            stunChance = 0;
            idle();
            break;
        case STATE_APPEAR:
            // The idle animation is started only to be stopped at once, so the boss holds still
            // during the cut-in.
            playAnimation("idle");
            if (mainArmature) {
                mainArmature->getAnimation()->stop();
            }
            enemyState = STATE_BOSS_INTRO;
            setItemTimersHeld(true);
            showBossTitle();
            break;
        default:
            // The intro ends with the round; the removed state waits for the manager.
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void Summoner::idle() {
    untargetable = true;
    startTimedState(STATE_IDLE, "idle", kIdleSeconds);
}

void Summoner::run() { startTimedState(STATE_MOVE, "run", kMoveSeconds); }

void Summoner::attackStart() {
    // Level 1 gives one row, level 2 one or two, level 3 and above one to three. The clamp keeps
    // the divisor below from being 0 and the row number inside the three rings.
    const int band = std::clamp(battleBossLevel(), 1, 3);
    const int rows = 1 + static_cast<int>(engine::arc4random() % static_cast<uint32_t>(band));
    rowsToSpawn = rows;
    rowsSpawned = 0;
    // Each row is allowed 2 s though rows follow about every 0.5 s, so the last orbs still hover a
    // while before the launch: three rows give 6 s on top of the animation.
    startTimedState(STATE_ATTACK_START, "attack_start",
                    seconds(attackStartFrames) + 2.0f * static_cast<float>(rows));
}

void Summoner::attackHit() {
    startTimedState(STATE_ATTACK_HIT, "attack_hit", seconds(attackHitFrames));
    // A launch may end an orb's life in its own call; walk a copy.
    const std::vector<Enemy*> volley = orbs;
    for (Enemy* orb : volley) {
        orb->attackStart();
    }
}

// Gathers the free lanes first and draws once among them, so each has the same chance however many
// are taken. Passing -1 as `except` rules out no lane.
int Summoner::drawFreeLane(int ring, int except) const {
    std::vector<int> free;
    for (int l = 0; l < kLanes; ++l) {
        if (l != except && !orbsLocationFlags[l][ring]) {
            free.push_back(l);
        }
    }
    if (free.empty()) {
        return -1;
    }
    return free[engine::arc4random() % static_cast<uint32_t>(free.size())];
}

Enemy* Summoner::summonOrb(int kind, int laneIndex, float distance, int pairId) {
    EnemyManager* manager = EnemyManager::getInstance();
    if (!manager) {
        return nullptr;
    }
    engine::Vec2 at = getSpawnPosition(laneIndex, distance);
    // laneIndex reads the lift table directly and must be 0 to 4; getSpawnPosition() would accept
    // other values, this line does not.
    at.y += kLaneLift[laneIndex];
    Enemy* orb = manager->createOrb(kind == 0 ? kOrb1Id : kOrb2Id, at, laneIndex);
    if (!orb) {
        return nullptr;
    }
    // The link is made on both sides: the list serves launching and the volley count, the owner
    // pointer lets the orb report its end.
    orbs.push_back(orb);
    setOrbOwner(orb, this, pairId);
    playSound(kOrbSound);
    return orb;
}

// Places both orbs of a pair in one ring on two different lanes, or neither of them.
void Summoner::spawnOrbs(int pairId, int ring, int kind) {
    if (ring < 0 || ring >= kRings) {
        return;
    }
    const int a = drawFreeLane(ring, -1);
    if (a < 0) {
        engine::platformLog(engine::LogLevel::Info, "Summoner", "Summoner: ring %d is full", ring);
        return;
    }
    // Both slots are needed: a lone orb could never be destroyed.
    int freeOthers = 0;
    for (int l = 0; l < kLanes; ++l) {
        freeOthers += l != a && !orbsLocationFlags[l][ring] ? 1 : 0;
    }
    // Past this check the second draw is sure to find a lane, so `b` cannot be -1 when it is used
    // as an index.
    if (freeOthers == 0) {
        engine::platformLog(engine::LogLevel::Info, "Summoner", "Summoner: ring %d is full", ring);
        return;
    }
    orbsLocationFlags[a][ring] = true;
    summonOrb(kind, a, 60.0f + 60.0f * static_cast<float>(ring), pairId);
    const int b = drawFreeLane(ring, a);
    // The second orb stands farther out from ring 1 on: 60 and 60 in ring 0, 120 and 130 in ring
    // 1, 180 and 200 in ring 2.
    summonOrb(kind, b, 60.0f + 70.0f * static_cast<float>(ring), pairId);
    orbsLocationFlags[b][ring] = true;
}

// Called by an orb whose dying time is over. Only the orb that empties the list settles the
// volley, and only its own attackLanded counts.
void Summoner::killOrb(Enemy* orb) {
    const auto it = std::find(orbs.begin(), orbs.end(), orb);
    if (it != orbs.end()) {
        orbs.erase(it);
    }
    if (!orbs.empty()) {
        return;
    }
    if (!orb->attackLanded) {
        // The chance grows by 25 with each beaten volley: 25, 50, 75, and at 100 the stun is
        // certain, since the roll goes from 0 to 99.
        stunChance += 25;
        if (static_cast<int>(engine::arc4random() % 100u) < stunChance) {
            stun();
        } else {
            attackAgain = true;
        }
    }
    // Also ends a summoning under way: with rowsToSpawn at 0 no further row comes. Pair ids can
    // restart because no orb of the volley is left in the list.
    resetOrbsLocationFlags();
}

// Only drops the pointer: no stun roll and no freeing of slots, unlike killOrb().
void Summoner::forgetOrb(Enemy* orb) {
    const auto it = std::find(orbs.begin(), orbs.end(), orb);
    if (it != orbs.end()) {
        orbs.erase(it);
    }
}

void Summoner::resetOrbsLocationFlags() {
    for (auto& laneSlots : orbsLocationFlags) {
        for (bool& slot : laneSlots) {
            slot = false;
        }
    }
    pairCounter = 0;
    rowsToSpawn = 0;
}

void Summoner::stun() {
    startTimedState(STATE_STUN, "stun", seconds(stunFrames));
    if (mainArmature) {
        const engine::Vec2 at = mainArmature->getPosition();
        // The effect lasts as long as the state, so its end shows that the boss is closed again.
        effectOn(rootNode, engine::Vec2(at.x, at.y + height), "dazed", seconds(stunFrames));
    }
    untargetable = false;
}

void Summoner::showShield() {
    effectOn(mainArmature, engine::Vec2(0, 20), "boss_shield", kShieldSeconds);
}

void Summoner::die() {
    startDying(STATE_DIE, "die", seconds(dieFrames) + 2.0f);
    playSound(kDieSound);
}

void Summoner::showShieldForSuper() {
    showShield();
    playHitEffect(1, false, 0, 0);
}

bool Summoner::shieldsFromSuperAttack() {
    showShieldForSuper();
    return true;
}

// --- Presentation --------------------------------------------------------------------------------

void Summoner::setZOrder(int z) {
    setZOrderByState(z, {{STATE_HIT, kHurtZOrder}, {STATE_DIE, kDyingZOrder}});
}

// --- Reactions to shots, shade and pause ---------------------------------------------------------

bool Summoner::refusesShot(int, bool critical) {
    // A hurt boss has left the stun and is untargetable again, so further shots meet the shield.
    if (!untargetable || enemyState == STATE_STUN) {
        return false;
    }
    showShield();
    playHitEffect(1, critical, 0, 0);
    return true;
}

void Summoner::onHurt(int, bool critical) {
    if (hp <= 2) {
        if (LayerManager* layers = LayerManager::getInstance()) {
            layers->spawnAWaveForBoss(kSummonerId);
        }
    }
    playHitEffect(enemyType, critical, 0, 0);
    // Replaces the rest of the stun; when this state ends the boss idles with its stun chance back
    // at 0.
    startTimedState(STATE_HIT, "hit", seconds(hitFrames));
    // One damaging shot per stun.
    untargetable = true;
}
