// The tutorial's script: the per-frame step over tutorialStatus and the steps 1-17 it, the
// Troopers' arrivals and the touches call.

#include <cstdio>
#include <string>

#include "Game.h"
#include "GameEngine/DataManager.h"
#include "TutorialStep.h"
#include "ZOrder.h"
#include "enemy/Trooper.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"
#include "scene/TutorialScene.h"

namespace {

// Sprite path for the pop-up over a critically hit Trooper; kept in one constant because both the
// load and the message about a missing picture use it.
constexpr const char* kCriticalPicture = "UI/critical.png";

// A height of exactly 1136 does not count as short; 960, for example, does.
bool isShortScreen() { return Game::SCREEN_SIZE.y < 1136; }

// Accepts a null node, so the steps can hide or show overlay parts without checking them first.
void show(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// --- Per frame -----------------------------------------------------------------------------------

// At most one state acts per frame, chosen by the state the step starts in.
void TutorialScene::scriptStep(float dt) {
    // Read once, so a step that changes the status below does not trigger the new state's branch
    // until the next frame. The range tests rely on the constants in TutorialStep.h rising in
    // script order; a state numbered out of order would be sent to the wrong lesson.
    const int state = status();
    if (state <= tutorial::kFirstLessonDone) {
        stepLessonOne(state, dt);
    } else if (state <= tutorial::kBeforeCritical) {
        stepLessonTwo(state, dt);
    } else if (state <= tutorial::kGaugeFull) {
        stepLessonThree(state, dt);
    } else {
        stepLessonFour(state, dt);
    }
}

// A wait of n seconds acts in the first frame in which the timer is past n.
bool TutorialScene::waited(float dt, float seconds) {
    // The call itself advances the timer, which is why callers test the state first in their &&
    // chains: only the state that is waiting adds time. It does not reset the timer. With dt 0.25
    // and a 1 second wait, the fourth call reaches 1.0 and fails, and the fifth acts.
    stepTimer += dt;
    return stepTimer > seconds;
}

void TutorialScene::stepLessonOne(int state, float dt) {
    if (state == tutorial::kStart && waited(dt, 2)) {
        stepTimer = 0;
        // Overwritten by step1 within the same call, so the next frame already sees the walking
        // state. The other "called" states work the same way with their steps.
        setStatus(tutorial::kLaneFourTrooperCalled);
        step1();
    } else if (state == tutorial::kLaneFourTrooperArrived && waited(dt, 1)) {
        // Ends the pause set in step2. The black shade stays up until the first shot in step3.
        hero->resumeAnimation();
        setStatus(tutorial::kLaneFourTaps);
        show(indicatorA, true);
        showTextFading(0);
    } else if (state == tutorial::kReloadStarted) {
        setBullets(20);
        setStatus(tutorial::kReloadLesson);
        step4();
    } else if (state == tutorial::kReloadDone) {
        setStatus(tutorial::kFirstLessonDone);
        hero->idle();
        // front() on an empty list is undefined, hence the check. remove() comes before erase
        // because erasing frees the Trooper.
        if (!troopers.empty()) {
            troopers.front()->remove();
            troopers.erase(troopers.begin());
        }
        addScore(1000);
        stepTimer = 0;
    } else if (state == tutorial::kFirstLessonDone && waited(dt, 2)) {
        show(tutorialTexts[1], false);
        setStatus(tutorial::kPairWalking);
        step5();
    }
}

void TutorialScene::stepLessonTwo(int state, float dt) {
    // Both lanes must have been tapped, in either order; step7 clears the flags when the pair
    // survives, so the player has to tap both again.
    if (state == tutorial::kPairTaps && lane0Tapped && lane3Tapped) {
        step7();
    } else if (state == tutorial::kPairLanded && waited(dt, 1)) {
        stepTimer = 0;
        setStatus(tutorial::kSecondLessonDone);
    } else if (state == tutorial::kSecondLessonDone) {
        setStatus(tutorial::kAfterPair);
        hero->reload();
        setBullets(20);
        removeAllTroopers();
        addScore(2000);
        // Starts the pause after the pair is gone: kAfterPair and kBeforeCritical each wait just
        // over 1 second, so the critical range appears a little over 2 seconds later.
        stepTimer = 0;
    } else if (state == tutorial::kAfterPair && waited(dt, 1)) {
        stepTimer = 0;
        setStatus(tutorial::kBeforeCritical);
    } else if (state == tutorial::kBeforeCritical && waited(dt, 1)) {
        stepTimer = 0;
        setStatus(tutorial::kCriticalRange);
        show(criticalIndicator, true);
        show(tutorialTexts[2], true);
        tutorialTexts[2]->setPosition(Game::SCREEN_CENTER.x, 470);
    }
}

void TutorialScene::stepLessonThree(int state, float dt) {
    if (state == tutorial::kCriticalRange && waited(dt, 2)) {
        stepTimer = 0;
        setStatus(tutorial::kTrioWalking);
        step8();
    } else if (state == tutorial::kTrioDying && waited(dt, 1)) {
        stepTimer = 0;
        setStatus(tutorial::kThirdLessonDone);
        step11();
    } else if (state == tutorial::kTrioRemoved && waited(dt, 2)) {
        stepTimer = 0;
        setStatus(tutorial::kGaugeCalled);
        step12();
    } else if (state == tutorial::kGaugeFull && waited(dt, 2)) {
        // Must be zeroed before step13, which loads the timer with 20 or 25; a reset after the
        // call would wipe that value.
        stepTimer = 0;
        setStatus(tutorial::kCrowdCalled);
        step13();
    }
}

void TutorialScene::stepLessonFour(int state, float dt) {
    if (state == tutorial::kSuperLesson) {
        endSuperDelay(dt);
    } else if (state == tutorial::kCrowdDying && waited(dt, 1)) {
        stepTimer = 0;
        setStatus(tutorial::kFourthLessonDone);
        step16();
    } else if (state == tutorial::kLessonsOver && waited(dt, 3)) {
        stepTimer = 0;
        setStatus(tutorial::kBattleCalled);
        step17();
    }
}

// The super button's delay: counted only once it was touched; the crowd dies when it runs out.
void TutorialScene::endSuperDelay(float dt) {
    // The timer also drains here before the touch, but without superTapped nothing follows from
    // it, and step15 reloads it with 1.8. It ends at or just below 0, and the 1 second wait of
    // kCrowdDying counts up from there.
    if (stepTimer > 0) stepTimer -= dt;
    if (!superTapped || stepTimer > 0) return;
    for (const auto& trooper : troopers) {
        // Undoes the pause from step14, which froze the whole crowd.
        trooper->resumeAnimation();
        trooper->hit(5, false);
    }
    setStatus(tutorial::kCrowdDying);
}

// --- Helpers -------------------------------------------------------------------------------------

Trooper* TutorialScene::trooperAt(size_t index) const {
    // The list keeps ownership. The pointer dies with its entry, and erasing an entry shifts the
    // indexes the steps rely on.
    return index < troopers.size() ? troopers[index].get() : nullptr;
}

Trooper* TutorialScene::spawnTrooper(engine::Vec2 at, int lane, bool flipped) {
    auto trooper = std::make_unique<Trooper>();
    trooper->addArmatureFile();
    gameLayer->addChild(trooper->init(at, lane), kTrooperZOrder);
    trooper->createMe();
    if (flipped) trooper->flip();
    troopers.push_back(std::move(trooper));
    // The raw pointer survives later spawns: a growing vector moves the unique_ptrs, not the
    // Troopers they own.
    return troopers.back().get();
}

// Taken off the screen and freed: nothing refers to a Trooper outside the list.
void TutorialScene::removeAllTroopers() {
    for (const auto& trooper : troopers) trooper->remove();
    troopers.clear();
}

void TutorialScene::addScore(int points) {
    score += points;
    // The five zeros are a fixed prefix, not padding to a width: 1000 shows as 000001000 and 19000
    // as 0000019000.
    scoreLabel->setString("00000" + std::to_string(score));
}

void TutorialScene::setBullets(int count) {
    bulletCount = count;
    bulletLabel->setString(std::to_string(bulletCount));
}

void TutorialScene::showTextFading(int index) {
    // The index must be 0 to 3 and is not checked; the sprite must exist, unlike with show().
    engine::Sprite* text = tutorialTexts[static_cast<size_t>(index)];
    text->setVisible(true);
    // Zeroed first so that the half-second fade starts from nothing instead of from a fully drawn
    // text.
    text->setOpacity(0);
    text->runAction(engine::FadeIn::create(0.5f));
}

void TutorialScene::showCriticalPopup(const Trooper& trooper) {
    engine::Sprite* popup = engine::Sprite::create(kCriticalPicture);
    if (!popup) {
        engine::log("TutorialScene: missing picture %s", kCriticalPicture);
        return;
    }
    // Taken once, so the pop-up rises from where the Trooper was hit and does not follow it.
    const engine::Vec2 at(trooper.getPosX(), trooper.getPosY());
    popup->setPosition(at);
    popup->setName("criticalPopup");
    gameLayer->addChild(popup, zorder::kCriticalPopup);
    popup->runAction(engine::Sequence::create(
        engine::EaseExponentialOut::create(engine::MoveTo::create(2.0f, at + engine::Vec2(0, 80))),
        engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
    // Runs alongside the rise: 1.4 seconds of delay plus 0.5 of fading ends at 1.9, so the picture
    // is already invisible when the rise removes it at 2.0.
    popup->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.4f), engine::FadeOut::create(0.5f)));
}

void TutorialScene::startSuperRings() {
    const engine::Size size = superButton->getContentSize();
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* ring = engine::Sprite::create("UI/btn_super_attack_glow_ring.png");
        if (!ring) return;
        ring->setPosition(size.width / 2, size.height / 2);
        ring->setBlendFunc(engine::BlendFunc::ADDITIVE);
        ring->setColor(engine::Color3B::WHITE);
        ring->setName("superRing");
        superButton->addChild(ring);
        // The delay staggers the rings: they grow from 0 to 0.6, 1 to 1.6 and 2 to 2.6 seconds,
        // and each is removed when its growth ends.
        ring->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i)),
            engine::EaseExponentialOut::create(engine::ScaleTo::create(0.6f, 1.3f)),
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
    }
}

