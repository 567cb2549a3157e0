#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class LanguageType { ENGLISH, CHINESE, JAPANESE };

// Facts about the device the game runs on. Every value is settable for the host and for tests.
class Device {
public:
    static LanguageType getCurrentLanguage();
    static void setCurrentLanguage(LanguageType language);
    // "ja", "zh"/"cn", "en" (case-insensitive); false for anything else.
    static bool parseLanguage(const std::string& code, LanguageType& out);
    static const char* languageCode(LanguageType language);  // "ja", "zh", "en"
};

// Wall clock in whole seconds since the epoch (64-bit): the engine's Clock unless a test replaces
// the source.
int64_t wallClockSeconds();
using WallClockSource = std::function<int64_t()>;
void setWallClockSource(WallClockSource source);  // empty: the engine's Clock

// Opens an address in the system browser. Only http and https pass; anything else is refused
// (false) with a log line. The desktop hands the address to SDL_OpenURL (xdg-open, no shell)
// when the setting "device.open_url_in_browser" is on; otherwise it only logs. Every accepted
// address is recorded.
bool openURL(const std::string& url);
const std::vector<std::string>& openedURLs();
void clearOpenedURLs();
// Replaces what happens to an accepted address (tests, an in-game browser). Empty: the default.
using OpenURLHandler = std::function<void(const std::string& url)>;
void setOpenURLHandler(OpenURLHandler handler);

// The scheme of an address, lower-cased ("" when it has none).
std::string urlScheme(const std::string& url);

}  // namespace engine
