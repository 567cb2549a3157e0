/*
 * Forwards the game's calls to the platform plug-ins, so that callers need only this header and
 * not those of the plug-ins. The functions keep no state of their own and add no checks for
 * sign-in or loaded ads; each passes its arguments on unchanged. The init functions come first for
 * each plug-in, and except for social login they also register the object that receives its
 * events. The two forget functions undo that registration for the ads.
 */
#include "GameEngine/PluginKit.h"

#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "platform/admob.h"
#include "platform/chartboost.h"
#include "platform/play_games.h"
#include "platform/social_login.h"
#include "platform/store_review.h"

namespace plugin_kit {

// The hub never registers for social-login events.
void socialInit() { platform::SocialLogin::init(); }
void socialLogin() { platform::SocialLogin::login(); }
void socialLogout() { platform::SocialLogin::logout(); }
bool socialIsLoggedIn() { return platform::SocialLogin::isLoggedIn(); }

// Starts the plug-in before registering the listener, the same order as in the other init
// functions that take one.
void reviewInit(Game* game) {
    platform::StoreReview::init();
    platform::StoreReview::setListener(game);
}
void reviewShow(bool force) { platform::StoreReview::show(force); }
void reviewSignificantEvent(bool significant) {
    platform::StoreReview::userDidSignificantEvent(significant);
}

void playGamesInit(Game* game) {
    platform::PlayGames::init();
    platform::PlayGames::setListener(game);
}
void playGamesSignIn() { platform::PlayGames::signIn(); }
void playGamesSignOut() { platform::PlayGames::signOut(); }
bool playGamesIsSignedIn() { return platform::PlayGames::isSignedIn(); }
std::string playGamesPlayerId() { return platform::PlayGames::getPlayerId(); }
std::string playGamesPlayerAccountField(const std::string& field) {
    return platform::PlayGames::getPlayerAccountField(field);
}
void playGamesSubmitScore(const std::string& leaderboard, int score) {
    platform::PlayGames::submitScore(leaderboard, score);
}
// Returns nothing to the caller: the score is only requested here, as are the scores in
// playGamesCentredScores.
void playGamesMyScore(const std::string& leaderboard, int timeSpan, int collection) {
    platform::PlayGames::getMyScore(leaderboard, timeSpan, collection);
}
void playGamesCentredScores(const std::string& leaderboard, int timeSpan, int collection,
                            int count) {
    platform::PlayGames::getPlayerCenteredScores(leaderboard, timeSpan, collection, count);
}
void playGamesShowLeaderboard(const std::string& leaderboard) {
    platform::PlayGames::showLeaderboard(leaderboard);
}
void playGamesUnlockAchievement(const std::string& name) {
    platform::PlayGames::unlockAchievement(name);
}
void playGamesIncrementAchievement(const std::string& name, int steps) {
    platform::PlayGames::incrementAchievement(name, steps);
}
void playGamesShowAchievements() { platform::PlayGames::showAchievements(); }

// Registers the listener for AdMob alone; Chartboost needs its own call to chartboostInit, even
// for the same manager.
void admobInit(AdsManager* listener) {
    platform::AdMob::init();
    platform::AdMob::setListener(listener);
}
// The comparison protects a newer registration: if manager B has registered since manager A, a
// late call for A leaves B in place.
void admobForget(AdsManager* listener) {
    if (platform::AdMob::getListener() == listener) platform::AdMob::removeListener();
}
void admobCache(const std::string& location) { platform::AdMob::cache(location); }
void admobShow(const std::string& location) { platform::AdMob::show(location); }
void admobHide(const std::string& location) { platform::AdMob::hide(location); }

void chartboostInit(AdsManager* listener) {
    platform::Chartboost::init();
    platform::Chartboost::setListener(listener);
}
// Separate from admobForget, so a manager registered with both plug-ins has to call both before it
// goes away.
void chartboostForget(AdsManager* listener) {
    if (platform::Chartboost::getListener() == listener) platform::Chartboost::removeListener();
}
void chartboostCache(const std::string& location) { platform::Chartboost::cache(location); }
void chartboostSetAutoCacheAds(bool autoCache) { platform::Chartboost::setAutoCacheAds(autoCache); }
// Passes the request on without asking chartboostHasAvailable; a caller that needs to know whether
// an ad is ready has to ask first.
void chartboostShow(const std::string& location) { platform::Chartboost::show(location); }
bool chartboostHasAvailable(const std::string& location) {
    return platform::Chartboost::hasAvailable(location);
}
bool chartboostIsAnyViewVisible() { return platform::Chartboost::isAnyViewVisible(); }
void chartboostCloseImpression() { platform::Chartboost::closeImpression(); }

}  // namespace plugin_kit
