// GameScene, building the battle screen and its short effects (flash, shake, ink, super rings).
#include <algorithm>
#include <cstdio>

#include "BulletManager.h"
#include "Game.h"
#include "ItemManager.h"
#include "LayerManager.h"
#include "enemy/EnemyManager.h"
#include "engine/actions.h"
#include "engine/clipping_node.h"
#include "engine/label.h"
#include "engine/label_atlas.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "hero/HpManager.h"
#include "scene/GameScene.h"
#include "scene/GameSceneShared.h"

using namespace game_scene;

namespace {

// Height of the wave banner; the READY sign and the warning signs copy their y from it.
constexpr float kBannerY = 700;

// Returns the sprite it was given, so a create call can be wrapped in place. With additive
// blending black adds no light and white adds the most.
engine::Sprite* additive(engine::Sprite* sprite) {
    sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
    return sprite;
}

// The test is strict: a height of 1136 keeps the normal layout, 960 gets the short one.
bool isShortScreen() { return Game::SCREEN_SIZE.y < 1136; }

// The bottom edge of the upper frame, where the counters below it hang.
float bottomOf(const engine::Sprite* upperFrame) {
    // The frame's position is its centre, so half the height down is the edge: a 100-high frame at
    // the top of a 1136 screen is centred at 1086 and ends at 1036. The value is in
    // upperFrameLayer's coordinates and leaves out the 40 by which fitShortScreen lifts that
    // layer.
    return upperFrame->getPositionY() - upperFrame->getContentSize().height / 2;
}

}  // namespace

// Builds from back to front of the dependencies: the layers first, then the frames and background,
// then what hangs on them. fitShortScreen comes last because it shifts nodes the earlier steps
// have created and placed.
void GameScene::initGUI() {
    buildLayers();
    engine::Sprite* lowerFrame = buildLowerFrame();
    engine::Sprite* background = buildBackground(lowerFrame);
    engine::Sprite* upperFrame = buildUpperFrame();
    buildHpBar(upperFrame);
    buildEstoneCounter(upperFrame);
    buildBoostDisplay(upperFrame);
    buildDirectionButtons();
    buildSuperButton();
    buildUpperButtons(upperFrame);
    buildBackgroundFlash(background);
    buildScoreAndWaveLabels(upperFrame);
    buildBanners();
    buildInkSplatters();
    if (isShortScreen()) {
        fitShortScreen();
    }
}

// Makes the scene's layers, all at the origin, so a child's position equals its screen position
// until fitShortScreen or a shake moves its layer.
void GameScene::buildLayers() {
    auto makeLayer = [this](int z) {
        engine::Layer* layer = engine::Layer::create();
        layer->setPosition(0, 0);
        addChild(layer, z);
        return layer;
    };
    controlLayer = makeLayer(zorder::kControls);
    upperFrameLayer = makeLayer(zorder::kUpperFrame);
    lowerFrameLayer = makeLayer(zorder::kLowerFrame);
    backgroundLayer = makeLayer(zorder::kBackground);
    gameLayer = makeLayer(zorder::kField);
    menuLayer = makeLayer(zorder::kMenus);
}

engine::Sprite* GameScene::buildLowerFrame() {
    engine::Sprite* lowerFrame = engine::Sprite::create("UI/frame_lower.png");
    const engine::Size lower = lowerFrame->getContentSize();
    lowerFrame->setPosition(Game::SCREEN_CENTER.x, lower.height / 2);
    lowerFrameLayer->addChild(lowerFrame);
    engine::Sprite* dPad = engine::Sprite::create("UI/btn_d_pad.png");
    // Measured from the lower frame's own bottom-left corner, not the screen's: the middle of the
    // frame, raised by 40.
    dPad->setPosition(lower.width / 2, lower.height / 2 + 40);
    lowerFrame->addChild(dPad);
    return lowerFrame;
}

engine::Sprite* GameScene::buildBackground(const engine::Sprite* lowerFrame) {
    engine::Sprite* background = engine::Sprite::create("BG/background.jpg");
    // Anchored at the middle of its bottom edge, so the position below says where the picture
    // starts. It begins 50 under the lower frame's top edge, which leaves no gap between them:
    // with a frame 400 high, centred at 200, it starts at 200 + 200 - 50 = 350.
    background->setAnchorPoint(engine::Vec2(0.5f, 0));
    background->setPosition(
        Game::SCREEN_CENTER.x,
        lowerFrame->getPositionY() + lowerFrame->getContentSize().height / 2 - 50);
    backgroundLayer->addChild(background);
    return background;
}

