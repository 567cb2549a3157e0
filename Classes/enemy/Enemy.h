#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "CommonClass.h"
#include "GameData.h"
#include "enemy/EnemyIds.h"
#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {
class Action;
class Armature;
class Node;
}  // namespace engine

class EnemyList;
class Hero;
struct EnemyKind;

// Base of every enemy kind and boss part. The kinds implement the state machine; the enemy manager
// steps them, applies their landed attacks and removes them at STATE_READY_TO_BE_REMOVED.
class Enemy : public CommonClass {
public:
    static constexpr int STATE_READY_TO_BE_REMOVED = 200;
    // Ids from here up are boss parts: boss tables, boss armature files.
    static constexpr int kFirstBossId = kFirstBossPartId;
    static constexpr float kGroundY = 500;
    // What most kinds share: the draw orders a kind raises itself to while hurt (25000) and while
    // dying or bursting (30000), how long a dead body lies, how fast a body falls.
    static constexpr int kHurtZOrder = 25000;
    static constexpr int kDyingZOrder = 30000;
    static constexpr float kBodyLiesSeconds = 2.0f;
    static constexpr int kFallSpeed = 1000;

    // Takes the enemy off the screen, if that has not happened yet.
    ~Enemy() override;

    // The manager's per-frame call: nothing while paused; x and y taken from the root node for a
    // kind that moves it by actions (EnemyKind::followsRootNode); then the kind's process.
    void step(float dt);

    // The shade, shown while the enemy stands in a lit lane: the body's animation in its "_shade"
    // variant, in step with the body (see ShadeStyle). Off hides it.
    void turnOnShade() override;
    void turnOffShade() override;
    // Pauses or resumes the body and its shade, then whatever else the kind moves (pauseExtras).
    void pauseAnimation() override;
    void resumeAnimation() override;

    // The virtual slots every kind may fill, in the order the manager's table lists them.
    virtual engine::Node* init(engine::Vec2 pos, int lane);
    virtual void addArmatureFile();
    virtual void createMe() {}
    virtual void process(float) {}
    // Takes the enemy off the screen once; later calls do nothing.
    virtual void remove();
    virtual void idle() {}
    virtual void run() {}
    virtual void attackStart() {}
    virtual void attackHit() {}
    virtual void attackFinish() {}
    // One shot of `damage`: refused (refusesShot), a hurt (onHurt, hp lowered first) or the shot
    // that brings it down (onShotDown, hp set to 0 first). Whether the shot counted.
    virtual bool hit(int damage, bool critical);
    virtual void die() {}
    // The super attack's kill: for most kinds their death.
    virtual void kill() { die(); }
    virtual void readyToBeRemoved(bool award);
    virtual void showBossTitle() {}
    // The manager's per-frame draw order (list place + 205); kinds raise it in some states.
    virtual void setZOrder(int) {}

    // What the manager settles for a kind after its step, in the order of EnemyManager::process.
    // With the other enemies around it (the orbs' pair rule).
    virtual void settleWithOthers(const EnemyList&) {}
    // Whether the kind's burst or blast reached the hero (the Spitter, the rolling bomb).
    virtual void settleBurst(Hero*) {}
    // A landed attack, applied once: the hero is struck (strikeHero), then attackFinish.
    virtual void applyLandedAttack(Hero* hero, const EnemyList& all);
    // Kinds that keep their facing whatever side the hero is on.
    virtual bool keepsItsFacing() const { return false; }
    // The super attack's end with the shield flag: true for a kind that shields instead of dying.
    virtual bool shieldsFromSuperAttack() { return false; }

    // Mirrors the enemy to face right. The armatures face left by default.
    void flip();
    // Faces left again; `flipped` stays set, so the manager never turns it a second time.
    void unflip();
    // Origin at the collision point, size of the collision node.
    engine::Rect getCollisionRect();
    // Knock-back: x and y jump to the point at once, the root node gets there in 0.2 s.
    void hitToBack(float distance);
    // The point `distance` farther from the hero along the lane (negative: nearer).
    engine::Vec2 getMovePoint(float distance) const;

    // Nothing calls these.
    void removeArmature();
    void addEnemyToLayer(const std::string&) {}
    void setShadowSize(float, float) {}
    void setTriggerShieldFlag(bool on) { triggerShield = on; }

    engine::Armature* mainArmature = nullptr;
    engine::Armature* shadeArmature = nullptr;
    engine::Armature* effectArmature = nullptr;
    engine::Armature* shadowArmature = nullptr;
    std::string enemyName;
    int enemyId = 0;
    int armatureNo = 0;
    int enemyState = 0;
    int enemyType = 0;
    int hp = 0;
    int damage = 0;
    int score = 0;
    int chargeForHero = 0;
    int lane = 0;
    int speed = 0;
    int staggerDamage = 0;
    float shotDistance = 0;
    float stateTimer = 0;
    float invincibleTime = 0;
    bool flipped = false;
    bool attackLanded = false;
    bool attackApplied = false;
    bool dead = false;
    bool lethalHit = false;
    bool chargeCounted = false;
    bool untargetable = false;
    bool bossPart = false;

protected:
    // Only kinds are built: the id's row of the kind table (EnemyKinds.h) and of the stat tables.
    Enemy();
    explicit Enemy(int kindId);

    // Animation frames (60 per second) as seconds.
    static float seconds(int frames) { return static_cast<float>(frames) / 60.0f; }

