/*
 * Runs a timed offer to go on after a game over. init builds the tabs and must run before
 * showMenu, which re-arms the countdown, draws two different bonuses and marks the spent tabs.
 * process then counts down until it closes the offer and asks the host for the result screen. A
 * slot tab turns on its item effects and continues at once, while the video tab only requests a
 * video and continue1 grants that continue. While `busy` is set, the countdown, the taps and the
 * tabs are all held.
 */
#include "scene/ContinueMenu.h"

#include <cmath>
#include <string>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "ItemManager.h"
#include "ZOrder.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"

namespace {
constexpr const char* kCountSound = "sounds/SFX/continue_count.mp3";
constexpr const char* kContinueMusic = "sounds/BGM/continue_loop.mp3";
constexpr const char* kSlotCaption = "Continue";
// Both numbers belong to the same 0 to 7 range as the bonus kinds. drawBonusKind leaves them out,
// as each continue already turns on the full HP effect.
constexpr int kFullHpItem = 4;
constexpr int kHpPlusOneItem = 3;
// The offer's own yellow, a shade off the hub's.
constexpr engine::Color3B kOfferYellow{254, 196, 52};
constexpr engine::Color3B kOfferText{209, 224, 227};
// A used tab's mark covers the tab's pictures and texts.
constexpr int kUsedMarkZ = 20;
}  // namespace

// The mask gives 0 to 7, one value per bonus icon, and rejected values are redrawn rather than
// shifted, so the remaining kinds stay equally likely. With `except` 6, the draws 4, 6, 1 return
// 1; with -1 only the two HP kinds are refused.
int ContinueMenu::drawBonusKind(int except) {
    int kind = static_cast<int>(engine::arc4random() & 7u);
    while (kind == kHpPlusOneItem || kind == kFullHpItem || kind == except) {
        kind = static_cast<int>(engine::arc4random() & 7u);
    }
    return kind;
}

// Truncates, so 9.98 shows as 9 and the last second shows as 0 while the countdown still runs.
int ContinueMenu::shownSeconds(float seconds) {
    // The character map holds digits only: a long last frame must not ask it for "-1".
    return seconds > 0 ? static_cast<int>(seconds) : 0;
}

engine::Node* ContinueMenu::init(float, float) {
    const float cx = Game::SCREEN_CENTER.x;
    const float cy = Game::SCREEN_CENTER.y;
    const float h = Game::SCREEN_SIZE.y;
    root = engine::Node::create();
    root->setName("ContinueMenu");
    root->setPosition(0, 0);
    root->addChild(menukit::dimBackdrop(220));

    engine::Sprite* title = engine::Sprite::create("UI/continue.png");
    title->setPosition(cx, 900);
    root->addChild(title);
    countdownLabel = engine::LabelAtlas::create("10", "UI/wave text/wave_no.png", 78, 64, '0');
    countdownLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    countdownLabel->setPosition(cx, title->getPositionY() - 70);
    countdownLabel->setColor(kOfferYellow);
    root->addChild(countdownLabel);

    videoTab = buildTab(0, cx - 160, cy);
    // Stays hidden until enableVideoBtn.
    videoTab->setVisible(false);
    slotTab1 = buildTab(1, cx, cy);
    slotTab2 = buildTab(2, cx + 160, cy);
    addBonusChildren(slotTab1, bonusIcons1, bonusName1);
    addBonusChildren(slotTab2, bonusIcons2, bonusName2);
    engine::Menu* tabGroup = engine::Menu::create({videoTab, slotTab1, slotTab2});
    // With the menu at the origin, the tab positions count directly in the root's coordinates.
    tabGroup->setPosition(0, 0);
    root->addChild(tabGroup);

    // Screens under 1136 high get the warning 100 units lower: a height of 960 puts it at 180.
    warning.build(root, engine::Vec2(cx, h < 1136 ? 180.0f : 280.0f));
    return root;
}