engine::Sprite* GameScene::buildUpperFrame() {
    engine::Sprite* upperFrame = engine::Sprite::create("UI/frame_upper.png");
    upperFrame->setPosition(Game::SCREEN_CENTER.x,
                            Game::SCREEN_SIZE.y - upperFrame->getContentSize().height / 2);
    upperFrameLayer->addChild(upperFrame);
    return upperFrame;
}

void GameScene::buildHpBar(engine::Sprite* upperFrame) {
    const engine::Size upper = upperFrame->getContentSize();
    // hpManager owns the logic, while the node that init returns hangs on the upper frame and
    // moves with it. On a short screen the bar sits 10 lower in the frame, the same step
    // fitShortScreen applies to the score and wave labels.
    hpManager = std::make_unique<HpManager>();
    upperFrame->addChild(hpManager->init(upper.width / 2 - 200,
                                         upper.height / 2 - (isShortScreen() ? 50.0f : 40.0f)));
    hpManager->initHp(1);
}

void GameScene::buildEstoneCounter(const engine::Sprite* upperFrame) {
    const Game* game = Game::getInstance();
    estoneIcon = engine::Sprite::create("UI/estone_effect.png");
    const engine::Size icon = estoneIcon->getContentSize();
    // The icon is a child of the scene, not of upperFrameLayer, so it doesn't follow that layer
    // when fitShortScreen raises it by 40; the extra 40 here makes up for it. The boost frame does
    // the same.
    estoneIcon->setPosition(icon.width / 2 + 20, bottomOf(upperFrame) - icon.height / 2 + 10 +
                                                     (isShortScreen() ? 40.0f : 0.0f));
    addChild(estoneIcon, zorder::kCounters);
    // A negative saved count is raised to 0, and a missing one starts at 0.
    estoneCount = std::max(0, loadInt("KEY_TOTAL_ESTONE", 0));
    estoneLabel = engine::Label::createWithTTF("x" + std::to_string(estoneCount), game->fontPath,
                                               24, engine::Size(), engine::TextHAlignment::LEFT,
                                               engine::TextVAlignment::CENTER);
    estoneLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Placed in the icon's coordinates and anchored on the left, so the text grows to the right as
    // the count gains digits.
    estoneLabel->setPosition(icon.width - 5, icon.height / 2);
    estoneLabel->setColor(game->textColor);
    estoneIcon->addChild(estoneLabel);
}

void GameScene::buildBoostDisplay(const engine::Sprite* upperFrame) {
    const Game* game = Game::getInstance();
    boostFrame = engine::Sprite::create("UI/frame_5wb_display.png");
    // Anchored on its right edge, which keeps the frame 10 from the screen's right side whatever
    // the picture's width.
    boostFrame->setAnchorPoint(engine::Vec2(1, 0.5f));
    boostFrame->setPosition(Game::SCREEN_SIZE.x - 10, bottomOf(upperFrame) -
                                                          boostFrame->getContentSize().height +
                                                          (isShortScreen() ? 40.0f : 0.0f));
    // Starts hidden; building the screen shows no boost.
    boostFrame->setVisible(false);
    addChild(boostFrame, zorder::kCounters);
    boostLabel = engine::Label::createWithTTF("000", game->fontPath,
                                              Game::isJapaneseDevice() ? 18.0f : 22.0f);
    boostLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    boostLabel->setPosition(10, boostFrame->getContentSize().height / 2 + 5);
    boostLabel->setColor(game->yellowColor);
    boostFrame->addChild(boostLabel);
}

void GameScene::buildDirectionButtons() {
    const float cx = Game::SCREEN_CENTER.x;
    // Lanes 0-4, left to right; the offsets are from the screen's centre line.
    const engine::Vec2 buttonAt[5] = {
        {cx - 220, 180}, {cx - 150, 310}, {cx, 370}, {cx + 140, 310}, {cx + 220, 180}};
    for (int i = 0; i < 5; ++i) {
        // The picture files are numbered from 1, the lanes from 0: lane 0 uses btn_direction1.png.
        directionButtons[i] =
            engine::Sprite::create("2_Game/btn_direction" + std::to_string(i + 1) + ".png");
        directionButtons[i]->setPosition(buttonAt[i]);
        // Fully transparent but still in place: the sprite's position and size remain usable for
        // telling which lane a touch falls on.
        directionButtons[i]->setOpacity(0);
        controlLayer->addChild(directionButtons[i]);
    }
}

