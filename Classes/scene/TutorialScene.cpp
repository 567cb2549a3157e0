/*
 * Builds a mock game screen and plays a scripted lesson on it, driven by a state number that is
 * kept in Game and not in the scene. The builders called by init depend on one another: later ones
 * look up nodes by name or read positions that earlier ones set. On each frame the hero, the
 * button glow, the Troopers and the script advance in that order, while touches arrive on their
 * own and are matched against the same state. A Trooper's arrival or landing, or a tap on the
 * expected button, moves the lesson on, so code that runs later in the same frame may already see
 * a new state.
 */
#include "scene/TutorialScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "EffectManager.h"
#include "Game.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/CommonFunction.h"
#include "ItemManager.h"
#include "LightUpManager.h"
#include "TutorialStep.h"
#include "ZOrder.h"
#include "enemy/Enemy.h"
#include "enemy/Trooper.h"
#include "engine/armature.h"
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"

// Points at the newest tutorial without owning it, and is null when none exists.
TutorialScene* TutorialScene::_instance = nullptr;

namespace {

// The same 500 is written out in the lane start points and in the critical indicator's position,
// so moving the hero means changing those as well.
constexpr float kHeroY = 500;
// How far from the hero a walking Trooper stops: 220 for the lane-four Trooper and the pair, 120
// for the trio and the crowd.
constexpr int kArrivalFar = 220;
constexpr int kArrivalNear = 120;

// A screen exactly 1136 high still counts as tall. Besides applyShortScreen, two builders ask this
// for offsets of their own, so the short layout is spread over three places.
bool isShortScreen() { return Game::SCREEN_SIZE.y < 1136; }

// A missing picture leaves an empty sprite in its place, so the screen still builds.
engine::Sprite* picture(const std::string& path) {
    // Because the result is never a null from a missing file, the builders use it and read its
    // size without checking.
    if (engine::Sprite* sprite = engine::Sprite::create(path)) return sprite;
    engine::log("TutorialScene: missing picture %s", path.c_str());
    return engine::Sprite::create();
}

// Hands back the sprite it was given, so that it can wrap a picture call. Under additive blending
// a black tint adds nothing to the screen, which lets the glows be dimmed by colour alone.
engine::Sprite* additive(engine::Sprite* sprite) {
    sprite->setBlendFunc(engine::BlendFunc::ADDITIVE);
    return sprite;
}

// Returns the plain Node type, which suits a direct addChild; a caller that needs the Sprite or
// Label later must keep its own pointer.
engine::Node* named(engine::Node* node, const char* name) {
    node->setName(name);
    return node;
}

engine::Label* uiLabel(const char* text, float size, engine::Color3B colour) {
    engine::Label* label = engine::Label::createWithTTF(text, Game::getInstance()->fontPath, size);
    label->setColor(colour);
    return label;
}

void moveBy(engine::Node* node, float dx, float dy) {
    node->setPosition(node->getPositionX() + dx, node->getPositionY() + dy);
}

// A looping tap indicator of the shared effect library, or an empty node without it.
engine::Node* indicator() {
    // Each call makes a separate effect, so the three indicators can be placed and hidden
    // independently. The empty node used as a fallback accepts the same position and visibility
    // calls.
    if (engine::Armature* effect = EffectManager::getInstance()->createEffect("tutor_indicator", 0))
        return effect;
    engine::log("TutorialScene: no tutor_indicator effect");
    return engine::Node::create();
}

}  // namespace

// --- Life ----------------------------------------------------------------------------------------

engine::Scene* TutorialScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("TutorialScene");
    // If the layer can't be created the caller still gets a scene, only an empty one.
    if (TutorialScene* layer = create()) scene->addChild(layer);
    return scene;
}

TutorialScene* TutorialScene::create() { return engine::createRef<TutorialScene>(); }

TutorialScene* TutorialScene::getInstance() { return _instance; }

// Lanes run from 0 at the left over the top to 4 at the right. The diagonal starts lie on a circle
// around the point (cx, 500): on a screen 640 wide with its centre at 320 the radius is 500, so
// lane 1 starts at about (320 - 354, 500 + 354) = (-34, 854), just outside the left edge.
TutorialScene::TutorialScene() {
    const float cx = Game::SCREEN_CENTER.x;
    const float right = Game::SCREEN_SIZE.x;
    const float top = Game::SCREEN_SIZE.y;
    const engine::Vec2 upLeft = getPointByDis(135, right / 2 + 180);
    const engine::Vec2 upRight = getPointByDis(45, right / 2 + 180);
    laneStartPoints = {engine::Vec2(-120, 500), engine::Vec2(cx + upLeft.x, 500 + upLeft.y),
                       engine::Vec2(cx, top - 100), engine::Vec2(cx + upRight.x, 500 + upRight.y),
                       engine::Vec2(right + 120, 500)};
    _instance = this;
}