    // The state timer every kind shares: while stateTimer is above 0 it counts down; a frame that
    // finds it at or below 0 sets it to 0 and ends the state (stateTimeUp). Kinds call it where
    // their frame times their state.
    void countDownState(float dt);
    virtual void stateTimeUp() {}
    // A timed state: its number, its animation and its time.
    void startTimedState(int state, const char* animation, float secondsLeft);
    // The usual death: dead, the timed state, the die effect at the feet; when its time is up the
    // death is over (deathOver), before and instead of stateTimeUp.
    void startDying(int state, const char* animation, float secondsLeft);
    // A death whose end is a landing, not its time: the same without deathOver.
    void startDyingInAir(int state, const char* animation, float secondsLeft);
    // The body leaves with its award.
    virtual void deathOver() { readyToBeRemoved(true); }

    // The kind's reactions to a shot (see hit). A refusal may show something (a shield) itself;
    // the base takes no shot, so a kind that can be shot says when it refuses.
    virtual bool refusesShot(int /*damage*/, bool /*critical*/) { return true; }
    virtual bool shotIsLethal(int damage) const { return hp - damage < 1; }
    virtual void onHurt(int /*damage*/, bool critical) { playHitEffect(enemyType, critical, 0, 0); }
    virtual void onShotDown(bool /*critical*/) { die(); }

    // How the shade follows the body; a kind sets its own in its constructor.
    struct ShadeStyle {
        int frameOffset = -1;           // the body's frame plus this (never below 0)
        bool holdFrame = false;         // stand on that frame instead of playing from it
        bool restart = true;            // stop the shade's animation before playing the variant
        bool flagOnlyWhenShown = true;  // a shade that cannot show leaves shadeOn unset
    };
    ShadeStyle shadeStyle;
    // Whether the kind has a shade variant in its current state.
    virtual bool shadeShowsNow() const { return true; }
    // What the kind pauses and resumes beside the body and its shade.
    virtual void pauseExtras(bool /*paused*/) {}

    // The ground shadow (z 4, bottom-centre anchor) at the kind's shadow offset.
    void createShadow();

    // Loads the stats of `id` from the enemy or boss tables; an id outside them leaves the zeros
    // (logged).
    void loadStats(int id);
    // Stops the main armature, remembers the name and plays it with the file's own loop setting.
    void playAnimation(const std::string& name);
    // Keeps the shadow on the ground line below an enemy above it: scale 1 - height / reach, at
    // drop x scale below the ground line.
    void placeShadowOnGround(float drop = -10, float reach = kGroundY);
    // A draw order a kind raises the root node to while in `state` (see setZOrder).
    struct RaisedZOrder {
        int state;
        int zOrder;
    };
    // The root node's z: that of the first entry whose state the enemy is in, else `z`.
    void setZOrderByState(int z, std::initializer_list<RaisedZOrder> raised);
    // Normal play: the tutorial has been completed.
    static bool normalPlay();
    // The five-wave boost that weakens enemies (boost 2) halves HP, rounding up; most kinds only
    // once the tutorial is done.
    void halveHpUnderBoost2(bool duringTutorialToo = false);
    // The body every kind is drawn with, from the kind's armature: the main armature (z 10,
    // giving width and height) and its hidden shade twin (z 15), both at the root's origin.
    void createBodyArmatures();
    void createMainArmature();
    // The usual whole: the body, the ground shadow and the collision box (at `collisionAt`).
    void buildBody(engine::Vec2 collisionAt = engine::Vec2(0, 0));
    // A hidden third armature for an effect layer above the body (z 20).
    void createEffectArmature();
    // The hidden red collision box (z 2), its bottom centre at `at` (the root's origin unless the
    // kind's box stands elsewhere); its size from the kind's row of the collision table.
    void createCollisionBox(engine::Vec2 at = engine::Vec2(0, 0));
    void createCollisionBox(engine::Size box, engine::Vec2 at);
    engine::Size tableCollisionSize() const;

    // One step of `speed` x dt toward target; false, without a move, once it is within the step.
    bool stepToward(engine::Vec2 target, float dt);
    // Distance from the enemy to the point, in double precision.
    double distanceTo(engine::Vec2 target) const;
    // The battle's Hero::getHeroTouchAreaByDistance on that lane; none without a hero or a manager.
    std::optional<engine::Vec2> heroTouchPoint(int laneIndex, int distance, int yOffset = 0) const;
    // A falling body: down at `speed` while above the ground line; true once it lies on it.
    bool fallToGround(float dt);
    // Damage gathered toward a stagger: true (and the count starts again) once it reaches
    // `threshold`.
    bool gatherStagger(int damage, int threshold);
    // The stagger blink: ten fades to 100 and back in 1.5 s.
    static engine::Action* createBlink();
    // The hero struck by a landed attack: damage unless it is hit or dead already, then turned
    // toward the enemy.
    void strikeHero(Hero* hero) const;
    // The hero faces the side of the screen the enemy is on.
    void turnHeroTowardMe(Hero* hero) const;
    // The hero is invincible or under the shield item.
    static bool heroProtected(const Hero* hero);
    // The field's light-up (LightUpManager), when there is one.
    static void setFieldLit(bool on);
    // Pauses or resumes a node's own actions.
    static void setNodePaused(engine::Node* node, bool paused);

private:
    const EnemyKind* kind = nullptr;
    // The state startDying entered, whose end is deathOver.
    int deathState = -1;
    // Keeps the root node (and with it the armatures) alive until the enemy is freed, so pointers
    // stay valid after the manager or the scene has dropped the node.
    engine::RefPtr<engine::Node> rootHold;
    bool removed = false;
    bool triggerShield = true;
};
