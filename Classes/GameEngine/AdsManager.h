#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"
#include "engine/web_view.h"
#include "platform/admob.h"
#include "platform/chartboost.h"

class AdsBanner;
class AdsVideoListener;

// The ad hub: banners, interstitials, rewarded video and the web-view ad strips. The rewarded-
// video events (from the Java side's natives or the plug-in kit) reach the one registered
// AdsVideoListener on the main thread.
class AdsManager : public platform::AdMobListener, public platform::ChartboostListener {
public:
    static AdsManager* getInstance();

    // A hidden web-view ad strip, kept as ad n until a screen shows it.
    void createWebViewAds(int n, const std::string& address, const engine::Size& size,
                          const engine::Vec2& position);
    struct WebViewAd {
        int n = 0;
        std::string address;
        engine::Size size;
        engine::Vec2 position;
        bool shown = false;
        // Kept for the process; a screen adds it to its tree to show it.
        engine::RefPtr<engine::WebView> view;
    };
    const WebViewAd* getWebViewAd(int n) const;

    void initVideoAdfurikun(const std::string& applicationId);
    void prepareAdstirMedia(const std::string& mediaId, std::vector<int> spots);
    void createBannerAdstir(const std::string& mediaId, const std::string& spot, float x, float y,
                            float width, float height, float screenWidth, float screenHeight,
                            float frameWidth, float frameHeight, const std::string& alignment);
    void initInterstitialNend(const std::string& apiKey, const std::string& spotId);
    void createBannerAdmob(const std::string& name);
    void showBanner(const std::string& name);
    void hideBanner(const std::string& name);
    AdsBanner* getBanner(const std::string& name) const;
    size_t getBannerCount() const { return banners.size(); }

    void showInterstitialNend();
    void showChartboost(const std::string& location);
    // The Japanese network's rewarded video; no readiness test, the events come back later.
    void showVideoAdfurikun();

    void setAdsVideoListener(AdsVideoListener* listener);
    AdsVideoListener* getAdsVideoListener() const { return videoListener; }
    bool isVideoReady() const;

    static void onAdsVideoReady();
    static void onAdsVideoStarted();
    static void onAdsVideoReward();
    static void onAdsVideoClosed();

    // The backend login's house-ad and dialog-ad settings (kept; the title keeps both off).
    void setHouseAds(const std::string& imageLink, const std::string& link, int frequency);
    void setDialogAds(const std::string& text, const std::string& link, int frequency);

    const std::string& getMoreAppsAddress() const { return moreAppsAddress; }
    const std::string& getIconStripAddress() const { return iconStripAddress; }

    // AdMob events (nothing to do but keep the banner state).
    void adViewDidReceiveAd(const std::string& name) override {}
    void adViewDidFailToReceiveAdWithError(const std::string& name,
                                           const std::string& error) override;
    void adViewWillPresentScreen(const std::string& name) override {}
    void adViewDidDismissScreen(const std::string& name) override {}
    void adViewWillDismissScreen(const std::string& name) override {}
    void adViewWillLeaveApplication(const std::string& name) override {}

    // Chartboost events: a video location's cached, display and close raise ready, started and
    // closed; a reward raises the reward for any location.
    void onChartboostCached(const std::string& location) override;
    bool onChartboostShouldDisplay(const std::string& location) override { return true; }
    void onChartboostDisplay(const std::string& location) override;
    void onChartboostDismiss(const std::string& location) override {}
    void onChartboostClose(const std::string& location) override;
    void onChartboostClick(const std::string& location) override {}
    void onChartboostReward(const std::string& location, int reward) override;
    void onChartboostFailedToLoad(const std::string& location, int error) override;
    void onChartboostFailToRecordClick(const std::string& location, int error) override {}
    void onChartboostConfirmation() override {}
    void onChartboostCompleteStore() override {}

private:
    AdsManager();
    ~AdsManager() override;
    void init();

    static AdsManager* _instance;

    std::vector<std::unique_ptr<AdsBanner>> banners;
    std::vector<WebViewAd> webViewAds;
    AdsVideoListener* videoListener = nullptr;
    std::string language;
    std::string packageName;
    std::string moreAppsAddress;
    std::string iconStripAddress;
    engine::RefPtr<engine::WebView> moreAppsView;
    engine::RefPtr<engine::WebView> iconStripView;
    bool initDone = false;
};
