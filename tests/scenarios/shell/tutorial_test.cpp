// A first run from a fresh data folder: splash, title, the whole tutorial played with scripted
// touches, then the battle; a later launch with the same folder goes straight to the battle.

#include <gtest/gtest.h>

#include <functional>

#include "Game.h"
#include "GameEngine/DataManager.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "enemy/Trooper.h"
#include "engine/label.h"
#include "engine/sprite.h"
#include "scene/TutorialScene.h"
#include "shell_boot.h"

namespace {

constexpr int kMaxFrames = 60 * 20;

int status() { return Game::getInstance()->tutorialStatus; }

TutorialScene* tutorial() {
    return dynamic_cast<TutorialScene*>(engine::test::findNodeByName("TutorialLayer"));
}

// Steps until the condition holds; false when it did not within the limit.
bool runUntil(ShellBoot& boot, const std::function<bool()>& done, int limit = kMaxFrames) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        boot.frames(1);
    }
    return done();
}

bool runToState(ShellBoot& boot, int state) {
    return runUntil(boot, [state] { return status() == state; });
}

engine::Vec2 laneButton(int lane) {
    return tutorial()->laneButtons[static_cast<size_t>(lane)]->getPosition();
}

// One event with every finger down at once, then all up.
void press(ShellBoot& boot, const std::vector<engine::Vec2>& points) {
    std::vector<engine::TouchPoint> fingers;
    for (size_t i = 0; i < points.size(); ++i) {
        fingers.push_back({static_cast<int>(i) + 1, points[i]});
    }
    engine::test::touches(engine::TouchPhase::Began, fingers);
    boot.frames(1);
    engine::test::touches(engine::TouchPhase::Ended, fingers);
    boot.frames(1);
}

std::string scoreText() { return tutorial()->scoreLabel->getString(); }
std::string bulletText() { return tutorial()->bulletLabel->getString(); }

void bootToTitle(ShellBoot& boot) {
    boot.boot();
    ASSERT_TRUE(runUntil(boot, [&] { return boot.runningSceneName() == "TitleScene"; }));
    boot.frames(30);
}

void startFromTitle(ShellBoot& boot) { boot.startFromTitle(); }

void playLessonOne(ShellBoot& boot) {
    ASSERT_TRUE(runToState(boot, 4));
    TutorialScene* scene = tutorial();
    ASSERT_EQ(1u, scene->troopers.size());
    EXPECT_EQ(4, scene->troopers[0]->lane);
    EXPECT_TRUE(scene->blackShade->isVisible());
    EXPECT_TRUE(scene->indicatorA->isVisible());
    for (int tap = 0; tap < 3; ++tap) press(boot, {laneButton(4)});
    EXPECT_EQ("17", bulletText());
    // The reload comes by itself when the third attack ends.
    ASSERT_TRUE(runToState(boot, 10));
    EXPECT_EQ("000001000", scoreText());
    EXPECT_EQ("20", bulletText());
}

void playLessonTwo(ShellBoot& boot) {
    ASSERT_TRUE(runToState(boot, 11));
    ASSERT_EQ(2u, tutorial()->troopers.size());
    // One finger alone does nothing.
    press(boot, {laneButton(0)});
    press(boot, {laneButton(0)});
    EXPECT_EQ(11, status());
    EXPECT_EQ("20", bulletText());
    press(boot, {laneButton(3)});  // completes the first double tap
    for (int tap = 0; tap < 2; ++tap) press(boot, {laneButton(0), laneButton(3)});
    EXPECT_EQ("14", bulletText());
    ASSERT_TRUE(runToState(boot, 15));
    EXPECT_EQ("000003000", scoreText());
    EXPECT_TRUE(tutorial()->troopers.empty());
}

void playLessonThree(ShellBoot& boot) {
    ASSERT_TRUE(runToState(boot, 19));
    TutorialScene* scene = tutorial();
    EXPECT_TRUE(scene->criticalIndicator->isVisible());
    ASSERT_EQ(3u, scene->troopers.size());
    press(boot, {laneButton(0), laneButton(3)});  // never count here
    EXPECT_EQ(19, status());
    press(boot, {laneButton(4)});
    press(boot, {laneButton(4)});  // a lane already done
    EXPECT_EQ(19, status());
    press(boot, {laneButton(2), laneButton(1)});
    EXPECT_TRUE(engine::test::findNodeByName("criticalPopup") != nullptr);
    ASSERT_TRUE(runToState(boot, 22));
    EXPECT_EQ("000009000", scoreText());
    EXPECT_TRUE(scene->troopers.empty());
}

