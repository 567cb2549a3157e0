/*
 * Opens the landed crate, creating its item before land() starts the timed open state.
 */
#include "enemy/Box.h"

#include "Game.h"
#include "ItemManager.h"
#include "engine/log.h"
#include "engine/random.h"

Box::Box() : FallingCargo(kCrateId, "box_drop") {}

// Keeping the low three bits gives 0 to 7 evenly, as 8 divides the generator's 32-bit range
// exactly.
int Box::getRandomItem() { return static_cast<int>(engine::arc4random() & 7u); }

void Box::die() {
    // Opens once: one crate, one item.
    if (dead) {
        return;
    }
    const float itemX = posX > Game::SCREEN_CENTER.x ? posX - kItemOffset : posX + kItemOffset;
    if (ItemManager* items = ItemManager::getInstance()) {
        items->createItem(getRandomItem(), itemX, posY);
    } else {
        engine::platformLog(engine::LogLevel::Warn, "Box", "Box: no item manager for the crate");
    }
    land("box_open", seconds(openFrames) + kOpenSeconds, "sounds/SFX/ene09_box_open.mp3");
}
