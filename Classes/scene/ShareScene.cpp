/*
 * Builds a screen with a sample node, a home button and three coloured columns of five share
 * buttons. Each button's call-back only picks a target and passes it to sharePicture(),
 * shareScreen() or shareNode(). All three routes end the same way: setGameShareInfo() gives the
 * bridge the text and picture path, then share() opens the chosen target, and that order matters
 * because the bridge shares what it was last given. The fixed picture goes through at once, while
 * the screen and node shots wait for a call-back, whose handle the layer keeps so that it can
 * cancel it.
 */
#include "scene/ShareScene.h"

#include <cstdio>

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/LocalizedString.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/layout.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screen_capture.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "scene/SceneShare.h"
#include "scene/TitleScene.h"

namespace {

constexpr const char* kButtonSound = "sounds/button.mp3";
constexpr int kButtonZ = 3000;
constexpr float kHomeFadeSeconds = 0.3f;

// Pairs a title with a member function pointer, so the button table in init() stays plain data.
// The pointer is tied to a layer only when the button is made.
struct Row {
    const char* title;
    void (ShareScene::*callback)(engine::Ref*);
};

engine::ui::VBox* column(const engine::Size& size, engine::Color3B background) {
    engine::ui::VBox* box = engine::ui::VBox::create(size);
    box->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
    box->setBackGroundColor(background);
    return box;
}

}  // namespace

engine::Scene* ShareScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("ShareScene");
    // If the layer fails to build, the caller still gets a scene, only an empty one, and not null.
    if (ShareScene* layer = ShareScene::create()) scene->addChild(layer);
    return scene;
}

ShareScene* ShareScene::create() { return engine::createRef<ShareScene>(); }

// Both call-backs capture `this`, so one that arrived after the layer was gone would run on freed
// memory.
ShareScene::~ShareScene() {
    pendingScreenshot.cancel();
    pendingNodeshot.cancel();
}

bool ShareScene::init() {
    if (!Layer::init()) return false;
    setName("ShareLayer");
    const float cx = Game::SCREEN_CENTER.x;
    const float top = Game::SCREEN_SIZE.y;

    shotNode = engine::Node::create();
    shotNode->setName("shot");
    if (engine::Sprite* sample = engine::Sprite::create("Pause/obj_pause.png")) {
        // The node takes its size from the sample picture, and nodeshot() later sizes its texture
        // from the node.
        const engine::Size size = sample->getContentSize();
        sample->setName("sample");
        sample->setPosition(0, 0);
        shotNode->setContentSize(size);
        shotNode->addChild(sample);
        if (engine::Sprite* resume = engine::Sprite::create("Pause/btn_resume.png")) {
            resume->setName("resume");
            resume->setPosition(size.width / 2, size.height / 2);
            sample->addChild(resume);
        }
    }
    const engine::Size shotSize = shotNode->getContentSize();
    // The picture is centred on the node's position, so for a height of 80 the node sits at top -
    // 90 and the upper edge is 50 below the top of the screen.
    shotNode->setPosition(cx, top - shotSize.height / 2 - 50);
    addChild(shotNode, 0);

    engine::ui::Button* home = engine::ui::Button::create("Pause/btn_home.png");
    if (home) {
        home->setName("home");
        home->setPosition(engine::Vec2(cx + 230, top - 90));
        home->addClickEventListener([this](engine::Ref* sender) { homeBtnCallback(sender); });
        addChild(home, kButtonZ);
    }

    const engine::Size tableSize(640, 400);
    engine::ui::HBox* table = engine::ui::HBox::create(tableSize);
    table->setName("table");
    table->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    table->setPosition(engine::Vec2(cx, 100));
    addChild(table, 0);

    // Three equal columns fill the table: 640 / 3 is about 213 each.
    const engine::Size columnSize(tableSize.width / 3, 400);
    // The index `c` below ties this table to `backgrounds` and `names`, so a new column needs an
    // entry in all three and a higher loop limit. The order within a column is the order in which
    // its buttons are added.
    const Row rows[3][5] = {
        {{"All image", &ShareScene::allBtnCallback},
         {"Facebook", &ShareScene::facebookBtnCallback},
         {"Line", &ShareScene::lineBtnCallback},
         {"Mail", &ShareScene::mailBtnCallback},
         {"Twitter", &ShareScene::twitterBtnCallback}},
        {{"All screen", &ShareScene::allScreenBtnCallback},
         {"Facebook", &ShareScene::facebookScreenBtnCallback},
         {"Line", &ShareScene::lineScreenBtnCallback},
         {"Mail", &ShareScene::mailScreenBtnCallback},
         {"Twitter", &ShareScene::twitterScreenBtnCallback}},
        {{"All node", &ShareScene::allNodeBtnCallback},
         {"Facebook", &ShareScene::facebookNodeBtnCallback},
         {"Line", &ShareScene::lineNodeCallback},
         {"Mail", &ShareScene::mailNodeBtnCallback},
         {"Twitter", &ShareScene::twitterNodeBtnCallback}},
    };
    const engine::Color3B backgrounds[3] = {engine::Color3B(200, 0, 0), engine::Color3B(0, 200, 0),
                                            engine::Color3B(0, 0, 200)};
    const char* names[3] = {"picture", "screen", "node"};
    for (int c = 0; c < 3; ++c) {
        engine::ui::VBox* box = column(columnSize, backgrounds[c]);
        box->setName(names[c]);
        for (const Row& row : rows[c]) {
            // The lambda keeps its own copy of the pointer; a reference to `row` would dangle,
            // because `rows` is gone once init() returns.
            auto callback = row.callback;
            box->addChild(
                addButton(row.title,
                          [this, callback](engine::Ref* sender) { (this->*callback)(sender); }),
                kButtonZ);
        }
        table->addChild(box);
    }
    return true;
}

