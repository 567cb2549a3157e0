// The game's own singletons that tests rebuild: each test starts without a hub (so its set-up
// runs again, with that test's services) and without a notification manager.
#include "Game.h"
#include "GameEngine/NotificationManager.h"
#include "per_test_reset.h"

namespace {

const test_support::ResetEachTest freshGame{[] {
    Game::destroyInstance();
    NotificationManager::destroyInstance();
}};

}  // namespace
