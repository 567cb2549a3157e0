/*
 * Presses the share layer's buttons through their callbacks and checks what reaches the recorded
 * Java side: which share method, with which text, link and picture file. Screen and node pictures
 * are finished some frames after the press, so tests step the director before they look at the
 * calls. The tests also cover a capture that fails, a second node shot while one is under way,
 * leaving during a capture, the button table's layout and the way back to the title.
 */
#include <filesystem>

#include "GameEngine/LocalizedString.h"
#include "engine/file_utils.h"
#include "engine/image.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/screen_capture.h"
#include "engine/ui_button.h"
#include "scene/ShareScene.h"
#include "scene_env.h"

namespace {

class ShareSceneTest : public SceneTest {
protected:
    // The recorded calls are cleared again once the scene is up, so calls made while it was
    // entering don't count. A failed ASSERT here makes gtest skip the test body, which is why the
    // tests use layer without checking it.
    void SetUp() override {
        SceneTest::SetUp();
        layer = run<ShareScene>(ShareScene::scene(), "ShareLayer");
        ASSERT_NE(nullptr, layer);
        env.side.clearCalls();
    }
    void TearDown() override {
        // The failure switch is global and outlives the scene, so it is reset here, where it also
        // runs after a test that stopped at a fatal assertion.
        engine::setScreenCaptureFailsForTesting(false);
        SceneTest::TearDown();
    }

    // The share methods called, in order.
    std::vector<std::string> shares() const {
        std::vector<std::string> out;
        for (const auto& call : env.side.calls()) {
            // rfind with position 0 matches at the start only, so this is a prefix test. It takes
            // showGameShare and showGameShareLine but leaves out setGameShareInfo.
            if (call.method.rfind("showGameShare", 0) == 0) out.push_back(call.method);
        }
        return out;
    }

