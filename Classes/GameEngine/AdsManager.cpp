#include "GameEngine/AdsManager.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "AdsVideoListener.h"
#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/PluginKit.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/bytes.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/gl_view.h"
#include "engine/http_client.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"

AdsManager* AdsManager::_instance = nullptr;

namespace {

constexpr int kWebViewZOrder = 10000;
constexpr int kHouseAdsZOrder = 10001;
constexpr float kHouseAdsWidth = 518;
constexpr const char* kReloadTimer = "AdsManager.reload";
constexpr size_t kLoggedBodyLimit = 512;

bool isVideoLocation(const std::string& location) {
    return location.find("Video") != std::string::npos;
}

// Answers can be large; a log line shows their start only.
std::string bodyForLog(const std::string& body) {
    if (body.size() <= kLoggedBodyLimit) return body;
    return body.substr(0, kLoggedBodyLimit) + "... (" + std::to_string(body.size()) + " bytes)";
}

bool sameTextIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isPng(const std::vector<char>& body) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return body.size() >= sizeof kSignature &&
           std::memcmp(body.data(), kSignature, sizeof kSignature) == 0;
}

// Times are kept as decimal text: 64-bit seconds do not fit the store's int.
int64_t loadSavedTime(const char* key) {
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(key, "");
    if (text.empty()) return 0;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) {
        engine::log("AdsManager: saved %s is unreadable, taken as never shown.", key);
        return 0;
    }
    return value;
}

void saveTime(const char* key, int64_t seconds) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey(key, std::to_string(seconds));
    store->flush();
}

bool isDue(const char* lastTimeKey, int frequencyMinutes, int64_t now) {
    return now - loadSavedTime(lastTimeKey) >= static_cast<int64_t>(frequencyMinutes) * 60;
}

void detach(engine::Node* node) {
    if (node && node->getParent()) node->removeFromParent();
}

engine::WebView* hiddenWebView(const engine::Size& size) {
    engine::WebView* view = engine::WebView::create();
    if (!view) return nullptr;
    view->setVisible(false);
    view->setContentSize(size);
    return view;
}

}  // namespace

// --- Lifecycle ---------------------------------------------------------------------------------

AdsManager* AdsManager::getInstance() {
    if (!_instance) {
        // Stored before the set-up runs, so the set-up's own calls get this instance.
        _instance = new AdsManager();
        _instance->init();
    }
    return _instance;
}

void AdsManager::destroyInstance() { delete _instance; }

AdsManager::AdsManager() {
    CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
}

AdsManager::~AdsManager() {
    if (houseAdsPopup) {
        houseAdsPopup->removeAllChildren();
        detach(houseAdsPopup.get());
    }
    houseAdsItem = nullptr;
    houseAdsPopup = nullptr;
    detach(_moreApp.get());
    _moreApp = nullptr;
    detach(webViewIcon.get());
    webViewIcon = nullptr;
    for (WebViewAd& ad : webViewAds) detach(ad.view.get());
    webViewAds.clear();
    banners.clear();
    videoListener = nullptr;
    plugin_kit::admobForget(this);
    plugin_kit::chartboostForget(this);
    if (_instance == this) {
        _instance = nullptr;
        CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
    }
}

void AdsManager::init() {
    if (initDone) return;
    initDone = true;
    const std::string language = Game::getInstance()->getLanguage();
    const std::string packageName = CommonFunction::getInstance()->getPackageName();
    const std::string host = service_settings::adHostAddress();

    const std::string moreAppUrl =
        host + "/app/apps2.php?l=" + language + "&os=android&pn=" + packageName;
    engine::log("AdsManager: moreAppUrl %s", moreAppUrl.c_str());
    createMoreApp(moreAppUrl);
    const std::string iconUrl =
        host + "/ad/android/house_top/?pn=" + packageName + "&l=" + language;
    engine::log("AdsManager: webViewIconUrl %s", iconUrl.c_str());
    createWebViewIcon(iconUrl);

    if (Game::isJapaneseDevice()) return;
    engine::log("AdsManager: initialising AdMob");
    plugin_kit::admobInit(this);
    engine::log("AdsManager: initialising Chartboost");
    plugin_kit::chartboostInit(this);
    plugin_kit::chartboostSetAutoCacheAds(true);
    plugin_kit::chartboostCache("Rewarded-Video");
}

