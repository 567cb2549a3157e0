#pragma once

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
    // "1", "true", "yes", "on" are true; "0", "false", "no", "off" false; anything else the fallback.
    bool getBool(const std::string& key, bool fallback) const;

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
}  // namespace setting

}  // namespace engine