    ShareScene* layer = nullptr;
};

using Press = void (*)(ShareScene*);
// One kind of picture with its five buttons. The order of buttons must match kTargets, because the
// test uses the same index for both; name is also the name of the column's box in the table.
struct Column {
    const char* name;
    Press buttons[5];
};
// The lambda captures nothing, which is what lets it convert to the plain function pointer Press.
#define PRESS(method) [](ShareScene* s) { s->method(nullptr); }
const Column kColumns[] = {
    {"picture",
     {PRESS(allBtnCallback), PRESS(facebookBtnCallback), PRESS(lineBtnCallback),
      PRESS(mailBtnCallback), PRESS(twitterBtnCallback)}},
    {"screen",
     {PRESS(allScreenBtnCallback), PRESS(facebookScreenBtnCallback), PRESS(lineScreenBtnCallback),
      PRESS(mailScreenBtnCallback), PRESS(twitterScreenBtnCallback)}},
    {"node",
     {PRESS(allNodeBtnCallback), PRESS(facebookNodeBtnCallback), PRESS(lineNodeCallback),
      PRESS(mailNodeBtnCallback), PRESS(twitterNodeBtnCallback)}},
};
#undef PRESS
// The Java method expected for each position in Column::buttons: index 0 is the general share
// sheet, and index 3, for example, pairs every mail button with showGameShareMail.
const char* const kTargets[] = {"showGameShare", "showGameShareFacebook", "showGameShareLine",
                                "showGameShareMail", "showGameShareTwitter"};

// Walks all 3 x 5 buttons on one scene without reopening it, so a press must also leave the layer
// ready for the next one. Clearing both recordings per button keeps each count at that button's
// own calls.
TEST_F(ShareSceneTest, EveryButtonSharesItsPictureToItsTargetWithTheSceneDescription) {
    // Indexed like kColumns: the first column shares a picture from the pack, the other two share
    // files written at run time into the writable path.
    const std::string expectedPicture[] = {
        "share.png", engine::FileUtils::getInstance()->getWritablePath() + "screenshot.png",
        engine::FileUtils::getInstance()->getWritablePath() + "nodeshot.png"};
    ShareScene* const scene = layer;
    for (int c = 0; c < 3; ++c) {
        for (int t = 0; t < 5; ++t) {
            env.side.clearCalls();
            engine::AudioEngine::getInstance()->clearCalls();
            kColumns[c].buttons[t](scene);
            step(3);
            EXPECT_EQ(1, effectsPlayed("sounds/button.mp3"));
            // Comparing the whole list, not searching it, also fails when a second share method is
            // called. ASSERT stops here because the share info read below would otherwise belong
            // to no known call.
            ASSERT_EQ(std::vector<std::string>{kTargets[t]}, shares())
                << kColumns[c].name << " " << t;
            const auto info = env.side.shareInfo();
            EXPECT_EQ(LocalizedString("SHARE_DESC", "ERROR"), info.text);
            // Guards against the two similar keys being swapped: the plain description is wanted
            // here, not the result text.
            EXPECT_NE(LocalizedString("SHARE_DESC_RESULT", "ERROR"), info.text);
            EXPECT_EQ(LocalizedString("APP_NAME", "ERROR"), info.title);
            EXPECT_EQ("http://" + LocalizedString("SHARE_URL_AND", "ERROR"), info.link);
            // Both paths are normalised first, so a doubled slash or a "./" between folder and
            // file name makes no difference.
            EXPECT_EQ(std::filesystem::path(expectedPicture[c]).lexically_normal(),
                      std::filesystem::path(info.picture).lexically_normal())
                << kColumns[c].name;
        }
    }
}

TEST_F(ShareSceneTest, UnknownTargetOpensTheShareSheet) {
    // The value 9 names no share target, so this takes the fallback, which must still call exactly
    // one method.
    layer->share(static_cast<ShareTarget>(9));
    EXPECT_EQ(std::vector<std::string>{"showGameShare"}, shares());
}

TEST_F(ShareSceneTest, ScreenCaptureWritesThePictureAndLogsThePath) {
    engine::LogCapture log;
    layer->allScreenBtnCallback(nullptr);
    step(3);
    EXPECT_TRUE(log.contains("ShareScene::screenshotCallback Screenshot succeed."));
    // Reads back the file whose path was handed to Java, so the test fails if the path is wrong or
    // the file can't be decoded, not only if the log line is missing.
    const engine::Image shot = engine::readImage(env.side.shareInfo().picture);
    EXPECT_FALSE(shot.empty());
}

TEST_F(ShareSceneTest, FailedScreenCaptureIsLoggedAndSharesNothing) {
    engine::setScreenCaptureFailsForTesting(true);
    engine::LogCapture log;
    layer->twitterScreenBtnCallback(nullptr);
    step(3);
    EXPECT_TRUE(log.contains("ShareScene::screenshotCallback Screenshot failed."));
    EXPECT_TRUE(shares().empty());
    // The share info must be held back too: a failed capture has no picture to name in it.
    EXPECT_TRUE(env.side.callsTo("setGameShareInfo").empty());
}

TEST_F(ShareSceneTest, NodeShotHoldsTheWholeSampleAndPutsTheNodeBack) {
    engine::Node* shot = layer->getShotNode();
    const engine::Vec2 home = shot->getPosition();
    const engine::Size size = shot->getContentSize();
    EXPECT_EQ(Game::SCREEN_CENTER.x, home.x);
    // Written out, the node's centre plus half its height is the screen height minus 50, so its
    // top edge lies 50 below the top of the screen.
    EXPECT_EQ(Game::SCREEN_SIZE.y - size.height / 2 - 50, home.y);

    engine::LogCapture log;
    layer->mailNodeBtnCallback(nullptr);
    step(3);
    // The capture may move the node while it draws, so the position is compared with the one read
    // before the press.
    EXPECT_EQ(home.x, shot->getPosition().x);
    EXPECT_EQ(home.y, shot->getPosition().y);
    EXPECT_FALSE(layer->isNodeshotInFlight());
    EXPECT_TRUE(log.contains("ShareScene::nodeshotCallback Nodeshot succeed."));

    const engine::Image picture = engine::readImage(env.side.shareInfo().picture);
    // ASSERT, since the pixel reads below take their positions from these dimensions.
    ASSERT_EQ(static_cast<int>(size.width), picture.width);
    ASSERT_EQ(static_cast<int>(size.height), picture.height);
    // The sample fills the picture: the middle of each edge and the centre are drawn (the panel's
    // corners are rounded).
    const int w = picture.width, h = picture.height;
    // The points lie two pixels inside each edge. A 200 x 100 picture would be read at (100, 2),
    // (100, 97), (2, 50), (197, 50) and (100, 50). A node drawn off its place would leave at least
    // one of them transparent.
    for (auto [x, row] : {std::pair{w / 2, 2}, std::pair{w / 2, h - 3}, std::pair{2, h / 2},
                          std::pair{w - 3, h / 2}, std::pair{w / 2, h / 2}}) {
        EXPECT_GT(picture.pixel(x, row).a, 0) << x << "," << row;
    }
}

TEST_F(ShareSceneTest, SecondNodeShotInTheSameFrameIsIgnored) {
    engine::Node* shot = layer->getShotNode();
    const engine::Vec2 home = shot->getPosition();
    layer->allNodeBtnCallback(nullptr);
    // Pressed before any frame has run, so the first shot is still in flight. The second press is
    // dropped, not queued: after three frames the list holds just the first share.
    layer->lineNodeCallback(nullptr);
    step(3);
    EXPECT_EQ(std::vector<std::string>{"showGameShare"}, shares());
    EXPECT_EQ(home.x, shot->getPosition().x);
    EXPECT_EQ(home.y, shot->getPosition().y);
    // With the first shot done the same button works again. The recording wasn't cleared in
    // between, so the list now holds both shares in order.
    layer->lineNodeCallback(nullptr);
    step(3);
    EXPECT_EQ((std::vector<std::string>{"showGameShare", "showGameShareLine"}), shares());
}

TEST_F(ShareSceneTest, ButtonTableHasThreeColouredColumnsOfFiveTitledButtons) {
    auto* table = dynamic_cast<engine::ui::HBox*>(layer->getChildByName("table"));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(640, table->getContentSize().width);
    EXPECT_EQ(400, table->getContentSize().height);
    EXPECT_EQ(Game::SCREEN_CENTER.x, table->getPosition().x);
    EXPECT_EQ(100, table->getPosition().y);
    const char* firsts[] = {"All image", "All screen", "All node"};
    const engine::Color3B colours[] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
    for (int c = 0; c < 3; ++c) {
        auto* box = dynamic_cast<engine::ui::VBox*>(table->getChildByName(kColumns[c].name));
        ASSERT_NE(nullptr, box) << kColumns[c].name;
        EXPECT_EQ(colours[c].r, box->getBackGroundColor().r);
        EXPECT_EQ(colours[c].g, box->getBackGroundColor().g);
        EXPECT_EQ(colours[c].b, box->getBackGroundColor().b);
        ASSERT_EQ(5u, box->getChildren().size());
        // Only the first title differs between columns; the other four repeat, in the same order
        // as kTargets.
        const char* titles[] = {firsts[c], "Facebook", "Line", "Mail", "Twitter"};
        for (int i = 0; i < 5; ++i) {
            auto* button = dynamic_cast<engine::ui::Button*>(box->getChildren()[i]);
            ASSERT_NE(nullptr, button);
            EXPECT_EQ(titles[i], button->getTitleText());
            EXPECT_EQ(48, button->getTitleFontSize());
            EXPECT_EQ("fonts/Ariel.ttf", button->getTitleFontName());
            EXPECT_EQ(3000, button->getLocalZOrder());
        }
    }
}

TEST_F(ShareSceneTest, HomeFadesToTheTitleWithoutASound) {
    layer->homeBtnCallback(nullptr);
    // The second press falls into the fade that the first one started and must not disturb it.
    layer->homeBtnCallback(nullptr);
    EXPECT_EQ(0, effectsPlayed("sounds/button.mp3"));
    step(8);  // 0.125 s: still fading
    EXPECT_EQ("ShareScene", runningSceneName());
    // 8 + 32 frames are 40/64 = 0.625 s, by which time the fade is over.
    step(32);
    EXPECT_EQ("TitleScene", runningSceneName());
}

TEST_F(ShareSceneTest, LeavingBeforeACaptureReturnsCancelsItsCallBack) {
    // Starts one capture of each kind, so both call-backs are pending when the scene goes.
    layer->facebookScreenBtnCallback(nullptr);
    layer->facebookNodeBtnCallback(nullptr);
    engine::Director::getInstance()->end();
    // Draining the pool before the next frames lets go of the autoreleased objects of the ended
    // scene. Frames are then stepped on purpose: a call-back that was not cancelled would get its
    // chance there and show up as a share.
    engine::AutoreleasePool::instance().clear();
    step(3);
    EXPECT_TRUE(shares().empty());
}

}  // namespace
