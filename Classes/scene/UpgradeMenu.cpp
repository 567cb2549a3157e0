/*
 * Runs the pause screen between waves as one node tree that init builds once and showMenu reopens.
 * The flags introStarted, rollStarted, rollDone, panelStarted and panelShown, together with
 * rollTimer, record the stage reached; timed actions, process and taps all move the screen on
 * through them. The award is added to currency and saved before any animation starts, so skipping
 * the intro costs the player nothing. Purchases then follow one path: refuse, charge, save, apply
 * to the battle or the boost manager, and refresh every price against the new balance. The host
 * supplies levels and score, and closes the menu.
 */
#include "scene/UpgradeMenu.h"

#include <climits>
#include <cstdio>
#include <string>

#include "BulletManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/DataManager.h"
#include "WaveBoostManager.h"
#include "ZOrder.h"
#include "engine/actions.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "scene/MenuKit.h"

namespace {

// Row numbers passed to menukit::langText, so they have to follow the language table.
// setNewAreaBoost picks row 10 when a video is ready and row 16 when it is not.
constexpr int kBoostTextWithRedraw = 10;
constexpr int kNoticeQuestion = 11;
constexpr int kBoostTextPlain = 16;

// Over the dim: the intro and the stage, the re-draw notice over them (its window over its own
// dim). On the tabs: the info overlays and the info button over everything; on the boost tab the
// active mark, its texts, price and re-draw button over it.
constexpr int kStageZ = 20;
constexpr int kNoticeZ = 30;
constexpr int kPopupZ = 50;
constexpr int kInfoZ = 500;
constexpr int kBoostInfoZ = 600;
constexpr int kActiveMarkZ = 2;
constexpr int kBoostTextZ = 5;

// fontA sizes the prices on the upgrade tabs and fontB the text of their info overlays. Both
// shrink on Japanese devices, by 6 and 4 points.
float fontA() { return Game::isJapaneseDevice() ? 30.0f : 36.0f; }
float fontB() { return Game::isJapaneseDevice() ? 20.0f : 24.0f; }

// The pattern must take exactly one int. 32 bytes hold the longest result used here,
// "x-2147483648" with its 12 characters; a longer one would be cut off, not overrun the buffer.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Called by the handlers of silent buttons once their refusal checks have passed, so a tap that
// buys nothing stays quiet.
void playButtonSound() { AudioManager::getInstance()->playSfx(menukit::kButtonSound); }

// Accepts null, and leaves a node without running actions untouched.
void stopIfRunning(engine::Node* node) {
    if (node != nullptr && node->getNumberOfRunningActions() > 0) {
        node->stopAllActions();
    }
}

// One blink per second with no end of its own: it runs until the node's actions are stopped, which
// hideMenu does.
engine::Action* blinkForever() {
    return engine::RepeatForever::create(engine::Blink::create(1.0f, 1));
}

// "%s\n\n%s: %d\n%s: %d", or with "Max." at the last level.
std::string infoText(int descriptionRow, int current, int next, bool atMax) {
    char text[512];
    // The three texts are kept in locals so that the c_str pointers below stay valid until
    // snprintf has copied them.
    const std::string description = menukit::langText(descriptionRow);
    const std::string now = menukit::langText(6);
    const std::string after = menukit::langText(7);
    if (atMax) {
        // The next value is ignored here, because the last level has no successor to show. Text
        // beyond 511 bytes is cut in both branches.
        std::snprintf(text, sizeof text, "%s\n\n%s: %d\n%s: Max.", description.c_str(), now.c_str(),
                      current, after.c_str());
    } else {
        std::snprintf(text, sizeof text, "%s\n\n%s: %d\n%s: %d", description.c_str(), now.c_str(),
                      current, after.c_str(), next);
    }
    return text;
}

}  // namespace

// Grows roughly with the square of the level: level 2 costs 0 + 10 - 0 = 10, level 3 costs 10 + 40
// - 2 = 48, and level 11, the last one sold, costs 810 + 1000 - 90 = 1720. Callers pass a level
// from levelOf, so the products stay far from overflow.
int UpgradeMenu::priceFor(int level) {
    const int l = level;
    return 10 * (l - 2) * (l - 2) + 10 * (l - 1) * (l - 1) - (l - 1) * (l - 2);
}

int UpgradeMenu::levelOf(Upgrade upgrade) const {
    // Without a battle the level reads as 2, so the price and bar code can run without its own
    // null checks.
    if (host == nullptr) {
        return kMinLevel;
    }
    // Any value other than kHp and kAmmo counts as the power upgrade. The same fallback is used by
    // the per-upgrade lookups further down.
    const int level = upgrade == kHp     ? host->getHpLevel()
                      : upgrade == kAmmo ? host->getBulletLevel()
                                         : host->getPowerLevel();
    // A damaged saved level must not light a negative bar or price a level that never exists.
    return level < kMinLevel ? kMinLevel : (level > kMaxLevel ? kMaxLevel : level);
}

// Narrows the stake to int. The limits are tested before the cast, since a long may be wider than
// int and casting a larger value would change it: 3000000000 becomes INT_MAX instead of a negative
// number.
int UpgradeMenu::awardFor(long stretch) {
    const long value = menukit::WarningFrame::stakeFor(stretch);
    return value > INT_MAX ? INT_MAX : (value < INT_MIN ? INT_MIN : static_cast<int>(value));
}

