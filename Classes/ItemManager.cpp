/*
 * Runs the battle's items: dropped pickups, timed effects and two stocked slots for a shield and a
 * full heal. Pickups and slot presses end in an effect being switched on; turnOnEffect sets its
 * flag and timer, and process counts the timers and slot cooldowns down while a wave runs. An item
 * kind is the index into the flags, timers, icons and name tables, so these must keep the same
 * order. init builds the nodes and loads the stock; the effect state exists from construction, so
 * code touching nodes checks for them first.
 */
#include "ItemManager.h"

#include <algorithm>
#include <cstdio>

#include "BattleLinks.h"
#include "EffectManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/DataManager.h"
#include "WaveBoostManager.h"
#include "ZOrder.h"
#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"

ItemManager* ItemManager::_instance = nullptr;

namespace {

constexpr const char* kIconFolder = "UI/item icon/";

bool validKind(int kind) { return kind >= 0 && kind < ItemManager::kKindCount; }

// Indexes the picture table without a check, so the kind must have passed validKind or come from a
// loop below kKindCount.
std::string iconPath(int kind) {
    return std::string(kIconFolder) + myItemEffectImgStr[static_cast<size_t>(kind)];
}

}  // namespace

ItemManager::ItemManager()
    // Sized here so a manager that never runs init (the tutorial's) still answers the queries.
    : effectOn(kKindCount, false), effectTimer(kKindCount, 0.0f) {
    // The manager constructed last becomes the shared one, and the destructor clears the pointer
    // only if it still refers to that same object.
    _instance = this;
}

ItemManager::~ItemManager() {
    if (rootHold) {
        // Menu buttons and actions in this tree hold callbacks that capture this manager, so the
        // tree is cleaned up while the manager still exists.
        rootHold->cleanup();
    }
    if (_instance == this) {
        _instance = nullptr;
    }
}

ItemManager* ItemManager::getInstance() { return _instance; }

bool ItemManager::isOn(int kind) const {
    return validKind(kind) && effectOn[static_cast<size_t>(kind)];
}

// Brings a saved count into 0 to kMaxStock. The corrected number is not written back here; it
// reaches the store when useSlot next spends from that slot.
int ItemManager::loadStock(const char* key) {
    const int saved = DataManager::getInstance()->loadData(key, kDefaultStock, true);
    const int stock = std::clamp(saved, 0, kMaxStock);
    if (stock != saved) {
        engine::log("ItemManager: saved stock %s=%d out of range, using %d", key, saved, stock);
    }
    return stock;
}

// Slides the mask to set how much of the shade shows. At 0 the mask lies over the shade, which is
// then visible in full; at 1 it has moved up by its own height and uncovers none of it. Values
// above 1 only move it further away.
void ItemManager::setShadeFraction(engine::Sprite* mask, float fraction) {
    if (mask) {
        mask->setPosition(
            engine::Vec2(mask->getPosition().x, fraction * mask->getContentSize().height));
    }
}

// Adds a shade that is visible only where the mask covers it, and returns the mask because that is
// the part moved later. clipOut and shadeOut may be null when the caller has no use for those
// nodes.
engine::Sprite* ItemManager::addShadeClip(engine::Node* parent, engine::Vec2 at,
                                          engine::ClippingNode** clipOut,
                                          engine::Sprite** shadeOut) {
    engine::Sprite* mask = engine::Sprite::create("UI/item icon/item_shade_mask.png");
    mask->setPosition(engine::Vec2(0, 0));
    engine::ClippingNode* clip = engine::ClippingNode::create(mask);
    clip->setInverted(false);
    clip->setAlphaThreshold(0);
    clip->setPosition(at);
    engine::Sprite* shade = engine::Sprite::create("UI/item icon/item_shade.png");
    clip->addChild(shade);
    parent->addChild(clip);
    if (clipOut) {
        *clipOut = clip;
    }
    if (shadeOut) {
        *shadeOut = shade;
    }
    return mask;
}

