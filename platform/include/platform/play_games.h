/*
 * Declares the listener and the static calls through which the game uses Play Games sign-in,
 * scores and achievements. Requests such as signIn and submitScore return nothing, and outcomes
 * come back as listener events on the main thread. There is one listener slot for the process, so
 * setting a listener replaces the previous one. The simulate...() calls take a number of frames
 * and stand in for the service when a test scripts its events.
 */
#pragma once

#include <string>

namespace platform {

// Events of the Play Games service. The game implements the first five; the others have empty
// defaults.
class PlayGamesListener {
public:
    // Virtual so that deleting a listener through this base type runs the derived destructor.
    virtual ~PlayGamesListener() = default;
    // 1000 signed in, 1001 signed out, 1002 error.
    virtual void onConnectionStatusChanged(int status) = 0;
    virtual void onScoreSubmitted(const std::string& leaderboard, int score, bool newBestToday,
                                  bool newBestThisWeek, bool newBestAllTime) = 0;
    virtual void onIncrementalAchievementUnlocked(const std::string& name) = 0;
    virtual void onIncrementalAchievementStep(const std::string& name, int step) = 0;
    virtual void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) = 0;

    // From here on the defaults are empty bodies, so a method in a listener whose parameter types
    // differ, say int instead of long for the score, compiles as an unrelated method and is not
    // called for the event. Marking it override makes the compiler reject that.
    virtual void onMyScore(const std::string& leaderboard, int timeSpan, int collection,
                           long score) {}
    virtual void onMyScoreError(const std::string& leaderboard, int timeSpan, int collection,
                                int errorCode, const std::string& error) {}
    virtual void onPlayerCenteredScores(const std::string& leaderboard, int timeSpan,
                                        int collection, const std::string& scoresJson) {}
    virtual void onPlayerCenteredScoresError(const std::string& leaderboard, int timeSpan,
                                             int collection, int errorCode,
                                             const std::string& error) {}
    virtual void onScoreSubmitError(const std::string& leaderboard, int errorCode,
                                    const std::string& error) {}
    virtual void onIncrementalAchievementStepError(const std::string& name, int errorCode,
                                                   const std::string& error) {}
    virtual void onAchievementUnlockError(const std::string& name, int errorCode,
                                          const std::string& error) {}
    virtual void onSetSteps(const std::string& name, int steps) {}
    virtual void onSetStepsError(const std::string& name, int errorCode, const std::string& error) {
    }
    virtual void onReveal(const std::string& name) {}
    virtual void onRevealError(const std::string& name, int errorCode, const std::string& error) {}
    virtual void onAchievementsLoaded(bool reloadForced, const std::string& json) {}
};

class PlayGames {
public:
    static constexpr int kSignedIn = 1000;
    static constexpr int kSignedOut = 1001;
    static constexpr int kError = 1002;

    static void init();
    static void setListener(PlayGamesListener* listener);
    static PlayGamesListener* getListener();
    // Events look up the listener when they run, so one already scheduled is dropped after this
    // call. A listener has to be removed before it is destroyed, since only a raw pointer is
    // handed over.
    static void removeListener() { setListener(nullptr); }
    static void signIn();
    static void signOut();
    static bool isSignedIn();
    static std::string getPlayerId();
    static std::string getPlayerAccountField(const std::string& field);
    static void submitScore(const std::string& leaderboard, int score);
    // Returns nothing; onMyScore and onMyScoreError repeat the leaderboard, time span and
    // collection, which lets a listener match an event to its request.
    static void getMyScore(const std::string& leaderboard, int timeSpan, int collection);
    static void getPlayerCenteredScores(const std::string& leaderboard, int timeSpan,
                                        int collection, int count);
    // An empty name shows every leaderboard.
    static void showLeaderboard(const std::string& leaderboard = "");
    static void unlockAchievement(const std::string& name);
    static void incrementAchievement(const std::string& name, int steps);
    static void showAchievements();

    // Simulation state and scripted events. A delivered status also sets the signed-in state.
    static void setSignedIn(bool signedIn);
    static void simulateConnectionStatus(int status, int frames = 1);
    // Takes no today, week or all-time flags, so a test cannot choose those values of
    // onScoreSubmitted here.
    static void simulateScoreSubmitted(const std::string& leaderboard, int score, int frames = 1);
    static void simulateAchievementUnlocked(const std::string& name, bool newly, int frames = 1);
    static void simulateIncrementalAchievementUnlocked(const std::string& name, int frames = 1);
    static void simulateIncrementalAchievementStep(const std::string& name, int step,
                                                   int frames = 1);
    // Tests: forgets the simulated state and the listener.
    static void resetSimulation();
};

}  // namespace platform