// --- building ---------------------------------------------------------------------------------

engine::Node* UpgradeMenu::init(float, float) {
    // The position arguments are ignored: the root stays at (0, 0), so the layers below can use
    // screen coordinates directly.
    root = engine::Node::create();
    root->setName("UpgradeMenu");
    root->setPosition(0, 0);
    introLayer = engine::Layer::create();
    introLayer->setPosition(0, 0);
    root->addChild(introLayer, kStageZ);
    upgradeLayer = engine::Layer::create();
    upgradeLayer->setPosition(0, 0);
    root->addChild(upgradeLayer, kStageZ);
    noticeLayer = engine::Layer::create();
    noticeLayer->setPosition(0, 0);
    root->addChild(noticeLayer, kNoticeZ);
    root->addChild(menukit::dimBackdrop(200), zorder::kMenuDim);

    // The build order matters. buildStage creates the panel that the tabs, the boost tab and the
    // info button are added to, and buildInfoButton places itself by superTab.
    buildIntro();
    buildStage();
    buildUpgradeTabs();
    buildBoostTab();
    buildNotice();
    // Puts the notice into its closed state. It also enables the tabs, the re-draw button and
    // Ready, so it can run only after all of them have been built.
    hideWatchVideoNotice();

    const int saved = DataManager::getInstance()->loadData(menukit::kEstoneKey, 0, true);
    currency = menukit::clampCurrency(saved);
    // A corrected balance is only logged here; it reaches storage with the next saveCurrency, at
    // the latest when showMenu adds an award.
    if (currency != saved) {
        engine::log("UpgradeMenu: saved EStone %d out of range, using %d", saved, currency);
    }
    buildInfoButton();
    // The upgrade overlays are created visible and hidden here to match infoMode, which starts
    // false. The boost overlay is hidden in its own builder.
    for (engine::Sprite* overlay : infoOverlays) {
        overlay->setVisible(false);
    }
    return root;
}

void UpgradeMenu::buildIntro() {
    const Game* game = Game::getInstance();
    const float cx = Game::SCREEN_CENTER.x;
    const float h = Game::SCREEN_SIZE.y;
    intermissionTitle = engine::Sprite::create("UI/intermission.png");
    intermissionTitle->setPosition(cx, h - 200);
    introLayer->addChild(intermissionTitle);
    scoreFrame = engine::Sprite::create("UI/frame_intermission.png");
    // The frame hangs 200 below the title. showInterAnimation and showInter repeat this distance
    // and the title's h - 200, so a layout change has to be made in all three places.
    scoreFrame->setPosition(cx, intermissionTitle->getPositionY() - 200);
    introLayer->addChild(scoreFrame);

    const engine::Size fs = scoreFrame->getContentSize();
    engine::Sprite* icon = engine::Sprite::create("UI/estone_effect.png");
    icon->setPosition(fs.width / 2 - 20, 50);
    scoreFrame->addChild(icon);
    engine::Label* caption = menukit::label(menukit::langText(0) + ":", 36, game->textColor);
    caption->setPosition(120, fs.height / 2 + 30);
    scoreFrame->addChild(caption);
    scoreLabel = menukit::leftLabel("", 36, game->textColor);
    // Anchored at its right edge, so the score grows to the left and keeps its margin of 20 inside
    // the frame however many digits the roll shows.
    scoreLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    scoreLabel->setPosition(fs.width - 20, caption->getPositionY());
    scoreFrame->addChild(scoreLabel);
    awardLabel = menukit::leftLabel("", 36, game->textColor);
    awardLabel->setPosition(icon->getPositionX() + 30, icon->getPositionY());
    scoreFrame->addChild(awardLabel);
}

void UpgradeMenu::buildStage() {
    const Game* game = Game::getInstance();
    const float cx = Game::SCREEN_CENTER.x;
    const float h = Game::SCREEN_SIZE.y;
    powerUpTitle = engine::Sprite::create("UI/power_up.png");
    // Screens lower than 1136 get the title closer to the top to leave room for the tabs: a height
    // of 960 gives y = 900, where the other rule would give 760. The currency row follows, 70
    // below the title.
    powerUpTitle->setPosition(cx, h < 1136 ? h - 60 : h - 200);
    upgradeLayer->addChild(powerUpTitle);
    // Everything that slides in together hangs on this node: the currency row, the tabs, the boost
    // tab and the info button. At (0, 0) its children's positions are screen positions, which is
    // why showPowerup returns it there.
    panel = engine::Node::create();
    panel->setPosition(0, 0);
    upgradeLayer->addChild(panel);
    readyButton = menukit::button("UI/btn_next.png", "UI/btn_next_press.png",
                                  [this] { readyBtnCallback(nullptr); });
    readyButton->setName("ReadyButton");
    menukit::addButton(upgradeLayer, readyButton, engine::Vec2(cx + 220, 150));

    currencyIcon = engine::Sprite::create("UI/estone_effect.png");
    currencyIcon->setPosition(cx - 220, powerUpTitle->getPositionY() - 70);
    panel->addChild(currencyIcon);
    currencyLabel = menukit::leftLabel("", 36, game->textColor);
    currencyLabel->setPosition(currencyIcon->getPositionX() + 40, currencyIcon->getPositionY());
    panel->addChild(currencyLabel);
}

