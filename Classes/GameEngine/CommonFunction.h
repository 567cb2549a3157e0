#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/jni.h"

// The bridge to the Java side's class "com/quendrake/gameengine/CommonFunction": one wrapper per
// static Java method, and the five natives through which the Java side reports a finished share
// and the rewarded-video events.
//
// A method that cannot be found gives "", false or 0 and calls nothing; a Java exception left
// pending by a method is logged and cleared, and the call then gives the same default. The
// natives may arrive on any thread: they only post to the main-thread queue, and the stored
// function runs there at the start of the next frame.
class CommonFunction {
public:
    using Callback = void (*)();

    static constexpr const char* kClassPath = "com/quendrake/gameengine/CommonFunction";

    static CommonFunction* getInstance();

    virtual std::string getPackageName();
    virtual std::string getPackageVersion();
    virtual std::string getOSVersion();
    virtual std::string getModelName();
    // Seconds since the epoch, kept in 64 bits (the Java side answers a long).
    virtual long long getCurrentTime();
    virtual bool isAppInstalled(const std::string& packageName);
    virtual bool isTablet();
    virtual void scheduleNotification(const std::string& text, const std::string& tag,
                                      int delayMinutes, int repeat, bool sound, int badge);
    virtual bool isNotificationScheduled(const std::string& tag);
    virtual std::string getScheduledNotifications();
    virtual void cancelNotification(const std::string& tag);
    virtual void cancelAllNotifications();
    virtual void initGameShare();
    virtual void setGameShareInfo(const char* title, const char* text, const char* link,
                                  const char* picturePath);
    virtual void showGameShare();
    virtual void showGameShareMail();
    virtual void showGameShareTwitter();
    virtual void showGameShareFacebook();
    virtual void showGameShareLine();
    virtual void setShareCallback(Callback callback);
    virtual void initGameCenter();
    virtual void signInGooglePlayServices();
    virtual void signOutGooglePlayServices();
    virtual bool isSignedInGooglePlayServices();
    virtual void showLeaderboard(const std::string& leaderboardId);
    virtual void sendLeaderboard(const std::string& leaderboardId, int score);
    virtual void showAchievements();
    virtual void sendAchievement(const std::string& achievementId, float value);
    virtual void initAmazon(const std::string& text, bool flag);
    virtual void showAmazon();
    virtual void hideAmazon();
    virtual void showAmazonDialog();
    virtual void showDialogAds(const std::string& title, const std::string& text,
                               const std::string& cancelLabel, const std::string& installLabel,
                               const std::string& link);
    virtual void prepareAdstirMedia(const std::string& mediaId, const std::vector<int>& spots);
    virtual void initAdstirBanner(const std::string& mediaId, int spot, float x, float y,
                                  float width, float height, float screenWidth, float screenHeight,
                                  float frameWidth, float frameHeight,
                                  const std::string& alignment);
    virtual void showAdstirBanner(int spot);
    virtual void hideAdstirBanner(int spot);
    virtual void initAdstirInterstitial(const std::string& mediaId, int spot);
    virtual void showAdstirInterstitial();
    virtual void initAID(const std::string& text);
    virtual void startAIDLoading();
    virtual void stopAIDLoading();
    virtual void showAIDDialog();
    virtual void initNendInterstitial(const std::string& apiKey, const std::string& spotId);
    virtual void showNendInterstitial();
    virtual void initImobile(const std::string& a, const std::string& b, const std::string& c);
    virtual void showImobileInterstitial();
    virtual bool isImobileInterstitialShowing();
    virtual void setAdsVideoCallback(Callback ready, Callback started, Callback reward,
                                     Callback closed);
    virtual void initAdfurikunVideo(const std::string& appId);
    virtual bool isAdfurikunVideoReady();
    virtual void showAdfurikunVideo();
    virtual void initSmaadVideo(const std::string& a, const std::string& b);
    virtual bool isSmaadVideoReady();
    virtual void showSmaadVideo();
    virtual void initAlertDialog();
    virtual void showAlertDialog(const char* message, const char* secondText);
    virtual void resetAlertCloseFlag();
    virtual bool getAlertCloseFlag();
    virtual void refreshRank(const std::string& leaderboardId, int value);
    virtual int getRank();

    // The natives the bridge registers (called by the Java side with its environment and class).
    static void nativeOnShareSuccess(engine::JNIEnv* env, engine::jclass clazz);
    static void nativeOnAdsVideoReady(engine::JNIEnv* env, engine::jclass clazz);
    static void nativeOnAdsVideoStarted(engine::JNIEnv* env, engine::jclass clazz);
    static void nativeOnAdsVideoReward(engine::JNIEnv* env, engine::jclass clazz);
    static void nativeOnAdsVideoClosed(engine::JNIEnv* env, engine::jclass clazz);

    Callback getShareCallback() const { return shareCallback.load(); }
    Callback getVideoReadyCallback() const { return videoReadyCallback.load(); }
    Callback getVideoStartedCallback() const { return videoStartedCallback.load(); }
    Callback getVideoRewardCallback() const { return videoRewardCallback.load(); }
    Callback getVideoClosedCallback() const { return videoClosedCallback.load(); }

    // Text as the Java side takes it: invalid UTF-8 sequences become U+FFFD; on a real VM,
    // characters outside the basic plane become surrogate pairs (modified UTF-8).
    static std::string toJavaText(const std::string& text);
    // Text as the game keeps it: surrogate pairs in modified UTF-8 become 4-byte UTF-8.
    static std::string fromJavaText(const std::string& text);

protected:
    CommonFunction() = default;
    virtual ~CommonFunction() = default;

private:
    static CommonFunction* _instance;

    // Written on the main thread, read by the natives' posted tasks.
    std::atomic<Callback> shareCallback{nullptr};
    std::atomic<Callback> videoReadyCallback{nullptr};
    std::atomic<Callback> videoStartedCallback{nullptr};
    std::atomic<Callback> videoRewardCallback{nullptr};
    std::atomic<Callback> videoClosedCallback{nullptr};
};