// The gauge is the mask's height offset inside the clip: 100 mask heights up shows it full.
void TutorialScene::setGaugeFull(bool full) {
    const float height = superMask->getContentSize().height;
    superMask->setPosition(superShade->getPositionX(), full ? 100 * height : 0);
}

// --- Lesson 1: one shot, then the reload
// -----------------------------------------------------------

void TutorialScene::step1() {
    setStatus(tutorial::kLaneFourTrooperWalking);
    // The list must be empty here, because step3 shoots at index 0.
    spawnTrooper(laneStartPoints[4], 4, false);
}

void TutorialScene::step2() {
    setStatus(tutorial::kLaneFourTrooperArrived);
    show(blackShade, true);
    hero->pauseAnimation();
}

// Runs per shot, and each shot costs a bullet even if it does not kill. While hp is above 1 the
// state, indicator and text stay as they are, so the player can shoot again; at 1 or below the
// Trooper dies and the script moves on.
void TutorialScene::step3() {
    hero->attack(4);
    setBullets(bulletCount - 1);
    show(blackShade, false);
    Trooper* first = trooperAt(0);
    if (!first) return;
    if (first->hp <= 1) {
        show(indicatorA, false);
        show(tutorialTexts[0], false);
        first->die();
        setStatus(tutorial::kLaneFourTrooperDying);
    } else {
        first->hit(1, false);
    }
}

