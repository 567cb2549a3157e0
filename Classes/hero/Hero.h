#pragma once

#include <string>
#include <vector>

#include "CommonClass.h"
#include "engine/geometry.h"

namespace engine {
class Armature;
}

// HeroState values.
enum HeroStateValue {
    kHeroIdle = 0,
    kHeroReload = 1,
    kHeroHit = 2,
    kHeroAttack = 3,
    kHeroDead = 4
};

// Base of the playable heroes: state, timers, flags and the lane geometry every enemy uses.
class Hero : public CommonClass {
public:
    Hero() = default;
    ~Hero() override = default;

    virtual engine::Node* init(engine::Vec2 point);
    virtual void createMe(bool) {}
    virtual void idle() {}
    virtual void reload() {}
    virtual void attack(int) {}
    virtual void hit(int) {}
    virtual void process(float) {}
    virtual void remove();
    virtual void shoot() {}
    virtual void die() {}
    virtual void hideEffect() {}
    virtual void addArmatureFile();
    virtual void reset() {}
    virtual void flip();
    virtual void unflip();
    virtual void super() {}

    void setAttackFlag(int lane, bool on);
    // The point `distance` from the hero (raised by yOffset) toward `target`; 20 shorter on the
    // side lanes 0 and 4.
    engine::Vec2 getHeroTouchAreaByDistance(int lane, engine::Vec2 target, int distance,
                                            int yOffset) const;
    float getHeroYForCal() const { return posY + 40; }
    void goInvicible(float seconds);
    // Blink cycles of an invincibility of `seconds` (one every 0.15 s, rounded up).
    static unsigned blinkCount(float seconds);
    static constexpr int kBlinkActionTag = 0x4b11;
    void fadeIn();
    void fadeOut();
    void scaleTo(float scale, float seconds);
    void playAttackGunSound();
    void addHeroToLayer(const std::string& name);
    void removeArmature();
    bool isAllowedHoldToShoot() const { return allowedHoldToShoot; }

    // The nine layers, in drawing order from the bottom.
    std::vector<engine::Armature*> allLayers() const;

    int heroState = kHeroIdle;
    engine::Armature* mainArmature = nullptr;
    engine::Armature* afterImageArmature = nullptr;
    std::vector<engine::Armature*> glowArmatures = {nullptr, nullptr};
    engine::Armature* shadeArmature = nullptr;
    std::vector<engine::Armature*> shotShadowArmatures = {nullptr, nullptr};
    engine::Armature* groundShadow = nullptr;
    engine::Armature* groundLightArmature = nullptr;
    int heroType = 0;
    int lastLane = -1;
    int overlaySlot = 0;
    float lightUpTimer = 0;
    float stateTimer = 0;
    float invincibleTimer = 0;
    std::vector<float> overlayTimers = {0, 0};
    std::vector<bool> attackFlags = std::vector<bool>(5, false);
    bool invincible = false;
    bool flipped = false;
    bool canAttack = true;
    bool holdToShoot = false;
    bool deathFinished = false;
    std::string attackAnimationName;
    bool superActive = false;
    int superShotCount = 0;
    std::vector<int> usedLanePairs;

protected:
    // Normal play: the tutorial has been completed.
    static bool normalPlay();
    static constexpr float kLayerX = -10;

private:
    bool allowedHoldToShoot = false;
};
