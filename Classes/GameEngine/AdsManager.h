#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/menu.h"
#include "engine/ref.h"
#include "engine/web_view.h"
#include "platform/admob.h"
#include "platform/chartboost.h"

class AdsBanner;
class AdsVideoListener;

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
}  // namespace engine

// The ad hub, for the whole process: banners by name, interstitials, rewarded video (every
// video event, whichever network raised it, reaches the one registered AdsVideoListener), the
// web-view ad strips, the more-apps page and icon strip, the house-ad popup and the dialog ad.
class AdsManager : public platform::AdMobListener, public platform::ChartboostListener {
public:
    static AdsManager* getInstance();
    // Tests: deletes the hub, so the next getInstance starts afresh.
    static void destroyInstance();

    // --- Banners ---
    void createBannerAdmob(const std::string& name);
    void prepareAdstirMedia(const std::string& mediaId, std::vector<int> spots);
    void createBannerAdstir(const std::string& mediaId, const std::string& name, float x, float y,
                            float width, float height, float screenWidth, float screenHeight,
                            float frameWidth, float frameHeight, const std::string& alignment);
    // By name: the first banner with that name; an unknown name does nothing.
    void showBanner(const std::string& name);
    void hideBanner(const std::string& name);
    // Every banner.
    void showBanner();
    void hideBanner();
    AdsBanner* getBanner(const std::string& name) const;
    size_t getBannerCount() const { return banners.size(); }

    // --- Interstitials ---
    void initInterstitialNend(const std::string& apiKey, const std::string& spotId);
    void showInterstitialNend();
    // An interstitial or a rewarded video of the kit's Chartboost service.
    void showChartboost(const std::string& location);
    void initInterstitialAdstir(const std::string& mediaId, const std::string& spotText);
    void showInterstitialAdstir();
    void showInterstitial();
    void initInterstitialImobile(const std::string& a, const std::string& b, const std::string& c);
    void showInterstitialImobile();
    bool isInterstitialImobileShowing();
    void initOtherAID(const std::string& id);
    void showOtherAID();
    bool isChartboostVisible();
    void hideChartboost();

    // --- Rewarded video ---
    void initVideoAdfurikun(const std::string& appId);
    bool isVideoAdfurikunReady();
    void showVideoAdfurikun();
    void initVideoSmaad(const std::string& a, const std::string& b);
    bool isVideoSmaadReady();
    void showVideoSmaad();
    bool isChartboostAvailable(const std::string& location);
    // Adfurikun, else Smaad, else Chartboost's "Rewarded-Video".
    bool isVideoReady();
    // Japanese devices: Adfurikun or Smaad by the ratio; others: Chartboost.
    void showVideo();
    // Fetches the Adfurikun/Smaad shares (JSON {"adfurikun": n, "smaad": n}).
    void setVideoRatio(const std::string& url);
    void onVideoRatioHttpRequestCompleted(engine::HttpClient* client,
                                          engine::HttpResponse* response);
    int getAdfurikunRatio() const { return adfurikunRatio; }
    int getSmaadRatio() const { return smaadRatio; }

    void setAdsVideoListener(AdsVideoListener* listener);
    AdsVideoListener* getAdsVideoListener() const { return videoListener; }
    static void onAdsVideoReady();
    static void onAdsVideoStarted();
    static void onAdsVideoReward();
    static void onAdsVideoClosed();

    // --- Web-view ad strips, more-apps page, icon strip ---
    struct WebViewAd {
        int n = 0;
        std::string address;
        engine::Size size;
        engine::Vec2 position;
        bool shown = false;  // meant to be on screen
        engine::RefPtr<engine::WebView> view;
    };
    void createWebViewAds(int n, const std::string& url, const engine::Size& size,
                          const engine::Vec2& position);
    void showWebViewAds(int n, engine::Node* parent);
    void hideWebViewAds();
    void hideWebViewAds(int n);
    // Strip n, detached from its parent first; null when there is none.
    engine::WebView* getWebViewAds(int n);
    // Strip n as created (for inspection; nothing is detached); null when there is none.
    const WebViewAd* getWebViewAd(int n) const;
    size_t getWebViewAdsCount() const { return webViewAds.size(); }

    void createMoreApp(const std::string& url);
    void showMoreApp(engine::Node* parent);
    void hideMoreApp();
    engine::WebView* getMoreApp() const { return _moreApp.get(); }
    void createWebViewIcon(const std::string& url);
    // gravity 1: along the bottom edge; anything else: along the top edge.
    void showWebViewIcon(engine::Node* parent, int gravity);
    void hideWebViewIcon();
    engine::WebView* getWebViewIcon() const { return webViewIcon.get(); }
    bool isWebViewIconShown() const { return webViewIconShown; }
    std::string getMoreAppsAddress() const;
    std::string getIconStripAddress() const;

