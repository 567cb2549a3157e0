#pragma once

namespace platform {

class StoreReviewPromptListener {
public:
    virtual ~StoreReviewPromptListener() = default;
    virtual void onDisplayAlert() = 0;
    virtual void onDeclineToRate() = 0;
    virtual void onRate() = 0;
    virtual void onRemindLater() = 0;
};

// The store's "rate this app" prompt.
class StoreReview {
public:
    static void init();
    static void setListener(StoreReviewPromptListener* listener);
    static StoreReviewPromptListener* getListener();
    static void removeListener() { setListener(nullptr); }
    static void show(bool force);
    static void userDidSignificantEvent(bool canPromptForRating);

    // Scripted events: 0 display alert, 1 decline, 2 rate, 3 remind later.
    static void simulateEvent(int which, int frames = 1);
    // Tests: forgets the simulated state and the listener.
    static void resetSimulation();
};

}  // namespace platform