TutorialScene::~TutorialScene() {
    // The listener's callback holds a bare pointer to this scene, so it has to be gone before
    // anything else is torn down.
    if (touchListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener);
        touchListener = nullptr;
    }
    // Released by hand so that, for the current tutorial, getInstance still answers while these
    // objects are being destroyed.
    troopers.clear();
    hero.reset();
    lightUpManager.reset();
    itemManager.reset();
    // A replacement tutorial may already have registered itself, and its pointer must survive the
    // end of the old one.
    if (_instance == this) _instance = nullptr;
}

// The order matters. buildFrames needs the layers; the top displays and upper frame items need the
// frames; the overlay reads the lane buttons and the hero; and applyShortScreen shifts what the
// others have already placed, so it comes last.
bool TutorialScene::init() {
    if (!Layer::init()) return false;
    setName("TutorialLayer");
    lane1Done = lane2Done = lane4Done = false;
    game = Game::getInstance();
    lightUpManager = std::make_unique<LightUpManager>();
    itemManager = std::make_unique<ItemManager>();
    listenToTouches();
    buildLayers();
    buildFrames();
    buildTopDisplays();
    buildLaneButtons();
    buildSuperButton();
    buildUpperFrameItems();
    buildBulletBar();
    buildHero();
    buildItemSlots();
    buildOverlay();
    if (isShortScreen()) applyShortScreen();
    scheduleUpdate();
    return true;
}

void TutorialScene::onEnter() {
    Layer::onEnter();
    // The script always starts from its first step, whatever an earlier visit left in memory.
    // Only now: a tutorial this one replaces still runs its last frame on the old value.
    if (game->tutorialStatus != tutorial::kStart) {
        engine::log("TutorialScene: starting from the first step (status was %d)",
                    game->tutorialStatus);
        game->tutorialStatus = tutorial::kStart;
    }
    AdsManager* ads = AdsManager::getInstance();
    // The language test comes first, so a Japanese tablet gets the "1" banner and not the tablet
    // one.
    if (Game::isJapaneseDevice()) {
        ads->showBanner("1");
    } else {
        ads->showBanner(CommonFunction::getInstance()->isTablet() ? "Banner-Tablet"
                                                                  : "Banner-Phone");
    }
}

// Valid only after init has set game. Since the value belongs to Game, it outlives this scene and
// is shared with whatever else reads it.
int TutorialScene::status() const { return game->tutorialStatus; }

void TutorialScene::setStatus(int value) { game->tutorialStatus = value; }

// The angle is in degrees, counted counter-clockwise from the right; the result is an offset from
// the origin that the caller adds to its own centre. 135 degrees at distance 500 gives about
// (-354, 354).
engine::Vec2 TutorialScene::getPointByDis(float angle, float distance) {
    const float radians = angle * 0.017453292f;
    return engine::Vec2(std::cos(radians) * distance, std::sin(radians) * distance);
}

// Accepts null. The pointer is passed by value, so a caller that stored it must clear its own copy
// afterwards.
void TutorialScene::removeNode(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

// --- Screen --------------------------------------------------------------------------------------

void TutorialScene::listenToTouches() {
    touchListener = engine::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const auto& touches, engine::Event* event) {
        onTouchesBegan(touches, event);
    };
    touchListener->onTouchesMoved = [](const auto&, engine::Event*) {};
    touchListener->onTouchesEnded = [](const auto&, engine::Event*) {};
    // Tied to this layer's place in the scene graph, not to a fixed priority number.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener, this);
}

// What lies in front is set by the z value given to each layer, not by the order of creation. The
// layer positions start at zero and are shifted later on short screens.
void TutorialScene::buildLayers() {
    auto makeLayer = [this](int z, const char* name) {
        engine::Layer* layer = engine::Layer::create();
        layer->setPosition(0, 0);
        layer->setName(name);
        addChild(layer, z);
        return layer;
    };
    buttonLayer = makeLayer(zorder::kControls, "buttonLayer");
    upperFrameLayer = makeLayer(zorder::kUpperFrame, "upperFrameLayer");
    lowerFrameLayer = makeLayer(zorder::kLowerFrame, "lowerFrameLayer");
    backgroundLayer = makeLayer(zorder::kBackground, "backgroundLayer");
    gameLayer = makeLayer(zorder::kField, "gameLayer");
    tutorialLayer = makeLayer(kLessonZOrder, "tutorialLayer");
}