engine::Node* ItemManager::init(float, float) {
    Game* game = Game::getInstance();
    const float cx = Game::SCREEN_CENTER.x;
    // The stock is loaded before the badges are built, since their label colour depends on it.
    shieldQuantity = loadStock(kShieldKey);
    healQuantity = loadStock(kHealKey);

    rootNode = engine::Node::create();
    rootHold = rootNode;
    rootNode->setPosition(engine::Vec2(0, 0));

    const std::string shieldPicture = std::string(kIconFolder) + "item_shield.png";
    const std::string healPicture = std::string(kIconFolder) + "item_HP_full.png";
    shieldSlotButton = engine::MenuItemImage::create(
        shieldPicture, shieldPicture, [this](engine::Ref* sender) { mySlot1BtnCallback(sender); });
    shieldSlotButton->setPosition(engine::Vec2(cx - 210, 440));
    healSlotButton = engine::MenuItemImage::create(
        healPicture, healPicture, [this](engine::Ref* sender) { mySlot2BtnCallback(sender); });
    healSlotButton->setPosition(engine::Vec2(cx + 210, 440));
    slotMenu = engine::Menu::create({shieldSlotButton, healSlotButton});
    slotMenu->setPosition(engine::Vec2(0, 0));
    rootNode->addChild(slotMenu);

    const bool japanese = game->languageIndex == 0;
    shieldNotice = engine::Sprite::create(japanese ? "UI/shield_item_notice_jp.png"
                                                   : "UI/shield_item_notice.png");
    healNotice =
        engine::Sprite::create(japanese ? "UI/hp_item_notice_jp.png" : "UI/hp_item_notice.png");
    shieldNotice->setAnchorPoint(engine::Vec2(0.5f, 0));
    healNotice->setAnchorPoint(engine::Vec2(0.5f, 0));
    shieldSlotButton->addChild(shieldNotice);
    healSlotButton->addChild(healNotice);
    // Both notices start hidden, and showTips brings them up when asked.
    hideTips(0);
    hideTips(1);

    auto addBadge = [game](engine::MenuItemImage* button, float x, int stock) {
        engine::Sprite* badge = engine::Sprite::create("UI/item icon/item_count.png");
        badge->setPosition(engine::Vec2(x, 0));
        button->addChild(badge, zorder::kSlotBadge);
        // The label starts empty; updateStockLabel writes the number, which happens in process and
        // so not before a wave runs.
        engine::Label* label = engine::Label::createWithTTF("", game->fontPath, 24);
        const engine::Size badgeSize = badge->getContentSize();
        label->setPosition(engine::Vec2(badgeSize.width / 2, badgeSize.height / 2));
        label->setColor(stock >= 1 ? game->yellowColor : game->redColor);
        badge->addChild(label, zorder::kSlotBadge);
        return label;
    };
    shieldQuantityLabel = addBadge(shieldSlotButton, 0, shieldQuantity);
    healQuantityLabel =
        addBadge(healSlotButton, healSlotButton->getContentSize().width, healQuantity);

    auto buttonCentre = [](engine::MenuItemImage* button) {
        const engine::Size size = button->getContentSize();
        return engine::Vec2(size.width / 2, size.height / 2);
    };
    shieldSlotMask = addShadeClip(shieldSlotButton, buttonCentre(shieldSlotButton), &shieldSlotClip,
                                  &shieldSlotShade);
    healSlotMask =
        addShadeClip(healSlotButton, buttonCentre(healSlotButton), &healSlotClip, &healSlotShade);

    effectIcons.clear();
    effectIconMasks.clear();
    for (int kind = 0; kind < kKindCount; ++kind) {
        engine::Sprite* icon = engine::Sprite::create(iconPath(kind));
        // The icons of all kinds share this one spot, and process decides which of them are
        // visible.
        icon->setPosition(engine::Vec2(cx - 85, 475));
        icon->setScale(0.5f);
        icon->setVisible(false);
        rootNode->addChild(icon);
        const engine::Size size = icon->getContentSize();
        effectIcons.push_back(icon);
        effectIconMasks.push_back(
            addShadeClip(icon, engine::Vec2(size.width / 2, size.height / 2), nullptr, nullptr));
    }

    effectOn.assign(kKindCount, false);
    effectTimer.assign(kKindCount, 0.0f);
    return rootNode;
}

