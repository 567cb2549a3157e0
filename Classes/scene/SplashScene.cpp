/*
 * Shows a still picture, starts the battle preload and moves on to the title after a fixed wait;
 * the switch is timed and does not check whether the preload has ended.
 */
#include "scene/SplashScene.h"

#include "Game.h"
#include "Preload.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "scene/TitleScene.h"

engine::Scene* SplashScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("SplashScene");
    if (SplashScene* layer = SplashScene::create()) scene->addChild(layer);
    return scene;
}

SplashScene* SplashScene::create() { return engine::createRef<SplashScene>(); }

bool SplashScene::init() {
    if (!Layer::init()) return false;
    setName("SplashLayer");
    Preload::battleInBackground();
    if (engine::Sprite* picture = engine::Sprite::create("splash.png")) {
        picture->setName("splash");
        picture->setPosition(Game::SCREEN_CENTER);
        addChild(picture);
    }
    // The timer runs on the layer and not on the picture, so the title follows after 3 s even when
    // the picture could not be loaded.
    runAction(engine::Sequence::create({engine::DelayTime::create(kShowSeconds),
                                        engine::CallFunc::create([this] { goToTitle(); })}));
    return true;
}

void SplashScene::goToTitle() {
    engine::Director::getInstance()->replaceSceneWithFade(kFadeSeconds, TitleScene::scene());
}