    // --- House ad (a downloaded picture in a popup) ---
    // Links come without "http://"; frequency in minutes.
    void setHouseAds(const std::string& imageLink, const std::string& link, int frequency);
    bool loadedHouseAds(const std::string& imageLink, const std::string& link);
    void onHouseAdsHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void loadHouseAds();
    void showHouseAds(bool on);
    void processHouseAds(float dt, engine::Node* layer);
    void houseAdsClicked(engine::Ref* sender);
    void houseAdsCloseClicked(engine::Ref* sender);
    void noneClicked(engine::Ref* sender);
    engine::Menu* getHouseAdsPopup() const { return houseAdsPopup.get(); }
    engine::MenuItem* getHouseAdsItem() const { return houseAdsItem; }
    const std::string& getHouseAdsLink() const { return houseAdsLink; }
    int getHouseAdsFrequency() const { return houseAdsFrequency; }
    bool isHouseAdsOn() const { return houseAdsOn; }
    bool isHouseAdsDownloading() const { return houseAdsDownloading; }
    // The largest house-ad picture kept.
    static constexpr size_t kHouseAdsMaxBytes = 2 * 1024 * 1024;
    static std::string houseAdsPath();

    // --- Dialog ad (a Java-side alert with an install link) ---
    void setDialogAds(const std::string& text, const std::string& link, int frequency);
    void showDialogAds(bool on);
    void processDialogAds(float dt, engine::Node* layer);
    const std::string& getDialogAdsText() const { return dialogAdsText; }
    const std::string& getDialogAdsLink() const { return dialogAdsLink; }
    int getDialogAdsFrequency() const { return dialogAdsFrequency; }
    bool isDialogAdsOn() const { return dialogAdsOn; }

    // Once a frame from the title: the house-ad check, then the dialog-ad check.
    void update(float dt, engine::Node* layer);

    // --- AdMob events ---
    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name,
                                           const std::string& error) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;

    // --- Chartboost events: a location with "Video" in its name raises ready, started and
    // closed; a reward from any location raises the reward ---
    void onChartboostCached(const std::string& location) override;
    bool onChartboostShouldDisplay(const std::string& location) override;
    void onChartboostDisplay(const std::string& location) override;
    void onChartboostDismiss(const std::string& location) override;
    void onChartboostClose(const std::string& location) override;
    void onChartboostClick(const std::string& location) override;
    void onChartboostReward(const std::string& location, int reward) override;
    void onChartboostFailedToLoad(const std::string& location, int error) override;
    void onChartboostFailToRecordClick(const std::string& location, int error) override;
    void onChartboostConfirmation() override;
    void onChartboostCompleteStore() override;

private:
    AdsManager();
    ~AdsManager() override;
    void init();

    using HttpAnswer = void (AdsManager::*)(engine::HttpClient*, engine::HttpResponse*);
    // A GET whose answer reaches `onAnswer` only while this is still the instance.
    void sendGet(const std::string& url, const char* tag, HttpAnswer onAnswer);

    bool isHouseAdsPopupVisible() const;
    void coverAdsForHouseAds();
    void uncoverAdsAfterHouseAds();
    bool keepHouseAdsPicture(engine::HttpResponse* response);

    static AdsManager* _instance;

    engine::RefPtr<engine::WebView> _moreApp;
    bool webViewIconShown = false;
    engine::RefPtr<engine::WebView> webViewIcon;
    // Strip n with its shown flag (webViewAds[n].shown).
    std::vector<WebViewAd> webViewAds;
    engine::MenuItem* houseAdsItem = nullptr;  // a child of the popup
    std::string houseAdsLink;
    int houseAdsFrequency = 60;
    bool houseAdsOn = false;
    bool houseAdsDownloading = false;
    engine::RefPtr<engine::Menu> houseAdsPopup;
    bool dialogAdsOn = false;
    std::string dialogAdsText;
    std::string dialogAdsLink;
    int dialogAdsFrequency = 0;
    std::vector<std::unique_ptr<AdsBanner>> banners;
    int adfurikunRatio = 50;
    int smaadRatio = 50;
    AdsVideoListener* videoListener = nullptr;
    bool initDone = false;
};

// Load callbacks of the web-view ad strips: only pages of the ad host's "/ad" folder load
// inside a strip; any other link opens in the browser.
bool webViewAdsShouldStartLoadWithRequest(engine::WebView* view, const std::string& url);
void webViewAdsDidFinishLoad(engine::WebView* view, const std::string& url);
// While the strip is visible it reloads, waiting longer after each failure in a row.
void webViewAdsDidFailLoad(engine::WebView* view, const std::string& url);
bool webViewIconShouldStartLoadWithRequest(engine::WebView* view, const std::string& url);
void webViewIconDidFinishLoad(engine::WebView* view, const std::string& url);
void webViewIconDidFailLoad(engine::WebView* view, const std::string& url);

// Whether url is a page of the ad host's "/ad" folder: http, the configured host (and port),
// a path whose first segment, once "." and ".." are resolved as a browser resolves them, is "ad".
// Hosts and segments are compared whole, never as prefixes or substrings.
bool isAdHostPage(const std::string& url);
// Seconds a visible strip waits before reloading after `failuresInARow` failed loads.
float webViewAdsReloadDelay(int failuresInARow);
