#pragma once

#include "hero/Hero.h"

// The one playable hero (HeroType 1): nine layered animations and the idle -> attack -> reload
// state machine with hit stun, death and the super attack.
class Veskaro : public Hero {
public:
    static constexpr int kSuperShotLimit = 20;

    Veskaro();
    ~Veskaro() override;

    void turnOnShade() override;
    void turnOffShade() override;
    void pauseAnimation() override;
    void resumeAnimation() override;
    void createMe(bool holdToShoot) override;
    void idle() override;
    void reload() override;
    void attack(int lane) override;
    void hit(int damage) override;
    void process(float dt) override;
    void die() override;
    void hideEffect() override;
    void reset() override;
    void super() override;

    // Keypad digit of a lane as used in animation names: 4 left, 7, 8 up, 9, 6 right.
    static int getImgNoForDirection(int lane);

    int reloadFrames = 60;
    int stunFrames = 40;
    int deathFrames = 60;

    // Next lane of a super attack: a lane pair (by keypad digits) not fired yet in this super;
    // after 20 rejected draws the memory empties.
    int chooseSuperLane();

private:
    void endState();
    void endAttack();
    void playFollowUpShot(int lane);
    void playFirstShot(int lane);
    void showPair(int slot, const std::string& shadow, const std::string& glow);
    void stopAndHideShotShadows();
};
