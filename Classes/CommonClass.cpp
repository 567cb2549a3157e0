/*
 * Gives battle actors a shared position, collision point and hit and death feedback. The logical
 * position is kept here and mirrored to rootNode, which is also the parent of the effects, so they
 * follow the actor. Sounds go through AudioManager and visuals through EffectManager.
 */
#include "CommonClass.h"

#include <cstdio>

#include "EffectManager.h"
#include "GameEngine/AudioManager.h"
#include "engine/node.h"
#include "engine/random.h"

float CommonClass::getCollisionX() {
    // The collision node's offset is added to the actor's position: 100 with an offset of 12 gives
    // 112. Without a node the actor's own position is used.
    return posX + (collisionNode ? collisionNode->getPosition().x : 0.0f);
}

float CommonClass::getCollisionY() {
    return posY + (collisionNode ? collisionNode->getPosition().y : 0.0f);
}

void CommonClass::setPos(float x, float y) {
    posX = x;
    posY = y;
    if (rootNode) {
        rootNode->setPosition(engine::Vec2(x, y));
    }
}

void CommonClass::playHitEffect(int enemyType, bool critical, float x, float y) {
    const bool mech = enemyType != 0;
    if (mech) {
        static const char* const sounds[] = {
            "sounds/SFX/hit_mech01.mp3", "sounds/SFX/hit_mech02.mp3", "sounds/SFX/hit_mech03.mp3",
            "sounds/SFX/hit_mech04.mp3"};
        // The mask yields 0 to 3, one index for each of the four sounds; it must change if the
        // list does.
        AudioManager::getInstance()->playSfx(sounds[engine::arc4random() & 3u]);
    } else {
        const bool second = (engine::arc4random() & 1u) != 0;
        AudioManager::getInstance()->playSfx(second ? "sounds/SFX/hit_human02.mp3"
                                                    : "sounds/SFX/hit_human01.mp3");
    }
    const char* suffix = critical ? "_hit_crt" : "_hit";
    // About 0.48 seconds for a critical hit and 0.33 for a normal one, after which the effect is
    // removed.
    const float lifetime = critical ? 29.0f / 60.0f : 20.0f / 60.0f;
    const int variant = static_cast<int>(engine::lrand48() % 2) + 1;
    // Unsigned draws keep each offset within -20..+19.
    x += static_cast<float>(engine::arc4random() % 40u) - 20.0f;
    y += static_cast<float>(engine::arc4random() % 40u) - 20.0f;
    char name[32];
    // Builds names such as "mech_hit_crt2" or "human_hit1", which must exist as animations in the
    // effect library.
    std::snprintf(name, sizeof name, "%s%s%d", mech ? "mech" : "human", suffix, variant);
    // Without a rootNode the effect manager logs and skips the spark, though the sound has already
    // played.
    EffectManager::getInstance()->create(engine::Vec2(x, y), name, lifetime, rootNode);
}

void CommonClass::playDieEffect(int enemyType, float x, float y) {
    const bool mech = enemyType != 0;
    AudioManager::getInstance()->playSfx(mech ? "sounds/SFX/hit_mech_die.mp3"
                                              : "sounds/SFX/hit_human_die.mp3");
    const float lifetime = mech ? 35.0f / 60.0f : 50.0f / 60.0f;
    EffectManager::getInstance()->create(engine::Vec2(x, y), mech ? "mech_die" : "human_die",
                                         lifetime, rootNode);
}

void CommonClass::removeNode(engine::Node* node) {
    if (node) {
        node->removeFromParentAndCleanup(true);
    }
}