// --- Banners -----------------------------------------------------------------------------------

void AdsManager::createBannerAdmob(const std::string& name) {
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

AdsBanner* AdsManager::getBanner(const std::string& name) const {
    for (const auto& banner : banners) {
        if (banner->getName() == name) return banner.get();
    }
    return nullptr;
}

void AdsManager::showBanner(const std::string& name) {
    AdsBanner* banner = getBanner(name);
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
    CommonFunction::getInstance()->initAdstirInterstitial(mediaId, AdsBannerAdstir::stoi(spotText));
}

void AdsManager::showInterstitialAdstir() {
    CommonFunction::getInstance()->showAdstirInterstitial();
}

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

bool AdsManager::isVideoReady() {
    return isVideoAdfurikunReady() || isVideoSmaadReady() ||
           isChartboostAvailable("Rewarded-Video");
}

void AdsManager::showVideo() {
    if (!Game::isJapaneseDevice()) {
        showChartboost("Rewarded-Video");
        return;
    }
    const long r = engine::lrand48() % 100;
    if (r < adfurikunRatio) {
        if (isVideoAdfurikunReady()) {
            showVideoAdfurikun();
        } else {
            showVideoSmaad();
        }
    } else if (isVideoSmaadReady()) {
        showVideoSmaad();
    } else {
        showVideoAdfurikun();
    }
}

void AdsManager::setVideoRatio(const std::string& url) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* r) {
        if (_instance == this) onVideoRatioHttpRequestCompleted(client, r);
    });
    request->setTag("VideoRatio");
    engine::HttpClient::getInstance()->send(request);
}

void AdsManager::onVideoRatioHttpRequestCompleted(engine::HttpClient*,
                                                  engine::HttpResponse* response) {
    if (!response) return;
    engine::log("HTTP GET Video ratio success!");
    const std::string tag = response->getHttpRequest() ? response->getHttpRequest()->getTag() : "";
    engine::log("HTTP GET Video ratio Status Code: %ld, tag = %s", response->getResponseCode(),
                tag.c_str());
    if (response->getResponseCode() != 200 || !response->isSucceed()) {
        engine::log("HTTP GET Video ratio response failed, error buffer: %s",
                    response->getErrorBuffer());
        return;
    }
    const std::string text = response->getResponseDataString();
    engine::log("HTTP GET Video ratio json: %s", bodyForLog(text).c_str());
    const std::optional<engine::JsonDocument> document =
        engine::JsonDocument::parse(text, "AdsManager");
    if (!document || !document->isObject()) {
        engine::log("AdsManager: the video ratio answer is not a JSON object, ignored.");
        return;
    }
    const engine::JsonValue adfurikun = (*document)["adfurikun"];
    const engine::JsonValue smaad = (*document)["smaad"];
    adfurikunRatio = adfurikun.isInt() ? adfurikun.getInt() : 50;
    smaadRatio = smaad.isInt() ? smaad.getInt() : 50;
}

void AdsManager::setAdsVideoListener(AdsVideoListener* listener) {
    videoListener = listener;
    CommonFunction* bridge = CommonFunction::getInstance();
    if (!listener) {
        bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
        return;
    }
    bridge->setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                                &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed);
    if (isVideoReady()) onAdsVideoReady();
}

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

// --- Web-view ad strips ------------------------------------------------------------------------

