/*
 * Holds the process-wide language, wall clock source and URL handling behind free functions and
 * Device. An address passes a scheme check, is recorded, and then goes either to the installed
 * handler or to the log and, if the setting allows, a browser. The shared values are
 * function-local statics without locks, so calls that change them must not overlap with other
 * uses.
 */
#include "engine/device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/log_text.h"
#include "engine/settings.h"

namespace engine {
namespace {

LanguageType& language() {
    static LanguageType value = LanguageType::ENGLISH;
    return value;
}

WallClockSource& clockSource() {
    static WallClockSource source;
    return source;
}

std::vector<std::string>& opened() {
    static std::vector<std::string> list;
    return list;
}

OpenURLHandler& urlHandler() {
    static OpenURLHandler handler;
    return handler;
}

std::string lower(std::string text) {
    // The parameter is unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// SDL hands the address to the desktop's opener (xdg-open on Linux) as one argument, without a
// shell, and reaps what it starts.
void launchBrowser(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0)
        platformLog(LogLevel::Warn, "device", "Could not open the address in a browser: %s",
                    SDL_GetError());
}

}  // namespace

LanguageType Device::getCurrentLanguage() { return language(); }
void Device::setCurrentLanguage(LanguageType value) { language() = value; }

// Case is ignored, so "JA" and "Japanese" both match. An unknown code returns false and leaves out
// as it was.
bool Device::parseLanguage(const std::string& code, LanguageType& out) {
    std::string c = lower(code);
    if (c == "ja" || c == "jp" || c == "japanese") {
        out = LanguageType::JAPANESE;
    } else if (c == "zh" || c == "cn" || c == "chinese") {
        out = LanguageType::CHINESE;
    } else if (c == "en" || c == "english") {
        out = LanguageType::ENGLISH;
    } else {
        return false;
    }
    return true;
}

const char* Device::languageCode(LanguageType value) {
    switch (value) {
        case LanguageType::JAPANESE:
            return "ja";
        case LanguageType::CHINESE:
            return "zh";
        case LanguageType::ENGLISH:
            return "en";
    }
    // Reached only by a value outside the enumerators, for example one cast from an integer.
    return "en";
}

int64_t wallClockSeconds() {
    // An empty source means the engine clock, so setting an empty one restores it.
    if (clockSource()) return clockSource()();
    return Clock::instance().nowSeconds();
}

void setWallClockSource(WallClockSource source) { clockSource() = std::move(source); }

std::string urlScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return "";
    }
    return lower(url.substr(0, colon));
}

namespace {
constexpr size_t kSchemeChars = 24;  // a refused scheme comes from outside too
}  // namespace

bool openURL(const std::string& url) {
    std::string scheme = urlScheme(url);
    if (scheme != "http" && scheme != "https") {
        platformLog(LogLevel::Warn, "device", "Refused to open an address with scheme \"%s\"",
                    logText(scheme, kSchemeChars).c_str());
        return false;
    }
    // Keeps the record bounded: at 256 entries the oldest 128 go, and the new one makes 129.
    if (opened().size() >= 256) opened().erase(opened().begin(), opened().begin() + 128);
    opened().push_back(url);
    // A handler replaces both the log line and the browser. True means the address was accepted,
    // not that a browser showed it.
    if (urlHandler()) {
        urlHandler()(url);
        return true;
    }
    platformLog(LogLevel::Info, "device", "Open URL: %s", logUrl(url).c_str());
    if (Settings::instance().getBool(setting::kOpenUrlInBrowser, false)) launchBrowser(url);
    return true;
}

const std::vector<std::string>& openedURLs() { return opened(); }
void clearOpenedURLs() { opened().clear(); }
void setOpenURLHandler(OpenURLHandler handler) { urlHandler() = std::move(handler); }

}  // namespace engine
