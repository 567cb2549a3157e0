#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "platform/play_games.h"
#include "platform/social_login.h"
#include "platform/store_review.h"

class GameCenterListener;
class SocialShareListener;

// Nothing implements or registers one; kept so the review hooks have somewhere to report.
class StoreReviewListener {
public:
    virtual void onStoreReviewRate() = 0;

protected:
    ~StoreReviewListener() = default;
};

// The process-wide hub every screen reads: screen metrics, UI colours and font, language,
// tutorial status, daily gift, battle flag and game mode. Its first getInstance() (during the
// launch, after the design resolution is set) runs the one-time set-up that starts the outside
// services. It is also the one receiver of Play Games events and of the share-success report,
// which it hands to the listener a scene registered.
class Game : public platform::SocialLoginListener,
             public platform::StoreReviewPromptListener,
             public platform::PlayGamesListener {
public:
    enum GameMode {
        MODE_CHEAT = 0,
        MODE_DEBUG = 1,
        MODE_DEBUG_CHEAT = 2,
        MODE_HINT = 3,
        MODE_RELEASE = 4,
    };

    // Which armature files a flag of armatureLoaded stands for.
    enum ArmatureKind { ARMATURE_ENEMY = 0, ARMATURE_BOSS = 1, ARMATURE_HERO = 2 };

    static Game* getInstance();
    // The hub if it exists, without creating it (destructors, checks).
    static Game* peekInstance() { return _instance; }
    static void destroyInstance();

    static engine::Vec2 SCREEN_BASE_SIZE;
    static engine::Vec2 SCREEN_SIZE;
    static engine::Vec2 SCREEN_CENTER;
    static engine::Vec2 SCREEN_GL_SIZE;

    void init();

    void signInGameCenter();
    void setHasGift();
    void getGift();
    void checkGiftAfterSleep() {}

    void setMode(int mode);
    GameMode getMode() const { return mode; }
    bool isDebugMode() const { return mode == MODE_DEBUG || mode == MODE_DEBUG_CHEAT; }
    bool isCheatMode() const { return mode == MODE_CHEAT || mode == MODE_DEBUG_CHEAT; }
    bool isHintMode() const { return mode == MODE_HINT; }
    // The tutorial is over: the battle, its enemies and the hero play by the normal rules.
    bool isTutorialDone() const;
    static const char* modeName(int mode);

    // "ja", "cn" or "en" by the device language.
    std::string getLanguage() const;
    static bool isJapaneseDevice();

    void logInFacebook();
    void logOutFacebook();
    bool isLoggedInFacebook();

    void setStoreReviewListener(StoreReviewListener* listener) { storeReviewListener = listener; }
    void showReview(bool force);
    void showSignificantEventReview(bool significant);
    void review();

    void setGameCenterListener(GameCenterListener* listener) { gameCenterListener = listener; }
    GameCenterListener* getGameCenterListener() const { return gameCenterListener; }
    void signOutGameCenter();
    bool isSignedInGameCenter();
    std::string getGameCenterAccountId();
    std::string getGameCenterAccountInfo(const std::string& field);
    void submitScore(const std::string& leaderboard, int score);
    void retrieveScore(const std::string& leaderboard, int timeSpan, int collection);
    void retrieveCentreScore(const std::string& leaderboard, int timeSpan, int collection);
    void showLeaderboard(const std::string& leaderboard, bool all);
    void unlockAchievement(const std::string& name);
    void incrementAchievement(const std::string& name, int steps);
    void showAchievements();

    void setSocialShareListener(SocialShareListener* listener);
    SocialShareListener* getSocialShareListener() const { return socialShareListener; }
    static void onSocialShareSuccess();

    void showInterstitial();

    // Bounds-checked access to armatureLoaded; numbers start at 1. Out of range reads false and
    // writes nothing.
    bool isArmatureLoaded(ArmatureKind kind, int number) const;
    void setArmatureLoaded(ArmatureKind kind, int number, bool loaded);

    // Social-login events (never delivered: the hub does not register for them).
    void onLogin(bool isLogin, const std::string& message) override {}
    void onSharedSuccess(const std::string& message) override {}
    void onSharedFailed(const std::string& message) override {}
    void onSharedCancel() override {}
    void onAPI(const std::string& key, const std::string& jsonData) override {}
    void onPermission(bool isLogin, const std::string& message) override {}
    void onFetchFriends(bool ok, const std::string& message) override {}
    void onRequestInvitableFriends(const std::string& friendsJson) override {}
    void onInviteFriendsWithInviteIdsResult(bool result, const std::string& message) override {}
    void onInviteFriendsResult(bool result, const std::string& message) override {}
    void onGetUserInfo(const std::string& userInfoJson) override {}

    // Store-review events.
    void onDisplayAlert() override {}
    void onDeclineToRate() override {}
    void onRate() override;
    void onRemindLater() override {}

    // Play Games events, forwarded to the registered GameCenterListener.
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& leaderboard, int score, bool newBestToday,
                          bool newBestThisWeek, bool newBestAllTime) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onIncrementalAchievementStep(const std::string& name, int step) override;
    void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) override;

    // Fields read and written by the screens.
    std::vector<std::vector<bool>> armatureLoaded;
    bool titleOpeningSeen = false;
    engine::Color3B textColor{0, 0, 0};
    engine::Color3B greenColor{0, 0, 0};
    engine::Color3B yellowColor{0, 0, 0};
    engine::Color3B redColor{0, 0, 0};
    engine::Color3B blueColor{0, 0, 0};
    std::string fontPath;
    int languageIndex = 1;
    int giftWaiting = 0;
    int tutorialStatus = 0;
    // Seconds since the epoch (the Java side's clock) when the gift was last taken.
    long long giftTime = 0;
    int battleRunning = 0;
    bool initDone = false;

    ~Game() override;

protected:
    Game();

private:
    static Game* _instance;

    GameMode mode = static_cast<GameMode>(5);
    StoreReviewListener* storeReviewListener = nullptr;
    GameCenterListener* gameCenterListener = nullptr;
    SocialShareListener* socialShareListener = nullptr;
};
