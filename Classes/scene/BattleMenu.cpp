/*
 * Keeps `shown` and the root's visibility in step, and drops the root pointer on removal so
 * repeated calls do nothing.
 */
#include "scene/BattleMenu.h"

#include "engine/node.h"

void BattleMenu::hideMenu() { setShown(false); }

void BattleMenu::removeSelf() {
    if (root != nullptr) {
        root->removeFromParentAndCleanup(true);
        root = nullptr;
    }
}

void BattleMenu::setShown(bool on) {
    shown = on;
    if (root != nullptr) {
        root->setVisible(on);
    }
}