void TutorialScene::buildFrames() {
    const float cx = Game::SCREEN_CENTER.x;
    const float top = Game::SCREEN_SIZE.y;
    engine::Sprite* lowerFrame = picture("UI/frame_lower.png");
    const engine::Size lower = lowerFrame->getContentSize();
    lowerFrame->setPosition(cx, lower.height / 2);
    // The names given here are lookup keys: other builders fetch "upperFrame" and "background" by
    // name and use the result unchecked, so renaming one means changing its lookups too.
    lowerFrameLayer->addChild(named(lowerFrame, "lowerFrame"));
    engine::Sprite* dPad = picture("UI/btn_d_pad.png");
    dPad->setPosition(lower.width / 2, lower.height / 2 + 40);
    lowerFrame->addChild(dPad);

    engine::Sprite* background = picture("BG/background.jpg");
    background->setAnchorPoint(engine::Vec2(0.5f, 0));
    // The background's bottom edge starts 50 below the top edge of the lower frame, so the two
    // overlap and leave no gap. With a frame 400 high, that is y = 350.
    background->setPosition(cx, lowerFrame->getPositionY() + lower.height / 2 - 50);
    backgroundLayer->addChild(named(background, "background"));

    engine::Sprite* upperFrame = picture("UI/frame_upper.png");
    const engine::Size upper = upperFrame->getContentSize();
    upperFrame->setPosition(cx, top - upper.height / 2);
    upperFrameLayer->addChild(named(upperFrame, "upperFrame"));
}

// The EStone count and the (hidden) five-wave boost display, just under the upper frame.
void TutorialScene::buildTopDisplays() {
    const engine::Node* upperFrame = upperFrameLayer->getChildByName("upperFrame");
    // The frame is placed by its centre, so half its height leads to the lower edge. A frame 120
    // high on a 1136 screen has its centre at 1076 and its lower edge at 1016.
    const float upperBottom = upperFrame->getPositionY() - upperFrame->getContentSize().height / 2;
    const float right = Game::SCREEN_SIZE.x;
    estoneIcon = picture("UI/estone_effect.png");
    const engine::Size icon = estoneIcon->getContentSize();
    estoneIcon->setPosition(icon.width / 2 + 20, upperBottom - icon.height / 2 + 10);
    addChild(named(estoneIcon, "estoneIcon"), zorder::kCounters);
    estoneLabel = uiLabel("x0", 24, game->textColor);
    estoneLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    // The label is a child of the icon, so this position counts from the icon's lower left corner
    // and the count moves along with the icon.
    estoneLabel->setPosition(icon.width - 5, icon.height / 2);
    estoneIcon->addChild(estoneLabel);

    boostDisplay = picture("UI/frame_5wb_display.png");
    boostDisplay->setAnchorPoint(engine::Vec2(1, 0.5f));
    // This display hangs on the scene itself and doesn't follow upperFrameLayer, so on short
    // screens it adds the same 40 by which applyShortScreen raises that layer.
    boostDisplay->setPosition(right - 10, upperBottom - boostDisplay->getContentSize().height +
                                              (isShortScreen() ? 40.0f : 0.0f));
    boostDisplay->setVisible(false);
    addChild(named(boostDisplay, "boostDisplay"), zorder::kCounters);
    boostLabel = uiLabel("000", 24, game->yellowColor);
    boostLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    boostLabel->setPosition(10, boostDisplay->getContentSize().height / 2 + 5);
    boostDisplay->addChild(boostLabel);
}

void TutorialScene::buildLaneButtons() {
    const float cx = Game::SCREEN_CENTER.x;
    const engine::Vec2 at[5] = {
        {cx - 220, 180}, {cx - 150, 310}, {cx, 370}, {cx + 140, 310}, {cx + 220, 180}};
    for (int i = 0; i < 5; ++i) {
        // Picture files count from 1 while lanes, names and array slots count from 0: lane 0 uses
        // btn_direction1.png and is called laneButton0.
        engine::Sprite* button = picture("2_Game/btn_direction" + std::to_string(i + 1) + ".png");
        button->setPosition(at[i]);
        // Fully transparent, yet still tappable, because hitsButton looks at position and size and
        // ignores opacity.
        button->setOpacity(0);
        button->setName("laneButton" + std::to_string(i));
        buttonLayer->addChild(button);
        laneButtons[static_cast<size_t>(i)] = button;
    }
}

