/*
 * Builds the pause overlay once in init and refreshes its warning at each showMenu. The buttons
 * forward to the host, which closes the menu and restarts the battle, while home replaces the
 * whole scene.
 */
#include "scene/PauseMenu.h"

#include "Game.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/sprite.h"

// The two arguments are ignored; the layout comes from the screen constants.
engine::Node* PauseMenu::init(float, float) {
    const float cx = Game::SCREEN_CENTER.x;
    const float h = Game::SCREEN_SIZE.y;
    root = engine::Node::create();
    root->setName("PauseMenu");
    root->setPosition(0, 0);
    root->addChild(menukit::dimBackdrop(200));

    engine::Sprite* title = engine::Sprite::create("UI/paused.png");
    title->setPosition(cx, h - 250);
    root->addChild(title);

    // The row lies at h - 250 - 120 = h - 370, with the three buttons 130 apart around the centre.
    const float buttonY = title->getPositionY() - 120;
    resumeButton = menukit::button("UI/btn_play.png", "UI/btn_play_press.png",
                                   [this] { resumeBtnCallback(nullptr); });
    resumeButton->setName("PauseResume");
    resumeButton->setPosition(cx + 130, buttonY);
    restartButton = menukit::button("UI/btn_restart.png", "UI/btn_restart_press.png",
                                    [this] { restartBtnCallback(nullptr); });
    restartButton->setName("PauseRestart");
    restartButton->setPosition(cx, buttonY);
    homeButton = menukit::button("UI/btn_home.png", "UI/btn_home_press.png",
                                 [this] { homeBtnCallback(nullptr); });
    homeButton->setName("PauseHome");
    homeButton->setPosition(cx - 130, buttonY);
    engine::Menu* buttons = engine::Menu::create({resumeButton, restartButton, homeButton});
    buttons->setPosition(0, 0);
    root->addChild(buttons);

    // Placed at the stated (cx, H - 490): the home button's y less 120.
    warning.build(root, engine::Vec2(cx, buttonY - 120));
    return root;
}

void PauseMenu::showMenu() {
    setShown(true);
    // Wave and score have moved on since the last pause, so the texts are written at every
    // showing. A null host is accepted.
    warning.write(host, false);
}

void PauseMenu::resumeBtnCallback(engine::Ref*) {
    if (host != nullptr) {
        host->closeMenu(*this);
    }
}

// The menu closes first, so the restart begins with the overlay already dismissed.
void PauseMenu::restartBtnCallback(engine::Ref*) {
    if (host != nullptr) {
        host->closeMenu(*this);
        host->gameRestart();
    }
}

void PauseMenu::homeBtnCallback(engine::Ref*) {
    // The scene change waits for a safe point; a second press before it must not build a second
    // title.
    if (leaving) {
        return;
    }
    // Set before the scene change is requested; no method here clears it again.
    leaving = true;
    menukit::goHome();
}
