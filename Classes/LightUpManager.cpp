#include "LightUpManager.h"

LightUpManager* LightUpManager::_instance = nullptr;

LightUpManager::LightUpManager() { _instance = this; }

LightUpManager::~LightUpManager() {
    // A later battle may already have registered its own instance.
    if (_instance == this) {
        _instance = nullptr;
    }
}

LightUpManager* LightUpManager::getInstance() { return _instance; }

void LightUpManager::setLightUpFlag(bool on) {
    lightUpFlag = on;
    if (!on) {
        litLane = -1;
    }
}

void LightUpManager::reset() { lightUpFlag = false; }