void TutorialScene::buildSuperButton() {
    superButton = picture("UI/btn_super_attack.png");
    superButton->setPosition(Game::SCREEN_CENTER.x, 200);
    lowerFrameLayer->addChild(named(superButton, "superButton"), zorder::kSuperButton);
    const engine::Size size = superButton->getContentSize();
    superGlow = additive(picture("UI/btn_super_attack_glow.png"));
    superGlow->setPosition(size.width / 2, size.height / 2);
    // Hidden at first; stepGlow only changes its colour, so it has to be made visible separately
    // before the pulse can be seen.
    superGlow->setVisible(false);
    superGlow->setColor(engine::Color3B::WHITE);
    superButton->addChild(named(superGlow, "superGlow"));
    superShade = picture("UI/btn_super_attack_shade.png");
    superShade->setPosition(0, 0);
    superMask = picture("UI/btn_super_attack_mask.png");
    superMask->setPosition(0, 0);
    superMask->setName("superMask");
    // The shade is drawn only where the mask has some opacity. Both sit at the clip node's origin,
    // which is the middle of the button, so the mask's position decides how much of the button
    // looks shaded.
    superClip = engine::ClippingNode::create(superMask);
    superClip->setInverted(false);
    superClip->setAlphaThreshold(0);
    superClip->addChild(superShade);
    superClip->setPosition(size.width / 2, size.height / 2);
    superButton->addChild(named(superClip, "superClip"));
}

void TutorialScene::buildUpperFrameItems() {
    engine::Node* upperFrame = upperFrameLayer->getChildByName("upperFrame");
    const engine::Size upper = upperFrame->getContentSize();
    engine::Sprite* pause = picture("UI/btn_pause.png");
    pause->setPosition(upper.width / 2 + 270, upper.height / 2);
    upperFrame->addChild(named(pause, "pausePicture"), zorder::kFrameButtons);
    buildBackgroundGlows();
    buildUpperFrameLabels(upperFrame);
}

void TutorialScene::buildBackgroundGlows() {
    engine::Node* background = backgroundLayer->getChildByName("background");
    const engine::Size back = background->getContentSize();
    backgroundGlow = additive(picture("BG/background_glow.jpg"));
    backgroundGlow->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundGlow->setPosition(back.width / 2, 0);
    // Black under additive blending leaves the background unchanged, so the glow starts out
    // invisible without being hidden. The shade below gets the same effect from zero opacity.
    backgroundGlow->setColor(engine::Color3B::BLACK);
    background->addChild(backgroundGlow, zorder::kBackgroundGlow);
    backgroundShade = picture("BG/background_shade.png");
    backgroundShade->setAnchorPoint(engine::Vec2(0.5f, 0));
    backgroundShade->setPosition(back.width / 2, 0);
    backgroundShade->setOpacity(0);
    background->addChild(backgroundShade, zorder::kBackgroundShade);
}

void TutorialScene::buildUpperFrameLabels(engine::Node* upperFrame) {
    const engine::Size upper = upperFrame->getContentSize();
    scoreLabel = uiLabel("000000000", 32, game->textColor);
    scoreLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    scoreLabel->setPosition(upper.width / 2 - 295, upper.height / 2 + 10);
    upperFrame->addChild(named(scoreLabel, "scoreLabel"));
    engine::Label* waveTitle = uiLabel("WAVE", 48, game->yellowColor);
    // Title and number share one point in the middle of the frame: the title is anchored at its
    // bottom and grows upwards, the number at its top and grows downwards.
    waveTitle->setAnchorPoint(engine::Vec2(0.5f, 0));
    waveTitle->setPosition(upper.width / 2, upper.height / 2);
    upperFrame->addChild(named(waveTitle, "waveTitle"));
    waveLabel = uiLabel("1", 48, game->yellowColor);
    waveLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    waveLabel->setPosition(upper.width / 2, upper.height / 2);
    upperFrame->addChild(named(waveLabel, "waveLabel"));

    engine::Sprite* hpFrame = picture("UI/hp_bar_frame.png");
    // Built 10 lower on short screens, which is why applyShortScreen leaves hpFrame out of the
    // list of items it lowers by 10.
    hpFrame->setPosition(upper.width / 2 - 200,
                         upper.height / 2 - (isShortScreen() ? 50.0f : 40.0f));
    upperFrame->addChild(named(hpFrame, "hpFrame"), zorder::kHpBar);
    for (int i = 0; i < 2; ++i) {
        engine::Sprite* segment = picture("UI/hp_bar_2seg.png");
        // The two segments are centred at x = 80 and x = 143 inside the frame.
        segment->setPosition(80.0f + 63.0f * static_cast<float>(i),
                             hpFrame->getContentSize().height / 2 + 1);
        hpFrame->addChild(segment);
    }
}

