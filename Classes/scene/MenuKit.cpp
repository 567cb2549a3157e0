#include "scene/MenuKit.h"

#include "Game.h"
#include "GameEngine/AudioManager.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/sprite.h"
#include "scene/TitleScene.h"

namespace menukit {

engine::Sprite* dimBackdrop(uint8_t opacity) {
    engine::Sprite* dim = engine::Sprite::create("UI/black.png");
    const engine::Size size = dim->getContentSize();
    dim->setPosition(Game::SCREEN_CENTER);
    if (size.width > 0 && size.height > 0) {
        dim->setScale(Game::SCREEN_SIZE.x / size.width, Game::SCREEN_SIZE.y / size.height);
    }
    dim->setOpacity(opacity);
    return dim;
}

engine::MenuItemImage* button(const std::string& normal, const std::string& pressed,
                              std::function<void()> onClick) {
    return engine::MenuItemImage::create(normal, pressed, [onClick](engine::Ref*) {
        AudioManager::getInstance()->playSfx(kButtonSound);
        if (onClick) {
            onClick();
        }
    });
}

engine::Menu* addButton(engine::Node* parent, engine::MenuItemImage* item, engine::Vec2 at) {
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    item->setPosition(at);
    parent->addChild(menu, 10);
    return menu;
}

engine::Label* label(const std::string& text, float size, engine::Color3B colour) {
    engine::Label* l = engine::Label::createWithTTF(text, Game::getInstance()->fontPath, size);
    l->setColor(colour);
    return l;
}

void goHome() { engine::Director::getInstance()->replaceScene(TitleScene::scene()); }

}  // namespace menukit
