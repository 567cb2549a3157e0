// The game's own singletons that tests rebuild: each test starts without a hub (so its set-up
// runs again, with that test's services), without an ad hub (its banners come from that set-up),
// without a backend client (it logs in once per process), without a notification manager or an
// audio manager (they read their switches from that test's store), with no localized texts
// loaded and with an empty record of audio calls.
#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/NotificationManager.h"
#include "GameEngine/VORMA.h"
#include "engine/audio_engine.h"
#include "per_test_reset.h"

namespace {

const test_support::ResetEachTest freshGame{[] {
    Game::destroyInstance();
    AdsManager::destroyInstance();
    VORMA::destroyInstance();
    NotificationManager::destroyInstance();
    AudioManager::destroyInstance();
    localization::forgetLoadedTexts();
    engine::AudioEngine::getInstance()->clearCalls();
}};

}  // namespace