void TutorialScene::buildBulletBar() {
    const float cx = Game::SCREEN_CENTER.x;
    engine::Sprite* frame = picture("UI/bullet_bar_frame.png");
    frame->setPosition(cx, 475);
    gameLayer->addChild(named(frame, "bulletBarFrame"), zorder::kBulletBar);
    engine::Sprite* back = picture("UI/bullet_bar_back.png");
    back->setPosition(cx, 480);
    gameLayer->addChild(back, zorder::kBulletBarBack);
    for (int i = 0; i < 10; ++i) {
        engine::Sprite* bullet = picture("UI/bullet_bar_bullet.png");
        // Ten bullets at x = 8, 14 and so on up to 62. They are children of the frame, although
        // their height is worked out from the back picture.
        bullet->setPosition(
            8.0f + 6.0f * static_cast<float>(i),
            back->getContentSize().height / 2 - bullet->getContentSize().height / 2 + 3);
        frame->addChild(bullet);
    }
    bulletLabel = uiLabel("20", 32, game->yellowColor);
    bulletLabel->setPosition(frame->getContentSize().width / 2 + 40,
                             frame->getContentSize().height / 2 + 2);
    frame->addChild(named(bulletLabel, "bulletLabel"));
}

void TutorialScene::buildHero() {
    hero = std::make_unique<Veskaro>();
    hero->addArmatureFile();
    engine::Node* root = hero->init(engine::Vec2(Game::SCREEN_CENTER.x, kHeroY));
    // Without a root node nothing is attached to the field, but the hero object still exists, and
    // buildOverlay and walk rely on it.
    if (root) gameLayer->addChild(root, zorder::kHero);
    hero->createMe(true);
    hero->idle();
}

void TutorialScene::buildItemSlots() {
    const float cx = Game::SCREEN_CENTER.x;
    shieldSlot = picture("UI/item icon/item_shield.png");
    shieldSlot->setPosition(cx - 210, 440);
    lowerFrameLayer->addChild(named(shieldSlot, "shieldSlot"));
    healSlot = picture("UI/item icon/item_HP_full.png");
    healSlot->setPosition(cx + 210, 440);
    lowerFrameLayer->addChild(named(healSlot, "healSlot"));
    engine::Sprite* shieldBadge = picture("UI/item icon/item_count.png");
    shieldBadge->setPosition(0, 0);
    shieldSlot->addChild(shieldBadge, zorder::kSlotBadge);
    engine::Sprite* healBadge = picture("UI/item icon/item_count.png");
    // The badges sit on the outer lower corners, mirrored: left for the shield, right for the heal
    // slot.
    healBadge->setPosition(healSlot->getContentSize().width, 0);
    healSlot->addChild(healBadge, zorder::kSlotBadge);
    auto countLabel = [this](engine::Sprite* badge) {
        engine::Label* label = engine::Label::createWithSystemFont("5", game->fontPath, 24);
        label->setColor(game->yellowColor);
        label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
        badge->addChild(label, zorder::kSlotBadge);
        return label;
    };
    shieldCountLabel = countLabel(shieldBadge);
    healCountLabel = countLabel(healBadge);
}