// Builds what the three tabs share and files the tab under its slot number, the same number the
// host uses for spent continues. The tags are how showMenu and markUsedTabs find the caption and
// the used mark again.
engine::MenuItemImage* ContinueMenu::buildTab(int slot, float x, float y) {
    // The tabs make no button sound.
    engine::MenuItemImage* tab = menukit::silentButton(
        "UI/btn_continue_tab.png", "UI/btn_continue_tab_press.png", [this, slot] {
            if (slot == 0) {
                btn1Callback(nullptr);
            } else if (slot == 1) {
                btn2Callback(nullptr);
            } else {
                btn3Callback(nullptr);
            }
        });
    tab->setName("ContinueTab" + std::to_string(slot));
    tab->setPosition(x, y);
    tabs[slot] = tab;
    const engine::Size ts = tab->getContentSize();

    engine::Label* caption =
        menukit::label(slot == 0 ? menukit::langText(15) : kSlotCaption, 28, kOfferYellow);
    caption->setPosition(ts.width / 2, 38);
    tab->addChild(caption, zorder::kDefault, kCaptionTag);
    engine::Sprite* hpIcon = engine::Sprite::create("UI/item icon/item_HP_full.png");
    const float iconH = hpIcon->getContentSize().height;
    hpIcon->setPosition(ts.width / 2, ts.height - iconH / 2 - 20);
    tab->addChild(hpIcon);
    engine::Label* hpText = menukit::label("Full HP", 28, kOfferText);
    hpText->setPosition(ts.width / 2, hpIcon->getPositionY() - iconH / 2 - 10);
    tab->addChild(hpText, zorder::kDefault, kHpTextTag);
    engine::Sprite* used = engine::Sprite::create("UI/btn_continue_tab_used.png");
    const engine::Size us = used->getContentSize();
    used->setPosition(us.width / 2, us.height / 2);
    used->setVisible(false);
    tab->addChild(used, kUsedMarkZ, kUsedMarkTag);
    return tab;
}

// Stacks all eight icons hidden on one spot, so that showing a bonus later is only a matter of
// visibility. The array and the label pointer are passed by reference because this fills the
// caller's members.
void ContinueMenu::addBonusChildren(engine::MenuItemImage* tab, engine::Sprite* (&icons)[8],
                                    engine::Label*& name) {
    const engine::Size ts = tab->getContentSize();
    for (size_t k = 0; k < 8; ++k) {
        const std::string file = k < myItemEffectImgStr.size() ? myItemEffectImgStr[k] : "";
        icons[k] = engine::Sprite::create("UI/item icon/" + file);
        icons[k]->setPosition(ts.width / 2, ts.height / 2);
        icons[k]->setVisible(false);
        tab->addChild(icons[k]);
    }
    // The index is checked against the table before use; the text is only a starting value that
    // showBonus replaces.
    const size_t language = static_cast<size_t>(Game::getInstance()->languageIndex);
    const std::string first = language < myItemDesc.size() && !myItemDesc[language].empty()
                                  ? myItemDesc[language][0]
                                  : "";
    name = menukit::label(first, 24, kOfferText);
    name->setPosition(ts.width / 2,
                      icons[0]->getPositionY() - icons[0]->getContentSize().height / 2 - 10);
    tab->addChild(name, zorder::kDefault, kBonusNameTag);
}

void ContinueMenu::showMenu() {
    // A spent video slot also brings its tab up, so its used mark can be seen even when no video
    // is ready.
    if (host != nullptr && (host->isVideoReady() || host->getIsContinueUsed(0))) {
        enableVideoBtn();
    }
    // The previous opening left one icon visible on each slot tab; without this the old and new
    // bonus would overlap.
    for (int k = 0; k < 8; ++k) {
        bonusIcons1[k]->setVisible(false);
        bonusIcons2[k]->setVisible(false);
    }
    busy = false;
    busySeconds = 0;
    countdown = kCountdownSeconds;
    setShown(true);
    static_cast<engine::Label*>(slotTab1->getChildByTag(kCaptionTag))->setString(kSlotCaption);
    static_cast<engine::Label*>(slotTab2->getChildByTag(kCaptionTag))->setString(kSlotCaption);

    bonusKind1 = drawBonusKind(-1);
    showBonus(bonusIcons1, bonusName1, bonusKind1);
    // Passing the first kind as the exception keeps the two slots from offering the same bonus.
    bonusKind2 = drawBonusKind(bonusKind1);
    showBonus(bonusIcons2, bonusName2, bonusKind2);
    markUsedTabs();

    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(kContinueMusic);
    warning.write(host, true);
}