void TutorialScene::step4() { showTextFading(1); }

// --- Lesson 2: two fingers ---------------------------------------------------------------------

void TutorialScene::step5() {
    // The order fixes the indexes: lane 3 becomes 0 and lane 0 becomes 1, which step7 reads as the
    // air and the ground Trooper.
    spawnTrooper(laneStartPoints[3], 3, false);
    spawnTrooper(laneStartPoints[0], 0, true);
}

void TutorialScene::step6() {
    show(blackShade, true);
    hero->pauseAnimation();
    setStatus(tutorial::kPairTaps);
    for (size_t k = 0; k < 2; ++k) {
        if (Trooper* trooper = trooperAt(k)) trooper->idle();
    }
    // Pausing comes after idle() so that the pair freezes in the idle animation, not in mid-walk.
    for (size_t k = 0; k < 2; ++k) {
        if (Trooper* trooper = trooperAt(k)) trooper->pauseAnimation();
    }
    const engine::Vec2 lane3 = laneButtons[3]->getPosition();
    // Indicator A served lane 4 in the first lesson and is moved to lane 3 here. For a button at y
    // 200 it lands at 195, or at 175 on a short screen.
    indicatorA->setPosition(lane3.x + 15, lane3.y - (isShortScreen() ? 25.0f : 5.0f));
    show(indicatorB, true);
    show(indicatorA, true);
}

