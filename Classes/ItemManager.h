/*
 * Holds the battle's item state in one object: effect flags and timers indexed by kind, and two
 * matching sets of slot fields with the nodes that show them. Pickups and slot presses change the
 * flags through turnOnEffect, and the queries read them through isOn. shieldSlot and healSlot
 * bundle each set of fields into a Slot, which lets the same private helpers serve both buttons.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/ref.h"

namespace engine {
class Node;
class Sprite;
class Label;
class Menu;
class MenuItemImage;
class ClippingNode;
class Armature;
class Ref;
}  // namespace engine

// The eight item effects, the effect row, the effect banner, dropped-item pickups and the two
// consumable slots (shield and full heal) with their saved stock.
class ItemManager {
public:
    // Sizes the effect vectors and bounds the loops over kinds, so the name, picture and time
    // tables need an entry for each value below it.
    static constexpr int kKindCount = 8;
    // Must stay above zero, since processSlot divides by it.
    static constexpr float kSlotCooldown = 4.0f;
    static constexpr int kDefaultStock = 5;
    static constexpr int kMaxStock = 9999;
    static constexpr const char* kShieldKey = "KEY_ITEM_QUANTITY_SHIELD";
    static constexpr const char* kHealKey = "KEY_ITEM_QUANTITY_HEAL_ALL";

    ItemManager();
    virtual ~ItemManager();

    static ItemManager* getInstance();

    // Builds the display and loads the stock. The arguments are not used.
    engine::Node* init(float, float);
    void process(float dt);
    void turnOnEffect(int kind);
    void addItem(int kind) { turnOnEffect(kind); }
    void createItem(int kind, float x, float y);

    // The numbers are the kinds that turnOnEffect takes. Kinds 3 and 4, the two heals, have no
    // query here.
    bool isDoublePowerOn() const { return isOn(0); }
    bool isDoubleScoreOn() const { return isOn(1); }
    bool isFullAutoOn() const { return isOn(2); }
    bool isInfiniteBulletOn() const { return isOn(5); }
    bool isPenetrationOn() const { return isOn(6); }
    bool isShieldOn() const { return isOn(7); }

    void reset();
    void disableBtn();
    void enableBtn();
    void showTips(int which);
    void hideTips(int which);
    int getQuantity1() const { return shieldQuantity; }
    int getQuantity2() const { return healQuantity; }
    static std::string getItemStrName(int kind);
    void removeObj(engine::Ref*);
    void mySlot1BtnCallback(engine::Ref*);
    void mySlot2BtnCallback(engine::Ref*);

    // While true, process hides the effect icons and stops their timers, but the queries still
    // report the effects as on.
    bool effectsHeld = false;
    std::vector<bool> effectOn;
    std::vector<float> effectTimer;
    // Makes useSlot refuse both slots; the buttons themselves stay enabled, unlike after
    // disableBtn.
    bool slotsLocked = false;
    engine::Node* rootNode = nullptr;
    engine::MenuItemImage* shieldSlotButton = nullptr;
    engine::MenuItemImage* healSlotButton = nullptr;
    engine::ClippingNode* shieldSlotClip = nullptr;
    engine::ClippingNode* healSlotClip = nullptr;
    engine::Sprite* shieldSlotMask = nullptr;
    engine::Sprite* healSlotMask = nullptr;
    engine::Sprite* shieldSlotShade = nullptr;
    engine::Sprite* healSlotShade = nullptr;
    int shieldQuantity = 0;
    int healQuantity = 0;
    engine::Label* shieldQuantityLabel = nullptr;
    engine::Label* healQuantityLabel = nullptr;
    bool shieldSlotCooling = false;
    bool healSlotCooling = false;
    // Time left, counted down from kSlotCooldown; it has a meaning only while the matching cooling
    // flag is set.
    float shieldSlotCooldown = 0;
    float healSlotCooldown = 0;
    std::vector<engine::Sprite*> effectIcons;
    std::vector<engine::Sprite*> effectIconMasks;
    engine::Armature* effectBanner = nullptr;
    engine::Sprite* shieldNotice = nullptr;
    engine::Sprite* healNotice = nullptr;
    engine::Menu* slotMenu = nullptr;
    // Dropped items still rising or flying; a restart takes them away.
    std::vector<engine::Sprite*> pickups;

private:
    // A view of one slot's fields. The members before key are references, so a Slot passed by
    // value still writes to the manager and must not outlive it.
    struct Slot {
        bool& cooling;
        float& cooldown;
        int& quantity;
        engine::Sprite*& mask;
        engine::Label*& label;
        const char* key;
    };
    Slot shieldSlot() {
        return {shieldSlotCooling, shieldSlotCooldown,  shieldQuantity,
                shieldSlotMask,    shieldQuantityLabel, kShieldKey};
    }
    Slot healSlot() {
        return {healSlotCooling, healSlotCooldown,  healQuantity,
                healSlotMask,    healQuantityLabel, kHealKey};
    }

    bool isOn(int kind) const;
    static int loadStock(const char* key);
    engine::Sprite* addShadeClip(engine::Node* parent, engine::Vec2 at,
                                 engine::ClippingNode** clipOut, engine::Sprite** shadeOut);
    void processSlot(Slot slot, float dt);
    bool useSlot(Slot slot);
    void updateStockLabel(Slot slot);
    void showBanner(int kind);
    engine::Sprite* notice(int which) const;
    engine::MenuItemImage* noticeButton(int which) const;
    bool noticeMoving(int which) const;
    void removePickup(engine::Sprite* pickup);
    static void setShadeFraction(engine::Sprite* mask, float fraction);

    // Keeps the display alive until this manager is gone, so its end calls (which reach this
    // manager) can be stopped in the destructor whatever the scene did first.
    engine::RefPtr<engine::Node> rootHold;

    static ItemManager* _instance;
};
