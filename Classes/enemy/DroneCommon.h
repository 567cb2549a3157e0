#pragma once

#include <string>

#include "enemy/Enemy.h"

// What the two cargo drones share: the hovering flight across the sky at the top of the field, six
// crossings from one side to the other, and a short death that drops their cargo. They never
// attack.
class CrossingDrone : public Enemy {
public:
    static constexpr int kSpeed = 50;
    static constexpr float kFlightY = 730;
    // Screens shorter than this fly the drones 60 points lower at first.
    static constexpr float kTallScreen = 1136;
    static constexpr float kShortScreenDrop = 60;
    static constexpr float kCollisionY = 46;
    static constexpr float kCollisionTrim = 30;
    static constexpr int kCrossings = 6;
    static constexpr float kBeyondEdge = 120;
    static constexpr int kHoverTag = 0x48;

    enum State { STATE_FLYING = 0, STATE_DYING = 1 };

    CrossingDrone(int id, const char* flightAnimation);

    float getCollisionY() override;
    void createMe() override;
    void process(float dt) override;
    void run() override;
    void die() override;
    void setZOrder(int z) override;
    // They turn themselves at every crossing.
    bool keepsItsFacing() const override { return true; }

    int dieFrames = 25;
    int passCount = 0;

protected:
    bool shadeShowsNow() const override { return enemyState != STATE_DYING; }
    // Once dying it drops nothing more.
    bool refusesShot(int, bool) override { return dead; }
    // The hover is an action on the body.
    void pauseExtras(bool paused) override;

    // The cargo dropped at the moment of death.
    virtual int cargoId() const = 0;
    // Whether the hover stops when the drone dies.
    virtual bool hoverStopsOnDeath() const = 0;

private:
    void cross(float dt);
    void startHover();

    std::string flightAnimation;
};

// What the drones drop: a bomb or a crate that falls straight down from the drone, below the ground
// line ends its fall (die), then plays out a timed state and leaves without award. It cannot be
// shot.
class FallingCargo : public Enemy {
public:
    static constexpr int kFallSpeed = 600;

    enum State { STATE_FALLING = 0, STATE_LANDED = 1 };

    FallingCargo(int id, const char* fallAnimation);

    void createMe() override;
    void process(float dt) override;
    void run() override;
    void setZOrder(int z) override;

protected:
    bool shadeShowsNow() const override { return enemyState != STATE_LANDED || shadeWhileLanded(); }

    // Whether the shade shows once it has landed.
    virtual bool shadeWhileLanded() const = 0;
    // Ends the fall: dead, the landed state with its animation and time, its sound.
    void land(const char* animation, float secondsLeft, const char* sound);
    // The end of the landed state.
    virtual void landedStateOver() { readyToBeRemoved(false); }
    void stateTimeUp() override;

private:
    std::string fallAnimation;
};
