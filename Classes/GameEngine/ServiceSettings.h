#pragma once

#include <string>

// Configured values of the outside services: ids, hosts and credentials. Each is a setting
// (engine::Settings) whose default is the game's own value; the host and tests may override
// them. None of them is ever logged.
namespace service_settings {

inline constexpr const char* kLeaderboardId = "game.leaderboard_id";
inline constexpr const char* kAdHost = "ads.host";
inline constexpr const char* kAdfurikunAppId = "ads.adfurikun_app_id";
inline constexpr const char* kAdstirMediaId = "ads.adstir_media_id";
inline constexpr const char* kNendApiKey = "ads.nend_api_key";
inline constexpr const char* kNendSpotId = "ads.nend_spot_id";
inline constexpr const char* kBackendHost = "vorma.host";
inline constexpr const char* kBackendUser = "vorma.user";
inline constexpr const char* kBackendPassword = "vorma.password";

// Registers the defaults (once; later calls do nothing).
void registerDefaults();
std::string get(const char* key);

// The one Play Games leaderboard (best score, global rank).
std::string leaderboardId();
// "http://" + the ad host.
std::string adHostAddress();

}  // namespace service_settings
