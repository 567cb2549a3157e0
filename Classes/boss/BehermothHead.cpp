/*
 * Runs the boss's head and, through it, the course of the fight. The entrance locks the controls
 * and shows the title, then startRound releases the battle and creates the two arms. From then on
 * process turns the arms and watches their stun flags: once both are down the head is stunned and
 * can be shot, and when that ends endStun wakes them. Death fades in a white picture and then
 * takes the arms out along with the head. The arms belong to the enemy manager and are only listed
 * here.
 */
#include "boss/BehermothHead.h"

#include <algorithm>
#include <cmath>

#include "Game.h"
#include "ItemManager.h"
#include "boss/BehermothArm.h"
#include "boss/BossCutIn.h"
#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace {

constexpr BossCutIn kCutIn = {"BehermothHead", "Enemy/boss03_ani/boss03_insert.png", 100,
                              "Enemy/boss03_ani/boss03_title.png"};
constexpr float kCollisionY = 181;

}  // namespace

BehermothHead::BehermothHead() : Enemy(kBehermothHeadId) {
    shadeStyle.frameOffset = 0;
    shadeStyle.flagOnlyWhenShown = false;
    bossCounter = EnemyLinks::get().battleBossLevel(bossCounter);
    // The level has to be known first, as it adds to the HP: level 3 gives 30 more, up to kHpCap.
    hp = std::min(hp + 10 * bossCounter, kHpCap);
    speed = 0;
    bossPart = true;
}

BehermothHead::~BehermothHead() {
    // Arms still listed belong to the manager, which frees them; they only lose their head.
    for (BehermothArm* arm : arms) {
        arm->ownerHead = nullptr;
    }
    arms.clear();
    // A teardown before the death's end would otherwise leave the flash on the surviving layer.
    removeWhiteFlash();
}

// --- Building ------------------------------------------------------------------------------------

void BehermothHead::createMe() {
    createBodyArmatures();
    createCollisionBox(engine::Vec2(0, kCollisionY));
    appear();
    untargetable = true;

    // The flash is a child of the layer, not of the head, so it does not leave with rootNode and
    // has to be removed by hand. It waits at zero opacity until die fades it in; with no parent
    // none is made.
    if (engine::Node* layer = rootNode->getParent()) {
        whiteFlash = engine::Sprite::create("UI/white.png");
        whiteFlash->setPosition(engine::Vec2(rootNode->getPosition().x, Game::SCREEN_CENTER.y));
        whiteFlash->setScale(Game::SCREEN_SIZE.x, Game::SCREEN_SIZE.y);
        whiteFlash->setOpacity(0);
        layer->addChild(whiteFlash, kFlashZOrder);
    }
}

// --- Entrance ------------------------------------------------------------------------------------

void BehermothHead::setBattleHeld(bool held) {
    const EnemyLinks& battle = EnemyLinks::get();
    battle.setPlayerControlLocked(held);
    battle.setPauseEnabled(!held);
}

void BehermothHead::appear() {
    setBattleHeld(true);
    startTimedState(STATE_APPEAR, "main_appear", seconds(appearFrames));
}

void BehermothHead::showBossTitle() {
    engine::Node* titleLayer = EnemyLinks::get().titleLayer();
    if (!titleLayer) {
        // No battle to show it on: the round starts at once.
        startRound();
        return;
    }
    showBossCutIn(titleLayer, kCutIn)
        ->runAction(engine::Sequence::create(engine::DelayTime::create(kTitleSeconds),
                                             engine::CallFunc::create([this] { startRound(); }),
                                             engine::RemoveSelf::create()));
}

void BehermothHead::startRound() {
    setBattleHeld(false);
    if (ItemManager* items = ItemManager::getInstance()) {
        items->effectsHeld = false;
    }
    idle();
    createHands();
}

void BehermothHead::createHands() {
    EnemyManager* manager = EnemyManager::getInstance();
    if (!manager || !arms.empty()) {
        return;
    }
    for (const int armLane : {1, 3}) {
        auto made = std::make_unique<BehermothArm>();
        made->bossCounter = bossCounter;
        const engine::Vec2 at = heroTouchPoint(armLane, BehermothArm::kHomeDistance)
                                    .value_or(manager->getStartPt(armLane));
        BehermothArm* arm = manager->adopt(std::move(made), at, armLane);
        if (!arm) {
            return;
        }
        if (armLane == 1) {
            arm->isLeftArm = 1;
            arm->flip();
        }
        arms.push_back(arm);
        // The link and the taken lane have to be in place before the arm's first idle runs out,
        // because moveLocation reads both.
        arm->ownerHead = this;
        laneFree[static_cast<size_t>(armLane)] = false;
    }
}

// --- Per frame -----------------------------------------------------------------------------------

void BehermothHead::process(float dt) {
    int stunnedArms = 0;
    for (const BehermothArm* arm : arms) {
        if (!headStunned && arm->armStunned) {
            ++stunnedArms;
        }
    }
    turnArmsTowardHero();
    // Both arms have to be down at the same time. Testing headStunned keeps the stun from
    // restarting on each frame while they stay down.
    if (stunnedArms == 2 && !headStunned) {
        stun();
    }
    countDownState(dt);
}

