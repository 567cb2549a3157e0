/*
 * Turns the falling cargo into an explosion: die starts the enlarged clip, marks the attack as
 * landed and lights the field, and landedStateOver later asks for removal and puts the light out.
 */
#include "enemy/Bomb.h"

#include "GameEngine/AudioManager.h"
#include "LightUpManager.h"
#include "engine/armature.h"

namespace {

void setFieldLit(bool on) {
    if (LightUpManager* light = LightUpManager::getInstance()) {
        light->setLightUpFlag(on);
    }
}

}  // namespace

Bomb::Bomb() : FallingCargo(kId, "bomb_drop") {}

Bomb::~Bomb() { remove(); }

void Bomb::die() {
    // Explodes once.
    if (dead) {
        return;
    }
    dead = true;
    attackLanded = true;
    playAnimation("bomb_explode");
    enemyState = STATE_LANDED;
    stateTimer = seconds(explodeFrames);
    if (mainArmature) {
        // Keeps the facing the manager may have given it.
        const float facing = mainArmature->getScaleX() < 0 ? -1.0f : 1.0f;
        mainArmature->setScaleX(facing * kExplosionScale);
        mainArmature->setScaleY(kExplosionScale);
    }
    setFieldLit(true);
    AudioManager::getInstance()->playSfx("sounds/SFX/ene09_bomb_explode.mp3");
}

void Bomb::landedStateOver() {
    readyToBeRemoved(false);
    // Undoes the light switched on in die; without it the field would stay lit after the bomb is
    // gone.
    setFieldLit(false);
}