void ItemManager::process(float dt) {
    // Outside a running wave nothing below advances, so effect timers and slot cooldowns pause and
    // continue with the next wave.
    if (!BattleLinks::get().waveRunning()) {
        return;
    }
    for (int kind = 0; kind < kKindCount; ++kind) {
        const auto k = static_cast<size_t>(kind);
        engine::Sprite* icon = k < effectIcons.size() ? effectIcons[k] : nullptr;
        // While effectsHeld is set the icon is hidden but the timer is not reduced, so the effect
        // later resumes with the time it had left. isOn still reports it as on meanwhile.
        if (!effectOn[k] || effectsHeld) {
            if (icon) {
                icon->setVisible(false);
            }
        } else if (effectTimer[k] <= 0) {
            // An effect whose timer has run out is switched off one call after it reached zero,
            // and its icon is hidden on the call after that.
            effectOn[k] = false;
            effectTimer[k] = 0;
        } else {
            if (icon) {
                icon->setVisible(true);
            }
            effectTimer[k] -= dt;
            if (k < effectIconMasks.size()) {
                // The shade grows as the time runs down. With a table time of 10 and 4 seconds
                // left the fraction is 0.4; the 10 extra seconds of a boost start it at 2, which
                // shows no shade until the table time is reached.
                setShadeFraction(effectIconMasks[k], effectTimer[k] / myItemEffectTime[k]);
            }
        }
    }
    processSlot(shieldSlot(), dt);
    processSlot(healSlot(), dt);

    updateStockLabel(shieldSlot());
    updateStockLabel(healSlot());

    // The shield notice goes once health is above half of the maximum, the heal notice once it is
    // above 1. Showing them is left to callers of showTips.
    if (HpManager* hp = HpManager::getInstance()) {
        if (hp->getHp() > hp->getMaxHp() / 2 && noticeMoving(0)) {
            hideTips(0);
        }
        if (hp->getHp() > 1 && noticeMoving(1)) {
            hideTips(1);
        }
    }
}

void ItemManager::processSlot(Slot slot, float dt) {
    if (!slot.mask) {
        return;
    }
    const float h = slot.mask->getContentSize().height;
    const float y = slot.mask->getPosition().y;
    if (!slot.cooling) {
        // An idle slot follows its stock: clear with at least one item, shaded with none. The
        // exact comparison with 0 works because setShadeFraction(mask, 0) puts the mask at exactly
        // 0, and it keeps the mask from being set again on each call.
        if (slot.quantity >= 1 && y == 0) {
            setShadeFraction(slot.mask, 1);
        } else if (slot.quantity == 0 && y != 0) {
            setShadeFraction(slot.mask, 0);
        }
    } else if (slot.cooldown <= 0) {
        // Only the flag changes here; the next call takes the idle branch above and shades the
        // slot again if its stock is empty.
        slot.cooling = false;
    } else {
        slot.cooldown -= dt;
        // The shade withdraws as the cooldown passes: with a quarter of kSlotCooldown gone the
        // mask has risen by a quarter of its height. An empty slot clears in the same way before
        // the idle branch shades it.
        slot.mask->setPosition(
            engine::Vec2(slot.mask->getPosition().x, (1 - slot.cooldown / kSlotCooldown) * h));
    }
}

void ItemManager::updateStockLabel(Slot slot) {
    if (slot.label) {
        // Sixteen bytes hold any 32-bit int, which needs at most 11 characters and the final zero.
        char text[16];
        std::snprintf(text, sizeof text, "%d", slot.quantity);
        slot.label->setString(text);
    }
}

// Switches an effect on and restarts its timer, so taking the same item twice does not add the
// times up. Kinds 3 and 4 are heals: they act on the health at once and leave a running effect
// alone. Any other kind first switches everything off, so this method leaves at most one of those
// on.
void ItemManager::turnOnEffect(int kind) {
    if (!validKind(kind)) {
        engine::log("ItemManager: unknown item kind %d", kind);
        return;
    }
    const auto k = static_cast<size_t>(kind);
    if (kind != 3 && kind != 4) {
        for (int other = 0; other < kKindCount; ++other) {
            const auto o = static_cast<size_t>(other);
            effectOn[o] = false;
            effectTimer[o] = 0;
            if (o < effectIconMasks.size()) {
                setShadeFraction(effectIconMasks[o], 0);
            }
        }
    }
    if (HpManager* hp = HpManager::getInstance()) {
        if (kind == 3) {
            hp->heal();
        } else if (kind == 4) {
            hp->healFull();
        }
    }
    // Heals are also flagged and timed, so isOn answers true for them too until process finds the
    // timer run out.
    effectOn[k] = true;
    if (k < effectIconMasks.size()) {
        setShadeFraction(effectIconMasks[k], 1);
    }
    // An active boost numbered 0 lengthens each effect by 10 seconds.
    effectTimer[k] =
        myItemEffectTime[k] + (WaveBoostManager::activeBoostOrNone() == 0 ? 10.0f : 0.0f);
    showBanner(kind);
}

