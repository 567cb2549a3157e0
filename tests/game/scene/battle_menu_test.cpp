// The battle menus against a stand-in battle: everything they ask of the battle goes through
// BattleMenuHost, and the intermission advances its own stages on taps.

#include <memory>
#include <string>
#include <vector>

#include "GameEngine/DataManager.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/layer.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "scene/ContinueMenu.h"
#include "scene/PauseMenu.h"
#include "scene/ResultMenu.h"
#include "scene/UpgradeMenu.h"
#include "scene_env.h"

namespace {

// Figures the menus read, and the calls they make, in order.
class FakeBattle : public BattleMenuHost {
public:
    int getWave() const override { return wave; }
    long getScore() const override { return score; }
    int getTotalKills() const override { return kills; }
    // With the default figures this is 23000 - 10000 = 13000, which feeds the pause menu's stake.
    // The intermission's 12345 is a separate field, so a menu that reads the wrong getter shows a
    // different number.
    long scoreSinceIntermission() const override { return score - checkpoint; }
    long getIntermissionScore() const override { return stretch; }
    bool isVideoReady() const override { return videoReady; }
    bool isVideoRewarded() const override { return false; }
    // The default of -1 matches no slot, so every slot counts as unused until a test sets one.
    bool getIsContinueUsed(int slot) const override { return slot == usedSlot; }
    int getHpLevel() const override { return hpLevel; }
    int getBulletLevel() const override { return 2; }
    int getPowerLevel() const override { return 2; }
    int getMaxPowerValue() const override { return 500; }
    // Raises the level as a real purchase would, so a menu that reads it again sees the new one.
    // The other two upgrades only record the call.
    void upgradeHp() override {
        ++hpLevel;
        calls.push_back("upgradeHp");
    }
    void upgradeBullet() override { calls.push_back("upgradeBullet"); }
    void upgradePower() override { calls.push_back("upgradePower"); }
    void gameContinue(int slot) override {
        calls.push_back("gameContinue " + std::to_string(slot));
    }
    void gameRestart() override { calls.push_back("gameRestart"); }
    void showResultMenu() override { calls.push_back("showResultMenu"); }
    // Hides the menu before recording the call, so a test finds shown false as soon as the
    // callback returns.
    void closeMenu(BattleMenu& menu) override {
        menu.hideMenu();
        calls.push_back("closeMenu");
    }
    void setRankDelay(float seconds) override { rankDelay = seconds; }
    // True only in the step that takes the delay to 0 or below; after that the first line answers
    // false until a new delay is set. With 0.5 and steps of 0.25 the answers are false, true,
    // false.
    bool stepRankDelay(float dt) override {
        if (rankDelay <= 0) return false;
        rankDelay -= dt;
        return rankDelay <= 0;
    }

    int wave = 7;
    long score = 23000;
    long checkpoint = 10000;
    long stretch = 12345;
    int kills = 9;
    int hpLevel = 2;
    int usedSlot = -1;
    bool videoReady = false;
    float rankDelay = 0;
    std::vector<std::string> calls;
};

class BattleMenuTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // A fixed seed makes the random numbers the same in every run, and the zeroed total keeps
        // currency saved by an earlier test out of this one.
        engine::seedArc4random(5);
        DataManager::getInstance()->saveData("KEY_TOTAL_ESTONE", 0, true);
        layer = run<engine::Layer>(holder(), "menuHolder");
        ASSERT_NE(nullptr, layer);
    }
    void TearDown() override {
        // Drops the seeded source again, so that its sequence does not reach tests that run later.
        engine::setArc4randomSource({});
        SceneTest::TearDown();
    }

    static engine::Scene* holder() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* l = engine::Layer::create();
        // SetUp passes the same name to run(), so the two strings have to change together.
        l->setName("menuHolder");
        scene->addChild(l);
        return scene;
    }

    // Built as the battle builds a menu: its root on the layer, hidden, reporting to `battle`.
    template <class Menu>
    Menu& build(OwnedMenu<Menu>& owner) {
        // The returned reference is good only while owner keeps the menu, so a test declares its
        // owner first and holds it to the end. The host is set before init() and the first
        // showMenu(), which reads its figures from it.
        owner.reset(new Menu());
        owner->setHost(&battle);
        layer->addChild(owner->init(320, 480));
        owner->hideMenu();
        return *owner;
    }

    // Menus keep a pointer to this object. They are locals of the test body and go before the
    // fixture does, so the pointer stays valid for as long as they live.
    FakeBattle battle;
    engine::Layer* layer = nullptr;
};

