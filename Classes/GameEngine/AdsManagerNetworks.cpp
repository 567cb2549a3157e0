// The ad hub's networks: banners, interstitials, rewarded video and the kit's AdMob and
// Chartboost events.

#include "AdsVideoListener.h"
#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/PluginKit.h"
#include "engine/http_client.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/random.h"

namespace {

// Routes the game's advertising calls to the ad networks and carries the networks' events back.
// Banners are owned here and found by name; interstitials and videos are passed on to
// CommonFunction or plugin_kit, chosen in part by whether the device is Japanese. Video events
// arrive two ways, through the callbacks given to CommonFunction and through the Chartboost
// events, and meet in the static onAdsVideo methods, which forward them to the one listener. The
// share between the two Japanese video networks can be changed by a downloaded JSON answer.
bool isVideoLocation(const std::string& location) {
    return location.find("Video") != std::string::npos;
}

}  // namespace

// --- Banners -----------------------------------------------------------------------------------

void AdsManager::createBannerAdmob(const std::string& name) {
    // The list owns the banner. Names are not checked for duplicates here, and getBanner returns
    // the first match, so a second banner of the same name is reached only by the calls that go
    // through the whole list.
    banners.push_back(std::make_unique<AdsBannerAdmob>(name));
}

void AdsManager::prepareAdstirMedia(const std::string& mediaId, std::vector<int> spots) {
    CommonFunction::getInstance()->prepareAdstirMedia(mediaId, spots);
}

void AdsManager::createBannerAdstir(const std::string& mediaId, const std::string& name, float x,
                                    float y, float width, float height, float screenWidth,
                                    float screenHeight, float frameWidth, float frameHeight,
                                    const std::string& alignment) {
    engine::log("Ads...... Alignment %s", alignment.c_str());
    banners.push_back(std::make_unique<AdsBannerAdstir>(mediaId, name, x, y, width, height,
                                                        screenWidth, screenHeight, frameWidth,
                                                        frameHeight, alignment));
}

// The pointer is borrowed from the list and must not be deleted by the caller. An unknown name
// gives null, which the callers here take as nothing to do.
AdsBanner* AdsManager::getBanner(const std::string& name) const {
    for (const auto& banner : banners) {
        if (banner->getName() == name) return banner.get();
    }
    return nullptr;
}

void AdsManager::showBanner(const std::string& name) {
    AdsBanner* banner = getBanner(name);
    // The isVisible test makes repeated calls harmless: show(true) runs only on the change from
    // hidden to shown. The true marks a real change of state, where the house-ad popup passes
    // false for a temporary one.
    if (banner && !banner->isVisible()) banner->show(true);
}

void AdsManager::hideBanner(const std::string& name) {
    AdsBanner* banner = getBanner(name);
    if (banner && banner->isVisible()) banner->hide(true);
}

void AdsManager::showBanner() {
    for (const auto& banner : banners) {
        if (!banner->isVisible()) banner->show(true);
    }
}

// Hides for good, unlike coverAdsForHouseAds: banners hidden here are not brought back when the
// house-ad popup closes.
void AdsManager::hideBanner() {
    for (const auto& banner : banners) {
        if (banner->isVisible()) banner->hide(true);
    }
}

// --- Interstitials -----------------------------------------------------------------------------

void AdsManager::initInterstitialNend(const std::string& apiKey, const std::string& spotId) {
    CommonFunction::getInstance()->initNendInterstitial(apiKey, spotId);
}

void AdsManager::showInterstitialNend() { CommonFunction::getInstance()->showNendInterstitial(); }

void AdsManager::showChartboost(const std::string& location) {
    plugin_kit::chartboostShow(location);
}

void AdsManager::initInterstitialAdstir(const std::string& mediaId, const std::string& spotText) {
    // The spot arrives as text while the bridge is given a number, so it is converted on the way.
    CommonFunction::getInstance()->initAdstirInterstitial(mediaId, AdsBannerAdstir::stoi(spotText));
}

void AdsManager::showInterstitialAdstir() {
    CommonFunction::getInstance()->showAdstirInterstitial();
}

// One call for the game, two networks behind it. The Chartboost location has no "Video" in its
// name, so its display and close events are logged but don't reach the video listener.
void AdsManager::showInterstitial() {
    if (Game::isJapaneseDevice()) {
        showInterstitialAdstir();
    } else {
        showChartboost("Static-Interstitial");
    }
}

void AdsManager::initInterstitialImobile(const std::string& a, const std::string& b,
                                         const std::string& c) {
    CommonFunction::getInstance()->initImobile(a, b, c);
}

void AdsManager::showInterstitialImobile() {
    CommonFunction::getInstance()->showImobileInterstitial();
}

bool AdsManager::isInterstitialImobileShowing() {
    return CommonFunction::getInstance()->isImobileInterstitialShowing();
}