void ItemManager::showBanner(int kind) {
    if (!rootNode) {
        return;
    }
    // The old banner has to go first: effectBanner tracks a single node, and a delayed removal
    // still pending on the old one would take the new banner away early.
    if (effectBanner) {
        removeObj(nullptr);
    }
    const float cx = Game::SCREEN_CENTER.x;
    const float h = Game::SCREEN_SIZE.y;
    effectBanner = EffectManager::getInstance()->createEffect(getItemStrName(kind), 0);
    // Screens lower than 1136 have the banner 200 below the top edge, others 300: a height of 960
    // puts it at 760, and 1136 at 836.
    effectBanner->setPosition(engine::Vec2(cx, h < 1136 ? h - 200 : h - 300));
    rootNode->addChild(effectBanner, zorder::kEffectBanner);
    effectBanner->runAction(
        engine::Sequence::create({engine::DelayTime::create(1.0f),
                                  engine::CallFunc::create([this] { removeObj(nullptr); })}));
}

void ItemManager::removeObj(engine::Ref*) {
    if (effectBanner) {
        engine::Armature* banner = effectBanner;
        // The member is cleared before the node is removed, so a repeated call finds no banner and
        // does nothing.
        effectBanner = nullptr;
        banner->stopAllActions();
        banner->removeFromParentAndCleanup(true);
    }
}

// The result is the effect name that showBanner passes to EffectManager, with "_jp" added for
// language index 0: kind 4 gives "item_hp_full" or "item_hp_full_jp". An unknown kind gives an
// empty text.
std::string ItemManager::getItemStrName(int kind) {
    static const char* const names[kKindCount] = {
        "item_2x_power", "item_2x_score",      "item_full_auto",   "item_hp_+1",
        "item_hp_full",  "item_infinite_ammo", "item_penetration", "item_invincible"};
    if (!validKind(kind)) {
        return {};
    }
    std::string name = names[kind];
    if (Game::getInstance()->languageIndex == 0) {
        name += "_jp";
    }
    return name;
}

void ItemManager::createItem(int kind, float x, float y) {
    if (!validKind(kind) || !rootNode) {
        engine::log("ItemManager: cannot drop item kind %d", kind);
        return;
    }
    engine::Sprite* pickup = engine::Sprite::create(iconPath(kind));
    pickup->setPosition(engine::Vec2(x, y));
    pickup->setScale(0.5f);
    rootNode->addChild(pickup);
    pickups.push_back(pickup);

    std::vector<engine::Action*> steps;
    steps.push_back(engine::MoveBy::create(1.0f, engine::Vec2(0, 60)));
    // Heals act where they rise, after 1 second. The other kinds first fly towards the effect
    // icon's place, which makes it 1.2 seconds until addItem runs.
    if (kind != 3 && kind != 4) {
        steps.push_back(
            engine::MoveTo::create(0.2f, engine::Vec2(Game::SCREEN_CENTER.x - 60, 475)));
    }
    steps.push_back(engine::CallFunc::create([this, kind, pickup] {
        addItem(kind);
        removePickup(pickup);
    }));
    pickup->runAction(engine::Sequence::create(steps));
    AudioManager::getInstance()->playSfx("sounds/SFX/item_appear.mp3");
}

void ItemManager::removePickup(engine::Sprite* pickup) {
    // The pointer leaves the list before the node leaves the tree, so reset cannot reach a pickup
    // that is already gone.
    pickups.erase(std::remove(pickups.begin(), pickups.end(), pickup), pickups.end());
    pickup->removeFromParentAndCleanup(true);
}

