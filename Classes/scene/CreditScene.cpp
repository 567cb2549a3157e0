/*
 * Shows a still picture screen with a single way out. scene() wraps the layer, init places the
 * pictures and the home button, onEnter asks for the banner, and the button replaces the whole
 * scene with a newly built title.
 */
#include "scene/CreditScene.h"

#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "engine/director.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "scene/TitleScene.h"

namespace {

// The title behind the frame, the home button over it.
constexpr int kTitleZ = 20;
constexpr int kFrameZ = 30;
constexpr int kButtonZ = 35;

void addPicture(engine::Node* parent, const char* file, const char* name, engine::Vec2 at, int z) {
    // A picture that cannot be created is left out, and the rest of the screen is still built.
    if (engine::Sprite* picture = engine::Sprite::create(file)) {
        picture->setName(name);
        picture->setPosition(at);
        parent->addChild(picture, z);
    }
}

}  // namespace

engine::Scene* CreditScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("CreditScene");
    // If the layer fails to build, the caller still gets a scene, only an empty one.
    if (CreditScene* layer = CreditScene::create()) scene->addChild(layer);
    return scene;
}

CreditScene* CreditScene::create() { return engine::createRef<CreditScene>(); }

bool CreditScene::init() {
    if (!Layer::init()) return false;
    setName("CreditLayer");
    const float cx = Game::SCREEN_CENTER.x;
    addPicture(this, "UI/credit.png", "title", engine::Vec2(cx - 140, 900), kTitleZ);
    addPicture(this, "UI/frame_credit.png", "frame", engine::Vec2(cx, 480), kFrameZ);

    engine::MenuItemImage* home =
        engine::MenuItemImage::create("UI/btn_home.png", "UI/btn_home_press.png",
                                      [this](engine::Ref* sender) { homeBtnCallback(sender); });
    home->setName("home");
    home->setPosition(cx + 220, 900);
    engine::Menu* menu = engine::Menu::create({home});
    menu->setName("menu");
    menu->setPosition(0, 0);
    addChild(menu, kButtonZ);
    return true;
}

void CreditScene::onEnter() {
    Layer::onEnter();
    // Asked for on entering rather than in init, so building the scene alone brings up no banner.
    AdsManager::getInstance()->showBanner(bannerName());
}

std::string CreditScene::bannerName() {
    if (Game::isJapaneseDevice()) return "1";
    return CommonFunction::getInstance()->isTablet() ? "Banner-Tablet" : "Banner-Phone";
}

void CreditScene::homeBtnCallback(engine::Ref*) {
    // The sound comes before the guard, so a repeated press still clicks but builds no second
    // title. The flag is never cleared: each visit builds a new layer, which starts with it false.
    AudioManager::getInstance()->playSfx("sounds/SFX/button_press.mp3");
    if (leaving) return;
    leaving = true;
    engine::Director::getInstance()->replaceScene(TitleScene::scene());
}
