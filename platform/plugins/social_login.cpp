/*
 * Simulates a social login that succeeds on desktop once signInFrames have passed, setting
 * loggedIn before the listener is told. Logout takes effect at once and sends no callback.
 */
#include "platform/social_login.h"

#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr const char* kService = "SocialLogin";

struct State {
    SocialLoginListener* listener = nullptr;
    bool loggedIn = false;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void SocialLogin::init() { KitSimulator::instance().record(kService, "init"); }

void SocialLogin::setListener(SocialLoginListener* l) {
    KitSimulator::instance().record(kService, "setListener", l ? "listener" : "null");
    state().listener = l;
}

SocialLoginListener* SocialLogin::getListener() { return state().listener; }

void SocialLogin::login() {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "login");
    // Elsewhere the request is only recorded. The event below is the one place that sets loggedIn,
    // so it stays false there.
    if (!sim.desktop()) return;
    sim.schedule(sim.signInFrames, [] {
        state().loggedIn = true;
        if (auto* l = state().listener) l->onLogin(true, "simulated login");
    });
}

void SocialLogin::logout() {
    KitSimulator::instance().record(kService, "logout");
    state().loggedIn = false;
}

bool SocialLogin::isLoggedIn() { return state().loggedIn; }

void SocialLogin::resetSimulation() { state() = State{}; }

}  // namespace platform
