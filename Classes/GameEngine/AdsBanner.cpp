/*
 * Switches banners on and off for two ad networks. Each override first lets the base class record
 * the wanted state, then drives its network whatever the flag says: AdMob by banner name through
 * the plug-in kit, Adstir by spot number through the CommonFunction bridge.
 */
#include "GameEngine/AdsBanner.h"

#include <sstream>

#include "GameEngine/CommonFunction.h"
#include "GameEngine/PluginKit.h"

void AdsBanner::show(bool changeWanted) {
    if (changeWanted) visible = true;
}

void AdsBanner::hide(bool changeWanted) {
    if (changeWanted) visible = false;
}

void AdsBannerAdmob::show(bool changeWanted) {
    AdsBanner::show(changeWanted);
    plugin_kit::admobCache(name);
    plugin_kit::admobShow(name);
}

void AdsBannerAdmob::hide(bool changeWanted) {
    AdsBanner::hide(changeWanted);
    plugin_kit::admobHide(name);
}

AdsBannerAdstir::AdsBannerAdstir(const std::string& mediaId, const std::string& name, float x,
                                 float y, float width, float height, float screenWidth,
                                 float screenHeight, float frameWidth, float frameHeight,
                                 const std::string& alignment)
    : AdsBanner(name) {
    // This is the class's own stoi, so a name without a number passes -1 on instead of throwing.
    CommonFunction::getInstance()->initAdstirBanner(mediaId, stoi(name), x, y, width, height,
                                                    screenWidth, screenHeight, frameWidth,
                                                    frameHeight, alignment);
}

void AdsBannerAdstir::show(bool changeWanted) {
    AdsBanner::show(changeWanted);
    CommonFunction::getInstance()->showAdstirBanner(stoi(name));
}

void AdsBannerAdstir::hide(bool changeWanted) {
    AdsBanner::hide(changeWanted);
    CommonFunction::getInstance()->hideAdstirBanner(stoi(name));
}

int AdsBannerAdstir::stoi(const std::string& text) {
    std::istringstream stream(text);
    int value = 0;
    // "12abc" gives 12; "abc", an empty text or a number too large for int makes the extraction
    // fail and gives -1.
    if (!(stream >> value)) return -1;
    return value;
}
