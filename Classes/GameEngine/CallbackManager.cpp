/*
 * Hands each rewarded-video event straight to the current handler, on the caller's thread, and
 * drops the event when no handler is set.
 */
#include "GameEngine/CallbackManager.h"

CallbackManager* CallbackManager::getInstance() {
    static CallbackManager instance;
    return &instance;
}

void CallbackManager::adsVideoStarted() {
    if (currentHandler) currentHandler->adsVideoStarted();
}

void CallbackManager::adsVideoReward() {
    if (currentHandler) currentHandler->adsVideoReward();
}

void CallbackManager::adsVideoClosed() {
    if (currentHandler) currentHandler->adsVideoClosed();
}
