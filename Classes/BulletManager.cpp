/*
 * Keeps the hero's round count and shows it as ten small icons, a number and one ejected bullet.
 * init() must run first: it registers the instance, builds the nodes and fills the magazine. Shots
 * go through canShoot() and refills through reload(); both change bulletCount at once, and
 * process() copies it to the display on its next call. reloadAnimStage links the two sides: 1 asks
 * process() to start the fades, 2 means they are running, and 0 lets the icons follow the count.
 */
#include "BulletManager.h"

#include <algorithm>
#include <cstdio>

#include "Game.h"
#include "GameEngine/DataManager.h"
#include "ItemManager.h"
#include "ZOrder.h"
#include "engine/actions.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

BulletManager* BulletManager::_instance = nullptr;

BulletManager::~BulletManager() {
    if (rootHold) {
        rootHold->cleanup();
    }
    // Another manager may have registered itself in init() meanwhile, and its entry must stay.
    if (_instance == this) {
        _instance = nullptr;
    }
}

BulletManager* BulletManager::getInstance() { return _instance; }

engine::Node* BulletManager::init(float x, float y) {
    _instance = this;
    rootNode = engine::Node::create();
    rootHold = rootNode;
    rootNode->setPosition(engine::Vec2(0, 0));

    barFrame = engine::Sprite::create("UI/bullet_bar_frame.png");
    barFrame->setPosition(engine::Vec2(x, y));
    rootNode->addChild(barFrame, zorder::kBulletBarFrame);

    barBack = engine::Sprite::create("UI/bullet_bar_back.png");
    barBack->setPosition(engine::Vec2(x, y + 5));
    rootNode->addChild(barBack, zorder::kBulletBarBack);

    const float backMid = barBack->getContentSize().height / 2;
    for (int i = 0; i < kIconCount; ++i) {
        engine::Sprite* icon = engine::Sprite::create("UI/bullet_bar_bullet.png");
        icon->setPosition(
            engine::Vec2(8.0f + 6.0f * i, backMid - icon->getContentSize().height / 2 + 3));
        barFrame->addChild(icon);
        bulletIcons.push_back(icon);
    }

    Game* game = Game::getInstance();
    const engine::Size frameSize = barFrame->getContentSize();
    countLabel = engine::Label::createWithTTF("", game->fontPath, 32);
    countLabel->setPosition(engine::Vec2(frameSize.width / 2 + 40, frameSize.height / 2 + 2));
    countLabel->setColor(game->yellowColor);
    barFrame->addChild(countLabel);

    reloadAnimStage = 0;

    ejectedBullet = engine::Sprite::create("UI/bullet_bar_bullet.png");
    ejectedBullet->setPosition(
        engine::Vec2(-4, backMid - ejectedBullet->getContentSize().height / 2 + 3));
    ejectedBullet->setOpacity(0);
    barFrame->addChild(ejectedBullet, zorder::kEjectedBullet);

    // initBullet() sets only the capacity, so the count has to be filled from it afterwards.
    initBullet();
    bulletCount = defaultMaxBullet;
    return rootNode;
}

void BulletManager::initBullet() {
    const int saved = DataManager::getInstance()->loadData(kLevelKey, kMinLevel, true);
    // A level outside 2 to 12 moves to the nearer end: a saved 0 gives level 2 and 20 rounds, a
    // saved 40 gives level 12 and 70. The stored value is not rewritten.
    const int level = std::clamp(saved, kMinLevel, kMaxLevel);
    if (level != saved) {
        engine::log("BulletManager: saved ammunition level %d out of range, using %d", saved,
                    level);
    }
    defaultMaxBullet = magazineSizeForLevel(level);
}

void BulletManager::process(float) {
    for (int i = 0; i < static_cast<int>(bulletIcons.size()); ++i) {
        engine::Sprite* icon = bulletIcons[static_cast<size_t>(i)];
        // One pass in stage 1 starts all the fades, each 0.05 s after the one before. The stage
        // moves to 2 only at the last icon, so no icon is skipped and the next pass does not start
        // them again. The last fade ends after 9 x 0.05 + 0.2 = 0.65 s.
        if (reloadAnimStage == 1) {
            icon->setVisible(true);
            icon->setOpacity(0);
            icon->runAction(engine::Sequence::create({engine::DelayTime::create(i * 0.05f),
                                                      engine::FadeIn::create(0.2f),
                                                      engine::CallFunc::create([this, icon, i] {
                                                          bulletFinishReloadAnimation(icon, i);
                                                      })}));
            if (i == kIconCount - 1) {
                reloadAnimStage = 2;
            }
        } else if (reloadAnimStage == 0) {
            // The icons stand for the last ten rounds: with 20 left all are shown, with 7 left
            // only icons 0 to 6.
            icon->setVisible(i < bulletCount);
        }
    }
    if (countLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d", bulletCount);
        countLabel->setString(text);
    }
}