// Builds one upgrade tab and hands its nodes back in TabParts, so the three tabs share one layout
// while the class keeps separate members for each. The labels start empty; updateCostLabel and
// writeInfoTexts fill them later.
UpgradeMenu::TabParts UpgradeMenu::buildTab(Upgrade upgrade, float x, const std::string& title,
                                            float titleSize, const std::string& segmentPicture,
                                            engine::Color3B infoColour) {
    const Game* game = Game::getInstance();
    TabParts parts;
    // A refused upgrade makes no sound: the handler plays it.
    parts.tab = menukit::silentButton("UI/btn_upgrade_tab.png", "UI/btn_upgrade_tab_press.png",
                                      [this, upgrade] {
                                          if (upgrade == kHp) {
                                              upgradeHpBtnCallback(nullptr);
                                          } else if (upgrade == kAmmo) {
                                              upgradeBulletCallback(nullptr);
                                          } else {
                                              upgradePowerCallback(nullptr);
                                          }
                                      });
    parts.tab->setPosition(x, 600);
    const engine::Size ts = parts.tab->getContentSize();

    parts.infoOverlay = engine::Sprite::create("UI/btn_upgrade_tab_desc.png");
    parts.infoOverlay->setPosition(ts.width / 2, ts.height / 2 + 45);
    parts.tab->addChild(parts.infoOverlay, kInfoZ);
    parts.infoLabel = engine::Label::createWithTTF(
        "", game->fontPath, fontB(), engine::Size(ts.width - 10, ts.height - 10),
        engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    parts.infoLabel->setColor(infoColour);
    parts.infoLabel->setPosition(ts.width / 2, ts.height / 2 - 40);
    // The label is a child of the overlay, so hiding the overlay hides the text too.
    parts.infoOverlay->addChild(parts.infoLabel);

    parts.costIcon = engine::Sprite::create("UI/estone_effect.png");
    parts.costIcon->setPosition(ts.width / 2 - parts.costIcon->getContentSize().width / 2 + 15, 40);
    parts.tab->addChild(parts.costIcon);
    parts.costLabel = menukit::leftLabel("", fontA(), game->textColor);
    parts.costLabel->setPosition(parts.costIcon->getPositionX() + 30, 40);
    parts.tab->addChild(parts.costLabel);
    engine::Label* caption = menukit::label(title, titleSize, game->textColor);
    caption->setPosition(ts.width / 2, 120);
    parts.tab->addChild(caption);
    // Segments are stacked from the bottom up, each overlapping the one below by 4: with a picture
    // 20 high they stand at 150, 166, 182 and so on. They are pushed in that order because process
    // lights them by index.
    for (int i = 0; i < kSegments; ++i) {
        engine::Sprite* segment = engine::Sprite::create(segmentPicture);
        const float sh = segment->getContentSize().height;
        segment->setPosition(ts.width / 2, 150 + static_cast<float>(i) * (sh - 4));
        parts.tab->addChild(segment);
        parts.segments.push_back(segment);
    }
    // Shares the bottom row with the cost icon and price. checkLevelMax shows either the mark or
    // those two, never both.
    parts.maxMark = engine::Sprite::create("UI/max.png");
    parts.maxMark->setPosition(ts.width / 2, 40);
    parts.tab->addChild(parts.maxMark);
    return parts;
}

void UpgradeMenu::buildUpgradeTabs() {
    const Game* game = Game::getInstance();
    const float cx = Game::SCREEN_CENTER.x;
    TabParts hp = buildTab(kHp, cx - 180, "HP", 32, "UI/upgrade_hp_bar_seg.png", game->greenColor);
    TabParts ammo = buildTab(kAmmo, cx, menukit::langText(1), 32, "UI/upgrade_ammo_bar_seg.png",
                             game->yellowColor);
    TabParts super =
        buildTab(kSuper, cx + 180, menukit::langText(2), Game::isJapaneseDevice() ? 24.0f : 32.0f,
                 "UI/upgrade_skill_bar_seg.png", game->blueColor);
    hpTab = hp.tab;
    ammoTab = ammo.tab;
    superTab = super.tab;
    hpTab->setName("UpgradeTabHP");
    ammoTab->setName("UpgradeTabAmmo");
    superTab->setName("UpgradeTabSuper");
    // Indexed by the enum values, so kHp, kAmmo and kSuper must stay 0, 1 and 2 as long as this
    // array has three entries.
    infoOverlays[kHp] = hp.infoOverlay;
    infoOverlays[kAmmo] = ammo.infoOverlay;
    infoOverlays[kSuper] = super.infoOverlay;
    hpInfoLabel = hp.infoLabel;
    ammoInfoLabel = ammo.infoLabel;
    superInfoLabel = super.infoLabel;
    hpCostIcon = hp.costIcon;
    ammoCostIcon = ammo.costIcon;
    superCostIcon = super.costIcon;
    hpCostLabel = hp.costLabel;
    ammoCostLabel = ammo.costLabel;
    superCostLabel = super.costLabel;
    hpMaxMark = hp.maxMark;
    ammoMaxMark = ammo.maxMark;
    superMaxMark = super.maxMark;
    hpSegments = hp.segments;
    ammoSegments = ammo.segments;
    superSegments = super.segments;
    // The group sits at (0, 0), so the x and y given to each tab in buildTab count directly in
    // panel coordinates.
    engine::Menu* tabGroup = engine::Menu::create({hpTab, ammoTab, superTab});
    tabGroup->setPosition(0, 0);
    panel->addChild(tabGroup);
}

void UpgradeMenu::buildBoostTab() {
    const Game* game = Game::getInstance();
    const float cx = Game::SCREEN_CENTER.x;
    boostTab =
        menukit::silentButton("UI/btn_5wave_boost_tab.png", "UI/btn_5wave_boost_tab_press.png",
                              [this] { waveBoostBtnCallback(nullptr); });
    boostTab->setName("BoostTab");
    menukit::addButton(panel, boostTab, engine::Vec2(cx, 290));
    const engine::Size bs = boostTab->getContentSize();

    boostActiveMark = engine::Sprite::create("UI/btn_5wave_boost_tab_active.png");
    boostActiveMark->setPosition(bs.width / 2, bs.height / 2);
    boostActiveMark->setVisible(false);
    boostTab->addChild(boostActiveMark, kActiveMarkZ);
    const engine::Size as = boostActiveMark->getContentSize();
    boostInfoOverlay = engine::Sprite::create("UI/btn_5wave_boost_tab_desc.png");
    boostInfoOverlay->setPosition(as.width / 2, as.height / 2);
    boostInfoOverlay->setVisible(false);
    boostTab->addChild(boostInfoOverlay, kBoostInfoZ);
    boostInfoLabel = menukit::leftLabel(menukit::langText(kBoostTextWithRedraw), 24,
                                        game->textColor, as.width - 30);
    boostInfoLabel->setPosition(15, boostInfoOverlay->getContentSize().height / 2);
    boostInfoOverlay->addChild(boostInfoLabel, kBoostTextZ);

    boostTabLabel = menukit::leftLabel(menukit::langText(kBoostTextWithRedraw), 22, game->textColor,
                                       bs.width - 80);
    boostTabLabel->setPosition(10, 150);
    boostTab->addChild(boostTabLabel, kBoostTextZ);
    boostDescLabel = menukit::leftLabel("", 30, game->textColor, 300);
    boostDescLabel->setPosition(30, 75);
    boostTab->addChild(boostDescLabel, kBoostTextZ);
    priceIcon = engine::Sprite::create("UI/estone_effect.png");
    priceIcon->setPosition(bs.width / 2 + 140, 75);
    boostTab->addChild(priceIcon, kBoostTextZ);
    // The yellow lasts only until the first refreshBoostPrice, which sets the colour by whether
    // the offer can be paid.
    priceLabel = menukit::leftLabel(format("x%d", getWaveBoostCost()), 36, game->yellowColor);
    priceLabel->setPosition(priceIcon->getPositionX() + 30, 75);
    boostTab->addChild(priceLabel, kBoostTextZ);
    boughtMark = engine::Sprite::create("UI/active.png");
    boughtMark->setPosition(bs.width / 2 + 160, 75);
    boughtMark->setVisible(false);
    boostTab->addChild(boughtMark, zorder::kDefault);

    redrawButton = menukit::silentButton("UI/btn_restart.png", "UI/btn_restart_press.png",
                                         [this] { refreshBoostBtnCallback(nullptr); });
    redrawButton->setName("RedrawButton");
    redrawButton->setScale(0.7f);
    // A child of the boost tab, so it moves with the tab and its position counts from the tab's
    // lower left corner.
    menukit::addButton(boostTab, redrawButton, engine::Vec2(bs.width - 60, bs.height - 40),
                       kBoostTextZ);
}

void UpgradeMenu::buildNotice() {
    const Game* game = Game::getInstance();
    // The layer has a dim of its own, below the window, which darkens the stage while the question
    // is open.
    noticeLayer->addChild(menukit::dimBackdrop(200), zorder::kMenuDim);
    noticePopup = engine::Sprite::create("UI/frame_pop_up_window.png");
    noticePopup->setPosition(Game::SCREEN_CENTER);
    noticeLayer->addChild(noticePopup, kPopupZ);
    const engine::Size ps = noticePopup->getContentSize();
    engine::Label* question =
        menukit::leftLabel(menukit::langText(kNoticeQuestion), 36, game->textColor, ps.width - 40);
    question->setPosition(30, 180);
    noticePopup->addChild(question);

    engine::MenuItemImage* no = menukit::button("UI/btn_no.png", "UI/btn_no_press.png",
                                                [this] { noWatchVideoBtnCallback(nullptr); });
    no->setName("NoticeNo");
    no->setPosition(ps.width - 50, 80);
    engine::MenuItemImage* yes = menukit::button("UI/btn_yes.png", "UI/btn_yes_press.png",
                                                 [this] { yesWatchVideoBtnCallback(nullptr); });
    yes->setName("NoticeYes");
    // Placed from the No button, 100 to its left, so that one has to be positioned first.
    yes->setPosition(no->getPositionX() - 100, 80);
    engine::Menu* buttons = engine::Menu::create({no, yes});
    buttons->setPosition(0, 0);
    noticePopup->addChild(buttons);
}

void UpgradeMenu::buildInfoButton() {
    // The info button plays no sound.
    infoButton = menukit::silentButton("UI/btn_info.png", "UI/btn_info_press.png",
                                       [this] { infoBtnCallback(nullptr); });
    infoButton->setName("InfoButton");
    // With the anchor at the lower right corner, the position below names that corner: level with
    // the top edge of the super tab.
    infoButton->setAnchorPoint(engine::Vec2(1, 0));
    const engine::Size ts = superTab->getContentSize();
    float x = superTab->getPositionX() + ts.width / 2 + 5;
    // On low screens the button is shrunk and its right edge sits 80 right of the super tab's
    // centre, instead of 5 beyond the tab's edge.
    if (Game::SCREEN_SIZE.y < 1136) {
        infoButton->setScale(0.7f);
        x = superTab->getPositionX() + 80;
    }
    menukit::addButton(panel, infoButton, engine::Vec2(x, superTab->getPositionY() + ts.height / 2),
                       kInfoZ);
}

// --- opening and the intro --------------------------------------------------------------------

void UpgradeMenu::showMenu() {
    Game::getInstance()->showInterstitial();
    setShown(true);
    // Kept in a member because process shows it only when the roll ends, long after it has been
    // credited.
    award = awardFor(intermissionScore());
    // saturatingAdd comes first so that a huge award cannot overflow the sum before clampCurrency
    // limits it. With 100 in hand an award of 4 gives 104.
    currency = menukit::clampCurrency(DataManager::saturatingAdd(currency, award));
    saveCurrency();
    updateCostLabel();
    setNewAreaBoost();
    showInterAnimation();
    boostActiveMark->setVisible(false);
    boughtMark->setVisible(false);
    // Undoes the lock that waveBoostBtnCallback put on the tab when the last offer was bought.
    boostTab->setEnabled(true);
    boostBought = false;
    redrawUsed = false;
    rollDone = false;
    checkLevelMax();
}

void UpgradeMenu::showInterAnimation() {
    const float cx = Game::SCREEN_CENTER.x;
    const float w = Game::SCREEN_SIZE.x;
    const float h = Game::SCREEN_SIZE.y;
    introStarted = true;
    upgradeLayer->setVisible(false);
    introLayer->setVisible(true);
    // Both banners start fully off the right edge and only their x differs from the final place,
    // so they slide in level.
    intermissionTitle->setPositionX(w + intermissionTitle->getContentSize().width + 20);
    scoreFrame->setPositionX(w + scoreFrame->getContentSize().width + 20);
    intermissionTitle->runAction(engine::MoveTo::create(0.5f, engine::Vec2(cx, h - 200)));
    scoreFrame->runAction(
        engine::MoveTo::create(1.0f, engine::Vec2(cx, intermissionTitle->getPositionY() - 200)));
    // The delay equals the slower slide, the 1.0 s of the score frame, so both banners have
    // arrived when the roll starts.
    root->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([this] { showInter(); })));
    char text[32];
    // Before the roll the score is padded to nine digits, so 12345 shows as 000012345. process
    // later writes it without padding.
    std::snprintf(text, sizeof text, "%09ld", intermissionScore());
    scoreLabel->setString(text);
    awardLabel->setString("x2");
}

