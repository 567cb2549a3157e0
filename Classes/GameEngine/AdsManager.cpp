/*
 * Brings several ad networks together behind one object created on first use: calls for banners,
 * interstitials and videos go on to the CommonFunction bridge, the plug-in kit or the banner
 * objects it owns. Video events travel the other way, from the bridge's callbacks or the
 * Chartboost handlers, through the same four static functions to the one registered
 * AdsVideoListener. The language read in init() decides whether AdMob and Chartboost are started.
 */
#include "GameEngine/AdsManager.h"

#include <algorithm>

#include "AdsVideoListener.h"
#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/PluginKit.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/log.h"

AdsManager* AdsManager::_instance = nullptr;

namespace {

// Starts loading the page although the view is invisible. Returns null when no view can be
// created, so callers must check before using it.
engine::WebView* hiddenWebView(const std::string& address) {
    engine::WebView* view = engine::WebView::create();
    if (!view) return nullptr;
    view->setVisible(false);
    view->setFocusable(false);
    view->loadURL(address);
    return view;
}

}  // namespace

AdsManager* AdsManager::getInstance() {
    if (!_instance) {
        // Stored before the set-up runs, so the set-up's own calls get this instance.
        _instance = new AdsManager();
        _instance->init();
    }
    return _instance;
}

// Runs before _instance is set, so nothing called from here may use AdsManager::getInstance(),
// which would build a second object.
AdsManager::AdsManager() {
    CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
}

AdsManager::~AdsManager() {
    // Once this is null, the static video functions drop late events instead of reaching a deleted
    // object.
    if (_instance == this) _instance = nullptr;
}

void AdsManager::init() {
    if (initDone) return;
    // Set before the work, so a nested init() during the set-up returns at once.
    initDone = true;
    language = Game::getInstance()->getLanguage();
    packageName = CommonFunction::getInstance()->getPackageName();
    const std::string host = service_settings::adHostAddress();
    // Loaded at launch, never shown.
    moreAppsAddress = host + "/app/apps2.php?l=" + language + "&os=android&pn=" + packageName;
    iconStripAddress = host + "/ad/android/house_top/?pn=" + packageName + "&l=" + language;
    moreAppsView = hiddenWebView(moreAppsAddress);
    iconStripView = hiddenWebView(iconStripAddress);
    // isVideoReady() repeats this language test, because Chartboost is not started on Japanese
    // devices; change both together.
    if (language != "ja") {
        plugin_kit::admobInit(this);
        plugin_kit::chartboostInit(this);
        plugin_kit::chartboostCache("Rewarded-Video");
    }
}

// Registering a number again replaces its entry, so getWebViewAd() finds at most one match. The
// entry is stored even when no view could be created. Pointers from getWebViewAd() must not be
// kept across this call, since the erase and the push_back can move or remove entries.
void AdsManager::createWebViewAds(int n, const std::string& address, const engine::Size& size,
                                  const engine::Vec2& position) {
    webViewAds.erase(std::remove_if(webViewAds.begin(), webViewAds.end(),
                                    [n](const WebViewAd& ad) { return ad.n == n; }),
                     webViewAds.end());
    WebViewAd ad{n, address, size, position, false, {}};
    if (engine::WebView* view = hiddenWebView(address)) {
        view->setTag(n);
        view->setContentSize(size);
        view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        view->setPosition(position);
        ad.view = view;
    }
    webViewAds.push_back(std::move(ad));
}

const AdsManager::WebViewAd* AdsManager::getWebViewAd(int n) const {
    for (const WebViewAd& ad : webViewAds) {
        if (ad.n == n) return &ad;
    }
    return nullptr;
}

void AdsManager::initVideoAdfurikun(const std::string& applicationId) {
    CommonFunction::getInstance()->initAdfurikunVideo(applicationId);
}

void AdsManager::prepareAdstirMedia(const std::string& mediaId, std::vector<int> spots) {
    CommonFunction::getInstance()->prepareAdstirMedia(mediaId, spots);
}

// The spot number as text becomes the banner's name, the key for showBanner() and hideBanner().
// Constructing the banner already sets it up on the bridge.
void AdsManager::createBannerAdstir(const std::string& mediaId, const std::string& spot, float x,
                                    float y, float width, float height, float screenWidth,
                                    float screenHeight, float frameWidth, float frameHeight,
                                    const std::string& alignment) {
    engine::log("Ads...... Alignment %s", alignment.c_str());
    banners.push_back(std::make_unique<AdsBannerAdstir>(mediaId, spot, x, y, width, height,
                                                        screenWidth, screenHeight, frameWidth,
                                                        frameHeight, alignment));
}

