/*
 * Simulates full-screen ads by location. A load marks the location available; show then starts an
 * impression through playImpression, which ends in finishImpression with the dismiss and close
 * callbacks and, under autoCache, a new load. These steps run as KitSimulator events, so each
 * captures its location and, where needed, the impression number, and checks the shared State
 * again when it runs. The simulate calls work without desktop() and send single callbacks, some of
 * them updating State as well.
 */
#include "platform/chartboost.h"

#include <map>

#include "engine/log.h"
#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr const char* kService = "Chartboost";

struct State {
    ChartboostListener* listener = nullptr;
    bool autoCache = true;
    std::map<std::string, bool> available;
    std::map<std::string, bool> loading;
    std::string visible;  // the location on screen, "" when none
    int impression = 0;   // counts shows, so a closed impression's later events are dropped
};

State& state() {
    static State s;
    return s;
}

ChartboostListener* listener() { return state().listener; }

// Case-sensitive match anywhere in the name: "Level-Video" counts as a video, "level-video" does
// not.
bool isVideo(const std::string& location) { return location.find("Video") != std::string::npos; }

void deliverCached(const std::string& location) {
    state().available[location] = true;
    state().loading[location] = false;
    if (auto* l = listener()) l->onChartboostCached(location);
}

void load(const std::string& location) {
    KitSimulator& sim = KitSimulator::instance();
    // One load at a time for a location, and none while an ad is waiting. operator[] adds a
    // missing location as false, so a first request passes.
    if (!sim.desktop() || state().available[location] || state().loading[location]) return;
    state().loading[location] = true;
    sim.schedule(sim.interstitialLoadFrames, [location] { deliverCached(location); });
}

void finishImpression(const std::string& location, int impression) {
    // Both tests are needed. If impression 1 is closed early, visible is empty when its timer
    // fires; if impression 2 has started at the same location by then, only the number differs.
    if (state().impression != impression || state().visible != location) return;
    // Cleared ahead of the callbacks, so isAnyViewVisible is already false inside them.
    state().visible.clear();
    if (auto* l = listener()) l->onChartboostDismiss(location);
    // The listener is fetched again because onChartboostDismiss may have replaced or cleared it.
    if (auto* l = listener()) l->onChartboostClose(location);
    // Reading autoCache last lets a change made in those callbacks take effect.
    if (state().autoCache) load(location);
}

// Desktop: the impression shows, a video "plays" for a few seconds and pays out, then it closes.
void playImpression(const std::string& location) {
    KitSimulator& sim = KitSimulator::instance();
    ChartboostListener* l = listener();
    // A refusal returns before any state changes, so the ad stays available for a later show. With
    // no listener the ad is displayed.
    if (l && !l->onChartboostShouldDisplay(location)) return;
    // Showing uses the ad up; another load has to finish before this location can show again.
    state().available[location] = false;
    state().visible = location;
    int impression = ++state().impression;
    if (auto* now = listener()) now->onChartboostDisplay(location);
    if (isVideo(location)) {
        sim.schedule(sim.videoPlayFrames, [location, impression] {
            if (state().impression != impression) return;
            // The reward goes out ahead of finishImpression, so a video that runs to its end
            // reports reward, dismiss, then close.
            if (auto* r = listener()) r->onChartboostReward(location, 1);
            finishImpression(location, impression);
        });
    } else {
        sim.schedule(sim.interstitialShowFrames,
                     [location, impression] { finishImpression(location, impression); });
    }
}

}  // namespace

void Chartboost::init() { KitSimulator::instance().record(kService, "init"); }

void Chartboost::setListener(ChartboostListener* l) {
    KitSimulator::instance().record(kService, "setListener", l ? "listener" : "null");
    state().listener = l;
}

ChartboostListener* Chartboost::getListener() { return state().listener; }

void Chartboost::setAutoCacheAds(bool autoCache) {
    KitSimulator::instance().record(kService, "setAutoCacheAds", autoCache ? "true" : "false");
    state().autoCache = autoCache;
}

void Chartboost::cache(const std::string& location) {
    KitSimulator::instance().record(kService, "cache", location);
    load(location);
}

void Chartboost::show(const std::string& location) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "show", location);
    if (!sim.desktop()) return;
    // With no ad ready the caller gets an error event, and under autoCache a load also starts.
    // That load only serves a later show; this request is not displayed when it completes.
    if (!state().available[location]) {
        sim.schedule(1, [location] {
            if (auto* l = listener()) l->onChartboostFailedToLoad(location, kErrorNoAdFound);
        });
        if (state().autoCache) load(location);
        return;
    }
    sim.schedule(1, [location] {
        // Checked again because two shows in one frame both pass the test above. The first event
        // clears the flag, so the second does nothing.
        if (state().available[location]) playImpression(location);
    });
}

bool Chartboost::hasAvailable(const std::string& location) {
    KitSimulator::instance().record(kService, "hasAvailable", location);
    auto it = state().available.find(location);
    return it != state().available.end() && it->second;
}

bool Chartboost::isAnyViewVisible() {
    KitSimulator::instance().record(kService, "isAnyViewVisible");
    return !state().visible.empty();
}

void Chartboost::closeImpression() {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "closeImpression");
    if (state().visible.empty()) return;
    // Copies are captured because visible may change before the event runs; the number ties the
    // close to this impression.
    std::string location = state().visible;
    int impression = state().impression;
    sim.schedule(1, [location, impression] { finishImpression(location, impression); });
}

// Takes effect at once and calls no listener, unlike simulateCached.
void Chartboost::setAvailable(const std::string& location, bool available) {
    state().available[location] = available;
}

void Chartboost::simulateCached(const std::string& location, int frames) {
    KitSimulator::instance().schedule(frames, [location] { deliverCached(location); });
}

// Marks the location visible without using up an ad, raising the impression number or scheduling
// an end. Follow it with simulateClose or closeImpression to clear the screen.
void Chartboost::simulateDisplay(const std::string& location, int frames) {
    KitSimulator::instance().schedule(frames, [location] {
        state().visible = location;
        if (auto* l = listener()) l->onChartboostDisplay(location);
    });
}

// Sends the callback only; visible stays set until simulateClose.
void Chartboost::simulateDismiss(const std::string& location, int frames) {
    KitSimulator::instance().schedule(frames, [location] {
        if (auto* l = listener()) l->onChartboostDismiss(location);
    });
}

void Chartboost::simulateClose(const std::string& location, int frames) {
    KitSimulator::instance().schedule(frames, [location] {
        // A close for another location leaves the current one on screen, though its callback is
        // still sent.
        if (state().visible == location) state().visible.clear();
        if (auto* l = listener()) l->onChartboostClose(location);
    });
}

void Chartboost::simulateReward(const std::string& location, int reward, int frames) {
    KitSimulator::instance().schedule(frames, [location, reward] {
        if (auto* l = listener()) l->onChartboostReward(location, reward);
    });
}

void Chartboost::simulateFailedToLoad(const std::string& location, int error, int frames) {
    KitSimulator::instance().schedule(frames, [location, error] {
        if (auto* l = listener()) l->onChartboostFailedToLoad(location, error);
    });
}

void Chartboost::resetSimulation() { state() = State{}; }

}  // namespace platform
