/*
 * Plays a hero's idle, reload, hit, attack and death states, plus a super attack made of chained
 * shots. Each state except idle sets stateTimer; process() counts it down and endState() chooses
 * what follows, so an attack normally leads to a reload and a reload to idle. Shots dress the body
 * with shade, ground light, an after-image and two alternating pairs of shadow and glow, which
 * short timers clear again. canAttack gates normal shots, while superActive lets the chain ignore
 * it.
 */
#include "hero/Veskaro.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "BattleLinks.h"
#include "BulletManager.h"
#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "TutorialStep.h"
#include "WaveBoostManager.h"
#include "ZOrder.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "hero/HpManager.h"

namespace {

std::string format(const char* pattern, int a) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

std::string format(const char* pattern, int a, int b) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// For a change of lane the values are the lower pose number, the higher one and the new one: 7, 8,
// 8 make attack78_shadow8. Text past 47 characters is cut.
std::string format(const char* pattern, int a, int b, int c) {
    char text[48];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
}

// Counts a "fires below zero" timer down; landing exactly on 0 would leave it idle for good, so it
// is nudged below zero and fires on the next frame like any other crossing.
void countDown(float& timer, float dt) {
    timer -= dt;
    if (timer == 0.0f) {
        timer = -std::numeric_limits<float>::min();
    }
}

// Layers are null before createMe(), so these helpers skip them.
void playOn(engine::Armature* layer, const std::string& name) {
    if (layer) {
        layer->getAnimation()->play(name);
    }
}

void stopOn(engine::Armature* layer) {
    if (layer) {
        layer->getAnimation()->stop();
    }
}

void showOn(engine::Armature* layer, bool visible) {
    if (layer) {
        layer->setVisible(visible);
    }
}

int tutorialStatus() { return Game::getInstance()->tutorialStatus; }

void setTutorialStatus(int status) { Game::getInstance()->tutorialStatus = status; }

}  // namespace

Veskaro::Veskaro() { heroType = 1; }

Veskaro::~Veskaro() { remove(); }

// Lanes 0 to 4 give 4, 7, 8, 9 and 6, the numbers used in the animation names. Lane 0 and any
// unknown lane, such as a lastLane of -1, take the default.
int Veskaro::getImgNoForDirection(int lane) {
    switch (lane) {
        case 1:
            return 7;
        case 2:
            return 8;
        case 3:
            return 9;
        case 4:
            return 6;
        default:
            return 4;
    }
}

// Needs the root from init() to hang the layers on.
void Veskaro::createMe(bool hold) {
    char name[32];
    std::snprintf(name, sizeof name, "main%02d_ani", heroType);
    auto makeLayer = [this, &name](int z) {
        engine::Armature* layer = engine::Armature::create(name);
        layer->setAnchorPoint(engine::Vec2(0.5f, 0));
        layer->setPosition(engine::Vec2(kLayerX, 0));
        rootNode->addChild(layer, z);
        return layer;
    };
    groundLightArmature = makeLayer(zorder::kActorGroundLight);
    groundLightArmature->setVisible(false);
    groundShadow = makeLayer(zorder::kActorShadow);
    groundShadow->getAnimation()->play("basic_shadow");
    for (int i = 0; i < 2; ++i) {
        shotShadowArmatures[static_cast<size_t>(i)] = makeLayer(zorder::kActorShotShadow);
        shotShadowArmatures[static_cast<size_t>(i)]->setVisible(false);
    }
    afterImageArmature = makeLayer(zorder::kActorAfterImage);
    // Stays visible at opacity 0, because follow-up shots show and fade it by opacity.
    afterImageArmature->setOpacity(0);
    mainArmature = makeLayer(zorder::kActorBody);
    shadeArmature = makeLayer(zorder::kActorShade);
    shadeArmature->setVisible(false);
    for (int i = 0; i < 2; ++i) {
        glowArmatures[static_cast<size_t>(i)] = makeLayer(zorder::kActorEffect);
        glowArmatures[static_cast<size_t>(i)]->setVisible(false);
    }
    width = mainArmature->getContentSize().width;
    height = mainArmature->getContentSize().height;
    // Set before idle(), which reads it.
    holdToShoot = hold;
    idle();
}

