/*
 * Simulates sign-in, leaderboards and achievements, keeping best scores and step totals in memory.
 * Requests are recorded with KitSimulator, and on desktop their replies reach the listener as
 * scheduled events. The signedIn flag gates score submission and achievement calls, while score
 * queries answer either way. The simulate calls skip both the desktop and the sign-in test; status
 * and score events still go through deliverStatus and deliverScore, so they change the stored
 * state too.
 */
#include "platform/play_games.h"

#include <map>

#include "engine/log.h"
#include "platform/kit_simulator.h"

namespace platform {
namespace {

constexpr const char* kService = "PlayGames";

struct State {
    PlayGamesListener* listener = nullptr;
    bool signedIn = false;
    bool signingIn = false;
    std::map<std::string, int> best;   // leaderboard -> best score
    std::map<std::string, int> steps;  // incremental achievement -> steps
};

State& state() {
    static State s;
    return s;
}

PlayGamesListener* listener() { return state().listener; }

// State is updated before the callback, so isSignedIn agrees with the status being reported. A
// status other than the three tested here leaves signedIn as it was but still ends a pending
// sign-in.
void deliverStatus(int status) {
    state().signingIn = false;
    if (status == PlayGames::kSignedIn) state().signedIn = true;
    if (status == PlayGames::kSignedOut || status == PlayGames::kError) state().signedIn = false;
    if (auto* l = listener()) l->onConnectionStatusChanged(status);
}

// The first score for a leaderboard is a best whatever its value, even 0 or below. After that only
// a higher one counts: 100, 80, 100, 120 gives true, false, false, true, and 120 is kept. The one
// flag fills all three result arguments, since scores are not kept by time span.
void deliverScore(const std::string& leaderboard, int score) {
    auto it = state().best.find(leaderboard);
    bool best = it == state().best.end() || score > it->second;
    if (best) state().best[leaderboard] = score;
    if (auto* l = listener()) l->onScoreSubmitted(leaderboard, score, best, best, best);
}

std::string args(const std::string& a, long long b) { return a + ", " + std::to_string(b); }

}  // namespace

void PlayGames::init() { KitSimulator::instance().record(kService, "init"); }

void PlayGames::setListener(PlayGamesListener* l) {
    KitSimulator::instance().record(kService, "setListener", l ? "listener" : "null");
    state().listener = l;
}

PlayGamesListener* PlayGames::getListener() { return state().listener; }

void PlayGames::signIn() {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "signIn");
    // Repeated calls while a sign-in is pending are dropped, so the listener gets one answer;
    // deliverStatus clears the flag.
    if (!sim.desktop() || state().signingIn) return;
    state().signingIn = true;
    // The outcome is fixed here. Changing signInFails after the call affects the next sign-in, not
    // this one.
    int status = sim.signInFails ? kError : kSignedIn;
    sim.schedule(sim.signInFrames, [status] { deliverStatus(status); });
}

void PlayGames::signOut() {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "signOut");
    if (!sim.desktop()) return;
    // signedIn stays true until this event runs, so a score submitted straight after signOut is
    // still accepted.
    sim.schedule(1, [] { deliverStatus(kSignedOut); });
}

bool PlayGames::isSignedIn() { return state().signedIn; }

std::string PlayGames::getPlayerId() { return state().signedIn ? "desktop-player" : ""; }

std::string PlayGames::getPlayerAccountField(const std::string& field) {
    KitSimulator::instance().record(kService, "getPlayerAccountField", field);
    // Signed out, even the known fields below are withheld.
    if (!state().signedIn) return "";
    if (field == "name" || field == "display_name") return "Desktop Player";
    if (field == "player_id" || field == "id") return "desktop-player";
    return "";
}

void PlayGames::submitScore(const std::string& leaderboard, int score) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "submitScore", args(leaderboard, score));
    if (!sim.desktop()) return;
    // Sign-in is tested when the call is made, not when the score is delivered. Failure is
    // reported as an event, so the listener is not entered from inside submitScore.
    if (!state().signedIn) {
        sim.schedule(1, [leaderboard] {
            if (auto* l = listener()) l->onScoreSubmitError(leaderboard, 4, "not signed in");
        });
        return;
    }
    sim.schedule(10, [leaderboard, score] { deliverScore(leaderboard, score); });
}

