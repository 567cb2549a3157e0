#pragma once

// What the ad hub's files share.

#include "engine/node.h"

namespace ads_manager {

// Over everything a screen draws: the web views, and the house-ad popup above them.
inline constexpr int kWebViewZOrder = 10000;
inline constexpr int kHouseAdsZOrder = 10001;

inline void detach(engine::Node* node) {
    if (node && node->getParent()) node->removeFromParent();
}

}  // namespace ads_manager
