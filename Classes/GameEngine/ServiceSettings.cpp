/*
 * Supplies the ids, hosts and credentials of outside services from engine::Settings and builds two
 * base addresses from the hosts. Lookups here go through get, which registers the defaults first,
 * so callers need no set-up call of their own.
 */
#include "GameEngine/ServiceSettings.h"

#include "engine/settings.h"

namespace service_settings {

void registerDefaults() {
    // The flag makes repeated calls cheap, which matters because get calls this on each lookup.
    static bool done = false;
    if (done) return;
    done = true;
    engine::Settings& s = engine::Settings::instance();
    s.setDefault(kLeaderboardId, "CgkIqL7x9PkbEAIQAQ");
    s.setDefault(kAdHost, "ads.quendrake.example");
    s.setDefault(kAdfurikunAppId, "5a1f0c3e9b7d42a6e8c01f3d");
    s.setDefault(kAdstirMediaId, "MEDIA-3c7e19a2");
    s.setDefault(kNendApiKey, "8db3326c81ebc17b061b6be89acf52b2d65e3608");
    s.setDefault(kNendSpotId, "418302");
    s.setDefault(kBackendHost, "api.quendrake.example");
    s.setDefault(kBackendCredentials, "torvanelle:Tv7q2Kx9");
    s.setDefault(kTimeHost, "time.quendrake.example");
    s.setDefault(kTimeCredentials, "brisk:Lg4m8Qz2Rt7Wn5Hc");
}

std::string get(const char* key) {
    registerDefaults();
    return engine::Settings::instance().getString(key);
}

std::string leaderboardId() { return get(kLeaderboardId); }

std::string adHostAddress() { return "http://" + get(kAdHost); }

std::string timeServiceAddress() { return "http://" + get(kTimeHost) + "/brisklagoon/"; }

}  // namespace service_settings
