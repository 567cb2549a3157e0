/*
 * Simulates banner ads on desktop. A cache or show request is recorded with KitSimulator and, when
 * desktop() holds, schedules a load whose outcome arrives frames later in deliverReceived or
 * deliverFailed. Those update the banner's flags and then call the listener. Elsewhere no load
 * starts, so outcomes come from the simulate calls, which go through the same two functions.
 */
#include "platform/admob.h"

#include <map>

#include "engine/log.h"
#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr const char* kService = "AdMob";

struct Banner {
    bool loaded = false;
    bool loading = false;
    bool wanted = false;  // shown as soon as it has loaded
};

struct State {
    AdMobListener* listener = nullptr;
    bool initialised = false;
    std::map<std::string, Banner> banners;
};

State& state() {
    static State s;
    return s;
}

bool knownName(const std::string& name) {
    return name == "Banner-Phone" || name == "Banner-Tablet" || name == "IABRect";
}

// The flags change before the callback, so a listener that asks isLoaded sees true. The wanted
// flag is left alone: a banner hidden while loading ends up loaded but not showing.
void deliverReceived(const std::string& name) {
    Banner& b = state().banners[name];
    b.loaded = true;
    b.loading = false;
    if (auto* l = state().listener) l->adViewDidReceiveAd(name);
}

// Clearing loading lets a later cache or show try again.
void deliverFailed(const std::string& name, const std::string& error) {
    Banner& b = state().banners[name];
    b.loading = false;
    if (auto* l = state().listener) l->adViewDidFailToReceiveAdWithError(name, error);
}

void load(const std::string& name) {
    KitSimulator& sim = KitSimulator::instance();
    Banner& b = state().banners[name];
    // A request made while the banner is loading or loaded schedules nothing, so show after cache
    // doesn't load twice.
    if (!sim.desktop() || b.loaded || b.loading) return;
    b.loading = true;
    // An unknown name also fails through schedule, never inside the caller's own cache or show.
    if (knownName(name))
        sim.schedule(sim.bannerLoadFrames, [name] { deliverReceived(name); });
    else
        sim.schedule(1, [name] { deliverFailed(name, "unknown ad unit"); });
}

}  // namespace

void AdMob::init() {
    KitSimulator::instance().record(kService, "init");
    state().initialised = true;
}

void AdMob::setListener(AdMobListener* listener) {
    KitSimulator::instance().record(kService, "setListener", listener ? "listener" : "null");
    state().listener = listener;
}

AdMobListener* AdMob::getListener() { return state().listener; }

void AdMob::cache(const std::string& name) {
    KitSimulator::instance().record(kService, "cache", name);
    load(name);
}

void AdMob::show(const std::string& name) {
    KitSimulator::instance().record(kService, "show", name);
    state().banners[name].wanted = true;
    load(name);
}

void AdMob::hide(const std::string& name) {
    KitSimulator::instance().record(kService, "hide", name);
    state().banners[name].wanted = false;
}

bool AdMob::isShowing(const std::string& name) {
    // Looks up with find, since operator[] would add an entry for a name merely asked about.
    auto it = state().banners.find(name);
    return it != state().banners.end() && it->second.wanted && it->second.loaded;
}

bool AdMob::isLoaded(const std::string& name) {
    auto it = state().banners.find(name);
    return it != state().banners.end() && it->second.loaded;
}

void AdMob::simulateReceived(const std::string& name, int frames) {
    KitSimulator::instance().schedule(frames, [name] { deliverReceived(name); });
}

void AdMob::simulateFailed(const std::string& name, const std::string& error, int frames) {
    KitSimulator::instance().schedule(frames, [name, error] { deliverFailed(name, error); });
}

void AdMob::resetSimulation() { state() = State{}; }

}  // namespace platform
