/*
 * Keeps string settings in two layers, explicit values over registered defaults, and converts them
 * to numbers or booleans on each read. One mutex guards both maps. It is not recursive, so methods
 * that build on others, such as the typed getters and the file loader, call them without holding
 * it. The loader accepts just the keys that are built in or already have a default, so defaults
 * for other keys must be registered before a file is read.
 */
#include "engine/settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/log.h"
#include "engine/text_scan.h"

namespace engine {

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::setDefault(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_[key] = value;
}

void Settings::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_[key] = value;
}

void Settings::unset(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Removes just the explicit value; a registered default shows through again.
    values_.erase(key);
}

bool Settings::has(const std::string& key) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return values_.count(key) || defaults_.count(key);
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = values_.find(key); it != values_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return fallback;
}

long long Settings::getInt(const std::string& key, long long fallback) const {
    std::string text = getString(key);
    long long value = 0;
    // A stored value that does not parse yields the caller's fallback, not the registered default.
    return parseWholeNumber(text, value) ? value : fallback;
}

double Settings::getDouble(const std::string& key, double fallback) const {
    std::string text = getString(key);
    double value = 0;
    return parseWholeNumber(text, value) ? value : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    std::string text = getString(key);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "1" || text == "true" || text == "yes" || text == "on") return true;
    if (text == "0" || text == "false" || text == "no" || text == "off") return false;
    return fallback;
}

bool Settings::isKnown(const std::string& key) const {
    for (const char* known : setting::kKnownKeys)
        if (key == known) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    return defaults_.count(key) > 0;
}

// Returns the number of lines applied, or -1 if the file cannot be opened. Bad lines are skipped
// one by one, and a repeated key counts each time, with the last value winning.
int Settings::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        platformLog(LogLevel::Warn, "Settings", "Cannot read the settings file %s", path.c_str());
        return -1;
    }
    auto trim = [](const std::string& s) {
        // Including \r here lets files with CR LF line ends load.
        size_t a = s.find_first_not_of(" \t\r");
        size_t b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    int count = 0;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        // Splits at the first '=', so "a = b=c" sets a to "b=c". An empty value is accepted, an
        // empty key is not.
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        // The line itself is not logged: it may hold a credential.
        if (key.empty()) {
            platformLog(LogLevel::Warn, "Settings",
                        "%s line %d is not a \"key = value\" line; skipped", path.c_str(), number);
            continue;
        }
        if (!isKnown(key)) {
            platformLog(LogLevel::Warn, "Settings", "%s line %d: unknown key \"%.64s\"; skipped",
                        path.c_str(), number, key.c_str());
            continue;
        }
        set(key, trim(t.substr(eq + 1)));
        ++count;
    }
    platformLog(LogLevel::Info, "Settings", "%d settings read from %s", count, path.c_str());
    return count;
}

}  // namespace engine
