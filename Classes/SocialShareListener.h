#pragma once

// Receives the share sheet's success report forwarded by the Game hub.
class SocialShareListener {
public:
    virtual void onSocialShareSuccess() = 0;

protected:
    // Never deleted through the interface: implementers are scenes owned by the scene graph.
    ~SocialShareListener() = default;
};