void AdsManager::initInterstitialNend(const std::string& apiKey, const std::string& spotId) {
    CommonFunction::getInstance()->initNendInterstitial(apiKey, spotId);
}

void AdsManager::createBannerAdmob(const std::string& name) {
    banners.push_back(std::make_unique<AdsBannerAdmob>(name));
}

// Returns the first match, so names must be distinct across both networks. The manager keeps
// ownership; an unknown name gives null, which showBanner() and hideBanner() ignore.
AdsBanner* AdsManager::getBanner(const std::string& name) const {
    for (const auto& banner : banners) {
        if (banner->getName() == name) return banner.get();
    }
    return nullptr;
}

void AdsManager::showBanner(const std::string& name) {
    AdsBanner* banner = getBanner(name);
    // isVisible() is the wanted state, so a banner taken off screen with hide(false) still counts
    // as visible and is skipped here.
    if (banner && !banner->isVisible()) banner->show();
}

void AdsManager::hideBanner(const std::string& name) {
    AdsBanner* banner = getBanner(name);
    if (banner && banner->isVisible()) banner->hide();
}

void AdsManager::showInterstitialNend() { CommonFunction::getInstance()->showNendInterstitial(); }

void AdsManager::showChartboost(const std::string& location) {
    plugin_kit::chartboostShow(location);
}

void AdsManager::showVideoAdfurikun() { CommonFunction::getInstance()->showAdfurikunVideo(); }

bool AdsManager::isVideoReady() const {
    CommonFunction* bridge = CommonFunction::getInstance();
    return bridge->isAdfurikunVideoReady() || bridge->isSmaadVideoReady() ||
           (language != "ja" && plugin_kit::chartboostHasAvailable("Rewarded-Video"));
}

// Holds one listener at a time. A listener must be replaced or cleared with null before it is
// destroyed, because later events go straight to it.
void AdsManager::setAdsVideoListener(AdsVideoListener* listener) {
    videoListener = listener;
    CommonFunction* bridge = CommonFunction::getInstance();
    if (!listener) {
        bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    bridge->setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                                &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed);
    // A video that became ready before the registration has already sent its event, so it is
    // reported now. The listener gets this call before setAdsVideoListener() returns.
    if (isVideoReady()) onAdsVideoReady();
}

void AdsManager::onAdsVideoReady() {
    // The listener check matters even after the bridge callbacks are cleared, as Chartboost events
    // still arrive through the handlers below.
    if (_instance && _instance->videoListener) _instance->videoListener->onAdsVideoReady();
}

void AdsManager::onAdsVideoStarted() {
    if (_instance && _instance->videoListener) _instance->videoListener->onAdsVideoStarted();
}

void AdsManager::onAdsVideoReward() {
    if (_instance && _instance->videoListener) _instance->videoListener->onAdsVideoReward();
}

void AdsManager::onAdsVideoClosed() {
    if (_instance && _instance->videoListener) _instance->videoListener->onAdsVideoClosed();
}

void AdsManager::setHouseAds(const std::string& imageLink, const std::string& link, int frequency) {
    engine::log("AdsManager: house ad configured (every %d minutes).", frequency);
}

void AdsManager::setDialogAds(const std::string& text, const std::string& link, int frequency) {
    engine::log("AdsManager: dialog ad configured (every %d minutes).", frequency);
}

namespace {
// Keeps events of other Chartboost locations from the video listener. The match is case-sensitive:
// "Rewarded-Video" passes, "rewarded-video" would not.
bool isVideoLocation(const std::string& location) {
    return location.find("Video") != std::string::npos;
}
}  // namespace

void AdsManager::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                   const std::string& error) {
    engine::log("AdsManager: banner %s failed: %s", name.c_str(), error.c_str());
}

void AdsManager::onChartboostCached(const std::string& location) {
    if (isVideoLocation(location)) onAdsVideoReady();
}

void AdsManager::onChartboostDisplay(const std::string& location) {
    if (isVideoLocation(location)) onAdsVideoStarted();
}

void AdsManager::onChartboostClose(const std::string& location) {
    if (isVideoLocation(location)) onAdsVideoClosed();
}

void AdsManager::onChartboostReward(const std::string& location, int reward) { onAdsVideoReward(); }

// A failed load is only logged; the listener is not told.
void AdsManager::onChartboostFailedToLoad(const std::string& location, int error) {
    engine::log("AdsManager: Chartboost %s failed to load (%d)", location.c_str(), error);
}
