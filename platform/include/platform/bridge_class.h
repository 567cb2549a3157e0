#pragma once

#include <vector>

namespace platform {

// The Java class the game's bridge talks to, its static methods and its natives.
inline constexpr const char* kBridgeClass = "com/quendrake/gameengine/CommonFunction";

struct JavaMethodSpec {
    const char* name;
    const char* signature;
};

// Every static method of the bridge class, in the bridge's order.
const std::vector<JavaMethodSpec>& bridgeMethods();

// The natives the library registers on the bridge class, all "()V".
inline constexpr const char* kNativeShareSuccess = "onShareSuccess";
inline constexpr const char* kNativeVideoReady = "onAdsVideoReady";
inline constexpr const char* kNativeVideoStarted = "onAdsVideoStarted";
inline constexpr const char* kNativeVideoReward = "onAdsVideoReward";
inline constexpr const char* kNativeVideoClosed = "onAdsVideoClosed";

}  // namespace platform
