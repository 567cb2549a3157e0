#pragma once

#include <string>

#include "engine/settings.h"

// Configured values of the outside services: ids, hosts and credentials. Each is a setting
// (engine::Settings) whose default is the game's own value; the host and tests may override
// them. None of them is ever logged.
namespace service_settings {

inline constexpr const char* kLeaderboardId = engine::setting::kLeaderboardId;
inline constexpr const char* kAdHost = engine::setting::kAdHost;
inline constexpr const char* kAdfurikunAppId = engine::setting::kAdfurikunAppId;
inline constexpr const char* kAdstirMediaId = engine::setting::kAdstirMediaId;
inline constexpr const char* kNendApiKey = engine::setting::kNendApiKey;
inline constexpr const char* kNendSpotId = engine::setting::kNendSpotId;
inline constexpr const char* kBackendHost = engine::setting::kBackendHost;
// "user:password" for the backend's basic authentication.
inline constexpr const char* kBackendCredentials = engine::setting::kBackendCredentials;
inline constexpr const char* kTimeHost = engine::setting::kTimeHost;
inline constexpr const char* kTimeCredentials = engine::setting::kTimeCredentials;

// Registers the defaults (once; later calls do nothing).
void registerDefaults();
std::string get(const char* key);

// The one Play Games leaderboard (best score, global rank).
std::string leaderboardId();
// "http://" + the ad host.
std::string adHostAddress();
// "http://" + the time-service host + the service's folder; the page name follows it.
std::string timeServiceAddress();

}  // namespace service_settings
