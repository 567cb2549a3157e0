/*
 * Keeps the heart count and refills it over time. HeartManager tells how many hearts have come
 * due, and DataManager stores the count. init loads the count, adds what came due in the meantime
 * and saves; afterwards tick adds due hearts one at a time, while addHeart and removeHeart save on
 * each change.
 */
#include "Heart.h"

#include "GameEngine/DataManager.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/log.h"

namespace {
constexpr const char* kHeartCountKey = "HEART_COUNT";
constexpr const char* kTimePage = "getCurrentTime.php";
}  // namespace

Heart::Heart() : heartManager(std::make_unique<HeartManager>()) {
    heartManager->setServerInform(service_settings::timeServiceAddress(), kTimePage,
                                  service_settings::get(service_settings::kTimeCredentials));
    maxHeart = 5;
    secondPerHeart = 1800;
}

Heart::~Heart() = default;

void Heart::init(int max, int seconds) {
    maxHeart = max;
    secondPerHeart = seconds;
    loadData();
    saveData();
}

void Heart::loadData() {
    heartCount = DataManager::getInstance()->loadData(kHeartCountKey, maxHeart, true);
    if (heartCount < 0) {
        engine::log("Heart - saved heart count is damaged, %d used", maxHeart);
        heartCount = maxHeart;
    }
    const int n = heartManager->getNewHeartsCount(secondPerHeart);
    switch (heartManager->getStatus()) {
        // Without a reference time no due hearts can be worked out, so the count starts full.
        case HeartManager::STATUS_NO_REFERENCE:
            heartCount = maxHeart;
            heartManager->saveToCurrentTime();
            return;
        case HeartManager::STATUS_WAITING:
            return;
        default:
            break;
    }
    if (n <= 0 || heartCount >= maxHeart) return;
    // With a maximum of 5 and a count of 2, n = 3 fills up, while n = 2 gives 4 through addHeart.
    if (heartCount + n >= maxHeart) {
        heartCount = maxHeart;
        heartManager->saveToCurrentTime();
    } else {
        addHeart(n, true);
    }
}

void Heart::saveData() { DataManager::getInstance()->saveData(kHeartCountKey, heartCount, true); }

void Heart::tick() {
    if (heartManager->getStatus() == HeartManager::STATUS_WAITING || heartCount >= maxHeart) return;
    if (heartManager->getNewHeartsCount(secondPerHeart) > 0) addHeart(1, true);
}

// The total is not capped at maxHeart: 5 + 3 gives 8, and tick then adds nothing.
void Heart::addHeart(int n, bool advanceClock) {
    if (n <= 0) return;
    if (advanceClock && heartCount + n < maxHeart) heartManager->addLastSaveTime(n, secondPerHeart);
    heartCount += n;
    saveData();
}

bool Heart::removeHeart(int n) {
    if (n <= 0 || n > heartCount) return false;
    // Only the drop from full to below full calls saveToCurrentTime: with a maximum of 5, going
    // from 5 to 4 does, while 4 to 3 leaves the wait under way alone.
    if (heartCount >= maxHeart && heartCount - n < maxHeart) heartManager->saveToCurrentTime();
    heartCount -= n;
    saveData();
    return true;
}

int Heart::getTimerCountToNextHeart() { return heartManager->getNextHeartTime(secondPerHeart); }

void Heart::setServerInform(const std::string& url, const std::string& page,
                            const std::string& credential) {
    heartManager->setServerInform(url, page, credential);
}

void Heart::setCanGetServerTime(bool on) { heartManager->setCanGetServerTime(on); }

void Heart::updateServerTime() { heartManager->updateServerTime(); }