// Reached by the timer or by an early tap. Both end in the same state, because the positions are
// set outright instead of being left to the slides.
void UpgradeMenu::showInter() {
    const float cx = Game::SCREEN_CENTER.x;
    const float h = Game::SCREEN_SIZE.y;
    intermissionTitle->stopAllActions();
    scoreFrame->stopAllActions();
    // Drops the delayed call queued by showInterAnimation. After an early tap it would otherwise
    // fire later and start the roll again.
    root->stopAllActions();
    intermissionTitle->setPosition(cx, h - 200);
    scoreFrame->setPosition(cx, intermissionTitle->getPositionY() - 200);
    rollStarted = true;
    rollTimer = kRollSeconds;
}

void UpgradeMenu::process(float dt) {
    // While the menu is hidden neither the bars nor the roll timer move.
    if (!shown) {
        return;
    }
    // In the order of the Upgrade values, since the loop index is cast to one.
    const std::vector<engine::Sprite*>* bars[3] = {&hpSegments, &ammoSegments, &superSegments};
    for (int u = 0; u < 3; ++u) {
        // Read again on each call, so a purchase lights its segment without a separate refresh.
        // Segments with an index below the level are shown: level 2 lights two, level 12 all
        // twelve.
        const int level = levelOf(static_cast<Upgrade>(u));
        for (size_t i = 0; i < bars[u]->size(); ++i) {
            (*bars[u])[i]->setVisible(static_cast<int>(i) < level);
        }
    }
    // The frame that takes the timer to zero or below still shows random numbers; the true ones
    // come with the next call, through the branch below.
    if (rollTimer > 0) {
        rollTimer -= dt;
        // The remainder is taken while the number is still unsigned, so the cast yields 0 to
        // 9999999 and never a negative score.
        scoreLabel->setString(format("%d", static_cast<int>(engine::arc4random() % 10000000u)));
        awardLabel->setString(format("x%d", static_cast<int>(engine::arc4random() % 100u)));
    } else if (rollStarted && !rollDone) {
        // Set to exactly 0, whatever the last step left over, because advanceByTap compares the
        // timer with 0 before it lets the stage in.
        rollTimer = 0;
        rollDone = true;
        char text[32];
        std::snprintf(text, sizeof text, "%ld", intermissionScore());
        scoreLabel->setString(text);
        awardLabel->setString(format("x%d", award));
    }
}