void AdsManager::createWebViewAds(int n, const std::string& url, const engine::Size& size,
                                  const engine::Vec2& position) {
    if (n < 0 || n > static_cast<int>(webViewAds.size())) {
        engine::log("AdsManager: web-view ad %d skipped: strips are created in order.", n);
        return;
    }
    WebViewAd ad{n, url, size, position, false, {}};
    if (engine::WebView* view = hiddenWebView(size)) {
        view->setTag(n);
        view->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        view->setPosition(position);
        view->setOnDidFinishLoading(webViewAdsDidFinishLoad);
        view->setOnShouldStartLoading(webViewAdsShouldStartLoadWithRequest);
        view->setOnDidFailLoading(webViewAdsDidFailLoad);
        view->loadURL(url);
        ad.view = view;
    }
    if (n < static_cast<int>(webViewAds.size())) {
        detach(webViewAds[n].view.get());
        webViewAds[n] = std::move(ad);
    } else {
        webViewAds.push_back(std::move(ad));
    }
}

void AdsManager::showWebViewAds(int n, engine::Node* parent) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size()) || !webViewAds[n].view || !parent) return;
    engine::WebView* view = webViewAds[n].view.get();
    if (view->getParent()) {
        engine::log("AdsManager: showWebViewAds Error to add WebViewAds to scene, already added.");
        view->removeFromParent();
    }
    webViewAds[n].shown = true;
    parent->addChild(view, kWebViewZOrder);
    view->setVisible(true);
}

void AdsManager::hideWebViewAds() {
    for (WebViewAd& ad : webViewAds) {
        ad.shown = false;
        if (!ad.view) continue;
        ad.view->setVisible(false);
        detach(ad.view.get());
    }
}

void AdsManager::hideWebViewAds(int n) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return;
    webViewAds[n].shown = false;
    if (engine::WebView* view = webViewAds[n].view.get()) {
        view->setVisible(false);
        detach(view);
    }
}

engine::WebView* AdsManager::getWebViewAds(int n) {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return nullptr;
    engine::WebView* view = webViewAds[n].view.get();
    if (view && view->getParent()) {
        engine::log(
            "AdsManager: getWebViewAds the WebViewAds already has a parent, to prevent multiple "
            "add, remove from parent first.");
        view->removeFromParent();
    }
    return view;
}

const AdsManager::WebViewAd* AdsManager::getWebViewAd(int n) const {
    if (n < 0 || n >= static_cast<int>(webViewAds.size())) return nullptr;
    return &webViewAds[n];
}

// --- More-apps page and icon strip -------------------------------------------------------------

void AdsManager::createMoreApp(const std::string& url) {
    const engine::Vec2 screen = Game::SCREEN_SIZE;
    detach(_moreApp.get());
    _moreApp = hiddenWebView(engine::Size(screen.x, screen.y - 50));
    if (!_moreApp) return;
    _moreApp->setAnchorPoint(engine::Vec2(0.5f, 0));
    _moreApp->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, 0));
    _moreApp->loadURL(url);
}

void AdsManager::showMoreApp(engine::Node* parent) {
    if (!_moreApp || !parent) return;
    if (_moreApp->getParent()) {
        engine::log("AdsManager: showMoreApp Error to add _moreApp to scene, already added.");
        _moreApp->removeFromParent();
    }
    parent->addChild(_moreApp.get(), kWebViewZOrder);
    _moreApp->setVisible(true);
}

void AdsManager::hideMoreApp() {
    if (!_moreApp || !_moreApp->isVisible()) return;
    _moreApp->setVisible(false);
    detach(_moreApp.get());
}

void AdsManager::createWebViewIcon(const std::string& url) {
    webViewIconShown = false;
    detach(webViewIcon.get());
    webViewIcon = hiddenWebView(engine::Size(Game::SCREEN_SIZE.x, 100));
    if (!webViewIcon) return;
    webViewIcon->setFocusable(false);
    webViewIcon->setOnShouldStartLoading(webViewIconShouldStartLoadWithRequest);
    webViewIcon->setOnDidFinishLoading(webViewIconDidFinishLoad);
    webViewIcon->setOnDidFailLoading(webViewIconDidFailLoad);
    webViewIcon->loadURL(url);
}