engine::ui::Button* ShareScene::addButton(const std::string& title,
                                          const std::function<void(engine::Ref*)>& callback) {
    engine::ui::Button* button = engine::ui::Button::create();
    // The title is also the node name, so "Facebook" names one button in each of the three
    // columns. A search by name has to start from the right column.
    button->setName(title);
    button->setTitleFontName("fonts/Ariel.ttf");
    button->setTitleFontSize(48);
    button->setTitleText(title);
    button->addClickEventListener(callback);
    return button;
}

// These fifteen call-backs hold no logic, so a change to how sharing works belongs in the three
// helpers below them.
void ShareScene::allBtnCallback(engine::Ref*) { sharePicture(SHARE_ALL); }
void ShareScene::facebookBtnCallback(engine::Ref*) { sharePicture(SHARE_FACEBOOK); }
void ShareScene::lineBtnCallback(engine::Ref*) { sharePicture(SHARE_LINE); }
void ShareScene::mailBtnCallback(engine::Ref*) { sharePicture(SHARE_MAIL); }
void ShareScene::twitterBtnCallback(engine::Ref*) { sharePicture(SHARE_TWITTER); }

void ShareScene::allScreenBtnCallback(engine::Ref*) { shareScreen(SHARE_ALL); }
void ShareScene::facebookScreenBtnCallback(engine::Ref*) { shareScreen(SHARE_FACEBOOK); }
void ShareScene::lineScreenBtnCallback(engine::Ref*) { shareScreen(SHARE_LINE); }
void ShareScene::mailScreenBtnCallback(engine::Ref*) { shareScreen(SHARE_MAIL); }
void ShareScene::twitterScreenBtnCallback(engine::Ref*) { shareScreen(SHARE_TWITTER); }

void ShareScene::allNodeBtnCallback(engine::Ref*) { shareNode(SHARE_ALL); }
void ShareScene::facebookNodeBtnCallback(engine::Ref*) { shareNode(SHARE_FACEBOOK); }
void ShareScene::lineNodeCallback(engine::Ref*) { shareNode(SHARE_LINE); }
void ShareScene::mailNodeBtnCallback(engine::Ref*) { shareNode(SHARE_MAIL); }
void ShareScene::twitterNodeBtnCallback(engine::Ref*) { shareNode(SHARE_TWITTER); }

// The bare name: the Java side finds the default share picture itself.
void ShareScene::sharePicture(ShareTarget target) {
    AudioManager::getInstance()->playSfx(kButtonSound);
    setGameShareInfo("share.png");
    share(target);
}

