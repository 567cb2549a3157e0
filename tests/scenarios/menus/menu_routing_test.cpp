// How the battle hands frames and touches to its menus: only to shown ones, in the order they
// were added, a menu that blocks play keeping the touch from the lanes; and where the menus'
// steps sit in the battle's frame.

#include "engine/layer.h"
#include "menu_harness.h"
#include "platform/play_games.h"

namespace {

using MenuRouting = BattleMenus;

// A menu that counts what reaches it.
class ProbeMenu : public BattleMenu {
public:
    engine::Node* init(float, float) override {
        root = engine::Node::create();
        root->setName("ProbeMenu");
        return root;
    }
    void open() { setShown(true); }
    void process(float) override { ++frames; }
    void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++began; }
    void onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) override { ++ended; }
    bool blocksPlay() const override { return blocking; }

    int frames = 0;
    int began = 0;
    int ended = 0;
    bool blocking = true;
};

TEST_F(MenuRouting, AnAddedMenuTakesFramesAndTouchesOnlyWhileShown) {
    startPlay();
    ProbeMenu& probe = battle->addMenu<ProbeMenu>();
    EXPECT_EQ(battle->findMenu<ProbeMenu>(), &probe);
    EXPECT_EQ(battle->findMenu<PauseMenu>(), battle->pauseMenu.get());
    EXPECT_EQ(probe.root->getParent(), battle->menuLayer);
    EXPECT_FALSE(probe.root->isVisible()) << "built hidden";
    step(3);
    tapLane(2);
    EXPECT_EQ(probe.frames, 0);
    EXPECT_EQ(probe.ended, 0);

    probe.open();
    const int used = BulletManager::getInstance()->getBulletUsed();
    step(3);
    EXPECT_EQ(probe.frames, 3);
    tapLane(2);
    EXPECT_EQ(probe.began, 1);
    EXPECT_EQ(probe.ended, 1);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), used) << "a blocking menu holds fire";
    battle->power = battle->maxPowerValue;
    battle->superBtnCallback(nullptr);
    EXPECT_EQ(battle->power, battle->maxPowerValue) << "and the super attack";

    probe.blocking = false;
    tapLane(2);
    EXPECT_EQ(probe.ended, 2);
    EXPECT_EQ(BulletManager::getInstance()->getBulletUsed(), used + 1);

    // With no hiding of its own in the battle, closing it is its hideMenu.
    battle->closeMenu(probe);
    EXPECT_FALSE(probe.shown);
    EXPECT_FALSE(probe.root->isVisible());
}

TEST_F(MenuRouting, ClosingAMenuRunsTheBattlesWayOfHidingIt) {
    startPlay();
    battle->showPauseMenu();
    ASSERT_TRUE(battle->paused);
    EXPECT_EQ(Game::getInstance()->battleRunning, 0);
    battle->closeMenu(*battle->pauseMenu);
    EXPECT_FALSE(battle->pauseMenu->shown);
    EXPECT_FALSE(battle->paused) << "hidePauseMenu resumes";
    EXPECT_EQ(Game::getInstance()->battleRunning, 1);
}

class SignedInRouting : public BattleMenus {
protected:
    void SetUp() override {
        BattleMenus::SetUp();
        platform::PlayGames::setSignedIn(true);
    }
    void TearDown() override {
        platform::PlayGames::setSignedIn(false);
        BattleMenus::TearDown();
    }
};

// The continue offer runs out in the frame it opens the result screen: the screen's reveal and
// the rank delay it arms are stepped from the next frame on, never in that one.
TEST_F(SignedInRouting, TheScreenTheOfferOpensTakesItsFirstStepNextFrame) {
    dieToTheOffer();
    ContinueMenu* offer = battle->continueMenu.get();
    ResultMenu* result = battle->resultMenu.get();
    ASSERT_TRUE(offer->shown);
    stepUntil([&] { return result->shown; }, 64 * 11);
    ASSERT_TRUE(result->shown);
    EXPECT_FALSE(offer->shown);
    EXPECT_EQ(result->stageTimer, 0);
    EXPECT_FLOAT_EQ(battle->rankDelay, ResultMenu::kRankSeconds);
    step(1);
    EXPECT_FLOAT_EQ(result->stageTimer, kBattleDt);
    EXPECT_FLOAT_EQ(battle->rankDelay, ResultMenu::kRankSeconds - kBattleDt);
}

}  // namespace
