#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "AdsVideoListener.h"
#include "EngineForward.h"
#include "GameCenterListener.h"
#include "SocialShareListener.h"
#include "enemy/EnemyLinks.h"
#include "engine/geometry.h"
#include "engine/layer.h"
#include "scene/BattleMenu.h"

class BulletManager;
class Enemy;
class ContinueMenu;
class HpManager;
class ItemManager;
class LayerManager;
class LightUpManager;
class PauseMenu;
class ResultMenu;
class UpgradeMenu;
class WaveBoostManager;

// The battle: one layer that owns the battle state, builds the battle screen, owns the battle
// managers and the battle menus, turns touches into shots and runs the battle every frame.
class GameScene : public engine::Layer,
                  public GameCenterListener,
                  public SocialShareListener,
                  public AdsVideoListener,
                  public BattleMenuHost {
public:
    // Tags of the timed sequences a restart stops.
    static constexpr int kIntroActionTag = 0x51a1;
    static constexpr int kBlinkActionTag = 0x51a2;
    static constexpr int kShakeActionTag = 0x51a3;
    // Children of the boss-title layer with this name are a boss's cut-in; a restart removes them.
    static constexpr const char* kBossTitleName = ::kBossTitleName;

    static engine::Scene* scene();
    static GameScene* create();
    static GameScene* getInstance();

    GameScene();
    ~GameScene() override;

    bool init() override;
    void onEnter() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches,
                            engine::Event* event) override;
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    // Screen.
    void initGUI();
    void initLayer();
    void initGame();
    void updateLabel();
    void showEffect();
    void createSuperRing();
    void shake();
    void showInk();
    void turnOffWarningLine();
    void createTips(const std::string& text, float x, float y, engine::Node* parent, int z,
                    engine::Color3B colour);
    void removeNode(engine::Node* node);
    void removeCallback(engine::Node* node);
    void testingCallback(engine::Ref* sender);

    // Shots and lane geometry.
    void attack(int lane);
    int get_line_intersection(float p0x, float p0y, float p1x, float p1y, float p2x, float p2y,
                              float p3x, float p3y);
    float getDistanceBetweenPoint(float x1, float y1, float x2, float y2);
    static bool sortCloser(const Enemy* a, const Enemy* b);
    engine::Vec2 getPointOnLineByDistanceAndTwoPoints(float x1, float y1, float x2, float y2,
                                                      float d);
    engine::Vec2 getPointByDis(float angle, float distance);
    float getAngleBy2Points(float x1, float y1, float x2, float y2);
    int getRandomLaneExceptCurrent(int current);
    void addScroe(long points);
    void superBtnCallback(engine::Ref* sender);
    void setDazeMode(bool on);

    // Flow.
    void gameRestart() override;
    void newWaveStart(int mode);
    void gameStart();
    void endWave();
    void addWave();
    int getWave() const override { return wave; }
    void gameEnded();
    void gameContinue(int slot) override;
    void pauseGame();
    void resumeGame();
    void showPauseMenu();
    void hidePauseMenu();
    void showContinueMenu();
    void hideContinueMenu();
    void showResultMenu() override;
    void hideResultMenu();
    void showUpgradeMenu();
    void hideUpgradeMenu();
    void pauseBtnCallback(engine::Ref* sender);
    void restartBtnCallback(engine::Ref* sender);
    void lockPlayerControlForBoss() { controlLockedForBoss = true; }
    void unlockPlayerControlForBoss() { controlLockedForBoss = false; }
    engine::Node* getLayerForBossTitle() const;
    int getHpLevel() const override { return hpLevel; }
    int getBulletLevel() const override { return bulletLevel; }
    int getPowerLevel() const override { return powerLevel; }
    void setHpLevel(int level) { hpLevel = level; }
    void setBulletLevel(int level) { bulletLevel = level; }
    void setPowerLevel(int level) { powerLevel = level; }
    void upgradeHp() override;
    void upgradeBullet() override;
    void upgradePower() override;
    void setMaxPowerValue(int value, bool save);
    int getMaxPowerValue() const override { return maxPowerValue; }
    long getScore() const override { return score; }
    int getTotalKills() const override { return totalKills; }
    bool getIsContinueUsed(int slot) const override;
    void resetHeroLocation();
    // The result screen asks for the rank this many seconds later.
    void setRankDelay(float seconds) override { rankDelay = seconds; }
    bool stepRankDelay(float dt) override { return stepCountdown(rankDelay, dt); }
    long scoreSinceIntermission() const override { return score - scoreAtLastIntermission; }
    long getIntermissionScore() const override { return intermissionScore; }
    bool isVideoReady() const override { return videoReady; }
    bool isVideoRewarded() const override { return videoRewarded; }

    // The menus, in the order they take frames and touches. A menu is built hidden on the menu
    // layer; `close` is the battle's own way of hiding it (none: the menu's hideMenu).
    template <class Menu>
    Menu& addMenu(OwnedMenu<Menu>& owner, void (GameScene::*close)() = nullptr) {
        owner.reset(new Menu());
        attachMenu(*owner, close);
        return *owner;
    }
    // A menu beyond the four, owned with the battle.
    template <class Menu>
    Menu& addMenu() {
        auto* menu = new Menu();
        moreMenus.emplace_back(menu);
        attachMenu(*menu, nullptr);
        return *menu;
    }
    template <class Menu>
    Menu* findMenu() const {
        for (const MenuEntry& entry : menus) {
            if (auto* menu = dynamic_cast<Menu*>(entry.menu)) {
                return menu;
            }
        }
        return nullptr;
    }
    void closeMenu(BattleMenu& menu) override;
    // Whether a shown menu holds the battle still.
    bool menuBlocksPlay() const;

    // GameCenterListener.
    void onGameCenterConnectionStatusChanged(int status) override;
    void onGameCenterScoreSubmitted(const std::string& leaderboardName, int score, bool weekly,
                                    bool daily, bool allTime) override;
    void onGameCenterScoreRetrieved(const std::string& leaderboardName, int timeSpan,
                                    int collectionType, long score) override;
    void onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) override;
    void onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                int step) override;
    void onGameCenterAchievementUnlocked(const std::string& achievementName,
                                         bool newlyUnlocked) override;
    // SocialShareListener.
    void onSocialShareSuccess() override;
    // AdsVideoListener.
    void onAdsVideoReady() override;
    void onAdsVideoStarted() override;
    void onAdsVideoReward() override;
    void onAdsVideoClosed() override;

    // Battle state.
    engine::Sprite* inkSplatters[3] = {nullptr, nullptr, nullptr};
    int totalKills = 0;
    // Every menu with the battle's way of hiding it, in the order they take frames and touches.
    struct MenuEntry {
        BattleMenu* menu;
        void (GameScene::*close)();
    };
    std::vector<MenuEntry> menus;
    // Owned for the scene's lifetime. Members go in reverse order of declaration: the managers
    // (wave director first) before the menus, each menu taking its nodes off the screen.
    std::vector<OwnedMenu<BattleMenu>> moreMenus;
    OwnedMenu<ResultMenu> resultMenu;
    OwnedMenu<ContinueMenu> continueMenu;
    OwnedMenu<PauseMenu> pauseMenu;
    OwnedMenu<UpgradeMenu> upgradeMenu;
    std::unique_ptr<ItemManager> itemManager;
    std::unique_ptr<WaveBoostManager> waveBoostManager;
    std::unique_ptr<HpManager> hpManager;
    std::unique_ptr<BulletManager> bulletManager;
    std::unique_ptr<LightUpManager> lightUpManager;
    std::unique_ptr<LayerManager> layerManager;
    int hpLevel = 2;
    int bulletLevel = 2;
    int powerLevel = 2;
    int bossLevel = 1;
    long scoreAtLastIntermission = 0;
    long intermissionScore = 0;
    bool waveRunning = false;
    bool controlLockedForBoss = false;
    bool pauseEnabled = true;
    bool videoReady = false;
    bool videoRewarded = false;
    // Which menu the shown reward notice pays when it closes.
    enum RewardReceiver { kRewardToNobody, kRewardToContinue, kRewardToIntermission };
    RewardReceiver rewardReceiver = kRewardToNobody;
    float rankDelay = 0;
    engine::EventListenerTouchAllAtOnce* touchListener = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* waveLabel = nullptr;
    engine::Layer* controlLayer = nullptr;
    engine::Layer* upperFrameLayer = nullptr;
    engine::Layer* lowerFrameLayer = nullptr;
    engine::Layer* backgroundLayer = nullptr;
    engine::Layer* gameLayer = nullptr;
    engine::Layer* menuLayer = nullptr;
    engine::Sprite* directionButtons[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    engine::Sprite* backgroundGlow = nullptr;
    engine::Sprite* backgroundShade = nullptr;
    engine::Sprite* superGaugeShade = nullptr;
    engine::Sprite* superGaugeMask = nullptr;
    engine::Sprite* superButtonGlow = nullptr;
    engine::Sprite* readySprite = nullptr;
    engine::Sprite* warningText = nullptr;
    engine::Sprite* warningBack = nullptr;
    engine::Sprite* warningStripesUpper[2] = {nullptr, nullptr};
    engine::Sprite* warningStripesLower[2] = {nullptr, nullptr};
    engine::ClippingNode* superGaugeClip = nullptr;
    engine::MenuItemImage* restartButton = nullptr;
    engine::MenuItemImage* superButton = nullptr;
    bool shotFlashOn = false;
    bool paused = false;
    bool holding = false;
    bool laneHeld[5] = {false, false, false, false, false};
    bool gameOver = false;
    bool superReady = false;
    bool dazed = false;
    bool continueUsed[3] = {false, false, false};
    bool heroDying = false;
    bool battleLoopStarted = false;
    bool warningRunning = false;
    float holdFireTimers[5] = {0, 0, 0, 0, 0};
    float shotFlashTimer = 0;
    float shotFlashLevel = 255;
    float superBlinkTimer = 0;
    float superGlowLevel = 255;
    float dazeTimer = 0;
    bool superBlinkLit = false;
    engine::Vec2 intersectionPoint;
    long score = 0;
    int wave = 0;
    int power = 0;
    int maxPowerValue = 0;
    float autoReloadDelay = 0;
    engine::Sprite* waveBanner = nullptr;
    engine::LabelAtlas* waveNumberLabel = nullptr;
    engine::MenuItemImage* pauseButton = nullptr;
    engine::Sprite* boostFrame = nullptr;
    engine::Label* boostLabel = nullptr;
    float bgmTimer = 0;
    engine::Node* dazeEffect = nullptr;
    engine::Sprite* estoneIcon = nullptr;
    engine::Label* estoneLabel = nullptr;
    int estoneCount = 0;

    // A countdown that uses 0 as "not running": true on the step it fires. One that lands exactly
    // on 0 is nudged below it, so it still fires on the next step.
    static bool stepCountdown(float& timer, float dt);
    // The super requirement for a saved power level (clamped to 2-12), never below 1.
    static int maxPowerFor(int defaultPower, int powerLevel);
    // A saved upgrade level clamped to its 2-12 range.
    static int clampLevel(int level);

private:
    void attachMenu(BattleMenu& menu, void (GameScene::*close)());
    void initMenus();
    // Frames and touches to the shown menus; the touch handlers report whether a menu holds
    // the touch.
    void stepMenus(float dt);
    bool menusTakeTouches(void (BattleMenu::*handler)(const std::vector<engine::Touch*>&,
                                                      engine::Event*),
                          const std::vector<engine::Touch*>& touches, engine::Event* event);
    // Screen builders, in the order initGUI calls them (the order of drawing ties).
    void buildLayers();
    engine::Sprite* buildLowerFrame();
    engine::Sprite* buildBackground(const engine::Sprite* lowerFrame);
    engine::Sprite* buildUpperFrame();
    void buildHpBar(engine::Sprite* upperFrame);
    void buildEstoneCounter(const engine::Sprite* upperFrame);
    void buildBoostDisplay(const engine::Sprite* upperFrame);
    void buildDirectionButtons();
    void buildSuperButton();
    void buildUpperButtons(engine::Sprite* upperFrame);
    void buildBackgroundFlash(engine::Sprite* background);
    void buildScoreAndWaveLabels(engine::Sprite* upperFrame);
    void buildBanners();
    void buildInkSplatters();
    void fitShortScreen();
    // Wave-start signs, in the order newWaveStart may show them.
    void showWarningSign();
    void showReadySign();
    void showWaveBanner(float bannerDelay, float playDelay);
    // The four stripes, the back and the text of the warning line, the nodes that blink.
    std::array<engine::Node*, 6> warningLineNodes() const;
    // The nodes whose actions play a wave's start: the signs and this layer (its delayed calls).
    std::array<engine::Node*, 5> waveStartNodes();
    void pauseWaveStart(bool hold);

    engine::Label* waveCaption = nullptr;

    bool shotsRefused() const;
    bool heroCanShoot() const;
    void fireLane(int lane);
    void releaseLane(int lane);
    void stepHeldFire(float dt);
    void stepShotFlash(float dt);
    void stepSuperBlink(float dt);
    void stepSuperGauge();
    void stepWarningStripes(float dt);
    void stepVideoPayout();
    void payRewardedVideo();
    void placeGaugeMask();
    void stopTimedSequences();
    void dropDazeEffect();
    void playBattleMusic(const std::string& track);
    void linkBattle();
    void linkScreenEffects();
    void unlinkBattle();

    static GameScene* _instance;
};