// Everything made here starts hidden and is only placed and attached. The lane buttons and the
// hero must exist already, since the indicators and texts take their positions from them.
void TutorialScene::buildOverlay() {
    const float cx = Game::SCREEN_CENTER.x;
    blackShade = picture("tutorial/black_shade.png");
    blackShade->setAnchorPoint(engine::Vec2(0.5f, 0));
    blackShade->setPosition(cx, 100);
    const engine::Vec2 lane4 = laneButtons[4]->getPosition();
    const engine::Vec2 lane0 = laneButtons[0]->getPosition();
    const engine::Vec2 lane1 = laneButtons[1]->getPosition();
    indicatorA = indicator();
    indicatorA->setPosition(lane4.x - 10, lane4.y - 15);
    indicatorB = indicator();
    indicatorB->setPosition(lane0.x, lane0.y - 15);
    indicatorC = indicator();
    indicatorC->setPosition(lane1.x - 10, lane1.y - 10);
    const char* suffix = Game::isJapaneseDevice() ? "_jp" : "";
    for (int k = 0; k < 4; ++k) {
        char path[64];
        // For k = 0 on a Japanese device this gives tutorial/tutor_text01_jp.png; elsewhere the
        // suffix is empty.
        std::snprintf(path, sizeof path, "tutorial/tutor_text%02d%s.png", k + 1, suffix);
        engine::Sprite* text = picture(path);
        text->setPosition(cx, hero->getPosY() + 150);
        text->setName("tutorText" + std::to_string(k + 1));
        tutorialTexts[static_cast<size_t>(k)] = text;
    }
    criticalIndicator = picture("tutorial/crt_indicator.png");
    criticalIndicator->setAnchorPoint(engine::Vec2(0.5f, 0));
    criticalIndicator->setPosition(cx, 500);
    criticalIndicator->setScale(1.1f);

    named(blackShade, "blackShade");
    named(indicatorA, "indicatorA");
    named(indicatorB, "indicatorB");
    named(indicatorC, "indicatorC");
    named(criticalIndicator, "criticalIndicator");
    // The cast gives the braced list one element type, as blackShade is a Sprite and the
    // indicators are plain Nodes.
    for (engine::Node* node :
         {static_cast<engine::Node*>(blackShade), indicatorA, indicatorB, indicatorC}) {
        node->setVisible(false);
        tutorialLayer->addChild(node);
    }
    for (engine::Sprite* text : tutorialTexts) {
        text->setVisible(false);
        tutorialLayer->addChild(text);
    }
    criticalIndicator->setVisible(false);
    tutorialLayer->addChild(criticalIndicator);
}

void TutorialScene::applyShortScreen() {
    const engine::Vec2 lane0 = laneButtons[0]->getPosition();
    const engine::Vec2 lane1 = laneButtons[1]->getPosition();
    moveBy(blackShade, 0, -40);
    moveBy(indicatorA, 0, -10);
    // Set afresh from the lane position, which puts it 20 lower than buildOverlay did: 180 - 35 =
    // 145 where it was 165. The next indicator drops by 20 as well, the same amount as the lower
    // frame layer.
    indicatorB->setPosition(lane0.x, lane0.y - 35);
    indicatorC->setPosition(lane1.x - 10, lane1.y - 30);
    engine::Node* upperFrame = upperFrameLayer->getChildByName("upperFrame");
    for (const char* name : {"waveTitle", "waveLabel", "scoreLabel", "pausePicture"}) {
        // The whole layer goes up by 40 below, so these items rise by 30 on balance and end up 10
        // lower within the frame.
        if (engine::Node* node = upperFrame->getChildByName(name)) moveBy(node, 0, -10);
    }
    gameLayer->setPosition(gameLayer->getPositionX(), -10);
    lowerFrameLayer->setPosition(lowerFrameLayer->getPositionX(), -20);
    upperFrameLayer->setPosition(upperFrameLayer->getPositionX(), 40);
}

// --- Touches -------------------------------------------------------------------------------------

bool TutorialScene::hitsButton(const engine::Node* node, engine::Vec2 touch) {
    if (!node) return false;
    // The position is converted through the parent, so a layer shifted by applyShortScreen takes
    // its hit area along. Scale, anchor and visibility play no part: the node's position is taken
    // as the middle of its box.
    const engine::Node* parent = node->getParent();
    const engine::Vec2 at =
        parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
    const int bx = static_cast<int>(at.x);
    const int by = static_cast<int>(at.y);
    // Whole-number halves with strict comparisons: a button 101 wide centred at 540 reacts between
    // 490 and 590, and a touch at exactly 490 misses. A node less than 2 wide or high can't be hit
    // at all.
    const int halfW = static_cast<int>(node->getContentSize().width) / 2;
    const int halfH = static_cast<int>(node->getContentSize().height) / 2;
    return static_cast<float>(bx - halfW) < touch.x && touch.x < static_cast<float>(bx + halfW) &&
           static_cast<float>(by - halfH) < touch.y && touch.y < static_cast<float>(by + halfH);
}

// The lane must be from 0 to 4, as it indexes the array directly.
bool TutorialScene::touchHitsLane(const engine::Touch* touch, int lane) const {
    return hitsButton(laneButtons[static_cast<size_t>(lane)], touch->getStartLocation());
}