// The touch positions are not examined: any ended touch delivered to this handler counts as a tap.
void UpgradeMenu::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {
    advanceByTap();
}

void UpgradeMenu::advanceByTap() {
    if (introStarted && !rollStarted) {
        showInter();
    } else if (introStarted && rollStarted && rollTimer > 0) {
        // Only marks the roll as over; the next process call writes the true score and award. A
        // second tap before that call matches no branch and does nothing.
        rollTimer = -1;
    } else if (introStarted && rollStarted && rollTimer == 0 && rollDone && !panelStarted) {
        // Needs the settled state from process, so the stage cannot replace the intro before the
        // true award has been written. panelStarted keeps a later tap from starting the slide
        // again.
        showPowerUpAnimation();
    } else if (panelStarted && !panelShown) {
        showPowerup();
    }
}

void UpgradeMenu::showPowerUpAnimation() {
    const float cx = Game::SCREEN_CENTER.x;
    const float w = Game::SCREEN_SIZE.x;
    readyButton->setOpacity(0);
    readyButton->runAction(
        engine::Sequence::create(engine::FadeIn::create(0.5f), engine::FadeIn::create(0.5f)));
    powerUpTitle->setPositionX(w + powerUpTitle->getContentSize().width + 20);
    powerUpTitle->runAction(
        engine::MoveTo::create(0.5f, engine::Vec2(cx, powerUpTitle->getPositionY())));
    upgradeLayer->setVisible(true);
    introLayer->setVisible(false);
    // The panel waits 0.5 s for the title and then slides for 0.5 s, so this delay of 1.0 s ends
    // together with it.
    root->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                             engine::CallFunc::create([this] { showPowerup(); })));
    panel->setPosition(w, panel->getPositionY());
    panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                              engine::MoveTo::create(0.5f, engine::Vec2(0, 0))));
    panelStarted = true;
}