void PlayGames::getMyScore(const std::string& leaderboard, int timeSpan, int collection) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "getMyScore",
               leaderboard + ", " + std::to_string(timeSpan) + ", " + std::to_string(collection));
    if (!sim.desktop()) return;
    sim.schedule(10, [leaderboard, timeSpan, collection] {
        // The lookup runs when the reply is due, so a score delivered after the request but before
        // the reply is included.
        auto it = state().best.find(leaderboard);
        // A leaderboard with no score reports 0, which the listener can't tell from a real score
        // of 0.
        long score = it == state().best.end() ? 0 : it->second;
        if (auto* l = listener()) l->onMyScore(leaderboard, timeSpan, collection, score);
    });
}

// The reply holds a single row at rank 1 with the stored best, whatever the count; a best of 120
// gives [{"rank":1,"score":120}]. The time span and collection are only passed back, so the
// listener can match the reply to its request.
void PlayGames::getPlayerCenteredScores(const std::string& leaderboard, int timeSpan,
                                        int collection, int count) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "getPlayerCenteredScores",
               leaderboard + ", " + std::to_string(timeSpan) + ", " + std::to_string(collection) +
                   ", " + std::to_string(count));
    if (!sim.desktop()) return;
    sim.schedule(10, [leaderboard, timeSpan, collection] {
        auto it = state().best.find(leaderboard);
        long score = it == state().best.end() ? 0 : it->second;
        std::string json = "[{\"rank\":1,\"score\":" + std::to_string(score) + "}]";
        if (auto* l = listener())
            l->onPlayerCenteredScores(leaderboard, timeSpan, collection, json);
    });
}

void PlayGames::showLeaderboard(const std::string& leaderboard) {
    KitSimulator::instance().record(kService, "showLeaderboard", leaderboard);
    engine::platformLog(engine::LogLevel::Info, kService, "Leaderboard shown");
}

void PlayGames::unlockAchievement(const std::string& name) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "unlockAchievement", name);
    // When signed out the call is recorded and then dropped without an error callback, unlike
    // submitScore.
    if (!sim.desktop() || !state().signedIn) return;
    sim.schedule(5, [name] {
        if (auto* l = listener()) l->onAchievementUnlocked(name, true);
    });
}

void PlayGames::incrementAchievement(const std::string& name, int steps) {
    KitSimulator& sim = KitSimulator::instance();
    sim.record(kService, "incrementAchievement", args(name, steps));
    if (!sim.desktop() || !state().signedIn) return;
    // A new name starts from 0 and the total is taken now, not when the event runs. Steps of 2 and
    // then 3 in the same frame are therefore reported as 2 and 5. No target is known here, so
    // onIncrementalAchievementUnlocked comes only from simulateIncrementalAchievementUnlocked.
    int total = state().steps[name] += steps;
    sim.schedule(5, [name, total] {
        if (auto* l = listener()) l->onIncrementalAchievementStep(name, total);
    });
}

void PlayGames::showAchievements() {
    KitSimulator::instance().record(kService, "showAchievements");
    engine::platformLog(engine::LogLevel::Info, kService, "Achievements shown");
}

// Switches the flag at once with no status callback; use simulateConnectionStatus when the
// listener should hear of it.
void PlayGames::setSignedIn(bool signedIn) { state().signedIn = signedIn; }

void PlayGames::simulateConnectionStatus(int status, int frames) {
    KitSimulator::instance().schedule(frames, [status] { deliverStatus(status); });
}

// Goes through deliverScore, so it can raise the stored best that getMyScore later returns, and it
// needs no sign-in.
void PlayGames::simulateScoreSubmitted(const std::string& leaderboard, int score, int frames) {
    KitSimulator::instance().schedule(frames,
                                      [leaderboard, score] { deliverScore(leaderboard, score); });
}

void PlayGames::simulateAchievementUnlocked(const std::string& name, bool newly, int frames) {
    KitSimulator::instance().schedule(frames, [name, newly] {
        if (auto* l = listener()) l->onAchievementUnlocked(name, newly);
    });
}

void PlayGames::simulateIncrementalAchievementUnlocked(const std::string& name, int frames) {
    KitSimulator::instance().schedule(frames, [name] {
        if (auto* l = listener()) l->onIncrementalAchievementUnlocked(name);
    });
}

// Reports the given step without storing it; the next incrementAchievement carries on from its own
// total.
void PlayGames::simulateIncrementalAchievementStep(const std::string& name, int step, int frames) {
    KitSimulator::instance().schedule(frames, [name, step] {
        if (auto* l = listener()) l->onIncrementalAchievementStep(name, step);
    });
}

void PlayGames::resetSimulation() { state() = State{}; }

}  // namespace platform
