#include "GameEngine/PluginKit.h"

// Until the plug-in kit is wired in, its services answer as if unavailable: nothing is shown,
// nobody is signed in, no ad is available.
namespace plugin_kit {

void socialInit() {}
void socialLogin() {}
void socialLogout() {}
bool socialIsLoggedIn() { return false; }

void reviewInit(Game*) {}
void reviewShow(bool) {}
void reviewSignificantEvent(bool) {}

void playGamesInit(Game*) {}
void playGamesSignIn() {}
void playGamesSignOut() {}
bool playGamesIsSignedIn() { return false; }
std::string playGamesPlayerId() { return ""; }
std::string playGamesPlayerAccountField(const std::string&) { return ""; }
void playGamesSubmitScore(const std::string&, int) {}
void playGamesMyScore(const std::string&, int, int) {}
void playGamesCentredScores(const std::string&, int, int, int) {}
void playGamesShowLeaderboard(const std::string&) {}
void playGamesUnlockAchievement(const std::string&) {}
void playGamesIncrementAchievement(const std::string&, int) {}
void playGamesShowAchievements() {}

void admobInit() {}
void admobCache(const std::string&) {}
void admobShow(const std::string&) {}
void admobHide(const std::string&) {}

void chartboostInit() {}
void chartboostCache(const std::string&) {}
void chartboostShow(const std::string&) {}
bool chartboostHasAvailable(const std::string&) { return false; }

}  // namespace plugin_kit
