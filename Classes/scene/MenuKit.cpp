/*
 * Builds the sprites, buttons and labels that the battle menus place on screen, and reads the
 * shared text and currency values behind them. The builders return nodes that the caller positions
 * or attaches; addButton is the free function that attaches its result to a parent itself.
 * WarningFrame works in two steps: build creates the nodes and keeps pointers to them, then write
 * fills in the texts from the battle and can be repeated at each showing. Its arithmetic sits in
 * static functions that need no nodes.
 */
#include "scene/MenuKit.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Game.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "engine/director.h"
#include "engine/jni.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "scene/BattleMenu.h"
#include "scene/TitleScene.h"

namespace menukit {

engine::Sprite* dimBackdrop(uint8_t opacity) {
    engine::Sprite* dim = engine::Sprite::create("UI/black.png");
    const engine::Size size = dim->getContentSize();
    dim->setPosition(Game::SCREEN_CENTER);
    // Each axis gets its own scale, so the picture fills the screen whatever its shape. A picture
    // with a zero side keeps its own scale, because the size is the divisor.
    if (size.width > 0 && size.height > 0) {
        dim->setScale(Game::SCREEN_SIZE.x / size.width, Game::SCREEN_SIZE.y / size.height);
    }
    dim->setOpacity(opacity);
    return dim;
}

// Wraps the callback and hands it to silentButton. The sound plays even when `onClick` is empty.
engine::MenuItemImage* button(const std::string& normal, const std::string& pressed,
                              std::function<void()> onClick) {
    return silentButton(normal, pressed, [onClick] {
        AudioManager::getInstance()->playSfx(kButtonSound);
        if (onClick) {
            onClick();
        }
    });
}

engine::MenuItemImage* silentButton(const std::string& normal, const std::string& pressed,
                                    std::function<void()> onClick) {
    return engine::MenuItemImage::create(normal, pressed, [onClick](engine::Ref*) {
        // Calling an empty std::function throws, so a button without an action is allowed and does
        // nothing.
        if (onClick) {
            onClick();
        }
    });
}

engine::Menu* addButton(engine::Node* parent, engine::MenuItemImage* item, engine::Vec2 at, int z) {
    engine::Menu* menu = engine::Menu::create({item});
    // With the menu at the origin, `at` reads directly as a position in the parent's coordinates.
    menu->setPosition(0, 0);
    item->setPosition(at);
    parent->addChild(menu, z);
    return menu;
}

engine::Label* label(const std::string& text, float size, engine::Color3B colour) {
    engine::Label* l = engine::Label::createWithTTF(text, Game::getInstance()->fontPath, size,
                                                    engine::Size(), engine::TextHAlignment::CENTER,
                                                    engine::TextVAlignment::CENTER);
    l->setColor(colour);
    return l;
}

engine::Label* leftLabel(const std::string& text, float size, engine::Color3B colour,
                         float boxWidth, float boxHeight) {
    engine::Label* l = engine::Label::createWithTTF(
        text, Game::getInstance()->fontPath, size, engine::Size(boxWidth, boxHeight),
        engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER);
    // The left anchor keeps the start of the text in place when a later string is longer, as with
    // the stake going from "x0" to "x120".
    l->setAnchorPoint(engine::Vec2(0, 0.5f));
    l->setColor(colour);
    return l;
}

// Each call asks for a new title scene, so callers filter repeated presses themselves; PauseMenu
// does it with `leaving`.
void goHome() { engine::Director::getInstance()->replaceScene(TitleScene::scene()); }

void requestRewardedVideo() {
    AdsManager* ads = AdsManager::getInstance();
    if (Game::isJapaneseDevice()) {
        ads->showVideoAdfurikun();
    } else {
        ads->showChartboost(kRewardedVideoLocation);
    }
}

bool alertCanShow() {
    const auto has = [](const char* name, const char* signature) {
        engine::JniMethodInfo info;
        if (!engine::JniHelper::getStaticMethodInfo(info, CommonFunction::kClassPath, name,
                                                    signature)) {
            return false;
        }
        // The lookup leaves a JNI local reference to the class. Releasing it keeps repeated checks
        // from filling the local reference table.
        if (info.env != nullptr && info.classID != nullptr) {
            info.env->DeleteLocalRef(info.classID);
        }
        return true;
    };
    // The signatures must match the Java methods exactly: two strings returning nothing, and no
    // arguments returning a boolean.
    return has("showAlertDialog", "(Ljava/lang/String;Ljava/lang/String;)V") &&
           has("getAlertFlag", "()Z");
}

std::string langText(int row) {
    // A negative index turns into a huge unsigned number here, so the single size test below
    // rejects it too. That test has to come before the row test, which already indexes by
    // language.
    const size_t language = static_cast<size_t>(Game::getInstance()->languageIndex);
    if (language >= myLangText.size() || row < 0 ||
        static_cast<size_t>(row) >= myLangText[language].size()) {
        return "";
    }
    return myLangText[language][static_cast<size_t>(row)];
}

int clampCurrency(int value) {
    // These bounds apply unless savedRange writes others for the key.
    DataManager::SavedRange range{0, INT_MAX};
    DataManager::savedRange(kEstoneKey, range);
    return std::clamp(value, range.min, range.max);
}

// --- the checkpoint warning -------------------------------------------------------------------

int WarningFrame::wavesToCheckpoint(int wave) { return 5 - (wave % 5); }

// The division comes first, so only full steps of 5000 count: 4999 gives 0, and 12500 gives 2
// steps and a stake of 4.
long WarningFrame::stakeFor(long stretch) { return stretch / 5000 * 2; }

// Wave 7 gives 5 - 2 = 3, so the English text ends in 3. The escaped bytes are UTF-8, and either
// text fits the buffer with the longest int.
std::string WarningFrame::checkpointText(int wave, bool japanese) {
    char text[96];
    std::snprintf(text, sizeof text,
                  japanese ? "Checkpoint\xE3\x81\xBE\xE3\x81\xA7\xE3\x81\x82\xE3\x81\xA8 %d Wave"
                           : "Waves to checkpoint:%d",
                  wavesToCheckpoint(wave));
    return text;
}

// Must run before write, which uses the labels without a null test. The children are placed in the
// frame's own coordinates, so they move with it.
void WarningFrame::build(engine::Node* parent, engine::Vec2 at) {
    const Game* game = Game::getInstance();
    warningFrame = engine::Sprite::create("UI/frame_continue_warning.png");
    warningFrame->setPosition(at);
    parent->addChild(warningFrame);
    const engine::Size fs = warningFrame->getContentSize();

    checkpointLabel = label("", 22, game->textColor);
    checkpointLabel->setPosition(fs.width / 2, fs.height - 25);
    warningFrame->addChild(checkpointLabel);
    currencyIcon = engine::Sprite::create("UI/estone_effect.png");
    currencyIcon->setPosition(fs.width / 2, fs.height / 2);
    currencyIcon->setScale(0.8f);
    warningFrame->addChild(currencyIcon);
    stakeLabel = leftLabel("x0", 28, game->textColor);
    stakeLabel->setPosition(currencyIcon->getPositionX() + 20, currencyIcon->getPositionY());
    warningFrame->addChild(stakeLabel);
    warningLabel = label("", 28, game->redColor);
    warningLabel->setPosition(fs.width / 2, 25);
    warningFrame->addChild(warningLabel);
}

// Without a battle the texts show 5 - 1 = 4 waves to go and a stake of "x0".
void WarningFrame::write(const BattleMenuHost* battle, bool logStretch) {
    const int wave = battle != nullptr ? battle->getWave() : 1;
    const long stretch = battle != nullptr ? battle->scoreSinceIntermission() : 0;
    checkpointLabel->setString(checkpointText(wave, Game::isJapaneseDevice()));
    if (logStretch) {
        engine::log("totoal:%ld", stretch);
    }
    char stake[32];
    std::snprintf(stake, sizeof stake, "x%ld", stakeFor(stretch));
    stakeLabel->setString(stake);
    // This text follows the game's language index, while the checkpoint text follows the device
    // test. A missing row leaves the label empty.
    warningLabel->setString(langText(9));
}

}  // namespace menukit
