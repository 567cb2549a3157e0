/*
 * Holds the hero's hit points and shows them as segments on a bar. init() creates the frame,
 * initHp() then loads the HP level and builds three hidden sets of segments, and process() turns
 * on those that match hp and maxHp. init() must come before initHp(), since without a frame no
 * segments are built. A change to hp reaches the bar only with the next process().
 */
#include "hero/HpManager.h"

#include <algorithm>
#include <cstdio>

#include "GameEngine/DataManager.h"
#include "ZOrder.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

HpManager* HpManager::_instance = nullptr;

HpManager::HpManager() { _instance = this; }

HpManager::~HpManager() {
    // A newer manager may have taken over the pointer; destroying the older one then leaves it
    // alone.
    if (_instance == this) {
        _instance = nullptr;
    }
}

HpManager* HpManager::getInstance() { return _instance; }

engine::Node* HpManager::init(float x, float y) {
    rootNode = engine::Node::create();
    rootNode->setPosition(engine::Vec2(0, 0));
    barFrame = engine::Sprite::create("UI/hp_bar_frame.png");
    barFrame->setPosition(engine::Vec2(x, y));
    rootNode->addChild(barFrame, zorder::kHpBar);
    return rootNode;
}

void HpManager::initHp(int value) {
    const int saved = DataManager::getInstance()->loadData(kLevelKey, kMinLevel, true);
    defaultHp = std::clamp(saved, kMinLevel, kMaxLevel);
    if (defaultHp != saved) {
        engine::log("HpManager: saved HP level %d out of range, using %d", saved, defaultHp);
    }
    maxHp = hp = defaultHp;
    // Kept only for reset() to pass on; the HP itself comes from the saved level.
    lastInitArgument = value;
    buildSegments();
}

void HpManager::buildSegments() {
    if (!barFrame) {
        return;
    }
    const float midY = barFrame->getContentSize().height / 2;
    char path[64];
    auto add = [this](const char* file, float x, float y, std::vector<engine::Sprite*>& list) {
        engine::Sprite* segment = engine::Sprite::create(file);
        segment->setPosition(engine::Vec2(x, y));
        segment->setVisible(false);
        barFrame->addChild(segment);
        list.push_back(segment);
    };
    std::snprintf(path, sizeof path, "UI/hp_bar_%dseg.png", 2);
    for (int i = 0; i < 2; ++i) {
        add(path, 80.0f + 63.0f * i, midY + 1, twoSegIcons);
    }
    std::snprintf(path, sizeof path, "UI/hp_bar_%dseg.png", 3);
    for (int i = 0; i < 3; ++i) {
        add(path, 70.0f + 41.0f * i, midY + 1, threeSegIcons);
    }
    static const char* const fourSeg[] = {"UI/hp_bar_4seg.png", "UI/hp_bar_4seg_blue.png",
                                          "UI/hp_bar_4seg_orange.png"};
    for (int i = 0; i < 12; ++i) {
        // i / 4 picks the image and i % 4 the place: i = 5 is the second blue segment, at x = 97.
        add(fourSeg[i / 4], 67.0f + 30.0f * static_cast<float>(i % 4), midY, fourSegIcons);
    }
}

bool HpManager::listShows(int listSize, int maxHp) {
    switch (listSize) {
        case 2:
            return maxHp == 2;
        case 3:
            return maxHp == 3;
        default:
            return maxHp >= 4;
    }
}

void HpManager::process(float) {
    for (auto* list : {&twoSegIcons, &threeSegIcons, &fourSegIcons}) {
        // listShows() knows a list by its size (2, 3 or 12), so segments must be built only into
        // empty lists. At 6 of 8 HP the first six of the twelve show.
        const bool listOn = listShows(static_cast<int>(list->size()), maxHp);
        for (size_t i = 0; i < list->size(); ++i) {
            (*list)[i]->setVisible(listOn && hp >= static_cast<int>(i) + 1);
        }
    }
}

void HpManager::heal() {
    if (hp != maxHp) {
        hp += 1;
    }
}

void HpManager::upgradeHp() {
    // Raised first, or heal() would do nothing at full HP: 3 of 3 becomes 4 of 4.
    maxHp += 1;
    heal();
}

void HpManager::removeSegments() {
    for (auto* list : {&twoSegIcons, &threeSegIcons, &fourSegIcons}) {
        for (engine::Sprite* segment : *list) {
            segment->removeFromParentAndCleanup(true);
        }
        list->clear();
    }
}

void HpManager::reset() {
    // Drops upgrades made since the start: maxHp returns to the saved level.
    removeSegments();
    initHp(lastInitArgument);
}

void HpManager::setDefaultHp(int value, bool save) {
    defaultHp = value;
    if (save) {
        DataManager::getInstance()->saveData("KEY_DEFAULT_HP", value, true);
    }
}
