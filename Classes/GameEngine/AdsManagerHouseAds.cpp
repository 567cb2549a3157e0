// The ad hub's own advertising: the house-ad popup, the dialog ad and their per-frame check.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "Game.h"
#include "GameEngine/AdsBanner.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AdsManagerShared.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/LocalizedString.h"
#include "engine/bytes.h"
#include "engine/device.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/http_client.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/menu_item.h"
#include "engine/picture_header.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"
#include "engine/user_default.h"

using ads_manager::detach;

namespace {

// Fetches one advertising picture, keeps it on disk and shows it as a popup at set intervals, and
// times a text dialog in the same way. setHouseAds compares the wanted links with the saved ones,
// then either loads the kept file or asks for a download, whose answer must pass
// keepHouseAdsPicture before loadHouseAds builds the popup. From then on update drives the
// showing: it checks the switches and the last time shown, which lives in UserDefault so that the
// gap holds across runs. While the popup stands the other ads are hidden, and both ways of closing
// it bring them back.
constexpr float kHouseAdsWidth = 518;
// Inside the popup, back to front.
constexpr int kBlockerZOrder = 0;
constexpr int kPictureZOrder = 1;
constexpr int kCloseZOrder = 10;

// Only the eight signature bytes are compared, so true means that the body starts like a PNG, not
// that it decodes. The size test comes first because memcmp would read past the end of a shorter
// body.
bool isPng(const std::vector<char>& body) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return body.size() >= sizeof kSignature &&
           std::memcmp(body.data(), kSignature, sizeof kSignature) == 0;
}

// Times are kept as decimal text: 64-bit seconds do not fit the store's int.
int64_t loadSavedTime(const char* key) {
    const std::string text = engine::UserDefault::getInstance()->getStringForKey(key, "");
    // Nothing saved yet counts as time 0, the same as "never shown".
    if (text.empty()) return 0;
    int64_t value = 0;
    // from_chars stops at the first character it can't use and still reports success, so the end
    // is checked as well: "12x" gives 12 with the end on the x and is refused. A number too big
    // for 64 bits comes back as an error.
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

// With a frequency of 30 the gap is 1800 seconds: saved 10000, now 11799 is too early and 11800 is
// due. The cast comes before the multiplication because a large number of minutes times 60 could
// overflow an int.
bool isDue(const char* lastTimeKey, int frequencyMinutes, int64_t now) {
    return now - loadSavedTime(lastTimeKey) >= static_cast<int64_t>(frequencyMinutes) * 60;
}

}  // namespace

// --- House ad ----------------------------------------------------------------------------------

std::string AdsManager::houseAdsPath() {
    // The name is fixed, so a new picture replaces the old one and at most one is kept.
    return engine::FileUtils::getInstance()->getWritablePath() + "houseads.png";
}

// The frequency and the click link take effect at once, even when the picture still has to be
// fetched. Repeating the call with the same links after a finished download costs no network
// request.
void AdsManager::setHouseAds(const std::string& imageLink, const std::string& link, int frequency) {
    houseAdsFrequency = frequency;
    houseAdsLink = link;
    if (loadedHouseAds(imageLink, link)) {
        // The popup is built once per run for a kept picture; later calls with the same links
        // leave it alone.
        if (!houseAdsItem) loadHouseAds();
        return;
    }
    if (!houseAdsDownloading) {
        std::string url = "http://" + imageLink;
        // A link without ".png" anywhere in it is a base name: "a/pic" is fetched as
        // "a/pic-hd.png", while "a/pic.png" is fetched as it stands.
        if (imageLink.find(".png") == std::string::npos) url += "-hd.png";
        sendGet(url, "HOUSEADS", &AdsManager::onHouseAdsHttpRequestCompleted);
        houseAdsDownloading = true;
    }
    engine::UserDefault* store = engine::UserDefault::getInstance();
    store->setStringForKey("HOUSE_ADS_IMAGE_LINK", imageLink);
    store->setStringForKey("HOUSE_ADS_LINK", link);
    store->setIntegerForKey("HOUSE_ADS_FREQ", frequency);
    // The flag drops together with the new links, so loadedHouseAds answers no until an answer has
    // been kept. A run that ends before that starts the download again next time.
    store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", false);
    store->flush();
}

