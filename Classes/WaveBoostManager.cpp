/*
 * Keeps the last constructed manager reachable through a static pointer and looks up boost texts
 * and costs by index, answering an empty text or 0 for an index outside the tables.
 */
#include "WaveBoostManager.h"

#include "Game.h"
#include "GameData.h"
#include "engine/random.h"

WaveBoostManager* WaveBoostManager::_instance = nullptr;

WaveBoostManager::WaveBoostManager() { _instance = this; }

// Clears the pointer only while it still names this object, so a newer manager stays registered.
WaveBoostManager::~WaveBoostManager() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

WaveBoostManager* WaveBoostManager::getInstance() { return _instance; }

int WaveBoostManager::activeBoostOrNone() { return _instance ? _instance->getActiveBoostID() : -1; }

std::string WaveBoostManager::getDescByID(int id) const {
    const int language = Game::getInstance()->languageIndex;
    if (language < 0 || language >= static_cast<int>(myWaveBoostDescStr.size())) {
        return {};
    }
    const auto& texts = myWaveBoostDescStr[static_cast<size_t>(language)];
    if (id < 0 || id >= static_cast<int>(texts.size())) {
        return {};
    }
    return texts[static_cast<size_t>(id)];
}

int WaveBoostManager::getCostByID(int id) const {
    if (id < 0 || id >= static_cast<int>(myWaveBoostCost.size())) {
        return 0;
    }
    return myWaveBoostCost[static_cast<size_t>(id)];
}

// Redraws until the result differs from id, so the table must hold another index. No draw equals
// -1, so the first one then stands.
int WaveBoostManager::getRandomBoostIDExceptThis(int id) const {
    const auto count = static_cast<uint32_t>(myWaveBoostCost.size());
    int drawn = id;
    while (drawn == id) {
        drawn = static_cast<int>(engine::arc4random() % count);
    }
    return drawn;
}
