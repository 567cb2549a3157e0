#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EngineForward.h"
#include "GameCenterListener.h"
#include "SocialShareListener.h"
#include "engine/layer.h"
#include "engine/render_texture.h"

class EffectManager;
class Veskaro;

// The title screen: the logo opening, the hero between the two frames, the currency count, the
// start, sound, leaderboard, credit and daily-gift buttons, and the hero's card with sharing.
// While it is shown it is the Play Games and share listener.
class TitleScene : public engine::Layer, public GameCenterListener, public SocialShareListener {
public:
    static constexpr int kBlackCoverTag = 203;
    static constexpr float kLoopMusicAfter = 15;
    static constexpr const char* kStartMusic = "sounds/BGM/main_menu_start.mp3";
    static constexpr const char* kLoopMusic = "sounds/BGM/main_menu_loop.mp3";

    static engine::Scene* scene();
    static TitleScene* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

    void initOpening();
    void initBg();
    void showOpening();
    void hideOpening();

    void soundBtnCallback(engine::Ref* sender);
    void gameCenterBtnCallback(engine::Ref* sender);
    void startBtnCallback(engine::Ref* sender);
    void creaditBtncallback(engine::Ref* sender);
    void homeBtnCallback(engine::Ref* sender);
    void selectCharacterCallback(engine::Ref* sender);
    void showCharacterDetails(int heroNumber);
    void detailsAnimationComplete();
    void hideObject(engine::Node* node);
    void showObject(engine::Node* node);
    void removeNode(engine::Node* node);

    // Daily gift and sharing.
    void giftIsOn();
    void giftBtnCallback(engine::Ref* sender);
    void shareBtnCallback(engine::Ref* sender);
    void nodeshot(engine::Node* node);
    void nodeshotCallback(engine::RenderTexture* texture, const std::string& path);
    void setGameShareInfo(const std::string& path);
    void share();

    void onGameCenterConnectionStatusChanged(int status) override;
    void onGameCenterScoreSubmitted(const std::string& leaderboardName, int score, bool, bool,
                                    bool) override;
    void onGameCenterScoreRetrieved(const std::string& leaderboardName, int timeSpan,
                                    int collectionType, long score) override;
    void onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) override;
    void onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                int step) override;
    void onGameCenterAchievementUnlocked(const std::string& achievementName, bool) override;
    void onSocialShareSuccess() override {}

    // Handlers no control is bound to.
    void stageBtnCallback(engine::Ref* sender);
    void galleryBtnCallback(engine::Ref* sender);
    void moreAppsBtnCallback(engine::Ref* sender);
    void animationBtnCallback(engine::Ref* sender);
    void textBtnCallback(engine::Ref* sender);
    void videoBtnCallback(engine::Ref* sender);
    void adsBtnCallback(engine::Ref* sender);
    void webViewHtmlCallback(engine::Ref* sender);
    void iosCallbackBtnCallback(engine::Ref* sender);
    void facebookBtnCallback(engine::Ref*) {}
    void showInterstitialBtnCallback(engine::Ref*) {}
    void signInBtnCallback(engine::Ref*) {}
    void signOutBtnCallback(engine::Ref*) {}
    void addHeartBtnCallback(engine::Ref*) {}
    void removeHeartBtnCallback(engine::Ref*) {}
    void achievementBtnCallback(engine::Ref* sender);
    void reviewBtnCallback(engine::Ref* sender);

    // The gift countdown text for `left` seconds ("%02ld:%02ld", hours and minutes).
    static std::string giftCountdownText(long long left);
    // Seconds until the next gift, saturating where a damaged time would overflow.
    static long long giftSecondsLeft(long long now, long long takenAt);

    ~TitleScene() override;

    EffectManager* effectManager = nullptr;
    engine::Layer* mainLayer = nullptr;
    engine::Layer* detailsLayer = nullptr;
    bool detailsOpen = false;
    engine::MenuItemImage* startButton = nullptr;
    engine::MenuItemImage* soundOffButton = nullptr;
    engine::MenuItemImage* soundOnButton = nullptr;
    engine::MenuItemImage* leaderboardButton = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* shareButton = nullptr;
    engine::MenuItemImage* creditButton = nullptr;
    engine::MenuItemImage* giftButton = nullptr;
    engine::Sprite* blackCover = nullptr;
    engine::Sprite* characterName = nullptr;
    engine::Sprite* characterPortrait = nullptr;
    engine::Sprite* characterCard = nullptr;
    engine::Sprite* giftGlow = nullptr;
    engine::Node* openingNode = nullptr;
    std::unique_ptr<Veskaro> hero;
    engine::MenuItem* heroTapItem = nullptr;
    engine::Label* cardDescLabel = nullptr;
    engine::Label* giftTimeLabel = nullptr;
    bool detailsAnimating = false;
    float musicTimer = 0;
    bool musicSwitched = false;
    engine::Sprite* estoneIcon = nullptr;
    engine::Label* estoneLabel = nullptr;
    engine::Label* cardSkillLabel = nullptr;
    int estoneCount = 0;
    int giftKind = 0;
    // Drawn by the gift button, paid when an alert closes.
    bool giftPending = false;

    bool isLeaving() const { return leaving; }
    bool isNodeshotPending() const { return pendingShot.pending(); }

private:
    void buildCard();
    void buildButtons();
    void buildGiftButton();
    void applySoundButtons(bool enabled);
    void stepGift();
    void payGift();
    void stepMusic(float dt);
    void restartMenuMusic();
    bool canStart() const;
    // The one place that decides where the start goes.
    void goToNextScene();
    void clearListeners();
    void fadeChildren(engine::Node* parent, bool out);

    // The first visit of the process plays the whole opening; later ones its end pose.
    bool fullOpening = false;
    // Set by the first start: one start per visit, however many touches arrive.
    bool leaving = false;
    engine::PendingCallback pendingShot;
};