// Reached by the timer or by a tap during the slide. It stops the animations and sets the final
// positions and full opacity, so an interrupted fade cannot leave the Ready button half
// transparent.
void UpgradeMenu::showPowerup() {
    readyButton->stopAllActions();
    readyButton->setOpacity(255);
    panel->stopAllActions();
    panel->setPosition(0, 0);
    powerUpTitle->stopAllActions();
    // Removes the queued call to this method when a tap got here first.
    root->stopAllActions();
    powerUpTitle->setPositionX(Game::SCREEN_CENTER.x);
    panelShown = true;
}

// --- prices and upgrades ----------------------------------------------------------------------

int UpgradeMenu::getHpCostFormula() { return priceFor(levelOf(kHp)); }
int UpgradeMenu::getBulletCostFormula() { return priceFor(levelOf(kAmmo)); }
int UpgradeMenu::getPowerCostFormula() { return priceFor(levelOf(kSuper)); }

// Returns a reference so that refreshUpgradeCost can write through the same lookup that tryUpgrade
// reads.
int& UpgradeMenu::storedCost(Upgrade upgrade) {
    return upgrade == kHp ? hpCost : (upgrade == kAmmo ? ammoCost : superCost);
}
engine::Label* UpgradeMenu::costLabelOf(Upgrade upgrade) const {
    return upgrade == kHp ? hpCostLabel : (upgrade == kAmmo ? ammoCostLabel : superCostLabel);
}
engine::Sprite* UpgradeMenu::costIconOf(Upgrade upgrade) const {
    return upgrade == kHp ? hpCostIcon : (upgrade == kAmmo ? ammoCostIcon : superCostIcon);
}
engine::Sprite* UpgradeMenu::maxMarkOf(Upgrade upgrade) const {
    return upgrade == kHp ? hpMaxMark : (upgrade == kAmmo ? ammoMaxMark : superMaxMark);
}

void UpgradeMenu::refreshUpgradeCost(Upgrade upgrade) {
    const Game* game = Game::getInstance();
    const int price = priceFor(levelOf(upgrade));
    // tryUpgrade tests the balance against this stored price, so it has to be refreshed after
    // every change of level.
    storedCost(upgrade) = price;
    engine::Label* label = costLabelOf(upgrade);
    label->setString(format("x%d", price));
    // Red means the balance falls short; a balance equal to the price is enough and keeps the
    // normal colour.
    label->setColor(currency < price ? game->redColor : game->textColor);
}

// Has to run after every change of balance or level. Spending on one item can make the others too
// dear, so all prices are coloured again, not just the one bought.
void UpgradeMenu::updateCostLabel() {
    refreshUpgradeCost(kHp);
    refreshUpgradeCost(kAmmo);
    refreshUpgradeCost(kSuper);
    refreshBoostPrice();
    currencyLabel->setString(format("x%d", currency));
    checkLevelMax();
}