// Four independent checks; each reads the state once and then tests every touch of the event.
void TutorialScene::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    // Each check asks for the state anew, so a step run by one of them can make a later one match
    // with the same touches.
    touchesInStateFour(touches);
    touchesInStateEleven(touches);
    touchesInStateNineteen(touches);
    touchesInStateTwentySeven(touches);
}

void TutorialScene::touchesInStateFour(const std::vector<engine::Touch*>& touches) {
    if (status() != tutorial::kLaneFourTaps) return;
    for (const engine::Touch* touch : touches) {
        if (touchHitsLane(touch, 4)) step3();
    }
}

void TutorialScene::touchesInStateEleven(const std::vector<engine::Touch*>& touches) {
    if (status() != tutorial::kPairTaps) return;
    for (const engine::Touch* touch : touches) {
        // Taps are only remembered here and no step is run, so the two lanes may be tapped in
        // either order, by two fingers at once or in separate events.
        if (touchHitsLane(touch, 0)) lane0Tapped = true;
        if (touchHitsLane(touch, 3)) lane3Tapped = true;
    }
}

void TutorialScene::touchesInStateNineteen(const std::vector<engine::Touch*>& touches) {
    if (status() != tutorial::kCriticalTaps) return;
    for (const engine::Touch* touch : touches) {
        // The flags let each lane be answered on its own and keep a finished lane from running its
        // step again. The state isn't read again between touches, so these flags are the only
        // guard inside the loop.
        if (!lane1Done && touchHitsLane(touch, 1)) step10(1);
        if (!lane2Done && touchHitsLane(touch, 2)) step10(2);
        if (!lane4Done && touchHitsLane(touch, 4)) step10(4);
    }
}

void TutorialScene::touchesInStateTwentySeven(const std::vector<engine::Touch*>& touches) {
    if (status() != tutorial::kSuperLesson) return;
    for (const engine::Touch* touch : touches) {
        if (!hitsButton(superButton, touch->getStartLocation())) continue;
        hero->super();
        step15();
    }
}

// --- Frame ---------------------------------------------------------------------------------------

void TutorialScene::update(float dt) {
    // The script comes last so that it sees the arrivals and landings of this frame rather than
    // those of the one before.
    if (hero) hero->process(dt);
    if (superReady) stepGlow(dt);
    stepTroopers(dt);
    scriptStep(dt);
}

void TutorialScene::stepGlow(float dt) {
    // Alternates between full white for 0.2 seconds and a rise from black lasting 0.5 seconds. The
    // frame that switches phase only sets up the next one and takes no time off the timer.
    if (glowTimer <= 0) {
        if (glowRising) {
            glowTimer = 0.2f;
            superGlow->setColor(engine::Color3B::WHITE);
            glowRising = false;
        } else {
            glowTimer = 0.5f;
            superGlow->setColor(engine::Color3B::BLACK);
            glowLevel = 0;
            glowRising = true;
        }
        return;
    }
    glowTimer -= dt;
    if (!glowRising) return;
    // 510 per second over 0.5 seconds would reach 255, but the level is cut to a whole number each
    // frame. At 60 frames a second 8.5 becomes 8, so the rise gets to about 240 before the white
    // phase takes over. The cap keeps the value within one byte.
    glowLevel = std::min(255, static_cast<int>(static_cast<float>(glowLevel) + 510.0f * dt));
    const auto level = static_cast<uint8_t>(glowLevel);
    superGlow->setColor(engine::Color3B(level, level, level));
}

// By index: a step run from inside the loop changes the state for the Troopers after it.
void TutorialScene::stepTroopers(float dt) {
    for (size_t i = 0; i < troopers.size(); ++i) {
        Trooper& trooper = *troopers[i];
        trooper.step(dt);
        // While the pair is dying only the first Trooper is moved, though the others still get
        // their own step. If its landing changes the state, later Troopers pass this test but
        // match no case in moveTrooper.
        if (status() == tutorial::kPairDying && i != 0) continue;
        moveTrooper(trooper, dt);
    }
}