// All three must hold. A change of the click link alone is enough to have the picture fetched
// again.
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
                    engine::logText(response->getErrorBuffer()).c_str());
        return false;
    }
    const std::vector<char>& body = *response->getResponseData();
    std::string problem;
    // The cheap tests run first: the size limit before the signature, and both before the header
    // is read for its declared dimensions. The first test that fails gives the reason in the log,
    // and an empty `problem` means the body passed.
    if (body.empty()) {
        problem = "empty";
    } else if (body.size() > kHouseAdsMaxBytes) {
        problem = "too large";
    } else if (!isPng(body)) {
        problem = "not a PNG picture";
    } else {
        // A small file can declare a picture that takes gigabytes to decode; the reason, if any,
        // lands in `problem`.
        engine::outsidePictureAllowed(reinterpret_cast<const uint8_t*>(body.data()), body.size(),
                                      &problem);
    }
    if (!problem.empty()) {
        engine::log("AdsManager: House ads image refused (%s, %zu bytes).", problem.c_str(),
                    body.size());
        return false;
    }
    const std::string path = houseAdsPath();
    // Written whole or not at all: a failed write leaves the previous file as it was.
    if (!engine::FileUtils::getInstance()->writeDataToFile(engine::Bytes(body.begin(), body.end()),
                                                           path)) {
        engine::log("AdsManager: House ads image could not be saved, %s", path.c_str());
        return false;
    }
    // Decoding is the last test, as a right signature and header can still be followed by damaged
    // data.
    if (!engine::TextureCache::getInstance().addImageIfDecodes(path)) {
        engine::log("AdsManager: House ads image does not decode, removed.");
        // Without the removal loadHouseAds would find the broken file again, since it looks for
        // the file and not for the download flag.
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
    // Set only once the file is written and has decoded, because loadedHouseAds relies on it to
    // skip the download in later runs.
    store->setBoolForKey("HOUSE_ADS_DOWNLOAD_FLAG", true);
    store->flush();
    houseAdsDownloading = false;
    loadHouseAds();
    engine::log("AdsManager: Save house ads image success.");
}

// Both early returns come before the popup is touched, so a missing or unreadable file leaves a
// popup built earlier as it was.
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
    // removeAllChildren has just dropped the old item, so the pointer must not outlive it.
    // processHouseAds also reads null here as nothing to show.
    houseAdsItem = nullptr;

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 centre = Game::SCREEN_CENTER;

    engine::MenuItemImage* blocker = engine::MenuItemImage::create(
        "Ads/none.png", "Ads/none.png", [this](engine::Ref* sender) { noneClicked(sender); });
    blocker->setPosition(centre);
    blocker->setScale(2 * visible.width, 2 * visible.height);
    blocker->setEnabled(false);
    houseAdsPopup->addChild(blocker, kBlockerZOrder);

    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        engine::Sprite::createWithTexture(picture), engine::Sprite::createWithTexture(picture),
        [this](engine::Ref* sender) { houseAdsClicked(sender); });
    const engine::Size size = item->getContentSize();
    // The picture is fitted to the fixed width and keeps its proportions: 1036 wide gives a scale
    // of 0.5. A width of zero falls back to 1 and avoids the division.
    const float scale = size.width > 0 ? kHouseAdsWidth / size.width : 1;
    item->setPosition(centre);
    item->setScale(scale);
    houseAdsPopup->addChild(item, kPictureZOrder);
    houseAdsItem = item;

    engine::MenuItemImage* close = engine::MenuItemImage::create(
        "Ads/btn_close_off.png", "Ads/btn_close_on.png",
        [this](engine::Ref* sender) { houseAdsCloseClicked(sender); });
    // The button is centred on the picture's upper right corner, so the offset uses the scaled
    // size: 1036 by 800 at 0.5 puts it 259 right of and 200 above the centre.
    close->setPosition(centre + engine::Vec2(size.width * scale / 2, size.height * scale / 2));
    houseAdsPopup->addChild(close, kCloseZOrder);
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
    // The popup is only hidden when closed and stays a child of the layer that last showed it, so
    // it has to leave that one before it can join this one.
    detach(houseAdsPopup.get());
    layer->addChild(houseAdsPopup.get(), ads_manager::kHouseAdsZOrder);
    houseAdsPopup->setVisible(true);
    coverAdsForHouseAds();
    // The gap counts from the moment of showing, not of closing, and a popup left open is skipped
    // by the visibility test above.
    saveTime("HOUSE_ADS_LAST_TIME", now);
}

// The popup stands over the banners and strips: their network views and web views go off
// screen while it shows, their wanted state untouched.
void AdsManager::coverAdsForHouseAds() {
    for (const auto& banner : banners) {
        // Passing false hides the banner without changing what isVisible answers.
        // uncoverAdsAfterHouseAds depends on that, as it picks the banners to bring back by the
        // same test.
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
    // Only strips still marked as shown return, so one hidden through hideWebViewAds while the
    // popup was up stays hidden.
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
    engine::log("AdsManager: setDialogAds %s, %s, %d", engine::logText(text).c_str(),
                engine::logUrl(link).c_str(), frequency);
}

void AdsManager::showDialogAds(bool on) { dialogAdsOn = on; }

void AdsManager::processDialogAds(float, engine::Node*) {
    // A frequency of zero or less turns the dialog off, unlike the house ad, where it is raised to
    // one minute.
    if (!dialogAdsOn || dialogAdsFrequency <= 0) return;
    const int64_t now = engine::wallClockSeconds();
    if (!isDue("DIALOG_ADS_LAST_TIME", dialogAdsFrequency, now)) return;
    CommonFunction::getInstance()->showDialogAds(
        LocalizedString("NOTICE_TEXT", "ERROR"), dialogAdsText,
        LocalizedString("CANCEL_TEXT", "Cancel"), LocalizedString("INSTALL_TEXT", "Install"),
        dialogAdsLink);
    saveTime("DIALOG_ADS_LAST_TIME", now);
}

// The two checks don't look at each other, so the popup and the dialog can both come up in one
// call.
void AdsManager::update(float dt, engine::Node* layer) {
    processHouseAds(dt, layer);
    processDialogAds(dt, layer);
}