void GameScene::buildSuperButton() {
    superButton =
        engine::MenuItemImage::create("UI/btn_super_attack.png", "UI/btn_super_attack.png",
                                      [this](engine::Ref* sender) { superBtnCallback(sender); });
    superButton->setName("SuperButton");
    engine::Menu* superMenu = engine::Menu::create({superButton});
    // With the menu at the layer's origin, the button's position below reads as layer coordinates.
    superMenu->setPosition(0, 0);
    superButton->setPosition(Game::SCREEN_CENTER.x, 200);
    lowerFrameLayer->addChild(superMenu, zorder::kSuperButton);
    const engine::Size superSize = superButton->getContentSize();
    superButtonGlow = additive(engine::Sprite::create("UI/btn_super_attack_glow.png"));
    // The glow is a child of the button, placed at its middle from the bottom-left corner, so it
    // moves with the button.
    superButtonGlow->setPosition(superSize.width / 2, superSize.height / 2);
    superButtonGlow->setVisible(false);
    superButtonGlow->setColor(engine::Color3B::WHITE);
    superButton->addChild(superButtonGlow);
    superGaugeShade = engine::Sprite::create("UI/btn_super_attack_shade.png");
    superGaugeShade->setPosition(0, 0);
    superGaugeMask = engine::Sprite::create("UI/btn_super_attack_mask.png");
    // The mask is the clip's stencil: the shade is drawn only where the mask has a pixel. Not
    // inverted means inside the mask, and a threshold of 0 lets through any mask pixel with an
    // alpha above 0.
    superGaugeClip = engine::ClippingNode::create(superGaugeMask);
    superGaugeClip->setInverted(false);
    superGaugeClip->setAlphaThreshold(0);
    superGaugeClip->addChild(superGaugeShade);
    // The clip sits at the button's middle, and shade and mask both lie at the clip's own origin,
    // so all three are centred on the button.
    superGaugeClip->setPosition(superSize.width / 2, superSize.height / 2);
    superButton->addChild(superGaugeClip);
}

void GameScene::buildUpperButtons(engine::Sprite* upperFrame) {
    const engine::Size upper = upperFrame->getContentSize();
    pauseButton =
        engine::MenuItemImage::create("UI/btn_pause.png", "UI/btn_pause_press.png",
                                      [this](engine::Ref* sender) { pauseBtnCallback(sender); });
    pauseButton->setName("PauseButton");
    // Relative to the upper frame's middle. This menu also stands at its parent's origin, so the
    // numbers are frame coordinates.
    pauseButton->setPosition(upper.width / 2 + 270, upper.height / 2);
    restartButton =
        engine::MenuItemImage::create("UI/btn_restart.png", "UI/btn_restart_press.png",
                                      [this](engine::Ref* sender) { restartBtnCallback(sender); });
    restartButton->setPosition(upper.width / 2 + 180, upper.height / 2);
    // Hidden from the start, so the pause button is the one seen in this menu.
    restartButton->setVisible(false);
    engine::Menu* upperMenu = engine::Menu::create({pauseButton, restartButton});
    upperMenu->setPosition(0, 0);
    upperFrame->addChild(upperMenu, zorder::kFrameButtons);
}

// Hangs two full-size overlays on the background, both anchored at the middle of the bottom edge
// like the background itself, so they cover it exactly if the pictures match in size. Both start
// without visible effect; showEffect lights them.
void GameScene::buildBackgroundFlash(engine::Sprite* background) {
    const engine::Size bgSize = background->getContentSize();
    backgroundGlow = additive(engine::Sprite::create("BG/background_glow.jpg"));
    backgroundGlow->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundGlow->setPosition(bgSize.width / 2, 0);
    // Black under additive blending adds nothing, so the glow is invisible without being hidden.
    // Its brightness is steered by colour, not by opacity.
    backgroundGlow->setColor(engine::Color3B::BLACK);
    background->addChild(backgroundGlow, zorder::kBackgroundGlow);
    backgroundShade = engine::Sprite::create("BG/background_shade.png");
    backgroundShade->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundShade->setPosition(bgSize.width / 2, 0);
    backgroundShade->setOpacity(0);
    background->addChild(backgroundShade, zorder::kBackgroundShade);
}