void TutorialScene::moveTrooper(Trooper& trooper, float dt) {
    switch (status()) {
        case tutorial::kLaneFourTrooperWalking:
            walkToFirstArrival(trooper, dt, kArrivalFar, true);
            break;
        case tutorial::kPairWalking:
            walkToFirstArrival(trooper, dt, kArrivalFar, false);
            break;
        case tutorial::kPairDying:
            // Leaving kPairDying at the first landing means fall isn't called again for this body,
            // so it dies once. The timer restarts from zero for the state that follows.
            if (fall(trooper, dt, true)) {
                setStatus(tutorial::kPairLanded);
                stepTimer = 0;
            }
            break;
        case tutorial::kTrioWalking:
            walkToFirstArrival(trooper, dt, kArrivalNear, false);
            break;
        case tutorial::kCriticalTaps:
        // Only bodies in lanes 1 to 3 have a height to fall from; lanes 0 and 4 start at 500, the
        // ground line itself.
        case tutorial::kCrowdDying:
            if (trooper.enemyState != Enemy::STATE_READY_TO_BE_REMOVED && trooper.dead &&
                trooper.lane >= 1 && trooper.lane <= 3)
                fall(trooper, dt, false);
            break;
        case tutorial::kCrowdWalking:
            walkOnBudget(trooper, dt);
            break;
        default:
            break;
    }
}

void TutorialScene::walkToFirstArrival(Trooper& trooper, float dt, int distance,
                                       bool fixedLaneFour) {
    const engine::Vec2 start =
        laneStartPoints[static_cast<size_t>(fixedLaneFour ? 4 : trooper.lane)];
    // One Trooper arriving is enough to run the step for the whole group; until then each call
    // just walks a little further.
    if (walk(trooper, start, distance, dt)) return;
    const int state = status();
    if (state == tutorial::kLaneFourTrooperWalking) {
        step2();
    } else if (state == tutorial::kPairWalking) {
        step6();
    } else {
        // After step9 the Trooper is left untouched. The other two steps must keep it alive,
        // because it is put into its idle pose and paused right after them.
        step9();
        return;
    }
    trooper.idle();
    trooper.pauseAnimation();
}

void TutorialScene::walkOnBudget(Trooper& trooper, float dt) {
    // One timer serves the whole crowd and is charged once per Trooper, so with three walkers a
    // frame of 0.016 seconds uses up 0.048 of it.
    stepTimer -= dt;
    if (stepTimer > 0) {
        // The result is ignored: a Trooper that has already arrived simply stands there until the
        // budget runs out.
        walk(trooper, laneStartPoints[static_cast<size_t>(trooper.lane)], kArrivalNear, dt);
        return;
    }
    // Cleared before the step, so that a new time set by step14 isn't overwritten.
    stepTimer = 0;
    step14();
}

// Moves the Trooper in a straight line towards its lane's point near the hero, and returns false
// once it has arrived. The target is asked for again on each call.
bool TutorialScene::walk(Trooper& trooper, engine::Vec2 start, int distance, float dt) {
    const engine::Vec2 target = hero->getHeroTouchAreaByDistance(trooper.lane, start, distance, 0);
    const double step = static_cast<double>(trooper.speed) * dt;
    const double dx = static_cast<double>(target.x) - trooper.getPosX();
    const double dy = static_cast<double>(target.y) - trooper.getPosY();
    const double dist = std::sqrt(dx * dx + dy * dy);
    // The share of the remaining way covered in this frame: speed 200 over 0.016 seconds is 3.2,
    // and with 100 left to go t is 0.032. Standing exactly on the target counts as arrived, which
    // also avoids dividing by zero.
    const double t = dist > 0 ? step / dist : 1.0;
    // Arrival doesn't snap to the target, so the Trooper stops up to one frame's step short of it.
    if (t >= 1) return false;
    trooper.setPos(static_cast<float>((1 - t) * trooper.getPosX() + t * target.x),
                   static_cast<float>((1 - t) * trooper.getPosY() + t * target.y));
    return true;
}

// landAtGroundLine: a body at exactly the ground line counts as landed (state 12); otherwise only
// one below it does, and one at 500 is left alone.
bool TutorialScene::fall(Trooper& trooper, float dt, bool landAtGroundLine) {
    const float y = trooper.getPosY();
    if (y > Enemy::kGroundY) {
        // The drop may pass below the line, and the landing is then handled on the next call. From
        // 503 at speed 300 and 0.016 seconds the body goes to 498.2, and the next call lifts it to
        // 500 and lets it die.
        trooper.setPos(trooper.getPosX(), y - static_cast<float>(trooper.speed) * dt);
        return false;
    }
    // A landed body rests exactly on the line, so in this mode later calls leave it alone and die
    // isn't run for it again.
    if (!landAtGroundLine && y >= Enemy::kGroundY) return false;
    trooper.posY = Enemy::kGroundY;
    trooper.setPos(trooper.getPosX(), Enemy::kGroundY);
    trooper.die();
    return true;
}
