#pragma once

#include "enemy/Enemy.h"

// The heavy machine (enemy id 6): enters at the far end of a side lane and crawls across the whole
// screen. Passing the hero it runs it over once; reaching the other side it leaves without score.
// It never staggers.
class Tank : public Enemy {
public:
    enum State {
        STATE_RUN = 0,
        STATE_DIE = 1,
    };

    static constexpr int kCrawlSpeed = 10;
    // Beyond the screen edge, where it leaves.
    static constexpr float kExitMargin = 120;
    // Half the width of the strip around the screen centre where it runs the hero over.
    static constexpr float kRunOverReach = 60;
    // Frames of the walk cycle and the frame after which the second step sounds.
    static constexpr int kCycleFrames = 99;
    static constexpr int kSecondStepFrame = 50;

    Tank();

    void createMe() override;
    void process(float dt) override;
    void run() override;
    void die() override;
    void setZOrder(int z) override;

    int dieFrames = 135;
    bool passedHero = false;
    bool stepSoundPlayed = false;

protected:
    bool shadeShowsNow() const override {
        return enemyState == STATE_RUN || enemyState == STATE_DIE;
    }
    // Also while dying: the death starts again.
    bool refusesShot(int, bool) override { return false; }
    void onHurt(int, bool critical) override { playHitEffect(enemyType, critical, 0, 10); }

private:
    void walkCycle(float dt);
    void crawl(float dt);
    void runOverHero(float xBefore);
    float exitX() const;
};