void GameScene::buildScoreAndWaveLabels(engine::Sprite* upperFrame) {
    const Game* game = Game::getInstance();
    const engine::Size upper = upperFrame->getContentSize();
    scoreLabel = engine::Label::createWithTTF("000", game->fontPath, 32);
    // Anchored on the left, so the score's first digit keeps its place.
    scoreLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    scoreLabel->setPosition(upper.width / 2 - 295, upper.height / 2 + 10);
    scoreLabel->setColor(game->textColor);
    upperFrame->addChild(scoreLabel);
    waveCaption = engine::Label::createWithTTF("WAVE", game->fontPath, 48);
    // The caption stands on the frame's middle line and the wave number, anchored at its top,
    // hangs from the same point, so the two meet there whatever their heights.
    waveCaption->setAnchorPoint(engine::Vec2(0.5f, 0));
    waveCaption->setPosition(upper.width / 2, upper.height / 2);
    waveCaption->setColor(game->yellowColor);
    upperFrame->addChild(waveCaption);
    // Empty until updateLabel writes the wave number.
    waveLabel = engine::Label::createWithTTF("", game->fontPath, 48);
    waveLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    waveLabel->setPosition(upper.width / 2, upper.height / 2);
    waveLabel->setColor(game->yellowColor);
    upperFrame->addChild(waveLabel);
}

// Creates the wave, READY and warning signs, all waiting outside the screen. The warning text must
// be placed before the stripes, which take their heights from it.
void GameScene::buildBanners() {
    const float right = Game::SCREEN_SIZE.x;
    waveBanner = engine::Sprite::create("UI/wave text/wave.png");
    waveBanner->setPosition(kOffstageX, kBannerY);
    addChild(waveBanner, zorder::kBanner);
    readySprite = engine::Sprite::create("UI/ready.png");
    readySprite->setPosition(kOffstageX, waveBanner->getPositionY());
    addChild(readySprite, zorder::kBanner);
    warningText = engine::Sprite::create(Game::isJapaneseDevice() ? "UI/warning_sign_text_jp.png"
                                                                  : "UI/warning_sign_text.png");
    warningText->setPosition(kOffstageX, waveBanner->getPositionY());
    addChild(warningText, zorder::kWarningText);
    warningBack = engine::Sprite::create("UI/warning_sign_back.png");
    warningBack->setPosition(-right, waveBanner->getPositionY());
    // The horizontal scale is the screen width itself, so a picture one point wide would span
    // exactly the whole screen.
    warningBack->setScale(right, 1);
    addChild(warningBack, zorder::kBanner);
    // The stripes frame the text with a gap of 10. With the text at 700 and 100 high and stripes
    // 40 high, the upper pair is centred at 700 + 50 + 20 + 10 = 780 and the lower at 620.
    const float textY = warningText->getPositionY();
    const float textH = warningText->getContentSize().height;
    for (int i = 0; i < 2; ++i) {
        warningStripesUpper[i] = engine::Sprite::create("UI/warning_sign_stripe.png");
        const engine::Size stripe = warningStripesUpper[i]->getContentSize();
        // Half a width left of the edge is just out of sight. Both upper stripes start on the same
        // spot; turnOffWarningLine later sets them one behind the other.
        warningStripesUpper[i]->setPosition(-stripe.width / 2,
                                            textY + textH / 2 + stripe.height / 2 + 10);
        addChild(warningStripesUpper[i], zorder::kBanner);
    }
    for (int i = 0; i < 2; ++i) {
        warningStripesLower[i] = engine::Sprite::create("UI/warning_sign_stripe.png");
        const engine::Size stripe = warningStripesLower[i]->getContentSize();
        // The lower pair waits on the opposite side, just past the right edge.
        warningStripesLower[i]->setPosition(right + stripe.width / 2,
                                            textY - textH / 2 - stripe.height / 2 - 10);
        addChild(warningStripesLower[i], zorder::kBanner);
    }
    // The digits are cut from the picture in cells of 78 by 64, the first of them being '0', so
    // only characters that follow '0' in the picture's order can be shown.
    waveNumberLabel = engine::LabelAtlas::create("1", "UI/wave text/wave_no.png", 78, 64, '0');
    // Anchored at its top-left corner, level with the banner's top and 10 to its right. As the
    // banner's child it travels along when the banner moves.
    waveNumberLabel->setAnchorPoint(engine::Vec2(0, 1));
    waveNumberLabel->setPosition(waveBanner->getContentSize().width + 10,
                                 waveBanner->getContentSize().height);
    waveBanner->addChild(waveNumberLabel);
}

