#pragma once

#include <array>
#include <memory>
#include <vector>

#include "EngineForward.h"
#include "TutorialStep.h"
#include "engine/geometry.h"
#include "engine/layer.h"

class Game;
class ItemManager;
class LightUpManager;
class Trooper;
class Veskaro;

// The scripted first-play tutorial: a still copy of the battle HUD, its own hero and Troopers that
// it walks to fixed points, and an overlay that shows which button to touch. The script's state is
// the hub's tutorialStatus (the steps of TutorialStep.h); its last step saves 101 and starts the
// battle.
class TutorialScene : public engine::Layer {
public:
    static constexpr int kFinishedStatus = tutorial::kFinished;
    static constexpr int kTrooperZOrder = 199;
    // The lessons' texts and indicators, over everything.
    static constexpr int kLessonZOrder = 30000;

    static engine::Scene* scene();
    static TutorialScene* create();
    // The last constructed tutorial layer while it lives.
    static TutorialScene* getInstance();

    TutorialScene();
    ~TutorialScene() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

    // Integer edges from the truncated position and size, strictly inside. The position is taken
    // in scene space, so a button whose layer moves keeps its hit area where it is drawn.
    static bool hitsButton(const engine::Node* node, engine::Vec2 touch);
    static engine::Vec2 getPointByDis(float angle, float distance);
    // End call of the critical pop-ups and the super rings.
    void removeNode(engine::Node* node);

    // The script (TutorialSceneScript.cpp).
    void scriptStep(float dt);
    void step1();
    void step2();
    void step3();
    void step4();
    void step5();
    void step6();
    void step7();
    void step8();
    void step9();
    void step10(int lane);
    void step11();
    void step12();
    void step13();
    void step14();
    void step15();
    void step16();
    void step17();

    std::unique_ptr<LightUpManager> lightUpManager;
    std::unique_ptr<ItemManager> itemManager;
    std::unique_ptr<Veskaro> hero;
    // The Troopers of the current lesson, in order of creation; freed once taken off the screen.
    std::vector<std::unique_ptr<Trooper>> troopers;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    Game* game = nullptr;

    engine::Node* buttonLayer = nullptr;
    engine::Node* upperFrameLayer = nullptr;
    engine::Node* lowerFrameLayer = nullptr;
    engine::Node* backgroundLayer = nullptr;
    engine::Node* gameLayer = nullptr;
    engine::Node* tutorialLayer = nullptr;

    engine::Sprite* estoneIcon = nullptr;
    engine::Sprite* boostDisplay = nullptr;
    engine::Sprite* superButton = nullptr;
    engine::Sprite* superGlow = nullptr;
    engine::Sprite* superShade = nullptr;
    engine::Sprite* superMask = nullptr;
    engine::Sprite* backgroundGlow = nullptr;
    engine::Sprite* backgroundShade = nullptr;
    engine::Sprite* shieldSlot = nullptr;
    engine::Sprite* healSlot = nullptr;
    engine::Label* estoneLabel = nullptr;
    engine::Label* boostLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* waveLabel = nullptr;
    engine::Label* bulletLabel = nullptr;
    engine::Label* shieldCountLabel = nullptr;
    engine::Label* healCountLabel = nullptr;
    engine::ClippingNode* superClip = nullptr;
    std::array<engine::Sprite*, 5> laneButtons{};
    std::array<engine::Vec2, 5> laneStartPoints{};

    float stepTimer = 0;
    float glowTimer = 0;
    int glowLevel = 0;
    bool glowRising = false;

    engine::Sprite* blackShade = nullptr;
    engine::Node* indicatorA = nullptr;
    engine::Node* indicatorB = nullptr;
    engine::Node* indicatorC = nullptr;
    std::array<engine::Sprite*, 4> tutorialTexts{};
    engine::Sprite* criticalIndicator = nullptr;

    bool lane0Tapped = false;
    bool lane3Tapped = false;
    bool superReady = false;
    // The super button has been touched in state 27: its delay alone ends the state, so a
    // countdown that lands exactly on 0 cannot hang it.
    bool superTapped = false;
    int bulletCount = 20;
    bool lane1Done = false;
    bool lane2Done = false;
    bool lane4Done = false;
    int score = 0;

private:
    static TutorialScene* _instance;

    int status() const;
    void setStatus(int value);
    void listenToTouches();
    void buildLayers();
    void buildFrames();
    void buildTopDisplays();
    void buildLaneButtons();
    void buildSuperButton();
    void buildUpperFrameItems();
    void buildUpperFrameLabels(engine::Node* upperFrame);
    void buildBackgroundGlows();
    void buildBulletBar();
    void buildHero();
    void buildItemSlots();
    void buildOverlay();
    void applyShortScreen();

    void stepGlow(float dt);
    void stepTroopers(float dt);
    void moveTrooper(Trooper& trooper, float dt);
    // Moves toward the point d from the hero toward `start`; false once it has arrived.
    bool walk(Trooper& trooper, engine::Vec2 start, int distance, float dt);
    // Drops a dead body toward the ground line; true when it landed this frame.
    bool fall(Trooper& trooper, float dt, bool landAtGroundLine);
    void walkToFirstArrival(Trooper& trooper, float dt, int distance, bool fixedLaneFour);
    void walkOnBudget(Trooper& trooper, float dt);

    // Script helpers (TutorialSceneScript.cpp).
    bool waited(float dt, float seconds);
    Trooper* trooperAt(size_t index) const;
    Trooper* spawnTrooper(engine::Vec2 at, int lane, bool flipped);
    void removeAllTroopers();
    void addScore(int points);
    void setBullets(int count);
    void showTextFading(int index);
    void showCriticalPopup(const Trooper& trooper);
    void startSuperRings();
    void setGaugeFull(bool full);
    void fireCritical(engine::Node* indicator, size_t trooperIndex, bool& done);
    void stepLessonOne(int state, float dt);
    void stepLessonTwo(int state, float dt);
    void stepLessonThree(int state, float dt);
    void stepLessonFour(int state, float dt);
    void endSuperDelay(float dt);

    bool touchHitsLane(const engine::Touch* touch, int lane) const;
    void touchesInStateFour(const std::vector<engine::Touch*>& touches);
    void touchesInStateEleven(const std::vector<engine::Touch*>& touches);
    void touchesInStateNineteen(const std::vector<engine::Touch*>& touches);
    void touchesInStateTwentySeven(const std::vector<engine::Touch*>& touches);
};