void AdsManager::showWebViewIcon(engine::Node* parent, int gravity) {
    if (!webViewIcon || !parent) return;
    if (webViewIcon->getParent()) {
        engine::log("AdsManager: showWebViewAds Error to add WebViewAds to scene, already added.");
        webViewIcon->removeFromParent();
    }
    webViewIconShown = true;
    if (gravity == 1) {
        webViewIcon->setAnchorPoint(engine::Vec2(0.5f, 0));
        webViewIcon->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, 0));
    } else {
        webViewIcon->setAnchorPoint(engine::Vec2(0.5f, 1));
        webViewIcon->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.y));
    }
    parent->addChild(webViewIcon.get(), kWebViewZOrder);
    webViewIcon->setVisible(true);
}

void AdsManager::hideWebViewIcon() {
    webViewIconShown = false;
    if (!webViewIcon) return;
    webViewIcon->setVisible(false);
    detach(webViewIcon.get());
}

std::string AdsManager::getMoreAppsAddress() const {
    return _moreApp && !_moreApp->loadedURLs().empty() ? _moreApp->loadedURLs().front() : "";
}

std::string AdsManager::getIconStripAddress() const {
    return webViewIcon && !webViewIcon->loadedURLs().empty() ? webViewIcon->loadedURLs().front()
                                                             : "";
}

// --- Load callbacks ----------------------------------------------------------------------------

bool isAdHostPage(const std::string& url) {
    static constexpr std::string_view kScheme = "http://";
    if (url.size() < kScheme.size() ||
        !sameTextIgnoringCase(std::string_view(url).substr(0, kScheme.size()), kScheme))
        return false;
    const size_t hostStart = kScheme.size();
    // A backslash ends the host too: browsers read it as a slash.
    const size_t hostEnd = url.find_first_of("/?#\\", hostStart);
    if (hostEnd == std::string::npos || url[hostEnd] != '/') return false;
    const std::string_view authority = std::string_view(url).substr(hostStart, hostEnd - hostStart);
    // "user@host" names another host than it seems to.
    if (authority.find('@') != std::string_view::npos) return false;
    if (!sameTextIgnoringCase(authority, service_settings::get(service_settings::kAdHost)))
        return false;
    return url.compare(hostEnd, 3, "/ad") == 0;
}

namespace {

bool keepAdHostPagesInside(const std::string& url) {
    if (isAdHostPage(url)) return true;
    engine::openURL(url);
    return false;
}

}  // namespace

bool webViewAdsShouldStartLoadWithRequest(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewAdsShouldStartLoadWithRequest %s", url.c_str());
    return keepAdHostPagesInside(url);
}

void webViewAdsDidFinishLoad(engine::WebView* view, const std::string& url) {
    engine::log("AdsManager: webViewAdsDidFinishLoad %s", url.c_str());
    if (!view) return;
    const float stripWidth = view->getContentSize().width;
    float designWidth = Game::SCREEN_BASE_SIZE.x;
    float frameWidth = Game::SCREEN_GL_SIZE.x;
    if (engine::GLView* glView = engine::Director::getInstance()->getOpenGLView()) {
        designWidth = glView->getDesignResolutionSize().width;
        frameWidth = glView->getFrameSize().width;
    }
    const float pixels = designWidth > 0 ? stripWidth / designWidth * frameWidth : stripWidth;
    char zoom[256];
    std::snprintf(zoom, sizeof zoom,
                  "javascript:(function() { document.body.style.zoom = (%f / (%f * "
                  "(window.devicePixelRatio / 2))); })()",
                  pixels, stripWidth);
    view->evaluateJS(zoom);
    view->evaluateJS(
        "javascript:(function() { $('body').bind('touchmove', function(e) { e.preventDefault() "
        "}) })()");
}

float webViewAdsReloadDelay(int failuresInARow) {
    constexpr float kLongest = 60;
    float delay = 1;
    for (int i = 1; i < failuresInARow && delay < kLongest; ++i) delay *= 2;
    return std::min(delay, kLongest);
}

