/*
 * Checks the three callback interfaces with one receiver that implements them all. Each event is
 * called through a pointer to its own interface and has to arrive at the override in
 * RecordingReceiver, which turns it into a line of text. The lines are compared as one list, so a
 * missing, extra or swapped call shows up. A second test holds the interfaces abstract and two of
 * them free of data.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "AdsVideoListener.h"
#include "GameCenterListener.h"
#include "SocialShareListener.h"

namespace {

// A receiver that implements all three interfaces, the way the battle scene does.
class RecordingReceiver : public GameCenterListener,
                          public SocialShareListener,
                          public AdsVideoListener {
public:
    std::vector<std::string> events;

    void onGameCenterConnectionStatusChanged(int status) override {
        events.push_back("status " + std::to_string(status));
    }
    // The three flags are not written into the text, so the expected list says nothing about their
    // values.
    void onGameCenterScoreSubmitted(const std::string& name, int score, bool, bool, bool) override {
        events.push_back("submitted " + name + " " + std::to_string(score));
    }
    void onGameCenterScoreRetrieved(const std::string& name, int span, int type,
                                    long score) override {
        events.push_back("retrieved " + name + " " + std::to_string(span) + " " +
                         std::to_string(type) + " " + std::to_string(score));
    }
    void onGameCenterIncrementalAchievementUnlocked(const std::string& name) override {
        events.push_back("inc unlocked " + name);
    }
    void onGameCenterIncrementalAchievementStep(const std::string& name, int step) override {
        events.push_back("inc step " + name + " " + std::to_string(step));
    }
    void onGameCenterAchievementUnlocked(const std::string& name, bool) override {
        events.push_back("unlocked " + name);
    }
    void onSocialShareSuccess() override { events.push_back("share"); }
    void onAdsVideoReady() override { events.push_back("ready"); }
    void onAdsVideoStarted() override { events.push_back("started"); }
    void onAdsVideoReward() override { events.push_back("reward"); }
    void onAdsVideoClosed() override { events.push_back("closed"); }
};

}  // namespace

TEST(ListenerInterfaces, EventsReachTheImplementerThroughEachInterface) {
    RecordingReceiver receiver;
    // The three bases lie at different places inside the receiver, so these pointers can hold
    // different addresses; the virtual call adjusts each one back to the whole object.
    GameCenterListener* games = &receiver;
    SocialShareListener* share = &receiver;
    AdsVideoListener* video = &receiver;

    games->onGameCenterConnectionStatusChanged(1000);
    games->onGameCenterScoreSubmitted("board", 42, true, false, true);
    // This score does not fit in 32 bits (2^32 is 4294967296), so the expected text holds where
    // long has 64 bits.
    games->onGameCenterScoreRetrieved("board", 2, 0, 123456789012L);
    games->onGameCenterIncrementalAchievementUnlocked("a");
    games->onGameCenterIncrementalAchievementStep("a", 3);
    games->onGameCenterAchievementUnlocked("b", false);
    share->onSocialShareSuccess();
    video->onAdsVideoReady();
    video->onAdsVideoStarted();
    video->onAdsVideoReward();
    video->onAdsVideoClosed();

    const std::vector<std::string> expected{"status 1000",
                                            "submitted board 42",
                                            "retrieved board 2 0 123456789012",
                                            "inc unlocked a",
                                            "inc step a 3",
                                            "unlocked b",
                                            "share",
                                            "ready",
                                            "started",
                                            "reward",
                                            "closed"};
    EXPECT_EQ(receiver.events, expected);
}

TEST(ListenerInterfaces, InterfacesCarryNoData) {
    EXPECT_TRUE(std::is_abstract_v<GameCenterListener>);
    EXPECT_TRUE(std::is_abstract_v<SocialShareListener>);
    EXPECT_TRUE(std::is_abstract_v<AdsVideoListener>);
    // A class with virtual functions and no data is one vtable pointer wide. A field added to the
    // interface would make it larger and put state into each class that implements it.
    EXPECT_EQ(sizeof(SocialShareListener), sizeof(void*));
    EXPECT_EQ(sizeof(AdsVideoListener), sizeof(void*));
}
