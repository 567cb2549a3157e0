#pragma once

#include <string>
#include <vector>

#include "GameCenterListener.h"
#include "SocialShareListener.h"
#include "engine/layer.h"

namespace engine {
class Scene;
}

// The title screen (first version): the Play Games and share listener while it is shown.
class TitleScene : public engine::Layer, public GameCenterListener, public SocialShareListener {
public:
    static engine::Scene* scene();
    static TitleScene* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) override;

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

    ~TitleScene() override;

private:
    void clearListeners();
    void startGame();

    bool openingDone = false;
    bool starting = false;
};