void UpgradeMenu::checkLevelMax() {
    for (Upgrade upgrade : {kHp, kAmmo, kSuper}) {
        engine::Sprite* mark = maxMarkOf(upgrade);
        const bool atMax = levelOf(upgrade) >= kMaxLevel;
        mark->setVisible(atMax);
        costLabelOf(upgrade)->setVisible(!atMax);
        costIconOf(upgrade)->setVisible(!atMax);
        // This method runs many times per intermission. Without the test each run would add
        // another blink to a mark that is already blinking.
        if (atMax && mark->getNumberOfRunningActions() == 0) {
            mark->runAction(blinkForever());
        }
    }
}

// The host is asked on every call, while the award is computed once in showMenu. The score must
// therefore stay unchanged until the roll ends for the two to match on screen.
long UpgradeMenu::intermissionScore() const {
    return host != nullptr ? host->getIntermissionScore() : 0;
}

void UpgradeMenu::saveCurrency() {
    // Takes back the value that saveClamped returns, so the balance in memory follows the one
    // handed to storage.
    currency = DataManager::getInstance()->saveClamped(menukit::kEstoneKey, currency, true);
}

void UpgradeMenu::tryUpgrade(Upgrade upgrade) {
    const int level = levelOf(upgrade);
    // Nothing can be bought while the info overlays are open.
    if (infoMode || currency < storedCost(upgrade) || level >= kMaxLevel) {
        return;
    }
    // Checked before the charge: without a battle there is nothing to upgrade, so no currency may
    // be taken.
    if (host == nullptr) {
        return;
    }
    playButtonSound();
    // Charged by the level read above, before the host raises it. With 100 in hand at level 3 the
    // price is 48 and 52 remain; the refresh at the end then shows 124 for level 4, in red.
    currency = menukit::clampCurrency(currency - priceFor(level));
    saveCurrency();
    if (upgrade == kHp) {
        host->upgradeHp();
    } else if (upgrade == kAmmo) {
        host->upgradeBullet();
    } else {
        host->upgradePower();
    }
    updateCostLabel();
}

void UpgradeMenu::upgradeHpBtnCallback(engine::Ref*) { tryUpgrade(kHp); }
void UpgradeMenu::upgradeBulletCallback(engine::Ref*) { tryUpgrade(kAmmo); }
void UpgradeMenu::upgradePowerCallback(engine::Ref*) { tryUpgrade(kSuper); }

void UpgradeMenu::infoBtnCallback(engine::Ref*) {
    // Besides showing the overlays, this flag makes the upgrade, boost and re-draw handlers refuse
    // until it is switched off again.
    infoMode = !infoMode;
    for (engine::Sprite* overlay : infoOverlays) {
        overlay->setVisible(infoMode);
    }
    boostInfoOverlay->setVisible(infoMode);
    if (infoMode) {
        // Written each time the overlays open, so they show purchases made since the last time.
        writeInfoTexts();
    }
}

void UpgradeMenu::writeInfoTexts() {
    const int hp = levelOf(kHp);
    hpInfoLabel->setString(infoText(3, hp, hp + 1, hp >= kMaxLevel));
    // The ammo and super overlays show the magazine size and the power needed, not levels; only
    // the "Max." choice goes by level.
    const BulletManager* bullets = BulletManager::getInstance();
    const int magazine = bullets != nullptr ? bullets->getDefaultMaxBullet() : 0;
    // The preview steps, 5 more rounds here and 30 less power below, are written in this method
    // and not asked from the battle. If an upgrade's effect changes, they must change with it.
    ammoInfoLabel->setString(infoText(4, magazine, magazine + 5, levelOf(kAmmo) >= kMaxLevel));
    const int need = host != nullptr ? host->getMaxPowerValue() : 0;
    superInfoLabel->setString(infoText(5, need, need - 30, levelOf(kSuper) >= kMaxLevel));
}

void UpgradeMenu::readyBtnCallback(engine::Ref*) {
    // Both managers get one step of almost no time before the host closes the menu. Either may be
    // absent and is then left out.
    if (HpManager* hp = HpManager::getInstance()) {
        hp->process(0.0001f);
    }
    if (BulletManager* bullets = BulletManager::getInstance()) {
        bullets->process(0.0001f);
    }
    if (host != nullptr) {
        host->closeMenu(*this);
    }
}

void UpgradeMenu::closeBtnCallback(engine::Ref*) {
    if (host != nullptr) {
        host->closeMenu(*this);
    }
}

void UpgradeMenu::hideMenu() {
    // From here on process returns at once, and with the stage flags cleared below a tap matches
    // no branch until showInterAnimation sets introStarted again.
    setShown(false);
    introStarted = false;
    panelStarted = false;
    rollStarted = false;
    panelShown = false;
    for (engine::Node* node :
         {static_cast<engine::Node*>(boughtMark), static_cast<engine::Node*>(hpMaxMark),
          static_cast<engine::Node*>(superMaxMark), static_cast<engine::Node*>(ammoMaxMark)}) {
        // These blinks repeat forever and need an explicit stop. checkLevelMax starts new ones on
        // the level marks when the menu is opened again.
        stopIfRunning(node);
    }
}

