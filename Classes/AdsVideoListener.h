#pragma once

// Receives the rewarded-video events forwarded by AdsManager.
class AdsVideoListener {
public:
    virtual void onAdsVideoReady() = 0;
    virtual void onAdsVideoStarted() = 0;
    // The video was watched to the end: the reward is due.
    virtual void onAdsVideoReward() = 0;
    // Closed after a reward or without one.
    virtual void onAdsVideoClosed() = 0;

protected:
    // Never deleted through the interface: implementers are scenes owned by the scene graph.
    ~AdsVideoListener() = default;
};
