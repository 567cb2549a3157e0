/*
 * Carries what the playable heroes share: the root node with its animated layers, loading of the
 * animation file, mirroring, and a blinking invincibility. init() must come first, because layers
 * are added to the root it creates. Nothing here changes heroState or counts a timer down:
 * goInvicible() only starts the timer and the blink, and the derived hero's process() ends them.
 */
#include "hero/Hero.h"

#include <cmath>
#include <cstdio>

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "WaveBoostManager.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/node.h"
#include "engine/random.h"
#include "hero/LaneGeometry.h"

bool Hero::normalPlay() { return Game::getInstance()->isTutorialDone(); }

engine::Node* Hero::init(engine::Vec2 point) {
    rootNode = engine::Node::create();
    rootNode->setPosition(point);
    posX = point.x;
    posY = point.y;
    attackFlags.assign(5, false);
    return rootNode;
}

void Hero::remove() {
    if (rootNode) {
        rootNode->removeFromParentAndCleanup(true);
        rootNode = nullptr;
    }
}

void Hero::addArmatureFile() {
    char path[96];
    std::snprintf(path, sizeof path, "Char/main%02d_ani/main%02d_ani.ExportJson", heroType,
                  heroType);
    // Every hero knows its file, also when an earlier one loaded it.
    armatureFile = path;
    Game* game = Game::getInstance();
    // Game keeps the loaded flag per hero type, so the file is registered once until
    // removeArmature() clears the flag.
    if (game->isArmatureLoaded(Game::ARMATURE_HERO, heroType)) {
        return;
    }
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(armatureFile);
    game->setArmatureLoaded(Game::ARMATURE_HERO, heroType, true);
}

void Hero::removeArmature() {
    if (!armatureFile.empty()) {
        engine::ArmatureDataManager::getInstance()->removeArmatureFileInfo(armatureFile);
    }
    Game::getInstance()->setArmatureLoaded(Game::ARMATURE_HERO, heroType, false);
}

void Hero::addHeroToLayer(const std::string& name) {
    mainArmature = engine::Armature::create(name);
    mainArmature->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(mainArmature);
}

// Entries are null until the derived hero creates its layers, so callers test each one.
std::vector<engine::Armature*> Hero::allLayers() const {
    return {groundLightArmature,    groundShadow,       shotShadowArmatures[0],
            shotShadowArmatures[1], afterImageArmature, mainArmature,
            shadeArmature,          glowArmatures[0],   glowArmatures[1]};
}

void Hero::flip() {
    flipped = true;
    for (engine::Armature* layer : allLayers()) {
        if (layer) {
            layer->setScaleX(-1);
        }
    }
    // The two shot shadows are mirrored but keep their position; the other seven layers move to 0
    // here and back to kLayerX in unflip().
    for (engine::Armature* layer :
         {mainArmature, afterImageArmature, glowArmatures[0], glowArmatures[1], shadeArmature,
          groundShadow, groundLightArmature}) {
        if (layer) {
            layer->setPosition(engine::Vec2(0, 0));
        }
    }
}

void Hero::unflip() {
    flipped = false;
    for (engine::Armature* layer : allLayers()) {
        if (layer) {
            layer->setScaleX(1);
        }
    }
    for (engine::Armature* layer :
         {mainArmature, afterImageArmature, glowArmatures[0], glowArmatures[1], shadeArmature,
          groundShadow, groundLightArmature}) {
        if (layer) {
            layer->setPosition(engine::Vec2(kLayerX, 0));
        }
    }
}

void Hero::setAttackFlag(int lane, bool on) {
    // Flags exist for lanes 0 to 4; other values, such as the -1 that lastLane starts with, are
    // ignored.
    if (lane >= 0 && lane < static_cast<int>(attackFlags.size())) {
        attackFlags[static_cast<size_t>(lane)] = on;
    }
}

engine::Vec2 Hero::getHeroTouchAreaByDistance(int lane, engine::Vec2 target, int distance,
                                              int yOffset) const {
    return heroTouchAreaByDistance(engine::Vec2(posX, posY), lane, target, distance, yOffset);
}

void Hero::goInvicible(float seconds) {
    // Replaces the time left rather than adding to it. Timer and flag are set even without a body,
    // which only the blink needs.
    invincibleTimer = seconds;
    if (normalPlay() && WaveBoostManager::activeBoostOrNone() == 5) {
        invincibleTimer += 5;
    }
    invincible = true;
    if (!mainArmature) {
        return;
    }
    // A blink still running from an earlier call would stack with the new one.
    mainArmature->stopAllActions();
    // A blink stopped halfway can leave the opacity as low as 100.
    mainArmature->setOpacity(255);
    // 2.5 s gives 17 cycles; with the 5 s of boost 5 it is 7.5 s and 50 cycles.
    const unsigned blinks = blinkCount(invincibleTimer);
    if (blinks == 0) {
        return;
    }
    engine::Action* blink =
        engine::Repeat::create(engine::Sequence::create({engine::FadeTo::create(0.05f, 100),
                                                         engine::FadeTo::create(0.1f, 255)}),
                               blinks);
    blink->setTag(kBlinkActionTag);
    mainArmature->runAction(blink);
}

// Zero and negative times give 0, since converting a negative float to unsigned is undefined.
unsigned Hero::blinkCount(float seconds) {
    // Single precision keeps 7.5 s at 50 cycles.
    return seconds > 0 ? static_cast<unsigned>(std::ceil(seconds / 0.15f)) : 0;
}

void Hero::fadeIn() {
    if (mainArmature) {
        // Runs on the same layer as the blink, so goInvicible() cuts a fade short.
        mainArmature->runAction(engine::FadeIn::create(0.5f));
    }
}

void Hero::fadeOut() {
    if (mainArmature) {
        mainArmature->runAction(engine::FadeOut::create(0.5f));
    }
}

void Hero::scaleTo(float scale, float seconds) {
    if (rootNode) {
        // Scales the root, so the layers keep the -1 or 1 that flip() and unflip() gave them.
        rootNode->runAction(engine::ScaleTo::create(seconds, scale));
    }
}

void Hero::playAttackGunSound() {
    static const char* const sounds[] = {"sounds/SFX/gun_fire01.mp3", "sounds/SFX/gun_fire02.mp3",
                                         "sounds/SFX/gun_fire03.mp3", "sounds/SFX/gun_fire04.mp3"};
    // The mask gives 0 to 3, which fits exactly four sounds; another count needs another way to
    // choose.
    AudioManager::getInstance()->playSfx(sounds[engine::arc4random() & 3u]);
}