void AdsManager::initOtherAID(const std::string& id) { CommonFunction::getInstance()->initAID(id); }

void AdsManager::showOtherAID() { CommonFunction::getInstance()->showAIDDialog(); }

bool AdsManager::isChartboostVisible() { return plugin_kit::chartboostIsAnyViewVisible(); }

void AdsManager::hideChartboost() { plugin_kit::chartboostCloseImpression(); }

// --- Rewarded video ----------------------------------------------------------------------------

void AdsManager::initVideoAdfurikun(const std::string& appId) {
    CommonFunction::getInstance()->initAdfurikunVideo(appId);
}

bool AdsManager::isVideoAdfurikunReady() {
    return CommonFunction::getInstance()->isAdfurikunVideoReady();
}

void AdsManager::showVideoAdfurikun() { CommonFunction::getInstance()->showAdfurikunVideo(); }

void AdsManager::initVideoSmaad(const std::string& a, const std::string& b) {
    CommonFunction::getInstance()->initSmaadVideo(a, b);
}

bool AdsManager::isVideoSmaadReady() { return CommonFunction::getInstance()->isSmaadVideoReady(); }

void AdsManager::showVideoSmaad() { CommonFunction::getInstance()->showSmaadVideo(); }

bool AdsManager::isChartboostAvailable(const std::string& location) {
    return plugin_kit::chartboostHasAvailable(location);
}

// One ready network is enough. They are asked in this order and the asking stops at the first yes.
bool AdsManager::isVideoReady() {
    return isVideoAdfurikunReady() || isVideoSmaadReady() ||
           isChartboostAvailable("Rewarded-Video");
}

void AdsManager::showVideo() {
    // Outside Japan the ratio plays no part and Chartboost is asked directly, with no test of
    // whether a video is loaded.
    if (!Game::isJapaneseDevice()) {
        showChartboost("Rewarded-Video");
        return;
    }
    // r runs from 0 to 99, so adfurikunRatio is the percentage of calls that try Adfurikun first:
    // at 70 the values 0 to 69 do and 70 to 99 try Smaad first. At 0 or less Adfurikun is never
    // first, at 100 or more it always is.
    const long r = engine::lrand48() % 100;
    if (r < adfurikunRatio) {
        if (isVideoAdfurikunReady()) {
            showVideoAdfurikun();
        } else {
            // The second choice is asked without a readiness test. With a ratio of 70, r = 42 and
            // Adfurikun not ready, Smaad gets the call even if it has nothing loaded either.
            showVideoSmaad();
        }
    } else if (isVideoSmaadReady()) {
        showVideoSmaad();
    } else {
        showVideoAdfurikun();
    }
}

void AdsManager::setVideoRatio(const std::string& url) {
    // The answer comes later through the callback; until then, and after a failed request,
    // showVideo goes on with the ratio it had.
    sendGet(url, "VideoRatio", &AdsManager::onVideoRatioHttpRequestCompleted);
}

void AdsManager::onVideoRatioHttpRequestCompleted(engine::HttpClient*,
                                                  engine::HttpResponse* response) {
    if (!response) return;
    engine::log("HTTP GET Video ratio success!");
    // The request may be missing from the answer, in which case the tag is logged as empty.
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    engine::log("HTTP GET Video ratio Status Code: %ld, tag = %s", response->getResponseCode(),
                tag.c_str());
    // Both tests are needed: a transfer can succeed and still carry an error status such as 404.
    if (response->getResponseCode() != 200 || !response->isSucceed()) {
        engine::log("HTTP GET Video ratio response failed, error buffer: %s",
                    engine::logText(response->getErrorBuffer()).c_str());
        return;
    }
    const std::string text = response->getResponseDataString();
    engine::log("HTTP GET Video ratio json: %s", response->bodyPreview().c_str());
    const std::optional<engine::JsonDocument> document =
        engine::JsonDocument::parse(text, "AdsManager");
    // Anything but an object at the top, such as a list or a bare number, is dropped here, before
    // the lookups by key below.
    if (!document || !document->isObject()) {
        engine::log("AdsManager: the video ratio answer is not a JSON object, ignored.");
        return;
    }
    const engine::JsonValue adfurikun = (*document)["adfurikun"];
    const engine::JsonValue smaad = (*document)["smaad"];
    // A missing or non-integer value becomes 50 and does not keep the previous one: after
    // {"adfurikun": 70}, an answer of {} sets it back to 50. The number is taken without a range
    // check, as showVideo copes with values outside 0 to 100.
    adfurikunRatio = adfurikun.isInt() ? adfurikun.getInt() : 50;
    smaadRatio = smaad.isInt() ? smaad.getInt() : 50;
}

