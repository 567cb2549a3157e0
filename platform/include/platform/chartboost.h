/*
 * Declares the Chartboost ad interface as static calls keyed by location name, with events
 * delivered to a listener. Because the calls are static, the whole program shares the ad state and
 * the registered listener. Game code caches and shows a location, while tests can script the
 * resulting events through the simulate calls.
 */
#pragma once

#include <string>

namespace platform {

// Events of the Chartboost locations ("Static-Interstitial", "Rewarded-Video").
class ChartboostListener {
public:
    virtual ~ChartboostListener() = default;
    virtual void onChartboostCached(const std::string& location) = 0;
    // Unlike the other events, which only notify, this one returns an answer to whoever raises it.
    virtual bool onChartboostShouldDisplay(const std::string& location) = 0;
    virtual void onChartboostDisplay(const std::string& location) = 0;
    virtual void onChartboostDismiss(const std::string& location) = 0;
    virtual void onChartboostClose(const std::string& location) = 0;
    virtual void onChartboostClick(const std::string& location) = 0;
    virtual void onChartboostReward(const std::string& location, int reward) = 0;
    virtual void onChartboostFailedToLoad(const std::string& location, int error) = 0;
    virtual void onChartboostFailToRecordClick(const std::string& location, int error) = 0;
    virtual void onChartboostConfirmation() = 0;
    virtual void onChartboostCompleteStore() = 0;
};

class Chartboost {
public:
    // Error codes of the failure events.
    static constexpr int kErrorNoAdFound = 1;
    static constexpr int kErrorInternal = 2;

    static void init();
    static void setListener(ChartboostListener* listener);
    static ChartboostListener* getListener();
    // Clears the slot whoever fills it, so an owner that may have been replaced has to compare
    // getListener() with itself first, or it drops its successor.
    static void removeListener() { setListener(nullptr); }
    static void setAutoCacheAds(bool autoCache);
    static void cache(const std::string& location);
    static void show(const std::string& location);
    static bool hasAvailable(const std::string& location);
    static bool isAnyViewVisible();
    static void closeImpression();

    // Simulation state and scripted events (tests script them in any order).
    static void setAvailable(const std::string& location, bool available);
    // Each simulate call takes the arguments of the listener event of like name, plus a frame
    // count that defaults to 1.
    static void simulateCached(const std::string& location, int frames = 1);
    static void simulateDisplay(const std::string& location, int frames = 1);
    static void simulateDismiss(const std::string& location, int frames = 1);
    static void simulateClose(const std::string& location, int frames = 1);
    static void simulateReward(const std::string& location, int reward, int frames = 1);
    static void simulateFailedToLoad(const std::string& location, int error, int frames = 1);
    // Tests: forgets the simulated state and the listener.
    static void resetSimulation();
};

}  // namespace platform
