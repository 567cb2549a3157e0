// The ad hub's creation, set-up and end; each of its concerns has an AdsManager*.cpp of its own.

#include "GameEngine/AdsManager.h"

#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManagerShared.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/PluginKit.h"
#include "GameEngine/ServiceSettings.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/log_text.h"

using ads_manager::detach;

// Owns the hub. Set by getInstance, cleared by the destructor, and compared in sendGet to
// recognise answers that come too late.
AdsManager* AdsManager::_instance = nullptr;

AdsManager* AdsManager::getInstance() {
    if (!_instance) {
        // Stored before the set-up runs, so the set-up's own calls get this instance.
        _instance = new AdsManager();
        _instance->init();
    }
    return _instance;
}

// The destructor resets _instance, so a second call deletes null, which does nothing.
void AdsManager::destroyInstance() { delete _instance; }

void AdsManager::sendGet(const std::string& url, const char* tag, HttpAnswer onAnswer) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setResponseCallback(
        [this, onAnswer](engine::HttpClient* client, engine::HttpResponse* response) {
            // The answer may arrive after the hub was deleted, so the pointers are compared before
            // anything is reached through this.
            if (_instance == this) (this->*onAnswer)(client, response);
        });
    request->setTag(tag);
    engine::HttpClient::getInstance()->send(request);
}

// Runs before _instance is assigned: a call to getInstance from here would start building another
// hub, so such work belongs in init.
AdsManager::AdsManager() {
    CommonFunction::getInstance()->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr);
}

// Views are detached before their references are dropped, since a parent node could otherwise keep
// them on screen. houseAdsItem is a plain pointer to a child of the popup, so it is cleared
// together with it.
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
    // Both kits were given this object as their listener and must let go of it before it
    // disappears.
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
    engine::log("AdsManager: moreAppUrl %s", engine::logUrl(moreAppUrl).c_str());
    createMoreApp(moreAppUrl);
    const std::string iconUrl =
        host + "/ad/android/house_top/?pn=" + packageName + "&l=" + language;
    engine::log("AdsManager: webViewIconUrl %s", engine::logUrl(iconUrl).c_str());
    createWebViewIcon(iconUrl);

    // Japanese devices stop here with only the two web views created; showVideo uses Adfurikun or
    // Smaad there.
    if (Game::isJapaneseDevice()) return;
    engine::log("AdsManager: initialising AdMob");
    plugin_kit::admobInit(this);
    engine::log("AdsManager: initialising Chartboost");
    plugin_kit::chartboostInit(this);
    plugin_kit::chartboostSetAutoCacheAds(true);
    // Requests the location isVideoReady checks last, so that a video can be loaded before the
    // first one is wanted.
    plugin_kit::chartboostCache("Rewarded-Video");
}
