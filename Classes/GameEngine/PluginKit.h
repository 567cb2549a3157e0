#pragma once

#include <string>

class Game;
class AdsManager;

// The game's calls into the plug-in kit (Play Games, store review, social login, AdMob,
// Chartboost), in one place. The kit's events come back through adapters that forward them to
// the Game hub and the AdsManager on the main thread.
namespace plugin_kit {

void socialInit();
void socialLogin();
void socialLogout();
bool socialIsLoggedIn();

// The store-review and Play Games events go to `game`.
void reviewInit(Game* game);
void reviewShow(bool force);
void reviewSignificantEvent(bool significant);

void playGamesInit(Game* game);
void playGamesSignIn();
void playGamesSignOut();
bool playGamesIsSignedIn();
std::string playGamesPlayerId();
std::string playGamesPlayerAccountField(const std::string& field);
void playGamesSubmitScore(const std::string& leaderboard, int score);
void playGamesMyScore(const std::string& leaderboard, int timeSpan, int collection);
void playGamesCentredScores(const std::string& leaderboard, int timeSpan, int collection,
                            int count);
// An empty name shows every leaderboard.
void playGamesShowLeaderboard(const std::string& leaderboard);
void playGamesUnlockAchievement(const std::string& name);
void playGamesIncrementAchievement(const std::string& name, int steps);
void playGamesShowAchievements();

// AdMob and Chartboost report to the AdsManager.
void admobInit(AdsManager* listener);
// Unregisters the listener when it is the registered one.
void admobForget(AdsManager* listener);
void admobCache(const std::string& location);
void admobShow(const std::string& location);
void admobHide(const std::string& location);

void chartboostInit(AdsManager* listener);
void chartboostForget(AdsManager* listener);
void chartboostCache(const std::string& location);
void chartboostSetAutoCacheAds(bool autoCache);
void chartboostShow(const std::string& location);
bool chartboostHasAvailable(const std::string& location);
bool chartboostIsAnyViewVisible();
void chartboostCloseImpression();

}  // namespace plugin_kit