void webViewAdsDidFailLoad(engine::WebView* view, const std::string& url) {
    engine::log("AdsManager: webViewAdsDidFailLoad %s", url.c_str());
    if (!view || !view->isVisible()) return;
    // A dead host would otherwise be asked again every frame.
    view->scheduleOnce(
        [view](float) {
            if (view->isVisible()) view->reload();
        },
        webViewAdsReloadDelay(view->failuresInARow()), kReloadTimer);
}

bool webViewIconShouldStartLoadWithRequest(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconShouldStartLoadWithRequest %s", url.c_str());
    return keepAdHostPagesInside(url);
}

void webViewIconDidFinishLoad(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconDidFinishLoad %s", url.c_str());
}

void webViewIconDidFailLoad(engine::WebView*, const std::string& url) {
    engine::log("AdsManager: webViewIconDidFailLoad %s", url.c_str());
}

// --- House ad ----------------------------------------------------------------------------------

std::string AdsManager::houseAdsPath() {
    return engine::FileUtils::getInstance()->getWritablePath() + "houseads.png";
}

void AdsManager::setHouseAds(const std::string& imageLink, const std::string& link, int frequency) {
    houseAdsFrequency = frequency;
    houseAdsLink = link;
    if (loadedHouseAds(imageLink, link)) {
        if (!houseAdsItem) loadHouseAds();
        return;
    }
    if (!houseAdsDownloading) {
        std::string url = "http://" + imageLink;
        if (imageLink.find(".png") == std::string::npos) url += "-hd.png";
        engine::HttpRequest* request = engine::HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(engine::HttpRequest::Type::GET);
        request->setResponseCallback([this](engine::HttpClient* client, engine::HttpResponse* r) {
            if (_instance == this) onHouseAdsHttpRequestCompleted(client, r);
        });
        request->setTag("HOUSEADS");
        engine::HttpClient::getInstance()->send(request);
        houseAdsDownloading = true;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("HOUSE_ADS_IMAGE_LINK", imageLink);
    store->setStringForKey("HOUSE_ADS_LINK", link);
    store->setIntegerForKey("HOUSE_ADS_FREQ", frequency);
    store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", false);
    store->flush();
}

bool AdsManager::loadedHouseAds(const std::string& imageLink, const std::string& link) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    return store->getBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", false) &&
           store->getStringForKey("HOUSE_ADS_IMAGE_LINK", "") == imageLink &&
           store->getStringForKey("HOUSE_ADS_LINK", "") == link;
}

// Keeps the answer's picture as houseads.png when it is a whole PNG of a sane size.
bool AdsManager::keepHouseAdsPicture(engine::HttpResponse* response) {
    if (!response->isSucceed() || response->getResponseCode() != 200) {
        engine::log("AdsManager: House ads image download response failed, error buffer: %s",
                    response->getErrorBuffer());
        return false;
    }
    const std::vector<char>& body = *response->getResponseData();
    const char* problem = nullptr;
    if (body.empty()) {
        problem = "empty";
    } else if (body.size() > kHouseAdsMaxBytes) {
        problem = "too large";
    } else if (!isPng(body)) {
        problem = "not a PNG picture";
    }
    if (problem) {
        engine::log("AdsManager: House ads image refused (%s, %zu bytes).", problem, body.size());
        return false;
    }
    const std::string path = houseAdsPath();
    // Written whole or not at all: a failed write leaves the previous file as it was.
    if (!engine::FileUtils::getInstance()->writeDataToFile(engine::Bytes(body.begin(), body.end()),
                                                           path)) {
        engine::log("AdsManager: House ads image could not be saved, %s", path.c_str());
        return false;
    }
    if (!engine::TextureCache::getInstance().addImageIfDecodes(path)) {
        engine::log("AdsManager: House ads image does not decode, removed.");
        std::remove(path.c_str());
        return false;
    }
    return true;
}

