#pragma once

#include <string>

#include "AdsVideoListener.h"

// Writes down the video events a listener hears, in order.
class VideoRecorder : public AdsVideoListener {
public:
    std::string events;
    void onAdsVideoReady() override { events += "ready "; }
    void onAdsVideoStarted() override { events += "started "; }
    void onAdsVideoReward() override { events += "reward "; }
    void onAdsVideoClosed() override { events += "closed "; }
};