void TutorialScene::step7() {
    hero->attack(0);
    hero->attack(3);
    setBullets(bulletCount - 2);
    show(blackShade, false);
    Trooper* air = trooperAt(0);
    Trooper* ground = trooperAt(1);
    if (!air || !ground) return;
    // The pair shares one fate: only if both have more than 1 hp are they merely hit. With 1 and 2
    // left, both die.
    if (air->hp > 1 && ground->hp > 1) {
        lane0Tapped = false;
        lane3Tapped = false;
        air->hit(1, false);
        ground->hit(1, false);
        return;
    }
    show(indicatorB, false);
    show(indicatorA, false);
    ground->die();
    air->dieInAir();
    setStatus(tutorial::kPairDying);
    show(blackShade, false);
}

// --- Lesson 3: critical hits -------------------------------------------------------------------

void TutorialScene::step8() {
    const engine::Vec2 lane2 = laneStartPoints[2];
    // On a screen 960 high the start point is raised by 176 (1136 - 960); from 1136 up it is
    // lowered by 20.
    const float lane2Y = isShortScreen() ? lane2.y + 1136 - Game::SCREEN_SIZE.y : lane2.y - 20;
    // Spawn order matters again: lanes 1, 2 and 4 become indexes 0, 1 and 2, the numbers step10
    // passes to fireCritical.
    spawnTrooper(laneStartPoints[1], 1, true);
    spawnTrooper(engine::Vec2(lane2.x, lane2Y), 2, false);
    spawnTrooper(laneStartPoints[4] + engine::Vec2(60, 0), 4, false);
}

void TutorialScene::step9() {
    hero->pauseAnimation();
    show(indicatorA, true);
    show(indicatorC, true);
    show(indicatorB, true);
    const engine::Vec2 lane4 = laneButtons[4]->getPosition();
    const engine::Vec2 lane2 = laneButtons[2]->getPosition();
    const bool shortScreen = isShortScreen();
    // A and B are reused from the earlier lesson and move to lanes 4 and 2; C keeps its place and
    // marks lane 1.
    indicatorA->setPosition(lane4.x - 10, lane4.y - (shortScreen ? 35.0f : 15.0f));
    indicatorB->setPosition(lane2.x, lane2.y - (shortScreen ? 30.0f : 10.0f));
    setStatus(tutorial::kCriticalTaps);
    show(tutorialTexts[2], true);
    for (const auto& trooper : troopers) {
        trooper->idle();
        trooper->pauseAnimation();
    }
}

void TutorialScene::step10(int lane) {
    hero->attack(lane);
    setBullets(bulletCount - 1);
    show(blackShade, false);
    if (lane == 1) fireCritical(indicatorC, 0, lane1Done);
    if (lane == 2) fireCritical(indicatorB, 1, lane2Done);
    if (lane == 4) fireCritical(indicatorA, 2, lane4Done);
    // The three lanes can be finished in any order; the last one ends the lesson and starts the 1
    // second wait for step11.
    if (lane1Done && lane2Done && lane4Done) {
        setStatus(tutorial::kTrioDying);
        stepTimer = 0;
    }
}

void TutorialScene::fireCritical(engine::Node* indicator, size_t trooperIndex, bool& done) {
    show(indicator, false);
    // `done` refers to the lane's own flag. It is set before the Trooper is looked up, so an
    // absent Trooper cannot keep the lesson from ending.
    done = true;
    Trooper* trooper = trooperAt(trooperIndex);
    if (!trooper) return;
    trooper->hit(5, true);
    showCriticalPopup(*trooper);
    trooper->resumeAnimation();
}

