#pragma once

#include <string>

namespace platform {

// Events of the AdMob banners, each with the banner's name.
class AdMobListener {
public:
    virtual ~AdMobListener() = default;
    virtual void adViewDidReceiveAd(const std::string& name) = 0;
    virtual void adViewDidFailToReceiveAdWithError(const std::string& name,
                                                   const std::string& error) = 0;
    virtual void adViewWillPresentScreen(const std::string& name) = 0;
    virtual void adViewDidDismissScreen(const std::string& name) = 0;
    virtual void adViewWillDismissScreen(const std::string& name) = 0;
    virtual void adViewWillLeaveApplication(const std::string& name) = 0;
};

// AdMob banners by name ("Banner-Phone", "Banner-Tablet", "IABRect").
class AdMob {
public:
    static void init();
    static void setListener(AdMobListener* listener);
    static AdMobListener* getListener();
    static void removeListener() { setListener(nullptr); }
    static void cache(const std::string& name);
    static void show(const std::string& name);
    static void hide(const std::string& name);

    // Simulation state and scripted events.
    static bool isShowing(const std::string& name);
    static bool isLoaded(const std::string& name);
    static void simulateReceived(const std::string& name, int frames = 1);
    static void simulateFailed(const std::string& name, const std::string& error, int frames = 1);
    // Tests: forgets the simulated state and the listener.
    static void resetSimulation();
};

}  // namespace platform
