#include "platform/kit_simulator.h"

#include <algorithm>

#include "engine/main_thread_queue.h"
#include "platform/admob.h"
#include "platform/chartboost.h"
#include "platform/play_games.h"
#include "platform/social_login.h"
#include "platform/store_review.h"

namespace platform {

KitSimulator& KitSimulator::instance() {
    static KitSimulator* simulator = new KitSimulator();  // its frame hook outlives static exit
    return *simulator;
}

std::vector<KitSimulator::Call> KitSimulator::callsTo(const std::string& service,
                                                      const std::string& operation) const {
    std::vector<Call> out;
    for (const auto& c : calls_)
        if (c.service == service && c.operation == operation) out.push_back(c);
    return out;
}

void KitSimulator::record(const std::string& service, const std::string& operation,
                          const std::string& args) {
    // Desktop runs keep a short history; scripted tests read long flows back.
    const size_t limit = desktop() ? 512 : 100000;
    if (calls_.size() >= limit) calls_.erase(calls_.begin(), calls_.begin() + limit / 2);
    calls_.push_back({service, operation, args});
}

void KitSimulator::schedule(int frames, std::function<void()> event) {
    if (!hook_)
        hook_ = engine::addFrameHook(engine::FramePhase::Tasks, [this](float) { onFrame(); });
    // The hook of the current frame may already have run; +1 makes sure the event waits for a
    // frame phase that starts after this call.
    pending_.push_back({frame_ + std::max(1, frames) + 1, order_++, std::move(event)});
}

void KitSimulator::reset() {
    // The frame hook stays registered (it captures this object), and so does its frame count.
    const int hook = hook_;
    const long long frame = frame_;
    *this = KitSimulator();
    hook_ = hook;
    frame_ = frame;
    AdMob::resetSimulation();
    Chartboost::resetSimulation();
    PlayGames::resetSimulation();
    SocialLogin::resetSimulation();
    StoreReview::resetSimulation();
}

void KitSimulator::onFrame() {
    ++frame_;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= frame_) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due) engine::MainThreadQueue::instance().post(std::move(p.event));
}

}  // namespace platform