bool BulletManager::canShoot() {
    // Tested before the item, so infinite ammunition does not let an empty magazine fire. While
    // the item runs, a shot leaves the count, bulletUsed, noShotSinceReload and the ejection
    // animation untouched.
    if (bulletCount <= 0) {
        return false;
    }
    ItemManager* items = ItemManager::getInstance();
    if (items && items->isInfiniteBulletOn()) {
        return true;
    }
    bulletCount -= 1;
    bulletUsed += 1;
    noShotSinceReload = false;
    updateCountColor();
    ejectBullet();
    return true;
}

void BulletManager::updateCountColor() {
    if (countLabel) {
        Game* game = Game::getInstance();
        countLabel->setColor(bulletCount < 10 ? game->redColor : game->yellowColor);
    }
}

void BulletManager::ejectBullet() {
    if (!ejectedBullet || !barBack) {
        return;
    }
    const float y =
        barBack->getContentSize().height / 2 - ejectedBullet->getContentSize().height / 2;
    // One sprite serves all shots, so a quick second shot must stop the earlier flight and restore
    // position, angle and opacity. The three actions then run side by side for 0.2 s.
    ejectedBullet->stopAllActions();
    ejectedBullet->setPosition(engine::Vec2(-4, y));
    ejectedBullet->setRotation(0);
    ejectedBullet->setOpacity(255);
    ejectedBullet->runAction(engine::RotateTo::create(0.2f, -90));
    ejectedBullet->runAction(engine::MoveTo::create(0.2f, engine::Vec2(-15, y)));
    ejectedBullet->runAction(engine::FadeOut::create(0.2f));
}

// The full count is usable at once; the refill animation does not hold back canShoot().
void BulletManager::reload() {
    bulletCount = defaultMaxBullet;
    noShotSinceReload = true;
    startRefillAnimation();
}

void BulletManager::startRefillAnimation() {
    // A refill during a running one starts over instead of stacking a second set of fades.
    for (engine::Sprite* icon : bulletIcons) {
        icon->stopAllActions();
    }
    // Stopping the actions also dropped the last icon's pending callback, so stage 1 is needed to
    // have process() start a new set that ends in stage 0.
    reloadAnimStage = 1;
    if (countLabel) {
        countLabel->stopAllActions();
        countLabel->setScale(1.0f);
        countLabel->runAction(engine::Sequence::create(
            {engine::ScaleTo::create(0.2f, 2.0f), engine::ScaleTo::create(0.5f, 1.0f)}));
        countLabel->setColor(Game::getInstance()->yellowColor);
    }
}

// Adds one level's worth of rounds and refills without animation. Nothing is saved here: the next
// initBullet() works the size out again from the stored level.
void BulletManager::upgradeBullet() {
    defaultMaxBullet += 5;
    bulletCount = defaultMaxBullet;
}

void BulletManager::reset() {
    initBullet();
    bulletUsed = 0;
    reload();
    // Withdraws the fades reload() has just asked for, before process() sees them. The opacity is
    // then set by hand, since a stopped fade may have left an icon half transparent.
    reloadAnimStage = 0;
    for (engine::Sprite* icon : bulletIcons) {
        icon->setOpacity(255);
    }
}

void BulletManager::bulletFinishReloadAnimation(engine::Node*, int index) {
    // The last icon has the longest delay, so its end means that the whole row is done.
    if (index == kIconCount - 1) {
        reloadAnimStage = 0;
    }
}

// Changes the capacity only; the rounds in the magazine stay as they are until the next refill.
void BulletManager::setDefaultMaxBullet(int value, bool save) {
    defaultMaxBullet = value;
    if (save) {
        DataManager::getInstance()->saveData("KEY_DEFAULT_BULLET", value, true);
    }
}