// The last one built is its class's instance until it goes; an older one going leaves it.
template <class Menu>
void checkRegistration() {
    auto first = std::make_unique<Menu>();
    EXPECT_EQ(Menu::getInstance(), first.get());
    auto second = std::make_unique<Menu>();
    EXPECT_EQ(Menu::getInstance(), second.get());
    // The older menu may clear the registration only if it is still the registered one. An
    // unconditional clear in its destructor would return null here while second is alive.
    first.reset();
    EXPECT_EQ(Menu::getInstance(), second.get());
    second.reset();
    EXPECT_EQ(Menu::getInstance(), nullptr);
}

TEST_F(BattleMenuTest, EachMenuClassRegistersItsLastInstance) {
    checkRegistration<PauseMenu>();
    checkRegistration<ContinueMenu>();
    checkRegistration<UpgradeMenu>();
    checkRegistration<ResultMenu>();
}

TEST_F(BattleMenuTest, ThePauseMenuResumesAndRestartsThroughTheBattle) {
    OwnedMenu<PauseMenu> owner;
    PauseMenu& menu = build(owner);
    EXPECT_FALSE(menu.root->isVisible());
    menu.showMenu();
    EXPECT_TRUE(menu.shown);
    EXPECT_TRUE(menu.root->isVisible());
    EXPECT_EQ(menu.warning.checkpointLabel->getString(), "Waves to checkpoint:3");
    // The division drops its remainder before doubling: 13000 / 5000 is 2, which gives 4. Doubling
    // first would give 26000 / 5000 = 5.
    EXPECT_EQ(menu.warning.stakeLabel->getString(), "x4") << "(23000 - 10000) / 5000 x 2";

    menu.resumeBtnCallback(nullptr);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"closeMenu"}));
    EXPECT_FALSE(menu.shown);
    menu.showMenu();
    menu.restartBtnCallback(nullptr);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"closeMenu", "closeMenu", "gameRestart"}));
}

TEST_F(BattleMenuTest, TheOfferReadsTheBattleAndHandsItsEndBack) {
    OwnedMenu<ContinueMenu> owner;
    ContinueMenu& menu = build(owner);
    battle.videoReady = true;
    // Set before showMenu(), which decides there which tabs are enabled.
    battle.usedSlot = 2;
    menu.showMenu();
    EXPECT_TRUE(menu.videoTab->isVisible());
    EXPECT_TRUE(menu.slotTab1->isEnabled());
    EXPECT_FALSE(menu.slotTab2->isEnabled()) << "slot 2 was used";

    menu.btn2Callback(nullptr);
    // btn2Callback continues with slot 1, so the number in its name is not the slot. The menu
    // leaves closing to the battle, and as this one only records the call, the offer is still open
    // for the countdown below.
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"gameContinue 1"}));
    battle.calls.clear();

    // A tap off the tabs cuts the running second; the countdown's end opens the result screen.
    menu.process(0.25f);
    menu.onTouchesEnded({}, nullptr);
    // The tap drops the rest of the running second: a quarter second in, the countdown goes
    // straight to 9.
    EXPECT_FLOAT_EQ(menu.countdown, 9);
    // Nine seconds take 36 steps of 0.25. The limit of 40 leaves a little room and ends the loop
    // even if the menu never closes.
    for (int i = 0; i < 40 && menu.shown; ++i) menu.process(0.25f);
    EXPECT_FALSE(menu.shown);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"closeMenu", "showResultMenu"}));
}