// Ends all effects and drops pickups still in flight. Stock, slot cooldowns and a banner on screen
// are left as they are, and process hides the icons on its next call in a running wave.
void ItemManager::reset() {
    effectOn.assign(kKindCount, false);
    effectTimer.assign(kKindCount, 0.0f);
    // Items still on their way would otherwise switch on in the new game.
    const std::vector<engine::Sprite*> flying = pickups;
    pickups.clear();
    for (engine::Sprite* pickup : flying) {
        // Stopping the actions keeps the final step, which would call addItem, from running.
        pickup->stopAllActions();
        pickup->removeFromParentAndCleanup(true);
    }
}

void ItemManager::disableBtn() {
    // init creates both buttons together, so checking one is enough; without init this does
    // nothing.
    if (shieldSlotButton) {
        shieldSlotButton->setEnabled(false);
        healSlotButton->setEnabled(false);
    }
}

void ItemManager::enableBtn() {
    if (shieldSlotButton) {
        shieldSlotButton->setEnabled(true);
        healSlotButton->setEnabled(true);
    }
}

// 0 selects the shield's notice and any other number the heal's; noticeButton follows the same
// rule.
engine::Sprite* ItemManager::notice(int which) const {
    return which == 0 ? shieldNotice : healNotice;
}

engine::MenuItemImage* ItemManager::noticeButton(int which) const {
    return which == 0 ? shieldSlotButton : healSlotButton;
}

// A shown notice bobs without end and hideTips stops it, so a running action doubles as the sign
// that the notice is up.
bool ItemManager::noticeMoving(int which) const {
    engine::Sprite* n = notice(which);
    return n && n->getNumberOfRunningActions() > 0;
}

void ItemManager::showTips(int which) {
    engine::Sprite* n = notice(which);
    engine::MenuItemImage* button = noticeButton(which);
    // A notice already up is left alone, so repeated calls neither restart the bobbing nor stack a
    // second action on it.
    if (!n || !button || n->getNumberOfRunningActions() > 0) {
        return;
    }
    const engine::Size size = button->getContentSize();
    const engine::Vec2 spot(size.width / 2, size.height + 5);
    n->setPosition(spot);
    n->setVisible(true);
    // Both moves go to fixed points, 10 above and 10 below the spot, so the notice does not drift
    // however long it bobs.
    n->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::MoveTo::create(1.0f, spot + engine::Vec2(0, 10)),
                                  engine::MoveTo::create(1.0f, spot - engine::Vec2(0, 10))})));
}

void ItemManager::hideTips(int which) {
    if (engine::Sprite* n = notice(which)) {
        n->stopAllActions();
        n->setVisible(false);
    }
}

// Spends one item from a slot and starts its cooldown, or returns false and changes nothing. The
// callers switch the effect on only after true, so a refused press has no sound, cost or effect.
bool ItemManager::useSlot(Slot slot) {
    // A dying hero neither spends stock nor heals.
    if (slotsLocked || slot.cooling || slot.quantity < 1 || BattleLinks::get().heroDying()) {
        return false;
    }
    AudioManager::getInstance()->playSfx("sounds/SFX/button_press.mp3");
    slot.cooling = true;
    slot.cooldown = kSlotCooldown;
    slot.quantity -= 1;
    // Saved at the moment of use, so an item spent in a battle that is then abandoned stays spent.
    DataManager::getInstance()->saveData(slot.key, slot.quantity, true);
    if (slot.label) {
        Game* game = Game::getInstance();
        slot.label->setColor(slot.quantity < 1 ? game->redColor : game->yellowColor);
    }
    // The slot turns fully shaded at once, and processSlot uncovers it again as the cooldown runs.
    setShadeFraction(slot.mask, 0);
    return true;
}

void ItemManager::mySlot1BtnCallback(engine::Ref*) {
    if (!useSlot(shieldSlot())) {
        return;
    }
    // Kind 7 is the invincible effect; like other timed kinds it replaces the effect now running.
    turnOnEffect(7);
    if (noticeMoving(0)) {
        hideTips(0);
    }
}

void ItemManager::mySlot2BtnCallback(engine::Ref*) {
    if (!useSlot(healSlot())) {
        return;
    }
    // Kind 4 refills the health and leaves a running timed effect in place. Both notices are then
    // taken down, as each of them prompts for help at low health.
    turnOnEffect(4);
    if (noticeMoving(0)) {
        hideTips(0);
    }
    if (noticeMoving(1)) {
        hideTips(1);
    }
}