void Veskaro::turnOnShade() {
    // While attacking, the shade layer belongs to the shot's own animation; only the flag changes
    // then.
    if (heroState != kHeroAttack && shadeArmature && mainArmature) {
        shadeArmature->setVisible(true);
        shadeArmature->getAnimation()->stop();
        shadeArmature->getAnimation()->play(animationName + "_shade");
        // Starts at the body's current frame so that both move together.
        shadeArmature->getAnimation()->gotoAndPlay(
            mainArmature->getAnimation()->getCurrentFrameIndex());
    }
    shadeOn = true;
}

void Veskaro::turnOffShade() {
    shadeOn = false;
    showOn(shadeArmature, false);
    stopOn(shadeArmature);
}

void Veskaro::pauseAnimation() {
    for (engine::Armature* layer : allLayers()) {
        if (layer) {
            layer->getAnimation()->pause();
        }
    }
}

void Veskaro::resumeAnimation() {
    for (engine::Armature* layer : allLayers()) {
        if (layer) {
            layer->getAnimation()->resume();
        }
    }
}

void Veskaro::idle() {
    if (heroState == kHeroDead) {
        return;
    }
    if (normalPlay() && holdToShoot) {
        // Without a battle there is no magazine to refill.
        if (BulletManager* bullets = BulletManager::getInstance()) {
            // A magazine with a shot fired is refilled first. The flag is then read again, so
            // canAttack returns only when no shot is reported since the reload.
            if (!bullets->noShotSinceReload) {
                bullets->reload();
            }
            if (!canAttack && bullets->noShotSinceReload) {
                canAttack = true;
            }
        }
    }
    animationName = "idle";
    stopOn(mainArmature);
    playOn(mainArmature, "idle");
    heroState = kHeroIdle;
    showOn(groundShadow, true);
}

void Veskaro::stopAndHideShotShadows() {
    for (engine::Armature* layer : shotShadowArmatures) {
        stopOn(layer);
        showOn(layer, false);
    }
}

void Veskaro::reload() {
    // A second call would restart the timer and put off the end of the reload.
    if (heroState == kHeroReload || heroState == kHeroDead) {
        return;
    }
    animationName = "reload";
    hideEffect();
    // hideEffect() leaves the shot shadows alone, so they are hidden separately.
    stopAndHideShotShadows();
    heroState = kHeroReload;
    stopOn(mainArmature);
    playOn(mainArmature, "reload");
    showOn(groundShadow, true);
    stateTimer = static_cast<float>(reloadFrames) / 60.0f;
    AudioManager::getInstance()->playSfx("sounds/SFX/main01_reload.mp3");
}

void Veskaro::die() {
    AudioManager::getInstance()->stopSfx();
    animationName = "die";
    hideEffect();
    stopAndHideShotShadows();
    heroState = kHeroDead;
    stopOn(mainArmature);
    playOn(mainArmature, "die");
    showOn(groundShadow, true);
    // One second longer than the animation, after which endState() sets deathFinished.
    stateTimer = static_cast<float>(deathFrames) / 60.0f + 1.0f;
    AudioManager::getInstance()->playSfx("sounds/SFX/main_die.mp3");
}

void Veskaro::hideEffect() {
    if (afterImageArmature) {
        afterImageArmature->getAnimation()->stop();
        // Stops the fade first, or it would go on changing the opacity set below.
        afterImageArmature->stopAllActions();
        afterImageArmature->setOpacity(0);
    }
    for (engine::Armature* layer :
         {shadeArmature, groundLightArmature, glowArmatures[0], glowArmatures[1]}) {
        stopOn(layer);
        showOn(layer, false);
    }
}

void Veskaro::reset() {
    // idle() refuses a dead hero, so the state is cleared first.
    heroState = kHeroIdle;
    unflip();
    idle();
    canAttack = true;
    deathFinished = false;
    superActive = false;
    invincible = false;
    invincibleTimer = 0;
    // The blink of an invincibility cut short must not outlive it.
    if (mainArmature) {
        mainArmature->stopAllActions();
        mainArmature->setOpacity(255);
    }
}