// `kind` indexes the eight icons unchecked, so it must be 0 to 7, as drawBonusKind returns it. If
// the table has no text for it, the label keeps its old one.
void ContinueMenu::showBonus(engine::Sprite* (&icons)[8], engine::Label* name, int kind) {
    icons[kind]->setVisible(true);
    const size_t language = static_cast<size_t>(Game::getInstance()->languageIndex);
    if (language < myItemDesc.size() && static_cast<size_t>(kind) < myItemDesc[language].size()) {
        name->setString(myItemDesc[language][static_cast<size_t>(kind)]);
    }
}

// Sets both states either way, so a tab disabled in an earlier opening works again once the host
// reports its slot unused. Without a host every tab counts as unused.
void ContinueMenu::markUsedTabs() {
    for (int slot = 0; slot < 3; ++slot) {
        const bool used = host != nullptr && host->getIsContinueUsed(slot);
        tabs[slot]->getChildByTag(kUsedMarkTag)->setVisible(used);
        // A disabled tab leaves its touches to the battle scene, which hurries the countdown.
        tabs[slot]->setEnabled(!used);
    }
}

void ContinueMenu::process(float dt) {
    if (!shown) {
        return;
    }
    if (busy) {
        stepBusyGuard(dt);
        return;
    }
    const float previous = countdown;
    countdown -= dt;
    // Sounds when a whole second is crossed: 7.02 to 6.98 has floors 7 and 6 and ticks, 6.98 to
    // 6.96 does not. The crossing below 1 is silent.
    if (std::floor(previous) - std::floor(countdown) >= 1 && countdown > 1) {
        AudioManager::getInstance()->playSfx(kCountSound);
    }
    countdownLabel->setString(std::to_string(shownSeconds(countdown)));
    // Exactly 0 waits for the next frame. closeMenu has to leave `shown` false, or each later
    // frame would open the result screen again.
    if (countdown < 0 && host != nullptr) {
        host->closeMenu(*this);
        host->showResultMenu();
    }
}

// Counts the time spent busy and lifts the freeze at the limit; the countdown then resumes from
// where it stood. A noted reward keeps resetting the count, so the limit cannot cut in before the
// payout.
void ContinueMenu::stepBusyGuard(float dt) {
    // Once a reward is noted, the payout ends the wait when its notice closes.
    if (host != nullptr && host->isVideoRewarded()) {
        busySeconds = 0;
        return;
    }
    busySeconds += dt;
    if (busySeconds >= kBusyTimeoutSeconds) {
        engine::log("ContinueMenu: no video closing after %.0f s, the countdown goes on",
                    static_cast<double>(kBusyTimeoutSeconds));
        busy = false;
        busySeconds = 0;
    }
}

void ContinueMenu::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {
    touchToReduceContinueTime();
}

void ContinueMenu::touchToReduceContinueTime() {
    if (busy || countdown <= 0) {
        return;
    }
    // Drops the fraction only: 7.6 becomes 7. A tap at 0.4 gives 0, which refuses further taps,
    // and the next frame ends the offer. The change bypasses the comparison in process, so the
    // sound is played here.
    countdown = std::floor(countdown);
    AudioManager::getInstance()->playSfx(kCountSound);
}

void ContinueMenu::btn1Callback(engine::Ref*) {
    if (busy) {
        return;
    }
    // Grants nothing itself: full HP and the continue come from continue1.
    menukit::requestRewardedVideo();
}

void ContinueMenu::btn2Callback(engine::Ref*) { slotContinue(1, bonusKind1); }

void ContinueMenu::btn3Callback(engine::Ref*) { slotContinue(2, bonusKind2); }

// The effects are turned on before the host is asked to continue. A drawn bonus is never the full
// HP item, so that effect is not turned on twice; a negative kind, the value before any draw, adds
// no bonus.
void ContinueMenu::slotContinue(int slot, int bonusKind) {
    if (busy) {
        return;
    }
    if (ItemManager* items = ItemManager::getInstance()) {
        items->turnOnEffect(kFullHpItem);
        if (bonusKind >= 0) {
            items->turnOnEffect(bonusKind);
        }
    }
    if (host != nullptr) {
        host->gameContinue(slot);
    }
}

// Unlike slotContinue this does not check `busy`, so a reward can be paid while the offer is still
// frozen.
void ContinueMenu::continue1() {
    if (ItemManager* items = ItemManager::getInstance()) {
        items->turnOnEffect(kFullHpItem);
    }
    if (host != nullptr) {
        host->gameContinue(0);
    }
}

void ContinueMenu::enableVideoBtn() { videoTab->setVisible(true); }
