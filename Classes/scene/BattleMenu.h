#pragma once

#include <memory>
#include <vector>

#include "EngineForward.h"

class BattleMenu;

// What a battle menu may ask of the battle that shows it: the battle's figures, the upgrades, and
// the few moves a menu makes (continue, restart, open the result screen, close itself).
class BattleMenuHost {
public:
    virtual int getWave() const = 0;
    virtual long getScore() const = 0;
    virtual int getTotalKills() const = 0;
    // The score gained since the last intermission opened (what quitting now would lose).
    virtual long scoreSinceIntermission() const = 0;
    // The score the open intermission pays for.
    virtual long getIntermissionScore() const = 0;
    virtual bool isVideoReady() const = 0;
    virtual bool isVideoRewarded() const = 0;
    virtual bool getIsContinueUsed(int slot) const = 0;

    virtual int getHpLevel() const = 0;
    virtual int getBulletLevel() const = 0;
    virtual int getPowerLevel() const = 0;
    virtual int getMaxPowerValue() const = 0;
    virtual void upgradeHp() = 0;
    virtual void upgradeBullet() = 0;
    virtual void upgradePower() = 0;

    virtual void gameContinue(int slot) = 0;
    virtual void gameRestart() = 0;
    virtual void showResultMenu() = 0;
    // Hides `menu` the way the battle hides it (resuming play where the menu held it).
    virtual void closeMenu(BattleMenu& menu) = 0;
    // The result screen's rank request: armed for `seconds`, then stepped by the screen; true on
    // the step it runs out.
    virtual void setRankDelay(float seconds) = 0;
    virtual bool stepRankDelay(float dt) = 0;

protected:
    ~BattleMenuHost() = default;
};

// An overlay of the battle. The battle builds it once (init, its root on the menu layer, hidden),
// gives it frames and the touches no button took while it is shown, and removes it with the
// battle. Opening is each menu's own showMenu, since the openings take different arguments.
class BattleMenu {
public:
    BattleMenu() = default;
    BattleMenu(const BattleMenu&) = delete;
    BattleMenu& operator=(const BattleMenu&) = delete;
    virtual ~BattleMenu() = default;

    // Builds the overlay and returns its root; the placement reads the screen metrics alone.
    virtual engine::Node* init(float x, float y) = 0;
    // Hides the root and clears `shown`.
    virtual void hideMenu();
    // Takes the root out of the scene graph, with clean-up.
    virtual void removeSelf();
    // One frame while shown.
    virtual void process(float) {}
    virtual void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
    virtual void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
    virtual void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
    // While it is shown the battle fires no shot and no super attack, and a touch goes no
    // further than the menus.
    virtual bool blocksPlay() const { return true; }

    void setHost(BattleMenuHost* battle) { host = battle; }

    bool shown = false;
    engine::Node* root = nullptr;

protected:
    // Shows or hides the root and sets `shown` to match.
    void setShown(bool on);

    BattleMenuHost* host = nullptr;
};

// A battle menu whose class keeps one registered instance: the last one constructed, while it
// lives.
template <class Menu>
class RegisteredMenu : public BattleMenu {
public:
    static Menu* getInstance() { return static_cast<Menu*>(_instance); }

protected:
    RegisteredMenu() { _instance = this; }
    ~RegisteredMenu() override {
        if (_instance == this) {
            _instance = nullptr;
        }
    }

private:
    static inline RegisteredMenu* _instance = nullptr;
};

// Deletes a battle menu after taking its nodes out of the scene graph.
struct MenuRemover {
    void operator()(BattleMenu* menu) const {
        menu->removeSelf();
        delete menu;
    }
};

template <class Menu>
using OwnedMenu = std::unique_ptr<Menu, MenuRemover>;