void Veskaro::showPair(int slot, const std::string& shadow, const std::string& glow) {
    // Shadow and glow share a slot, and overlayTimers[slot] later hides both.
    engine::Armature* shadowLayer = shotShadowArmatures[static_cast<size_t>(slot)];
    engine::Armature* glowLayer = glowArmatures[static_cast<size_t>(slot)];
    for (engine::Armature* layer : {shadowLayer, glowLayer}) {
        showOn(layer, true);
        stopOn(layer);
    }
    playOn(shadowLayer, shadow);
    playOn(glowLayer, glow);
}

// Lane 2 plays attack8 with attack8_shade, attack8_shadow8 and attack8_glow8_01. It uses slot 0,
// so a follow-up shot takes slot 1.
void Veskaro::playFirstShot(int lane) {
    const int img = getImgNoForDirection(lane);
    setAttackFlag(lane, true);
    attackAnimationName = format("attack%d", img);
    playOn(mainArmature, attackAnimationName);
    overlaySlot = 0;
    overlayTimers[0] = 0.05f;
    showOn(shadeArmature, true);
    playOn(shadeArmature, format("attack%d_shade", img));
    showOn(groundLightArmature, true);
    playOn(groundLightArmature, format("attack_ground_light%d", img));
    showPair(0, format("attack%d_shadow%d", img, img), format("attack%d_glow%d_01", img, img));
}

void Veskaro::playFollowUpShot(int lane) {
    // The after-image repeats the previous shot, so this runs before attackAnimationName is
    // replaced.
    if (afterImageArmature) {
        afterImageArmature->getAnimation()->stop();
        afterImageArmature->stopAllActions();
        afterImageArmature->setOpacity(150);
        afterImageArmature->getAnimation()->play(attackAnimationName);
        afterImageArmature->runAction(engine::FadeOut::create(0.5f));
    }
    const int img = getImgNoForDirection(lane);
    // Switching slots lets the last shot's shadow and glow finish on their own timer.
    const int slot = overlaySlot == 0 ? 1 : 0;
    if (lane == lastLane) {
        setAttackFlag(lane, true);
        attackAnimationName = format("attack%d", img);
        playOn(mainArmature, attackAnimationName);
        showOn(shadeArmature, true);
        playOn(shadeArmature, format("attack%d_shade", img));
        showOn(groundLightArmature, true);
        playOn(groundLightArmature, format("attack_ground_light%d", img));
        overlaySlot = slot;
        overlayTimers[static_cast<size_t>(slot)] = 0.05f;
        showPair(slot, format("attack%d_shadow%d", img, img),
                 format(slot == 1 ? "attack%d_glow%d_02" : "attack%d_glow%d_01", img, img));
        return;
    }
    const int previous = getImgNoForDirection(lastLane);
    // A change of lane has one body animation for both directions: 1 to 2 and 2 to 1 both play
    // attack78. Shadow and glow still follow the new lane, ending in 8 or 7.
    const int lo = std::min(previous, img);
    const int hi = std::max(previous, img);
    attackAnimationName = format("attack%d%d", lo, hi);
    playOn(mainArmature, attackAnimationName);
    showOn(shadeArmature, true);
    playOn(shadeArmature, format("attack%d%d_shade", lo, hi));
    showOn(groundLightArmature, true);
    playOn(groundLightArmature, format("attack_ground_light%d", img));
    overlaySlot = slot;
    overlayTimers[static_cast<size_t>(slot)] = 0.05f;
    showPair(slot, format("attack%d%d_shadow%d", lo, hi, img),
             format("attack%d%d_glow%d", lo, hi, img));
}