void GameScene::buildInkSplatters() {
    // Loads screen_splatter01 to 03, all centred and hidden until showInk picks one.
    for (int i = 0; i < 3; ++i) {
        inkSplatters[i] = engine::Sprite::create("Enemy/ene08_ani/screen_splatter0" +
                                                 std::to_string(i + 1) + ".png");
        inkSplatters[i]->setPosition(Game::SCREEN_CENTER);
        inkSplatters[i]->setVisible(false);
        addChild(inkSplatters[i], zorder::kInk);
    }
}

// Screens shorter than 1136 points move the frames together and the labels up.
void GameScene::fitShortScreen() {
    // These nodes are children of the upper frame, so the 10 taken off here and the 40 added to
    // their layer below leave them 30 higher on the screen.
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{waveLabel, waveCaption, scoreLabel, pauseButton}) {
        node->setPositionY(node->getPositionY() - 10);
    }
    gameLayer->setPosition(0, -10);
    lowerFrameLayer->setPosition(0, -20);
    upperFrameLayer->setPosition(0, 40);
}

// Creates the battle's managers and hangs their nodes on the layers, so initGUI must have run
// before. LayerManager is given the scene before it creates the hero and the enemies, and the
// menus come last.
void GameScene::initLayer() {
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    bulletManager = std::make_unique<BulletManager>();
    engine::Node* bulletBar = bulletManager->init(centre.x, 475);
    gameLayer->addChild(bulletBar, zorder::kBulletBar);
    itemManager = std::make_unique<ItemManager>();
    engine::Node* itemRow = itemManager->init(0, 0);
    lowerFrameLayer->addChild(itemRow);
    layerManager = std::make_unique<LayerManager>();
    gameLayer->addChild(layerManager->init());
    layerManager->setScene(this);
    layerManager->createHero(1);
    layerManager->createEnemyManager();
    initMenus();
}

// Levels outside 2-12 are pulled to the nearest end: 1 counts as 2, and 15 as 12.
int GameScene::clampLevel(int level) { return std::clamp(level, 2, 12); }

// The gauge's maximum shrinks by 30 per level, so higher levels need less charge. The default of
// 560 gives 500 at level 2 and 200 at level 12. A low default can't push it under 1: 300 at level
// 12 would be -60 and becomes 1.
int GameScene::maxPowerFor(int defaultPower, int level) {
    return std::max(1, defaultPower - 30 * clampLevel(level));
}

void GameScene::initGame() {
    // No lane starts as held, so a touch from before can't keep firing.
    for (bool& held : laneHeld) {
        held = false;
    }
    maxPowerValue =
        maxPowerFor(loadInt("KEY_DEFAULT_POWER", kDefaultPower), loadInt("KEY_POWER_LEVEL", 2));
}

// Writes wave, score and estones from the fields to the screen. Changing a field alone shows
// nothing until this runs.
void GameScene::updateLabel() {
    char text[32];
    std::snprintf(text, sizeof text, "%d", wave);
    waveLabel->setString(text);
    // Padded with zeros to ten digits: 4250 appears as 0000004250. The `ld` requires score to be a
    // long.
    std::snprintf(text, sizeof text, "%010ld", score);
    scoreLabel->setString(text);
    std::snprintf(text, sizeof text, "x%d", estoneCount);
    estoneLabel->setString(text);
}

// Restarts the shot flash at full strength. The actions of an earlier flash are stopped first; a
// fade still running would go on darkening the new one. The shade fades by its own action, whereas
// the glow gets no action here, only its colour and the shotFlash fields that hold its state.
void GameScene::showEffect() {
    backgroundGlow->stopAllActions();
    backgroundShade->stopAllActions();
    shotFlashTimer = 0.05f;
    shotFlashOn = true;
    shotFlashLevel = 255;
    backgroundGlow->setColor(engine::Color3B::WHITE);
    backgroundShade->setOpacity(255);
    backgroundShade->runAction(engine::FadeOut::create(0.05f));
}

