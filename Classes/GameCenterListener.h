#pragma once

#include <string>

// Receives Google Play Games events forwarded by the Game hub. One listener is registered at a
// time; a null registration drops the events.
class GameCenterListener {
public:
    // 1000 signed in, 1001 signed out, 1002 error.
    virtual void onGameCenterConnectionStatusChanged(int status) = 0;
    // The three flags come straight from the platform kit; no receiver reads them.
    virtual void onGameCenterScoreSubmitted(const std::string& leaderboardName, int score, bool,
                                            bool, bool) = 0;
    virtual void onGameCenterScoreRetrieved(const std::string& leaderboardName, int timeSpan,
                                            int collectionType, long score) = 0;
    virtual void onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) = 0;
    virtual void onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                        int step) = 0;
    virtual void onGameCenterAchievementUnlocked(const std::string& achievementName, bool) = 0;

protected:
    // Never deleted through the interface: implementers are scenes owned by the scene graph.
    ~GameCenterListener() = default;
};
