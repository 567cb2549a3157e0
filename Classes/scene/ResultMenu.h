#pragma once

#include <string>
#include <vector>

#include "EngineForward.h"
#include "engine/render_texture.h"
#include "scene/BattleMenu.h"

// The result screen: the hero's portrait, the wave reached, kills, bullets used and the score in a
// staged reveal, the best-score record, the global rank, and home, restart and share.
class ResultMenu : public RegisteredMenu<ResultMenu> {
public:
    // Waits of the reveal stages 0-5 (the stage ends when its timer passes the wait).
    static constexpr float kStageWaits[6] = {1.0f, 0.2f, 0.2f, 0.2f, 1.0f, 2.0f};
    static constexpr int kRevealDone = 6;
    static constexpr float kButtonLockSeconds = 0.5f;
    static constexpr float kRankSeconds = 2.0f;
    static constexpr float kSlide = 0.5f;

    ~ResultMenu() override;

    engine::Node* init(float x, float y) override;
    void showMenu(int heroType);
    void hideMenu() override;
    void removeSelf() override;
    // The reveal and the score roll, then the rank request the score's submission armed.
    void process(float dt) override;
    void showRank(int rank);
    void hideRank();
    void setRankLabel(const std::string& text);
    void submitSCoreAfterSignedIn();

    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override {}
    void onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) override {}

    void homeBtnCallback(engine::Ref* sender);
    void restartBtnCallback(engine::Ref* sender);
    void shareBtnCallback(engine::Ref* sender);

    void nodeshot(engine::Node* node);
    void nodeshotCallback(engine::RenderTexture* renderTarget, const std::string& path);
    void setGameShareInfo(const std::string& path);
    void share();
    void removeNode(engine::Node* node);

    // The saved best score: decimal text; what is no number, or does not fit, reads as 0.
    static long parseBestScore(const std::string& text);
    bool isNodeshotPending() const { return pendingShot.pending(); }

    float lockTimer = 0;
    int revealStage = 0;
    bool buttonLocked = false;
    engine::Sprite* heroPortrait = nullptr;
    engine::Sprite* resultFrame = nullptr;
    engine::Sprite* newRecordMark = nullptr;
    engine::Sprite* scoreHeading = nullptr;
    engine::Sprite* rankFrame = nullptr;
    engine::Label* nameLabel = nullptr;
    engine::Label* waveLabel = nullptr;
    engine::Label* killsLabel = nullptr;
    engine::Label* bulletsLabel = nullptr;
    engine::Label* scoreLabel = nullptr;
    engine::Label* rankLabel = nullptr;
    engine::MenuItemImage* homeButton = nullptr;
    engine::MenuItemImage* restartButton = nullptr;
    engine::MenuItemImage* shareButton = nullptr;
    engine::ClippingNode* revealClip = nullptr;
    engine::Sprite* revealMask = nullptr;
    float stageTimer = 0;
    bool newRecord = false;
    std::string waveText;
    std::string killsText;
    std::string bulletsText;
    // The best score as read when the screen opened (the new score when it beat it).
    long bestScore = 0;

private:
    // The mask's centre y that puts its bottom edge on `item`'s bottom edge (row offset `offset`).
    float maskStopY(engine::Node* item, float offset) const;
    float maskRestY() const;
    void stepReveal(float dt);
    void endStage();
    // Reads the rank once the rank delay has run out: none, a failed read (with the ranking
    // alert, at most three times in all) or a place.
    void stepRank(float dt);
    void rollScore();
    void showFinalScore();
    void putBack();
    // Takes a press: false while the buttons are locked.
    bool takePress();
    long currentScore() const;

    long shownScore = 0;
    engine::PendingCallback pendingShot;
};