void AdsManager::onHouseAdsHttpRequestCompleted(engine::HttpClient*,
                                                engine::HttpResponse* response) {
    if (!response) return;
    // On any failure the download stays marked under way: no second try in this run.
    if (!keepHouseAdsPicture(response)) return;
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", true);
    store->flush();
    houseAdsDownloading = false;
    loadHouseAds();
    engine::log("AdsManager: Save house ads image success.");
}

void AdsManager::loadHouseAds() {
    const std::string path = houseAdsPath();
    if (!engine::FileUtils::getInstance()->isFileExist(path)) {
        engine::log("AdsManager: House ads image not exist, %s", path.c_str());
        return;
    }
    engine::Texture* picture = engine::TextureCache::getInstance().addImageIfDecodes(path);
    if (!picture || picture->pixelWidth() <= 0 || picture->pixelHeight() <= 0) {
        engine::log("AdsManager: House ads image unreadable, %s", path.c_str());
        return;
    }
    if (!houseAdsPopup) {
        houseAdsPopup = engine::Menu::create();
        houseAdsPopup->setPosition(engine::Vec2(0, 0));
    }
    houseAdsPopup->setVisible(false);
    houseAdsPopup->removeAllChildren();
    houseAdsItem = nullptr;

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre = Game::SCREEN_CENTER;

    engine::MenuItemImage* blocker = engine::MenuItemImage::create(
        "Ads/none.png", "Ads/none.png", [this](engine::Ref* sender) { noneClicked(sender); });
    blocker->setPosition(centre);
    blocker->setScale(2 * visible.width, 2 * visible.height);
    blocker->setEnabled(false);
    houseAdsPopup->addChild(blocker, 0);

    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::createWithTexture(picture), engine::Sprite::createWithTexture(picture),
        [this](engine::Ref* sender) { houseAdsClicked(sender); });
    const engine::Size size = item->getContentSize();
    const float scale = size.width > 0 ? kHouseAdsWidth / size.width : 1;
    item->setPosition(centre);
    item->setScale(scale);
    houseAdsPopup->addChild(item, 1);
    houseAdsItem = item;

    engine::MenuItemImage* close = engine::MenuItemImage::create(
        "Ads/btn_close_off.png", "Ads/btn_close_on.png",
        [this](engine::Ref* sender) { houseAdsCloseClicked(sender); });
    close->setPosition(centre + engine::Vec2(size.width * scale / 2, size.height * scale / 2));
    houseAdsPopup->addChild(close, 10);
    engine::log("AdsManager: loading house ads %s", path.c_str());
}

void AdsManager::showHouseAds(bool on) { houseAdsOn = on; }

bool AdsManager::isHouseAdsPopupVisible() const {
    return houseAdsPopup && houseAdsPopup->isVisible();
}

void AdsManager::processHouseAds(float, engine::Node* layer) {
    if (!houseAdsOn || !houseAdsItem || !houseAdsPopup || houseAdsPopup->isVisible() || !layer)
        return;
    const int64_t now = engine::wallClockSeconds();
    // At least a minute: with 0 the popup would be back the frame after each close.
    if (!isDue("HOUSE_ADS_LAST_TIME", std::max(1, houseAdsFrequency), now)) return;
    detach(houseAdsPopup.get());
    layer->addChild(houseAdsPopup.get(), kHouseAdsZOrder);
    houseAdsPopup->setVisible(true);
    coverAdsForHouseAds();
    saveTime("HOUSE_ADS_LAST_TIME", now);
}

// The popup stands over the banners and strips: their network views and web views go off
// screen while it shows, their wanted state untouched.
void AdsManager::coverAdsForHouseAds() {
    for (const auto& banner : banners) {
        if (banner->isVisible()) banner->hide(false);
    }
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(false);
    for (WebViewAd& ad : webViewAds) {
        if (ad.shown && ad.view) ad.view->setVisible(false);
    }
}

