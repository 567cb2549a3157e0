#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace engine {

// Configured values (service host names, ids, credentials, timeouts). The game registers the
// defaults; the host and tests override them. Values are never logged: they may be secrets.
class Settings {
public:
    static Settings& instance();

    // A default is what get() answers until set() gives a value.
    void setDefault(const std::string& key, const std::string& value);
    // False, with a log line and the value before kept, for a number key (setting::kNumbers)
    // given anything but a number in its range.
    bool set(const std::string& key, const std::string& value);
    // Drops an override, so the default answers again.
    void unset(const std::string& key);
    bool has(const std::string& key) const;

    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // Numbers that do not parse give the fallback.
    long long getInt(const std::string& key, long long fallback) const;
    double getDouble(const std::string& key, double fallback) const;
    // "1", "true", "yes", "on" are true; "0", "false", "no", "off" false; anything else the
    // fallback.
    bool getBool(const std::string& key, bool fallback) const;
    // A number key's value when it is a number in the key's range, else the fallback.
    double getNumber(const std::string& key, double fallback) const;

    // Reads "key = value" lines ('#' starts a comment line; a leading UTF-8 byte-order mark is
    // skipped) as overrides. A line without '=', with a key that is neither in
    // setting::kKnownKeys nor has a default, or with a number out of its key's range is logged
    // with its number and skipped. Returns how many were read, or -1 when the file cannot be
    // opened or read whole (a folder, a read error, more than kMaxFileBytes). Neither values nor
    // texts that are not setting names are logged.
    int loadFile(const std::string& path);
    static constexpr size_t kMaxFileBytes = 1 << 20;
    // In setting::kKnownKeys or given a default.
    bool isKnown(const std::string& key) const;

private:
    void store(const std::string& key, const std::string& value);

    mutable std::mutex mutex_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> values_;
};

// Keys the engine layer reads.
namespace setting {
inline constexpr const char* kHttpConnectTimeout = "http.connect_timeout_seconds";  // default 10
inline constexpr const char* kHttpTotalTimeout = "http.total_timeout_seconds";      // default 30
inline constexpr const char* kHttpMaxBodyBytes = "http.max_body_bytes";             // default 8 MiB
inline constexpr const char* kOpenUrlInBrowser = "device.open_url_in_browser";      // default false
inline constexpr const char* kTablet = "device.tablet";                             // default false

// Suggested keys for the game's configured values (the game registers their defaults).
inline constexpr const char* kLeaderboardId = "service.leaderboard_id";
inline constexpr const char* kAdHost = "service.ad_host";
inline constexpr const char* kBackendHost = "service.backend_host";
inline constexpr const char* kBackendCredentials =
    "service.backend_credentials";  // "user:password"
inline constexpr const char* kTimeHost = "service.time_host";
inline constexpr const char* kTimeCredentials = "service.time_credentials";  // "user:password"
inline constexpr const char* kAdfurikunAppId = "ads.adfurikun_app_id";
inline constexpr const char* kAdstirMediaId = "ads.adstir_media_id";
inline constexpr const char* kNendApiKey = "ads.nend_api_key";
inline constexpr const char* kNendSpotId = "ads.nend_spot_id";

// Every key above: what a settings file may set before the game registers its defaults.
inline constexpr std::array kKnownKeys = {
    kHttpConnectTimeout, kHttpTotalTimeout, kHttpMaxBodyBytes, kOpenUrlInBrowser,   kTablet,
    kLeaderboardId,      kAdHost,           kBackendHost,      kBackendCredentials, kTimeHost,
    kTimeCredentials,    kAdfurikunAppId,   kAdstirMediaId,    kNendApiKey,         kNendSpotId,
};

// Keys whose value is a number, with the range it must lie in: a timeout of 0, a negative one or
// a tiny one would switch the timeout off, nan and inf are no time at all.
struct NumberRange {
    const char* key;
    double min;
    double max;
    bool whole;
};
inline constexpr std::array kNumbers = {
    NumberRange{kHttpConnectTimeout, 0.1, 600, false},
    NumberRange{kHttpTotalTimeout, 0.1, 3600, false},
    NumberRange{kHttpMaxBodyBytes, 1, 1 << 30, true},
};
}  // namespace setting

}  // namespace engine
