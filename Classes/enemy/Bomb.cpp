#include "enemy/Bomb.h"

#include "enemy/EnemyLinks.h"
#include "enemy/EnemyManager.h"
#include "engine/armature.h"
#include "hero/Hero.h"

Bomb::Bomb() : FallingCargo(kBombId, "bomb_drop") {}

void Bomb::die() {
    // Explodes once.
    if (dead) {
        return;
    }
    attackLanded = true;
    land("bomb_explode", seconds(explodeFrames), "sounds/SFX/ene09_bomb_explode.mp3");
    if (mainArmature) {
        // Keeps the facing the manager may have given it.
        const float facing = mainArmature->getScaleX() < 0 ? -1.0f : 1.0f;
        mainArmature->setScaleX(facing * kExplosionScale);
        mainArmature->setScaleY(kExplosionScale);
    }
    setFieldLit(true);
}

void Bomb::landedStateOver() {
    readyToBeRemoved(false);
    // Undoes the light switched on in die; without it the field would stay lit after the bomb is
    // gone.
    setFieldLit(false);
}

void Bomb::applyLandedAttack(Hero* hero, const EnemyList& all) {
    if (blastApplied) {
        return;
    }
    if (hero && !hero->invincible) {
        const float d = distanceBetweenPoints(posX, posY, hero->posX, hero->posY);
        if (d < getCollisionRect().size.width) {
            hero->hit(damage);
            turnHeroTowardMe(hero);
        }
    }
    // The rectangles meet with their origins as lower-left corners, so the blast reaches only to
    // the bomb's right and above it. A hit may add enemies to the list (a drone's cargo).
    const engine::Rect blast = getCollisionRect();
    for (size_t i = 0; i < all.size(); ++i) {
        Enemy* other = all[i];
        if (other != this && other->getCollisionRect().intersectsRect(blast)) {
            other->hit(kBlastDamageToEnemies, false);
        }
    }
    blastApplied = true;
}