void GameScene::createSuperRing() {
    const engine::Size size = superButton->getContentSize();
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* ring =
            additive(engine::Sprite::create("UI/btn_super_attack_glow_ring.png"));
        ring->setPosition(size.width / 2, size.height / 2);
        ring->setColor(engine::Color3B::WHITE);
        superButton->addChild(ring);
        ring->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i)),
            engine::EaseExponentialOut::create(engine::ScaleTo::create(0.6f, 1.3f)),
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); })));
    }
}

void GameScene::shake() {
    // The corners are computed from where the layer stands now, 2 points off each way. Five moves
    // of 0.02 seconds make a shake of 0.1 seconds.
    const engine::Vec2 at = gameLayer->getPosition();
    auto* sequence =
        engine::Sequence::create(engine::MoveTo::create(0.02f, engine::Vec2(at.x + 2, at.y + 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x + 2, at.y - 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x - 2, at.y - 2)),
                                 engine::MoveTo::create(0.02f, engine::Vec2(at.x - 2, at.y + 2)),
                                 engine::MoveTo::create(0.02f, at),
                                 engine::CallFunc::create([this] { resetHeroLocation(); }));
    // The tag lets this one action be found or stopped without touching others on the layer.
    sequence->setTag(kShakeActionTag);
    gameLayer->runAction(sequence);
}

void GameScene::showInk() {
    // Resets all three, not just the next one: a splatter still fading from an earlier call would
    // otherwise stay on screen beside the new one. They are made visible at opacity 0, so the two
    // not chosen remain unseen.
    for (engine::Sprite* ink : inkSplatters) {
        ink->stopAllActions();
        ink->setVisible(true);
        ink->setOpacity(0);
    }
    // The unsigned remainder is 0, 1 or 2, so it is a valid index.
    engine::Sprite* chosen = inkSplatters[engine::arc4random() % 3u];
    // The chosen ink lasts 0.1 + 2.4 + 0.5 = 3 seconds and ends at opacity 0, though still flagged
    // visible.
    chosen->runAction(engine::Sequence::create(engine::FadeIn::create(0.1f),
                                               engine::DelayTime::create(2.4f),
                                               engine::FadeOut::create(0.5f)));
}

std::array<engine::Node*, 6> GameScene::warningLineNodes() const {
    return {warningStripesUpper[0],
            warningStripesUpper[1],
            warningStripesLower[0],
            warningStripesLower[1],
            warningBack,
            warningText};
}

// Ends the warning and puts the stripes back at their starting places. The second stripe of each
// pair waits one full width behind the first: with a width of 800 on a 640 screen, the upper ones
// stand at -400 and -1200, the lower ones at 1040 and 1840.
void GameScene::turnOffWarningLine() {
    warningRunning = false;
    const float right = Game::SCREEN_SIZE.x;
    for (int i = 0; i < 2; ++i) {
        const float w = warningStripesUpper[i]->getContentSize().width;
        warningStripesUpper[i]->setPositionX(-w / 2 - static_cast<float>(i) * w);
        warningStripesLower[i]->setPositionX(right + w / 2 + static_cast<float>(i) * w);
    }
    for (engine::Node* node : warningLineNodes()) {
        // Stops the blinking by its tag alone, so a move still running on the text or its backing
        // goes on.
        node->stopAllActionsByTag(kBlinkActionTag);
    }
}

void GameScene::createTips(const std::string&, float, float, engine::Node*, int, engine::Color3B) {}

// Takes a node off the screen for good; null is accepted and ignored. Callers shouldn't use the
// pointer afterwards, as the parent may have held the last reference.
void GameScene::removeNode(engine::Node* node) {
    if (node == nullptr) {
        return;
    }
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

void GameScene::removeCallback(engine::Node* node) { removeNode(node); }

void GameScene::testingCallback(engine::Ref* sender) {
    // The sender's tag is an index into this list, not the enemy id itself: tag 4 creates enemy 6.
    static const int kIds[11] = {1, 2, 3, 4, 6, 7, 8, 10, 11, 13, 15};
    auto* node = dynamic_cast<engine::Node*>(sender);
    // The cast gives null for a null sender or one that is no node. Tags outside 0-10 are refused
    // because they would read past the eleven ids.
    if (node == nullptr || node->getTag() < 0 || node->getTag() > 10 || layerManager == nullptr ||
        layerManager->enemyManager == nullptr) {
        return;
    }
    layerManager->enemyManager->createEnemy(kIds[node->getTag()], engine::Vec2(-500, -500), -1);
}