void TutorialScene::step11() {
    addScore(6000);
    hero->idle();
    removeAllTroopers();
    setStatus(tutorial::kTrioRemoved);
}

void TutorialScene::step12() {
    setGaugeFull(true);
    hero->reload();
    setBullets(20);
    show(tutorialTexts[2], false);
    show(criticalIndicator, false);
    setStatus(tutorial::kGaugeFull);
    stepTimer = 0;
}

// --- Lesson 4: the super attack ----------------------------------------------------------------

void TutorialScene::step13() {
    const float cx = Game::SCREEN_CENTER.x;
    const float right = Game::SCREEN_SIZE.x;
    const float top = Game::SCREEN_SIZE.y;
    const bool shortScreen = isShortScreen();
    const engine::Vec2 lane0 = laneStartPoints[0];
    // Offsets from the point (cx, 500) for the farther Troopers of lanes 1 and 3. With a width of
    // 640 the distance is 575.
    const engine::Vec2 far1 = getPointByDis(135, right / 2 + 255);
    const engine::Vec2 far3 = getPointByDis(45, right / 2 + 255);
    // The crowd is ten Troopers, two per lane, the second of each pair starting farther out.
    spawnTrooper(lane0, 0, true);
    spawnTrooper(engine::Vec2(lane0.x - 80, lane0.y), 0, true);
    spawnTrooper(laneStartPoints[1], 1, true);
    spawnTrooper(engine::Vec2(cx + far1.x, 500 + far1.y), 1, true);
    Trooper* near2 = spawnTrooper(engine::Vec2(cx, top - 150), 2, false);
    // The screen height cancels out: on any short screen this one ends up at y 986 and the far one
    // below at 1096. A height of 960 would otherwise give 810 and 900.
    if (shortScreen) near2->setPos(cx, top - 150 + 1136 - top);
    Trooper* far2 = spawnTrooper(engine::Vec2(cx, top - 60), 2, false);
    if (shortScreen) far2->setPos(cx, top - 60 + 1136 - top + 20);
    spawnTrooper(laneStartPoints[3], 3, false);
    spawnTrooper(engine::Vec2(cx + far3.x, 500 + far3.y), 3, false);
    spawnTrooper(laneStartPoints[4], 4, false);
    spawnTrooper(engine::Vec2(right + 200, 500), 4, false);
    setStatus(tutorial::kCrowdWalking);
    stepTimer = shortScreen ? 25.0f : 20.0f;
}

void TutorialScene::step14() {
    setStatus(tutorial::kSuperLesson);
    show(superGlow, true);
    glowRising = false;
    glowTimer = 0.5f;
    superGlow->setColor(engine::Color3B::WHITE);
    show(tutorialTexts[3], true);
    superReady = true;
    // Cleared so that endSuperDelay holds the crowd frozen until step15 reports the touch.
    superTapped = false;
    startSuperRings();
    for (const auto& trooper : troopers) {
        trooper->idle();
        trooper->pauseAnimation();
    }
}

void TutorialScene::step15() {
    // Replaces whatever was left in the timer, so the crowd dies about 1.8 seconds after the
    // touch. Another call during the delay would start it over.
    stepTimer = 1.8f;
    superTapped = true;
}

// Takes back what step12 and step14 switched on: gauge, glow, text and superReady. The zeroed
// timer starts the 3 second pause before step17.
void TutorialScene::step16() {
    show(superGlow, false);
    superReady = false;
    setGaugeFull(false);
    addScore(10000);
    removeAllTroopers();
    show(tutorialTexts[3], false);
    hero->idle();
    stepTimer = 0;
    setStatus(tutorial::kLessonsOver);
}

void TutorialScene::step17() {
    setStatus(kFinishedStatus);
    // Stored before the scene is replaced, so the finished tutorial is on record when the battle
    // starts.
    DataManager::getInstance()->saveData("KEY_TUTORIAL_STATUS", kFinishedStatus, true);
    engine::log("TutorialScene: tutorial completed, starting the battle");
    engine::Director::getInstance()->replaceScene(GameScene::scene());
}