void Veskaro::attack(int lane) {
    if (heroState == kHeroDead || (!superActive && !canAttack)) {
        return;
    }
    AudioManager::getInstance()->stopSfx();
    playAttackGunSound();
    // Super shots follow each other after 0.1 s; a normal shot holds for 60 percent of the reload
    // time.
    if (superActive) {
        superShotCount += 1;
        stateTimer = 0.1f;
    } else {
        stateTimer = static_cast<float>(reloadFrames) / 60.0f * 0.6f;
    }
    lightUpTimer = 0.05f;
    if (flipped) {
        unflip();
    }
    stopOn(mainArmature);
    showOn(groundShadow, false);
    // Still the old state here: a shot during an attack continues from the last lane, any other
    // starts afresh.
    if (heroState == kHeroAttack) {
        playFollowUpShot(lane);
    } else {
        playFirstShot(lane);
    }
    if (LightUpManager* lights = LightUpManager::getInstance()) {
        lights->setLightUpFlag(true);
    }
    // Stored after the shot, since playFollowUpShot() compares with the lane before.
    lastLane = lane;
    heroState = kHeroAttack;
}

void Veskaro::hit(int damage) {
    ItemManager* items = ItemManager::getInstance();
    // Checked before invincibility, so the shield effect shows even then, and no HP is lost.
    if (items && items->isShieldOn()) {
        EffectManager::getInstance()->create(engine::Vec2(0, 20), "player_shield", 0.4f,
                                             mainArmature);
        return;
    }
    // A super attack in progress holds the enemies still and ends in invincibility anyway; a hit
    // here would stop its chain with the enemies left paused.
    if (invincible || superActive) {
        return;
    }
    AudioManager::getInstance()->stopSfx();
    animationName = "hit";
    hideEffect();
    heroState = kHeroHit;
    stopOn(mainArmature);
    playOn(mainArmature, "hit");
    // Boost 6 all but removes the stun; the hit still passes through kHeroHit and ends in
    // endState().
    stateTimer = WaveBoostManager::activeBoostOrNone() == 6
                     ? 0.001f
                     : static_cast<float>(stunFrames) / 60.0f;
    showOn(groundShadow, true);
    goInvicible(2.5f);
    // A finished reload, reset(), or idle() with hold-to-shoot gives it back.
    canAttack = false;
    HpManager* hpManager = HpManager::getInstance();
    int hp = (hpManager ? hpManager->getHp() : 0) - damage;
    playHitEffect(0, false, 0, 0);
    // 1 HP and 3 damage give 0. die() is not called here.
    hp = std::max(hp, 0);
    if (!hpManager) {
        return;
    }
    hpManager->setHp(hp);
    if (items) {
        // Half is a whole number: with a maximum of 5 the first tip can appear from 2 HP down. At
        // 1 HP both tips can appear.
        if (hp <= hpManager->getMaxHp() / 2 && items->getQuantity1() > 0) {
            items->showTips(0);
        }
        if (hp == 1 && items->getQuantity2() > 0) {
            items->showTips(1);
        }
    }
}

void Veskaro::super() {
    if (heroState == kHeroDead) {
        return;
    }
    usedLanePairs.clear();
    // A super cut short by death would otherwise leave its count for the next one.
    superShotCount = 0;
    // Must be set before attack(), which otherwise needs canAttack.
    superActive = true;
    attack(static_cast<int>(engine::arc4random() % 5u));
}

int Veskaro::chooseSuperLane() {
    int retries = 0;
    while (true) {
        const int lane = static_cast<int>(engine::arc4random() % 5u);
        const int a = getImgNoForDirection(lastLane);
        const int b = getImgNoForDirection(lane);
        // The order of the lanes does not count: 1 to 2 and 2 to 1 are both 78.
        const int pair = std::min(a, b) * 10 + std::max(a, b);
        if (std::find(usedLanePairs.begin(), usedLanePairs.end(), pair) != usedLanePairs.end()) {
            retries += 1;
            // From one lane only five pairs are possible, and all may be used up. The 20th miss
            // empties the list, so the next draw is accepted and the loop ends.
            if (retries > 19) {
                retries = 0;
                usedLanePairs.clear();
            }
            continue;
        }
        usedLanePairs.push_back(pair);
        return lane;
    }
}

