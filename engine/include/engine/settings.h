#pragma once

#include <array>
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
    void set(const std::string& key, const std::string& value);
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

    // Reads "key = value" lines ('#' starts a comment line) as overrides. A line without '=' or
    // with a key that is neither in setting::kKnownKeys nor has a default is logged with its
    // number and skipped. Returns how many were read, or -1 when the file cannot be read.
    // Values are not logged.
    int loadFile(const std::string& path);
    // In setting::kKnownKeys or given a default.
    bool isKnown(const std::string& key) const;

private:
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
}  // namespace setting

}  // namespace engine