// The press only starts the capture; the share happens later, in screenshotCallback(). `target` is
// captured by value, so the share still goes to the button that was pressed.
void ShareScene::shareScreen(ShareTarget target) {
    AudioManager::getInstance()->playSfx(kButtonSound);
    pendingScreenshot = engine::captureScreen(
        [this, target](bool succeeded, const std::string& path) {
            screenshotCallback(succeeded, path, target);
        },
        "screenshot.png");
}

void ShareScene::shareNode(ShareTarget target) {
    AudioManager::getInstance()->playSfx(kButtonSound);
    nodeshot(shotNode, target);
}

// After a failed capture nothing is shared and the bridge keeps the share info it already had.
void ShareScene::screenshotCallback(bool succeeded, const std::string& path, ShareTarget target) {
    if (!succeeded) {
        engine::log("ShareScene::screenshotCallback Screenshot failed.");
        return;
    }
    engine::log("ShareScene::screenshotCallback Screenshot succeed. %s", path.c_str());
    setGameShareInfo(path);
    share(target);
}

// Gets the picture by moving the node into the texture's area, drawing it there and queuing its
// return. A null node or a shot still in flight is ignored without a log, although shareNode() has
// already played the click.
void ShareScene::nodeshot(engine::Node* node, ShareTarget target) {
    // A second shot before the move back would note the shifted place as the node's own.
    if (!node || nodeshotInFlight) return;
    const engine::Size size = node->getContentSize();
    engine::RenderTexture* renderTarget =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    // This return comes before the flag is raised, so a failed shot does not block the next one.
    if (!renderTarget) {
        engine::log("ShareScene::nodeshot node has no size to draw");
        return;
    }
    nodeshotInFlight = true;
    // The place must be noted before the move, since it is where the queued action returns the
    // node to.
    const engine::Vec2 home = node->getPosition();
    // The picture lies around the node's origin, so half the size brings it inside the texture: a
    // 100 by 80 node moves to (50, 40) and covers 0 to 100 across and 0 to 80 up.
    node->setPosition(size.width / 2, size.height / 2);
    renderTarget->begin();
    renderTarget->visit(node);
    renderTarget->end();
    // The node stays at the shifted place until this sequence runs. The flag drops after the move,
    // so no later shot can note the wrong home. It covers the move only; the save is tracked by
    // pendingNodeshot.
    node->runAction(
        engine::Sequence::create({engine::MoveTo::create(0, home),
                                  engine::CallFunc::create([this] { nodeshotInFlight = false; })}));
    pendingNodeshot = renderTarget->saveToFile(
        "nodeshot.png", engine::RenderTexture::ImageFormat::PNG, true,
        [this, target](engine::RenderTexture* rt, const std::string& path) {
            nodeshotCallback(rt, path, target);
        });
}

void ShareScene::nodeshotCallback(engine::RenderTexture*, const std::string& path,
                                  ShareTarget target) {
    engine::log("ShareScene::nodeshotCallback Nodeshot succeed. %s", path.c_str());
    setGameShareInfo(path);
    share(target);
}

void ShareScene::setGameShareInfo(const std::string& path) {
    sceneshare::setShareInfo("SHARE_DESC", path);
}

// Opens the target with whatever share info was set last, so setGameShareInfo() has to run first.
// SHARE_ALL and any value outside the enum both open the general share.
void ShareScene::share(ShareTarget target) {
    CommonFunction* bridge = CommonFunction::getInstance();
    switch (target) {
        case SHARE_FACEBOOK:
            bridge->showGameShareFacebook();
            break;
        case SHARE_LINE:
            bridge->showGameShareLine();
            break;
        case SHARE_MAIL:
            bridge->showGameShareMail();
            break;
        case SHARE_TWITTER:
            bridge->showGameShareTwitter();
            break;
        case SHARE_ALL:
        default:
            bridge->showGameShare();
            break;
    }
}

void ShareScene::homeBtnCallback(engine::Ref*) {
    // The button stays on screen during the 0.3 s fade, and a second press would build another
    // title and start another replacement. The flag is not lowered again because the layer is on
    // its way out.
    if (leaving) return;
    leaving = true;
    engine::Director::getInstance()->replaceSceneWithFade(kHomeFadeSeconds, TitleScene::scene());
}