void Veskaro::process(float dt) {
    // Runs before the idle return below, because invincibility can outlast the hit and must also
    // run out while idle.
    if (invincible) {
        if (invincibleTimer > 0) {
            invincibleTimer -= dt;
        } else {
            invincibleTimer = 0;
            invincible = false;
            if (mainArmature) {
                mainArmature->stopAllActions();
                mainArmature->setOpacity(255);
            }
        }
    }
    if (heroState == kHeroIdle) {
        return;
    }
    if (lightUpTimer > 0) {
        // The flash lasts about 0.05 s after a shot; hideEffect() then also ends the after-image.
        countDown(lightUpTimer, dt);
    } else if (lightUpTimer < 0) {
        lightUpTimer = 0;
        hideEffect();
        if (LightUpManager* lights = LightUpManager::getInstance()) {
            lights->setLightUpFlag(false);
        }
    }
    if (stateTimer > 0) {
        // Plain subtraction is enough: 0 and below both lead to endState() on the next frame.
        stateTimer -= dt;
        for (size_t i = 0; i < 2; ++i) {
            if (overlayTimers[i] > 0) {
                countDown(overlayTimers[i], dt);
            } else if (overlayTimers[i] < 0) {
                overlayTimers[i] = 0;
                stopOn(glowArmatures[i]);
                showOn(glowArmatures[i], false);
                stopOn(shotShadowArmatures[i]);
                showOn(shotShadowArmatures[i], false);
                // attack() hid it while the shot shadows were showing.
                showOn(groundShadow, true);
            }
        }
        const float refillAt = static_cast<float>(reloadFrames / 60) * 0.4f;
        // canAttack marks a reload whose refill is still due; clearing it makes this step run
        // once. What remains of the reload is then set to 0.1 s.
        if (heroState == kHeroReload && stateTimer < refillAt && canAttack) {
            canAttack = false;
            if (normalPlay()) {
                if (BulletManager* bullets = BulletManager::getInstance()) {
                    bullets->reload();
                }
            }
            stateTimer = 0.1f;
        }
        return;
    }
    // Cleared first, since endState() may start a state with a new timer.
    stateTimer = 0;
    endState();
}

void Veskaro::endState() {
    switch (heroState) {
        case kHeroReload:
            canAttack = true;
            hideEffect();
            idle();
            if (tutorialStatus() == tutorial::kReloadLesson) {
                setTutorialStatus(tutorial::kReloadDone);
            }
            break;
        case kHeroHit:
            hideEffect();
            idle();
            break;
        case kHeroAttack:
            if (superActive && superShotCount < kSuperShotLimit) {
                const int lane = chooseSuperLane();
                attack(lane);
                // attack() has counted this shot too, so a chained shot adds 2: the count is 1
                // after super(), then 3, 5 and so on.
                superShotCount += 1;
            } else {
                endAttack();
            }
            break;
        case kHeroDead:
            // Reached on every frame after the death time ends, until reset(); the repeat changes
            // nothing.
            deathFinished = true;
            break;
        default:
            break;
    }
}

void Veskaro::endAttack() {
    if (superActive) {
        // In the tutorial the enemies are left as they are, and only the invincibility follows.
        if (normalPlay()) {
            BattleLinks::get().killEnemies(true);
            BattleLinks::get().resumeEnemies();
        }
        goInvicible(2.5f);
    }
    // Under full auto this method can run again on the next frame; clearing the flag keeps the
    // kill from repeating.
    superActive = false;
    superShotCount = 0;
    if (normalPlay()) {
        ItemManager* items = ItemManager::getInstance();
        // Under full auto the state stays kHeroAttack and lastLane is kept, so the next shot
        // continues as a follow-up.
        if (!(items && items->isFullAutoOn())) {
            reload();
            attackFlags.assign(5, false);
            lastLane = -1;
        }
    } else if (tutorialStatus() == tutorial::kLaneFourTrooperDying) {
        // In other tutorial steps no reload starts here, and the attack state stays.
        reload();
        setTutorialStatus(tutorial::kReloadStarted);
    }
}