void playLessonFour(ShellBoot& boot) {
    ASSERT_TRUE(runToState(boot, 26));
    EXPECT_EQ(10u, tutorial()->troopers.size());
    EXPECT_EQ("20", bulletText());
    ASSERT_TRUE(runToState(boot, 27));
    TutorialScene* scene = tutorial();
    EXPECT_TRUE(scene->superGlow->isVisible());
    press(boot, {engine::test::worldPosition(scene->superButton)});
    ASSERT_TRUE(runToState(boot, 28));
    ASSERT_TRUE(runToState(boot, 30));
    EXPECT_EQ("0000019000", scoreText());
    EXPECT_TRUE(scene->troopers.empty());
    EXPECT_FALSE(scene->superGlow->isVisible());
}

// A new process on the same data folder: the hub and the store are read again.
void relaunch(ShellBoot& boot) {
    engine::Director::getInstance()->end();
    engine::test::step(ShellBoot::kDt);
    Game::destroyInstance();
    engine::UserDefault::getInstance()->setFilePath(boot.dataFolder + "store.txt");
    bootToTitle(boot);
}

// Each test is a first launch: no hub left over from an earlier test of the same process.
class TutorialScenario : public testing::Test {
protected:
    void SetUp() override { Game::destroyInstance(); }
    ShellBoot boot;
};

TEST_F(TutorialScenario, FirstRunPlaysTheWholeTutorialThenTheBattle) {
    bootToTitle(boot);
    ASSERT_EQ(0, status());
    startFromTitle(boot);
    ASSERT_EQ("TutorialScene", boot.runningSceneName());

    playLessonOne(boot);
    playLessonTwo(boot);
    playLessonThree(boot);
    playLessonFour(boot);

    ASSERT_TRUE(runUntil(
        boot, [&] { return boot.runningSceneName() != "TutorialScene"; }, 200));
    EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene"));
    EXPECT_EQ(TutorialScene::kFinishedStatus, status());
    EXPECT_EQ(101, DataManager::getInstance()->loadData("KEY_TUTORIAL_STATUS", 0, true));
    EXPECT_EQ(nullptr, TutorialScene::getInstance());
    // The tutorial's own managers went with it; the battle's stay registered.
    EXPECT_NE(nullptr, LightUpManager::getInstance());
    EXPECT_NE(nullptr, ItemManager::getInstance());

    relaunch(boot);
    EXPECT_EQ(101, status());
    startFromTitle(boot);
    EXPECT_NE(nullptr, engine::test::findNodeByName("GameScene"));
}

TEST_F(TutorialScenario, BackgroundAndBackKeyMidLessonLeaveTheLessonWorking) {
    bootToTitle(boot);
    startFromTitle(boot);
    ASSERT_TRUE(runToState(boot, 4));
    boot.app->applicationDidEnterBackground();
    boot.frames(30);  // no frame runs while away
    boot.app->applicationWillEnterForeground();
    engine::test::keyRelease(engine::KeyCode::BACK);
    boot.frames(2);
    EXPECT_EQ("TutorialScene", boot.runningSceneName());
    EXPECT_EQ(4, status());
    for (int tap = 0; tap < 3; ++tap) press(boot, {laneButton(4)});
    EXPECT_TRUE(runToState(boot, 10));
}

TEST_F(TutorialScenario, LeavingMidTutorialStartsAgainFromTheFirstStep) {
    bootToTitle(boot);
    startFromTitle(boot);
    playLessonOne(boot);
    ASSERT_TRUE(runToState(boot, 11));

    // The app is ended mid-lesson: nothing was saved, the next launch runs the tutorial again.
    relaunch(boot);
    EXPECT_EQ(0, status());
    EXPECT_EQ(0, DataManager::getInstance()->loadData("KEY_TUTORIAL_STATUS", 0, true));
    startFromTitle(boot);
    ASSERT_EQ("TutorialScene", boot.runningSceneName());
    TutorialScene* scene = tutorial();
    EXPECT_TRUE(scene->troopers.empty());
    EXPECT_LT(scene->stepTimer, 0.05f);  // one frame of the first wait, nothing older
    playLessonOne(boot);
}

TEST_F(TutorialScenario, ANewTutorialSceneStartsCleanWhateverTheStateInMemory) {
    bootToTitle(boot);
    startFromTitle(boot);
    playLessonOne(boot);
    ASSERT_TRUE(runToState(boot, 11));
    engine::Director::getInstance()->replaceScene(TutorialScene::scene());
    boot.frames(1);
    EXPECT_TRUE(boot.log.contains("TutorialScene: starting from the first step (status was 11)"));
    TutorialScene* scene = tutorial();
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(scene, TutorialScene::getInstance());
    EXPECT_TRUE(scene->troopers.empty());
    playLessonOne(boot);
}

TEST_F(TutorialScenario, DamagedSavedStatusRunsTheTutorial) {
    DataManager::getInstance()->saveEncryptData("KEY_TUTORIAL_STATUS", "junk");
    bootToTitle(boot);
    EXPECT_TRUE(boot.log.contains("KEY_TUTORIAL_STATUS is damaged"));
    EXPECT_EQ(0, status());
    startFromTitle(boot);
    EXPECT_EQ("TutorialScene", boot.runningSceneName());
}

}  // namespace