void BehermothHead::turnArmsTowardHero() {
    for (BehermothArm* arm : arms) {
        const int s = arm->enemyState;
        if (s == BehermothArm::STATE_PUNCH_START || s == BehermothArm::STATE_PUNCH_LOOP ||
            s == BehermothArm::STATE_PUNCH_END || !arm->rootNode) {
            continue;
        }
        const engine::Vec2 p = arm->rootNode->getPosition();
        // The direction from the hero point to the arm, brought into 0 to 360, becomes a rotation:
        // straight above is 90 and gives 0, up and to the right is 45 and gives 45, straight below
        // is -90, then 270, and gives -180.
        float a = static_cast<float>(std::atan2(p.y - kHeroPointY, p.x - Game::SCREEN_CENTER.x) *
                                     180.0 / M_PI);
        if (a < 0) {
            a += 360;
        }
        arm->rotate(90 - a);
    }
}

void BehermothHead::stateTimeUp() {
    switch (enemyState) {
        case STATE_APPEAR:
            playAnimation("main_idle");
            mainArmature->getAnimation()->stop();
            // The state and effectsHeld are set before the title is shown: with no title layer
            // showBossTitle runs startRound at once, and setting them afterwards would undo its
            // idle state and leave the effects held.
            enemyState = STATE_BOSS_INTRO;
            if (ItemManager* items = ItemManager::getInstance()) {
                items->effectsHeld = true;
            }
            showBossTitle();
            break;
        case STATE_STUN_START:
            stunLoop();
            break;
        case STATE_STUN_LOOP:
            stunEnd();
            break;
        case STATE_STUN_END:
            endStun();
            break;
        case STATE_DIE:
            endDeath();
            break;
        default:
            break;
    }
}

// --- States --------------------------------------------------------------------------------------

void BehermothHead::idle() {
    untargetable = true;
    startTimedState(STATE_IDLE, "main_idle", 0);
}

void BehermothHead::stun() {
    // The head stays open through the start, the loop and the end of the stun, until idle sets the
    // flag again.
    untargetable = false;
    headStunned = true;
    startTimedState(STATE_STUN_START, "main_stun_start", seconds(stunStartFrames));
}

void BehermothHead::stunLoop() {
    startTimedState(STATE_STUN_LOOP, "main_stun_loop", kStunLoopSeconds);
}

void BehermothHead::stunEnd() {
    startTimedState(STATE_STUN_END, "main_stun_end", seconds(stunEndFrames));
}

void BehermothHead::endStun() {
    // With the flag cleared process counts stunned arms again, so they have to be woken in this
    // same call, or the next frame would stun the head anew.
    headStunned = false;
    idle();
    // Waking may move an arm; copy so the walk is not disturbed.
    const std::vector<BehermothArm*> woken = arms;
    for (BehermothArm* arm : woken) {
        if (arm->armStunned) {
            arm->wake();
        }
    }
}

void BehermothHead::die() {
    // A second call would restart the timer and stack another run of bursts.
    if (enemyState == STATE_DIE) {
        return;
    }
    dead = true;
    startTimedState(STATE_DIE, "main_die_loop", seconds(dieFrames) + 2);
    rootNode->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::CallFunc::create([this] { showDieEffect(); }),
                                 engine::DelayTime::create(kDieBurstGap)),
        kDieBursts));
    if (whiteFlash) {
        // stateTimer was just set for the dying state, so the white reaches full strength about
        // when the death ends.
        whiteFlash->runAction(engine::FadeIn::create(stateTimer));
    }
}

void BehermothHead::showDieEffect() {
    const uint32_t rx = engine::arc4random();
    const uint32_t ry = engine::arc4random();
    // x runs from -100 to 99 and y from 0 to 399. The remainder becomes an int before 100 is taken
    // off, as an unsigned 30 - 100 would wrap round instead of giving -70.
    playDieEffect(enemyType, static_cast<float>(static_cast<int>(rx % 200u) - 100),
                  static_cast<float>(ry % 400u));
}

void BehermothHead::endDeath() {
    readyToBeRemoved(true);
    removeWhiteFlash();
    EnemyManager* manager = EnemyManager::getInstance();
    std::vector<BehermothArm*> leaving;
    // The list is emptied and each ownerHead cleared before an arm is freed, so its destructor
    // does not call forgetArm while the arms are being walked.
    leaving.swap(arms);
    for (BehermothArm* arm : leaving) {
        arm->ownerHead = nullptr;
        // The arms go with the head: taken off the list and freed at once.
        if (manager) {
            const std::unique_ptr<Enemy> freed = manager->removeEnemy(arm);
        }
    }
}

void BehermothHead::forgetArm(BehermothArm* arm) {
    arms.erase(std::remove(arms.begin(), arms.end(), arm), arms.end());
}

void BehermothHead::removeWhiteFlash() {
    if (!whiteFlash) {
        return;
    }
    whiteFlash->stopAllActions();
    whiteFlash->removeFromParent();
    // Makes the destructor's call a no-op after endDeath has already removed the flash.
    whiteFlash = nullptr;
}

// --- Presentation --------------------------------------------------------------------------------

void BehermothHead::setZOrder(int z) { setZOrderByState(z, {{STATE_DIE, kDyingZOrder}}); }

// --- Reactions to shots, shade and pause ---------------------------------------------------------

void BehermothHead::onHurt(int, bool critical) {
    playHitEffect(enemyType, critical, 0, kCollisionY);
}

void BehermothHead::pauseExtras(bool paused) {
    setNodePaused(rootNode, paused);
    // Paused separately because it hangs on the layer and not under rootNode.
    setNodePaused(whiteFlash, paused);
}