// Clears the state of one intermission only; the currency and the boost on offer are left alone.
void UpgradeMenu::reset() {
    rollTimer = 0;
    rollDone = false;
    redrawUsed = false;
    award = 0;
}

// --- the five-wave boost offer ----------------------------------------------------------------

int UpgradeMenu::getWaveBoostCost() {
    // The negative test comes first because the cast to size_t would turn -1 into a huge index. An
    // id outside the table gives a price of 0.
    if (boostId < 0 || static_cast<size_t>(boostId) >= myWaveBoostCost.size()) {
        return 0;
    }
    return myWaveBoostCost[static_cast<size_t>(boostId)];
}

void UpgradeMenu::refreshBoostPrice() {
    const Game* game = Game::getInstance();
    const int price = getWaveBoostCost();
    priceLabel->setColor(price > currency ? game->redColor : game->textColor);
    priceLabel->setString(format("x%d", price));
}

void UpgradeMenu::setNewAreaBoost() {
    priceIcon->setVisible(true);
    priceLabel->setVisible(true);
    updateCostLabel();
    redrawButton->setVisible(false);
    // Without a battle no video counts as ready, so the re-draw is not offered and the plain text
    // is used.
    const bool videoReady = host != nullptr && host->isVideoReady();
    redrawButton->setVisible(videoReady);
    const std::string text = menukit::langText(videoReady ? kBoostTextWithRedraw : kBoostTextPlain);
    boostInfoLabel->setString(text);
    boostTabLabel->setString(text);
    boughtMark->setVisible(false);
    boostActiveMark->setVisible(false);
    if (const WaveBoostManager* boosts = WaveBoostManager::getInstance()) {
        // On a re-draw the current id is passed as the one to leave out; -1 leaves out none.
        // Without a boost manager the old id and description stay.
        boostId = boosts->getRandomBoostIDExceptThis(redrawUsed ? boostId : -1);
        boostDescLabel->setString(boosts->getDescByID(boostId));
    }
}

void UpgradeMenu::waveBoostBtnCallback(engine::Ref*) {
    const int price = getWaveBoostCost();
    if (infoMode || currency < price) {
        return;
    }
    playButtonSound();
    // Locks the tab so that the same offer cannot be paid for twice. boostBought, set below, keeps
    // the lock when setStageButtonsEnabled switches the other buttons back on.
    boostTab->setEnabled(false);
    boostActiveMark->setVisible(true);
    redrawButton->setVisible(false);
    priceLabel->setVisible(false);
    priceIcon->setVisible(false);
    currency = menukit::clampCurrency(currency - price);
    saveCurrency();
    boughtMark->setVisible(true);
    boughtMark->runAction(blinkForever());
    boostBought = true;
    if (WaveBoostManager* boosts = WaveBoostManager::getInstance()) {
        boosts->turnOnWaveBoost(boostId);
    }
    // Comes last so that the upgrade prices are coloured by what is left after the boost.
    updateCostLabel();
}

// Only opens the question. The new offer is drawn in watchedVideo.
void UpgradeMenu::refreshBoostBtnCallback(engine::Ref*) {
    if (infoMode || redrawUsed) {
        return;
    }
    playButtonSound();
    showWatchVideoNotice();
}

// Blocks purchases, the re-draw and Ready while the notice is open, and releases them when it
// closes.
void UpgradeMenu::setStageButtonsEnabled(bool enabled) {
    hpTab->setEnabled(enabled);
    ammoTab->setEnabled(enabled);
    superTab->setEnabled(enabled);
    redrawButton->setEnabled(enabled);
    // A bought offer stays bought for the rest of the intermission.
    boostTab->setEnabled(enabled && !boostBought);
    readyButton->setEnabled(enabled);
}

void UpgradeMenu::showWatchVideoNotice() {
    noticeLayer->setVisible(true);
    setStageButtonsEnabled(false);
}

void UpgradeMenu::hideWatchVideoNotice() {
    noticeLayer->setVisible(false);
    setStageButtonsEnabled(true);
}

void UpgradeMenu::noWatchVideoBtnCallback(engine::Ref*) { hideWatchVideoNotice(); }

// Leaves the notice open on purpose: watchedVideo pays out only while it is visible.
void UpgradeMenu::yesWatchVideoBtnCallback(engine::Ref*) { menukit::requestRewardedVideo(); }

void UpgradeMenu::watchedVideo() {
    // One intermission pays out one re-draw, and only for the notice still waiting for it: a
    // video that ends after No and a purchase, or a second queued video, changes nothing.
    if (!noticeLayer->isVisible() || boostBought || redrawUsed) {
        engine::log("UpgradeMenu: re-draw payout ignored (notice %s, bought %d, used %d)",
                    noticeLayer->isVisible() ? "open" : "closed", boostBought ? 1 : 0,
                    redrawUsed ? 1 : 0);
        return;
    }
    // Closing the notice also bars a second payout, since the check above needs it visible.
    hideWatchVideoNotice();
    // Must be set before the new offer is drawn, because setNewAreaBoost passes the current boost
    // as excluded only when this flag is true.
    redrawUsed = true;
    setNewAreaBoost();
    // setNewAreaBoost shows the button again whenever another video is ready, so it has to be
    // hidden after that call, not before.
    redrawButton->setVisible(false);
}
