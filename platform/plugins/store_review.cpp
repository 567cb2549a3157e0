/*
 * Simulates the rate-this-app prompt. On desktop, show schedules two numbered events, and deliver
 * turns each number into a listener callback; simulateEvent feeds in the other answers.
 */
#include "platform/store_review.h"

#include "engine/log.h"
#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr const char* kService = "StoreReview";

// Returns a reference to the pointer itself, so setListener and resetSimulation can assign through
// the call.
StoreReviewPromptListener*& listener() {
    static StoreReviewPromptListener* l = nullptr;
    return l;
}

// The listener is read at delivery, so one set after show still gets the events. Without a
// listener, or with a number outside 0 to 3, nothing happens.
void deliver(int which) {
    StoreReviewPromptListener* l = listener();
    if (!l) return;
    switch (which) {
        case 0:
            l->onDisplayAlert();
            break;
        case 1:
            l->onDeclineToRate();
            break;
        case 2:
            l->onRate();
            break;
        case 3:
            l->onRemindLater();
            break;
        default:
            break;
    }
}

}  // namespace

void StoreReview::init() { KitSimulator::instance().record(kService, "init"); }

void StoreReview::setListener(StoreReviewPromptListener* l) {
    KitSimulator::instance().record(kService, "setListener", l ? "listener" : "null");
    listener() = l;
}

StoreReviewPromptListener* StoreReview::getListener() { return listener(); }

void StoreReview::show(bool force) {
    KitSimulator& sim = KitSimulator::instance();
    // The force flag is recorded but doesn't change what follows.
    sim.record(kService, "show", force ? "true" : "false");
    if (!sim.desktop()) return;
    // The desktop has no store: the prompt is shown and answered "remind me later".
    engine::platformLog(engine::LogLevel::Info, kService, "Review prompt shown");
    sim.schedule(1, [] { deliver(0); });
    // The longer delay keeps the answer behind the display event.
    sim.schedule(30, [] { deliver(3); });
}

void StoreReview::userDidSignificantEvent(bool canPrompt) {
    KitSimulator::instance().record(kService, "userDidSignificantEvent",
                                    canPrompt ? "true" : "false");
}

void StoreReview::simulateEvent(int which, int frames) {
    KitSimulator::instance().schedule(frames, [which] { deliver(which); });
}

void StoreReview::resetSimulation() { listener() = nullptr; }

}  // namespace platform