TEST_F(BattleMenuTest, TheIntermissionAdvancesOnTapsAndReadyClosesIt) {
    OwnedMenu<UpgradeMenu> owner;
    UpgradeMenu& menu = build(owner);
    menu.showMenu();
    EXPECT_EQ(menu.award, 4) << "12345 / 5000 x 2";
    // Padded with zeros to nine digits until the roll is over; the final label further down is the
    // plain number.
    EXPECT_EQ(menu.scoreLabel->getString(), "000012345");
    ASSERT_TRUE(menu.introStarted);

    struct Stage {
        // Each flag stays set once reached, so the stages read as a row of trues that grows from
        // the left, by one flag at a time.
        bool rollStarted, rollDone, panelStarted, panelShown;
    };
    const auto stage = [&] {
        return Stage{menu.rollStarted, menu.rollDone, menu.panelStarted, menu.panelShown};
    };
    const auto same = [](Stage a, Stage b) {
        return a.rollStarted == b.rollStarted && a.rollDone == b.rollDone &&
               a.panelStarted == b.panelStarted && a.panelShown == b.panelShown;
    };
    menu.onTouchesEnded({}, nullptr);  // the banners stand, the roll starts
    EXPECT_TRUE(same(stage(), {true, false, false, false}));
    EXPECT_FLOAT_EQ(menu.rollTimer, UpgradeMenu::kRollSeconds);
    menu.onTouchesEnded({}, nullptr);  // the roll is cut ...
    EXPECT_EQ(menu.rollTimer, -1);
    menu.onTouchesEnded({}, nullptr);  // ... and a tap before its last step does nothing
    EXPECT_TRUE(same(stage(), {true, false, false, false}));
    // The tap only sets the timer to -1. The roll is finished by the next process() call, which
    // writes the final labels and sets rollDone, so the tap in between finds no stage to advance.
    menu.process(1.0f / 64);
    EXPECT_TRUE(same(stage(), {true, true, false, false}));
    EXPECT_EQ(menu.scoreLabel->getString(), "12345");
    EXPECT_EQ(menu.awardLabel->getString(), "x4");
    menu.onTouchesEnded({}, nullptr);  // the stage comes in
    EXPECT_TRUE(same(stage(), {true, true, true, false}));
    menu.onTouchesEnded({}, nullptr);  // and stands
    EXPECT_TRUE(same(stage(), {true, true, true, true}));
    menu.onTouchesEnded({}, nullptr);
    EXPECT_TRUE(same(stage(), {true, true, true, true})) << "no stage after the last";

    // The upgrade is the battle's; the price comes off the award.
    menu.upgradeHpBtnCallback(nullptr);
    EXPECT_EQ(battle.calls, std::vector<std::string>{}) << "4 EStone buys no level";
    // Exactly the price for the battle's current hp level of 2, so this also shows that an equal
    // amount is enough and leaves 0.
    menu.currency = UpgradeMenu::priceFor(2);
    menu.updateCostLabel();
    menu.upgradeHpBtnCallback(nullptr);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"upgradeHp"}));
    EXPECT_EQ(menu.currency, 0);
    menu.readyBtnCallback(nullptr);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"upgradeHp", "closeMenu"}));
    EXPECT_FALSE(menu.shown);
    // Closing resets the intro flag too, so the next showMenu() can start the stages from the
    // beginning.
    EXPECT_FALSE(menu.introStarted);
}

TEST_F(BattleMenuTest, TheResultScreenReadsTheRankWhenTheBattlesDelayRunsOut) {
    OwnedMenu<ResultMenu> owner;
    ResultMenu& menu = build(owner);
    menu.showMenu(1);
    EXPECT_EQ(menu.waveLabel->getString(), "Wave Reached: 7");
    EXPECT_EQ(menu.killsLabel->getString(), "Total Kills: 9");
    env.side.setRank(42);
    // Set after showMenu() so that this value is the one that counts. The first quarter second
    // leaves 0.25 and the label empty; the second reaches 0, and only then is the rank read.
    battle.setRankDelay(0.5f);
    menu.process(0.25f);
    EXPECT_EQ(menu.rankLabel->getString(), "") << "the delay is still running";
    menu.process(0.25f);
    EXPECT_EQ(menu.rankLabel->getString(), "No.42");

    menu.restartBtnCallback(nullptr);
    EXPECT_FALSE(menu.shown);
    EXPECT_EQ(battle.calls, (std::vector<std::string>{"gameRestart"}))
        << "the screen hides itself, then the battle restarts";
}

}  // namespace