void AdsManager::uncoverAdsAfterHouseAds() {
    for (const auto& banner : banners) {
        if (banner->isVisible()) banner->show(false);
    }
    if (webViewIconShown && webViewIcon) webViewIcon->setVisible(true);
    for (WebViewAd& ad : webViewAds) {
        if (ad.shown && ad.view) ad.view->setVisible(true);
    }
}

void AdsManager::houseAdsClicked(engine::Ref*) {
    engine::openURL("http://" + houseAdsLink);
    if (houseAdsPopup) houseAdsPopup->setVisible(false);
    uncoverAdsAfterHouseAds();
}

void AdsManager::houseAdsCloseClicked(engine::Ref*) {
    engine::log("AdsManager: House ads closed.");
    if (houseAdsPopup) houseAdsPopup->setVisible(false);
    uncoverAdsAfterHouseAds();
}

void AdsManager::noneClicked(engine::Ref*) {}

// --- Dialog ad ---------------------------------------------------------------------------------

void AdsManager::setDialogAds(const std::string& text, const std::string& link, int frequency) {
    dialogAdsText = text;
    dialogAdsLink = link;
    dialogAdsFrequency = frequency;
    engine::log("AdsManager: setDialogAds %s, %s, %d", text.c_str(), link.c_str(), frequency);
}

void AdsManager::showDialogAds(bool on) { dialogAdsOn = on; }

void AdsManager::processDialogAds(float, engine::Node*) {
    if (!dialogAdsOn || dialogAdsFrequency <= 0) return;
    const int64_t now = engine::wallClockSeconds();
    if (!isDue("DIALOG_ADS_LAST_TIME", dialogAdsFrequency, now)) return;
    CommonFunction::getInstance()->showDialogAds(
        LocalizedString("NOTICE_TEXT", "ERROR"), dialogAdsText,
        LocalizedString("CANCEL_TEXT", "Cancel"), LocalizedString("INSTALL_TEXT", "Install"),
        dialogAdsLink);
    saveTime("DIALOG_ADS_LAST_TIME", now);
}

void AdsManager::update(float dt, engine::Node* layer) {
    processHouseAds(dt, layer);
    processDialogAds(dt, layer);
}

// --- AdMob events ------------------------------------------------------------------------------

void AdsManager::adViewDidReceiveAd(const std::string& name) {
    engine::log("AdsManager::adViewDidReceiveAd %s", name.c_str());
    if (isHouseAdsPopupVisible()) return;
    AdsBanner* banner = getBanner(name);
    if (banner && banner->isVisible()) plugin_kit::admobShow(name);
}

void AdsManager::adViewDidFailToReceiveAdWithError(const std::string& name,
                                                   const std::string& error) {
    engine::log("AdsManager::adViewDidFailToReceiveAdWithError %s %s", name.c_str(), error.c_str());
    AdsBanner* banner = getBanner(name);
    if (banner && banner->isVisible()) banner->hide(true);
}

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
    if (isVideoLocation(location)) onAdsVideoReady();
}

bool AdsManager::onChartboostShouldDisplay(const std::string& location) {
    engine::log("AdsManager::onChartboostShouldDisplay %s", location.c_str());
    return true;
}

void AdsManager::onChartboostDisplay(const std::string& location) {
    engine::log("AdsManager::onChartboostDisplay %s", location.c_str());
    if (isVideoLocation(location)) onAdsVideoStarted();
}

void AdsManager::onChartboostDismiss(const std::string& location) {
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
    onAdsVideoReward();
}

void AdsManager::onChartboostFailedToLoad(const std::string& location, int) {
    engine::log("AdsManager::onChartboostFailedToLoad %s", location.c_str());
}

void AdsManager::onChartboostFailToRecordClick(const std::string& location, int) {
    engine::log("AdsManager::onChartboostFailToRecordClick %s", location.c_str());
}

void AdsManager::onChartboostConfirmation() { engine::log("AdsManager::onChartboostConfirmation"); }

void AdsManager::onChartboostCompleteStore() {
    engine::log("AdsManager::onChartboostCompleteStore");
}