// The pointer is used on later video events, so the listener must stay alive until it is replaced
// or cleared with null. Null also takes the callbacks off the bridge.
void AdsManager::setAdsVideoListener(AdsVideoListener* listener) {
    videoListener = listener;
    CommonFunction* bridge = CommonFunction::getInstance();
    if (!listener) {
        bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    bridge->setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                                &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed);
    // A video that became ready before the listener was set has already made its announcement, so
    // it is repeated now. The listener must be stored before this, as onAdsVideoReady reaches it
    // through _instance.
    if (isVideoReady()) onAdsVideoReady();
}

// The bridge takes plain function pointers without an object, so this and the other onAdsVideo
// methods find the hub through _instance. With no hub or no listener the event is dropped.
void AdsManager::onAdsVideoReady() {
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

// --- AdMob events ------------------------------------------------------------------------------

void AdsManager::adViewDidReceiveAd(const std::string& name) {
    engine::log("AdsManager::adViewDidReceiveAd %s", name.c_str());
    // An ad that arrives while the house-ad popup is up must not appear over it. The banner stays
    // marked as visible, so uncoverAdsAfterHouseAds shows it when the popup closes.
    if (isHouseAdsPopupVisible()) return;
    AdsBanner* banner = getBanner(name);
    // An ad can arrive after the game has hidden its banner, so it is put on screen only if the
    // banner is still wanted.
    if (banner && banner->isVisible()) plugin_kit::admobShow(name);
}

void AdsManager::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                   const std::string& error) {
    engine::log("AdsManager::adViewDidFailToReceiveAdWithError %s %s", name.c_str(),
                engine::logText(error).c_str());
    AdsBanner* banner = getBanner(name);
    // hide(true) changes the banner's state, so a failed banner doesn't return when the house-ad
    // popup closes; it takes a new showBanner call.
    if (banner && banner->isVisible()) banner->hide(true);
}

// This event and the next three are only logged and change no state.
void AdsManager::adViewWillPresentScreen(const std::string& name) {
    engine::log("AdsManager::adViewWillPresentScreen %s", name.c_str());
}

void AdsManager::adViewDidDismissScreen(const std::string& name) {
    engine::log("AdsManager::adViewDidDismissScreen %s", name.c_str());
}

void AdsManager::adViewWillDismissScreen(const std::string& name) {
    engine::log("AdsManager::adViewWillDismissScreen %s", name.c_str());
}

void AdsManager::adViewWillLeaveApplication(const std::string& name) {
    engine::log("AdsManager::adViewWillLeaveApplication %s", name.c_str());
}

// --- Chartboost events -------------------------------------------------------------------------

void AdsManager::onChartboostCached(const std::string& location) {
    engine::log("AdsManager::onChartboostCached %s", location.c_str());
    // The match is case-sensitive: "Rewarded-Video" reaches the listener, "Static-Interstitial"
    // does not.
    if (isVideoLocation(location)) onAdsVideoReady();
}

bool AdsManager::onChartboostShouldDisplay(const std::string& location) {
    engine::log("AdsManager::onChartboostShouldDisplay %s", location.c_str());
    // The answer is yes for every location, so nothing is held back at this point.
    return true;
}

void AdsManager::onChartboostDisplay(const std::string& location) {
    engine::log("AdsManager::onChartboostDisplay %s", location.c_str());
    if (isVideoLocation(location)) onAdsVideoStarted();
}

void AdsManager::onChartboostDismiss(const std::string& location) {
    // Dismissing is only logged; the listener learns of the end of a video from onChartboostClose.
    engine::log("AdsManager::onChartboostDismiss %s", location.c_str());
}

void AdsManager::onChartboostClose(const std::string& location) {
    engine::log("AdsManager::onChartboostClose %s", location.c_str());
    if (isVideoLocation(location)) onAdsVideoClosed();
}

void AdsManager::onChartboostClick(const std::string& location) {
    engine::log("AdsManager::onChartboostClick %s", location.c_str());
}

void AdsManager::onChartboostReward(const std::string& location, int reward) {
    engine::log("AdsManager::onChartboostReward %s %d", location.c_str(), reward);
    // The location is not tested here, and the amount goes to the log only: the listener is told
    // that a reward is due, not how much.
    onAdsVideoReward();
}

void AdsManager::onChartboostFailedToLoad(const std::string& location, int) {
    // The listener is not told about a failed load; it simply gets no ready event for it.
    engine::log("AdsManager::onChartboostFailedToLoad %s", location.c_str());
}

void AdsManager::onChartboostFailToRecordClick(const std::string& location, int) {
    engine::log("AdsManager::onChartboostFailToRecordClick %s", location.c_str());
}

void AdsManager::onChartboostConfirmation() { engine::log("AdsManager::onChartboostConfirmation"); }

void AdsManager::onChartboostCompleteStore() {
    engine::log("AdsManager::onChartboostCompleteStore");
}
