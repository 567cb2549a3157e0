#include "GameEngine/AdsBanner.h"

#include <cstdlib>

#include "GameEngine/CommonFunction.h"
#include "GameEngine/PluginKit.h"

AdsBannerAdmob::AdsBannerAdmob(const std::string& location) : AdsBanner(location) {
    plugin_kit::admobCache(location);
}

void AdsBannerAdmob::show() {
    plugin_kit::admobShow(name);
    visible = true;
}

void AdsBannerAdmob::hide() {
    plugin_kit::admobHide(name);
    visible = false;
}

AdsBannerAdstir::AdsBannerAdstir(const std::string& mediaId, const std::string& spot, float x,
                                 float y, float width, float height, float screenWidth,
                                 float screenHeight, float frameWidth, float frameHeight,
                                 const std::string& alignment)
    : AdsBanner(spot), spotNumber(std::atoi(spot.c_str())) {
    CommonFunction::getInstance()->initAdstirBanner(mediaId, spotNumber, x, y, width, height,
                                                    screenWidth, screenHeight, frameWidth,
                                                    frameHeight, alignment);
}

void AdsBannerAdstir::show() {
    CommonFunction::getInstance()->showAdstirBanner(spotNumber);
    visible = true;
}

void AdsBannerAdstir::hide() {
    CommonFunction::getInstance()->hideAdstirBanner(spotNumber);
    visible = false;
}
