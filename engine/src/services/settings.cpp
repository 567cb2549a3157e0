#include "engine/settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "atomic_file.h"
#include "engine/log.h"
#include "engine/text_scan.h"

namespace engine {
namespace {

constexpr const char* kTag = "Settings";

const setting::NumberRange* numberRange(const std::string& key) {
    for (const auto& range : setting::kNumbers)
        if (key == range.key) return &range;
    return nullptr;
}

bool inRange(const setting::NumberRange& range, const std::string& text, double& value) {
    if (range.whole) {
        long long whole = 0;
        if (!parseWholeNumber(text, whole)) return false;
        value = static_cast<double>(whole);
    } else if (!parseWholeNumber(text, value)) {
        return false;
    }
    return std::isfinite(value) && value >= range.min && value <= range.max;
}

// What every setting name looks like: dot-separated words of lower-case letters, digits and '_'
// ("service.backend_host"). Only a text of that shape is ever logged: anything else in front of
// the '=' may be a value typed in the wrong place.
bool settingNameShape(const std::string& key) {
    if (key.empty() || key.size() > 64 || key.find('.') == std::string::npos) return false;
    bool wordStart = true;
    for (char c : key) {
        if (c == '.') {
            if (wordStart) return false;
            wordStart = true;
            continue;
        }
        const bool letter = c >= 'a' && c <= 'z';
        if (!letter && !(c >= '0' && c <= '9') && c != '_') return false;
        if (wordStart && !letter) return false;
        wordStart = false;
    }
    return !wordStart;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

}  // namespace

Settings& Settings::instance() {
    static Settings settings;
    return settings;
}

void Settings::setDefault(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    defaults_[key] = value;
}

bool Settings::set(const std::string& key, const std::string& value) {
    if (const setting::NumberRange* range = numberRange(key)) {
        double number = 0;
        if (!inRange(*range, value, number)) {
            platformLog(LogLevel::Warn, kTag,
                        "Setting %s refused: it must be a %snumber from %g to %g; the value "
                        "before is kept",
                        key.c_str(), range->whole ? "whole " : "", range->min, range->max);
            return false;
        }
    }
    store(key, value);
    return true;
}

void Settings::store(const std::string& key, const std::string& value) {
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

double Settings::getNumber(const std::string& key, double fallback) const {
    const setting::NumberRange* range = numberRange(key);
    double value = 0;
    return range && inRange(*range, getString(key), value) ? value : fallback;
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

int Settings::loadFile(const std::string& path) {
    std::string text, error;
    if (!detail::readWholeFile(path, text, error, kMaxFileBytes)) {
        platformLog(LogLevel::Warn, kTag, "Cannot read the settings file %s (%s)", path.c_str(),
                    error.c_str());
        return -1;
    }
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // an editor's byte-order mark
    int count = 0;
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string t = trim(text.substr(start, end - start));
        start = end + 1;
        ++number;
        if (t.empty() || t[0] == '#') continue;
        size_t eq = t.find('=');
        std::string key = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
        // The line itself is not logged: it may hold a credential.
        if (key.empty()) {
            platformLog(LogLevel::Warn, kTag, "%s line %d is not a \"key = value\" line; skipped",
                        path.c_str(), number);
            continue;
        }
        if (!settingNameShape(key)) {
            platformLog(LogLevel::Warn, kTag,
                        "%s line %d: the text before \"=\" is not a setting name; skipped",
                        path.c_str(), number);
            continue;
        }
        if (!isKnown(key)) {
            platformLog(LogLevel::Warn, kTag, "%s line %d: unknown key \"%s\"; skipped",
                        path.c_str(), number, key.c_str());
            continue;
        }
        const std::string value = trim(t.substr(eq + 1));
        double parsed = 0;
        if (const setting::NumberRange* range = numberRange(key);
            range && !inRange(*range, value, parsed)) {
            platformLog(LogLevel::Warn, kTag,
                        "%s line %d: %s must be a %snumber from %g to %g; skipped, the value "
                        "before is kept",
                        path.c_str(), number, key.c_str(), range->whole ? "whole " : "", range->min,
                        range->max);
            continue;
        }
        store(key, value);
        ++count;
    }
    platformLog(LogLevel::Info, kTag, "%d settings read from %s", count, path.c_str());
    return count;
}

}  // namespace engine
