#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Drives the plug-in kit's stand-ins: records every call and delivers their events. Events never
// arrive inside the call that caused them: they are posted to the main-thread queue after a
// number of frames (counted in the frame's task phase) and reach the listener registered when
// they run, or are dropped when there is none.
//
// Desktop mode simulates the services (sign-in after a short delay, banners that load, a rewarded
// video that plays for a few seconds and pays out). Scripted mode (tests) delivers only what a
// test schedules with the services' simulate...() calls.
class KitSimulator {
public:
    enum class Mode { Desktop, Scripted };

    static KitSimulator& instance();

    void setMode(Mode mode) { mode_ = mode; }
    Mode mode() const { return mode_; }
    bool desktop() const { return mode_ == Mode::Desktop; }

    struct Call {
        std::string service;    // "AdMob", "Chartboost", "StoreReview", "PlayGames", "SocialLogin"
        std::string operation;  // e.g. "submitScore"
        std::string args;       // e.g. "board, 120"
        std::string describe() const { return service + "." + operation + "(" + args + ")"; }
    };
    const std::vector<Call>& calls() const { return calls_; }
    std::vector<Call> callsTo(const std::string& service, const std::string& operation) const;
    void clearCalls() { calls_.clear(); }
    void record(const std::string& service, const std::string& operation,
                const std::string& args = "");

    // Runs event on the main thread after `frames` task phases (at least 1, so never in the
    // frame phase that is running now).
    void schedule(int frames, std::function<void()> event);
    size_t pendingEvents() const { return pending_.size(); }

    // Back to the state of a fresh process: desktop mode, default timings, no calls or pending
    // events, and every service signed out, with nothing loaded and no listener (tests).
    void reset();

    // Desktop timings, in frames.
    int signInFrames = 45;
    int bannerLoadFrames = 30;
    int interstitialLoadFrames = 60;
    int interstitialShowFrames = 120;
    int videoPlayFrames = 240;
    // The simulated sign-in fails (status 1002) when set; the host may set it from a flag.
    bool signInFails = false;

private:
    KitSimulator() = default;
    void onFrame();

    struct Pending {
        long long due;
        long long order;
        std::function<void()> event;
    };
    Mode mode_ = Mode::Desktop;
    std::vector<Call> calls_;
    std::vector<Pending> pending_;
    long long frame_ = 0;
    long long order_ = 0;
    int hook_ = 0;
};

}  // namespace platform
