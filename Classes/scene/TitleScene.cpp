/*
 * Runs the title screen: an opening effect, a main layer with the start, sound, ranking, credit
 * and gift controls, and a details layer on which the hero's card slides in. init builds both
 * layers and the background and queues showOpening and hideOpening; the start, sound and
 * leaderboard buttons stay disabled until hideOpening has run. After that, update drives the ads,
 * the gift countdown and the change from the start track to the loop track. The flags leaving,
 * detailsOpen and detailsAnimating, together with the Game hub's titleOpeningSeen, decide which
 * presses count. On the way out the screen stops its frame work, cancels a pending picture and
 * gives up the listener slots it still holds.
 */
#include "scene/TitleScene.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "EffectManager.h"
#include "Game.h"
#include "GameData.h"
#include "GameEngine/AdsManager.h"
#include "GameEngine/AudioManager.h"
#include "GameEngine/CommonFunction.h"
#include "GameEngine/DataManager.h"
#include "GameEngine/LocalizedString.h"
#include "GameEngine/ServiceSettings.h"
#include "ZOrder.h"
#include "engine/actions.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "hero/Veskaro.h"
#include "scene/GameScene.h"
#include "scene/SceneShare.h"
#include "scene/TutorialScene.h"

namespace {

constexpr const char* kButtonSound = "sounds/SFX/button_press.mp3";
constexpr const char* kOpeningSound = "sounds/SFX/title.mp3";
// The wait between two gifts: 24 * 60 * 60 seconds.
constexpr long long kGiftSeconds = 86400;
// One length for the fades and slides between the main and details layers. Sequences that must
// follow a fade wait this long first, so changing it keeps both halves in step.
constexpr float kSlide = 0.5f;
// Inside the main and details layers.
constexpr int kButtonZ = 2000;
constexpr int kHeroTapZ = 1455;
constexpr int kDetailsZ = 2;  // the hero's name and portrait
constexpr int kCardZ = 200;
constexpr int kTextOnPictureZ = 200;  // the card's texts, the gift's countdown
constexpr int kBehindZ = -1;          // the gift's glow under its button
// Above the buttons at kButtonZ and below kOpeningZ, so the opening effect plays on top of the
// black cover while the controls are hidden under it.
constexpr int kCoverZ = 3000;
constexpr int kOpeningZ = 3002;

// A short screen is one whose visible top is under 1136.
bool isShortScreen() { return Game::SCREEN_SIZE.y < 1136; }

engine::Label* uiLabel(const std::string& text, float size, engine::Size box,
                       engine::TextHAlignment h, engine::TextVAlignment v, engine::Color3B colour) {
    engine::Label* label =
        engine::Label::createWithTTF(text, Game::getInstance()->fontPath, size, box, h, v);
    label->setColor(colour);
    return label;
}

// A menu at (0, 0) of `parent` holding one button at `at`.
engine::MenuItemImage* placeButton(engine::Node* parent, engine::MenuItemImage* item,
                                   engine::Vec2 at, int z, const char* name) {
    item->setName(name);
    item->setPosition(at);
    engine::Menu* menu = engine::Menu::create({item});
    // With the menu at the parent's origin, the item's position is also its position in the
    // parent. The z given by the caller orders the menu, because the item is alone inside it.
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return item;
}

void playButtonSound() { AudioManager::getInstance()->playSfx(kButtonSound); }

// Reads a saved count and lifts a negative one to 0, so a stored -4 counts as 0 before a gift is
// added to it.
int loadCount(const char* key, int fallback) {
    return std::max(0, DataManager::getInstance()->loadData(key, fallback, true));
}

}  // namespace

engine::Scene* TitleScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    scene->setName("TitleScene");
    // When the layer cannot be made the scene is still returned, just without a child.
    if (TitleScene* layer = TitleScene::create()) scene->addChild(layer);
    return scene;
}

TitleScene* TitleScene::create() { return engine::createRef<TitleScene>(); }

bool TitleScene::init() {
    if (!Layer::init()) return false;
    setName("TitleLayer");
    enableMultiTouch();
    // One effect player serves every visit, the battle and the tutorial: a new one per visit
    // would leave the old one registered nowhere and never freed.
    effectManager = EffectManager::getInstance();

    mainLayer = engine::Layer::create();
    mainLayer->setName("mainLayer");
    mainLayer->setPosition(0, 0);
    addChild(mainLayer, zorder::kControls);
    detailsLayer = engine::Layer::create();
    detailsLayer->setName("detailsLayer");
    detailsLayer->setPosition(0, 0);
    addChild(detailsLayer, zorder::kControls);
    detailsLayer->setVisible(false);

    // The card has to exist before the buttons: buildButtons reads its size and height to place
    // the share button above it.
    buildCard();
    buildButtons();
    enableKeypad();
    // This only queues the opening's actions. The hero and the estone icon they work on are made
    // by initBg, before init returns.
    initOpening();
    initBg();
    scheduleUpdate();
    return true;
}

// Repeats the cancel and the release done in onExit, for a layer destroyed without passing through
// it. The picture's call-back captures this layer and must not outlive it; clearListeners touches
// only slots that still point here, so a second call changes nothing.
TitleScene::~TitleScene() {
    pendingShot.cancel();
    clearListeners();
    // The hero's nodes are still in the tree here; it takes them off itself.
    hero.reset();
}

void TitleScene::buildCard() {
    characterCard = engine::Sprite::create("UI/frame_char_desc.png");
    characterCard->setName("characterCard");
    const engine::Size card = characterCard->getContentSize();
    // Parks the card just off the left edge: at a width of 600 its centre is at -300 and its right
    // edge at 0. selectCharacterCallback slides it to the screen centre and homeBtnCallback back
    // here.
    characterCard->setPosition(-card.width / 2, 360);
    detailsLayer->addChild(characterCard, kCardZ);

    const bool japanese = Game::isJapaneseDevice();
    // Leaves a margin of 20 on each side of the text: a card of 600 by 300 gives a box of 560 by
    // 260.
    const engine::Size box(card.width - 40, card.height - 40);
    Game* game = Game::getInstance();
    cardDescLabel = uiLabel(
        japanese
            ? "クラス：放浪騎士\n武器：ツインランサー拳銃\n\n帝国騎士アーリヤは、帝国の暴政を発"
              "見し、反乱軍を支援することを決めました。"
            : "Class: Exiled Knight\nWeapon: Twin Lancer Handguns\n\nOnce an Imperial "
              "Kngiht, Vida discovered the tyranny of the Empire and decided to help the "
              "rebels.",
        24, box, engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP, game->textColor);
    cardDescLabel->setPosition(card.width / 2, card.height / 2 + 10);
    characterCard->addChild(cardDescLabel, kTextOnPictureZ);
    cardSkillLabel =
        uiLabel(japanese ? "スキル：2方向シューティング" : "Skill: 2 Way Shooting", 32, box,
                engine::TextHAlignment::LEFT, engine::TextVAlignment::CENTER, game->yellowColor);
    cardSkillLabel->setPosition(card.width / 2, 60);
    characterCard->addChild(cardSkillLabel, kTextOnPictureZ);
}

void TitleScene::buildButtons() {
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const float top = Game::SCREEN_SIZE.y;
    // Wraps a member handler in a call-back that captures this layer. The buttons that use it sit
    // below this layer in the tree.
    auto bind = [this](void (TitleScene::*handler)(engine::Ref*)) {
        return [this, handler](engine::Ref* sender) { (this->*handler)(sender); };
    };

    // The on and off buttons lie at the same spot and share one handler, which goes by the audio
    // switch and not by the sender. Just one of them is visible at a time.
    soundOnButton = placeButton(
        mainLayer,
        engine::MenuItemImage::create("UI/btn_sound_on.png", "UI/btn_sound_on_press.png",
                                      bind(&TitleScene::soundBtnCallback)),
        {centre.x - 240, top - 80}, kButtonZ, "soundOnButton");
    soundOffButton = placeButton(
        mainLayer,
        engine::MenuItemImage::create("UI/btn_sound_off.png", "UI/btn_sound_off_press.png",
                                      bind(&TitleScene::soundBtnCallback)),
        {centre.x - 240, top - 80}, kButtonZ, "soundOffButton");
    leaderboardButton = placeButton(
        mainLayer,
        engine::MenuItemImage::create("UI/btn_leaderboard.png", "UI/btn_leaderboard_press.png",
                                      bind(&TitleScene::gameCenterBtnCallback)),
        {centre.x - 140, top - 80}, kButtonZ, "leaderboardButton");
    const bool soundOn = AudioManager::getInstance()->getAudio();
    soundOnButton->setVisible(soundOn);
    soundOffButton->setVisible(!soundOn);

    homeButton =
        placeButton(detailsLayer,
                    engine::MenuItemImage::create("UI/btn_home.png", "UI/btn_home_press.png",
                                                  bind(&TitleScene::homeBtnCallback)),
                    {centre.x - 240, top - 80}, kButtonZ, "homeButton");
    // Made before it is placed, because its own height is part of its position: with the card at y
    // 360 and 300 high, and a button 80 high, y is 360 + 150 + 40 + 20 = 570. It waits at x -100
    // until the details open.
    shareButton = engine::MenuItemImage::create("UI/btn_share.png", "UI/btn_share_press.png",
                                                bind(&TitleScene::shareBtnCallback));
    const engine::Size card = characterCard->getContentSize();
    placeButton(detailsLayer, shareButton,
                {-100, characterCard->getPositionY() + card.height / 2 +
                           shareButton->getContentSize().height / 2 + 20},
                kButtonZ, "shareButton");

    startButton =
        placeButton(mainLayer,
                    engine::MenuItemImage::create("UI/tap_to_start.png", "UI/tap_to_start.png",
                                                  bind(&TitleScene::startBtnCallback)),
                    {centre.x, 240}, kButtonZ, "startButton");
    startButton->runAction(engine::RepeatForever::create(engine::Blink::create(1, 1)));
    creditButton =
        placeButton(mainLayer,
                    engine::MenuItemImage::create("UI/btn_credit.png", "UI/btn_credit_press.png",
                                                  bind(&TitleScene::creaditBtncallback)),
                    {centre.x - 240, 160}, kButtonZ, "creditButton");
    buildGiftButton();

    // Short screens have their upper frame pushed up, so the main layer's top row follows by 25:
    // on a screen 960 high it moves from y 880 to 905.
    if (isShortScreen()) {
        for (engine::MenuItemImage* b : {soundOffButton, soundOnButton, leaderboardButton}) {
            b->setPositionY(b->getPositionY() + 25);
        }
    }
    // These controls stay off during the opening; hideOpening switches them on.
    startButton->setEnabled(false);
    applySoundButtons(false);
    leaderboardButton->setEnabled(false);
}

void TitleScene::buildGiftButton() {
    // The third picture is the one shown while the item is disabled, so setEnabled alone changes
    // the button's look.
    giftButton = placeButton(mainLayer,
                             engine::MenuItemImage::create(
                                 "UI/btn_gift_on.png", "UI/btn_gift_on.png", "UI/btn_gift_off.png",
                                 [this](engine::Ref* sender) { giftBtnCallback(sender); }),
                             {Game::SCREEN_CENTER.x + 240, 160}, kButtonZ, "giftButton");
    const engine::Size size = giftButton->getContentSize();
    giftGlow = engine::Sprite::create("UI/btn_gift_on_glow.png");
    giftGlow->setName("giftGlow");
    giftGlow->setPosition(size.width / 2, size.height / 2);
    // The glow and the countdown are children of the button, so their positions are measured from
    // its lower left corner. Which of the two shows is settled later by giftIsOn, when the screen
    // has been entered.
    giftButton->addChild(giftGlow, kBehindZ);
    giftTimeLabel = uiLabel("00:00", 32, engine::Size(), engine::TextHAlignment::LEFT,
                            engine::TextVAlignment::TOP, Game::getInstance()->textColor);
    giftTimeLabel->setName("giftTimeLabel");
    giftTimeLabel->setPosition(size.width / 2 - 5, size.height - 40);
    giftButton->addChild(giftTimeLabel, kTextOnPictureZ);
    giftTimeLabel->setVisible(false);
}

// Both sound buttons follow the master switch; `enabled` decides whether the shown one works.
void TitleScene::applySoundButtons(bool enabled) {
    const bool on = AudioManager::getInstance()->getAudio();
    // At most one of the pair ends up enabled: with the sound off and `enabled` true, the off
    // button works and the on button does not.
    soundOnButton->setEnabled(enabled && on);
    soundOffButton->setEnabled(enabled && !on);
}

void TitleScene::initBg() {
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const bool shortScreen = isShortScreen();

    engine::Sprite* lower = engine::Sprite::create("UI/frame_lower.png");
    lower->setName("lowerFrame");
    const float lowerH = lower->getContentSize().height;
    // The frame stands on the bottom edge of the screen; a short screen sinks it by 20 to leave
    // more room for the field.
    lower->setPosition(centre.x, lowerH / 2 - (shortScreen ? 20 : 0));
    addChild(lower, zorder::kLowerFrame);

    engine::Sprite* background = engine::Sprite::create("BG/background.jpg");
    background->setName("background");
    background->setAnchorPoint(engine::Vec2(0.5f, 0));
    // Anchored at its bottom edge, the background starts 50 below the top of the lower frame, so
    // no gap shows between them. With a frame 300 high on a tall screen the frame's top is at 300
    // and the background begins at 250.
    background->setPosition(centre.x, lower->getPositionY() + lowerH / 2 - 50);
    addChild(background, zorder::kBackground);

    engine::Sprite* upper = engine::Sprite::create("UI/frame_upper.png");
    upper->setName("upperFrame");
    const float upperH = upper->getContentSize().height;
    // Flush with the top of the screen, or 60 beyond it on a short one: a frame 200 high is
    // centred at 1036 on a screen of 1136, and at 860 + 60 = 920 on one of 960.
    upper->setPosition(centre.x, Game::SCREEN_SIZE.y - upperH / 2 + (shortScreen ? 60 : 0));
    addChild(upper, zorder::kUpperFrame);

    estoneIcon = engine::Sprite::create("UI/estone_effect.png");
    estoneIcon->setName("estoneIcon");
    const engine::Size icon = estoneIcon->getContentSize();
    // Hangs the icon from the upper frame, 20 from the left edge and overlapping the frame's lower
    // edge by 10, so it follows the short-screen shift made above.
    estoneIcon->setPosition(icon.width / 2 + 20,
                            upper->getPositionY() - upperH / 2 - icon.height / 2 + 10);
    mainLayer->addChild(estoneIcon, kButtonZ);
    // Hidden until hideOpening has read the saved count; until then the label holds only the
    // placeholder "x0".
    estoneIcon->setVisible(false);
    estoneLabel = uiLabel("x0", 24, engine::Size(), engine::TextHAlignment::LEFT,
                          engine::TextVAlignment::CENTER, Game::getInstance()->textColor);
    estoneLabel->setName("estoneLabel");
    // Anchored at its left edge, so a longer count grows to the right and not back over the icon.
    estoneLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    estoneLabel->setPosition(icon.width - 5, icon.height / 2);
    estoneIcon->addChild(estoneLabel);

    hero = std::make_unique<Veskaro>();
    hero->addArmatureFile();
    engine::Node* heroRoot = hero->init(engine::Vec2(centre.x, 500));
    heroRoot->setName("titleHero");
    // The hero is added to this layer and not to mainLayer. Fading and hiding mainLayer for the
    // card therefore leaves the hero on show, where it is scaled and moved on its own.
    addChild(heroRoot, zorder::kField);
    hero->createMe(false);

    // An unseen tap area over the hero: two sprites without a picture give the menu item its size,
    // and an opacity of 0 keeps it from showing. Anchored at its bottom centre at y 480, it spans
    // y 480 to 644. It belongs to mainLayer, so it goes away with that layer while the card is
    // open.
    engine::Sprite* area = engine::Sprite::create();
    area->setTextureRect(engine::Rect(0, 0, 184, 164));
    engine::Sprite* areaPressed = engine::Sprite::create();
    areaPressed->setTextureRect(engine::Rect(0, 0, 184, 164));
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(
        area, areaPressed, [this](engine::Ref* sender) { selectCharacterCallback(sender); });
    item->setName("heroTapItem");
    item->setOpacity(0);
    item->setAnchorPoint(engine::Vec2(0.5f, 0));
    item->setPosition(centre.x, 480);
    engine::Menu* menu = engine::Menu::create({item});
    menu->setPosition(0, 0);
    mainLayer->addChild(menu, kHeroTapZ);
    heroTapItem = item;
}

// ---------------------------------------------------------------------------------------------
// The opening

void TitleScene::initOpening() {
    Game* game = Game::getInstance();
    blackCover = engine::Sprite::create("UI/black.png");
    blackCover->setName("blackCover");
    const engine::Size cover = blackCover->getContentSize();
    // A picture without a size would mean a division by zero, so it is left unscaled. Otherwise
    // the cover is stretched to the whole screen: a picture 32 wide on a screen of 640 gets a
    // scale of 20.
    if (cover.width > 0 && cover.height > 0) {
        blackCover->setScale(Game::SCREEN_SIZE.x / cover.width, Game::SCREEN_SIZE.y / cover.height);
    }
    blackCover->setPosition(Game::SCREEN_CENTER);
    mainLayer->addChild(blackCover, kCoverZ, kBlackCoverTag);

    openingNode = engine::Node::create();
    openingNode->setName("openingNode");
    openingNode->setPosition(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + 100);
    mainLayer->addChild(openingNode, kOpeningZ);

    // Taken once, here: hideOpening sets titleOpeningSeen, while both halves of the opening need
    // the answer as it was when the screen was built.
    fullOpening = !game->titleOpeningSeen;
    if (fullOpening) {
        // The full opening starts at 1.0 s and is taken away at 5.5 s; the half-second slide then
        // ends at about 6.0 s.
        runAction(engine::Sequence::create({engine::DelayTime::create(1.0f),
                                            engine::CallFunc::create([this] { showOpening(); }),
                                            engine::DelayTime::create(4.5f),
                                            engine::CallFunc::create([this] { hideOpening(); })}));
    } else {
        // On later visits both steps follow each other without a delay. They still run as actions,
        // so init has finished building what they touch.
        blackCover->setVisible(false);
        runAction(engine::Sequence::create({engine::CallFunc::create([this] { showOpening(); }),
                                            engine::CallFunc::create([this] { hideOpening(); })}));
    }
}

void TitleScene::showOpening() {
    if (fullOpening) {
        effectManager->create(engine::Vec2(0, 0), "title", -1, openingNode);
        // The hero is faded out while the title effect plays and comes back in hideOpening.
        if (hero) hero->fadeOut();
        AudioManager::getInstance()->playSfx(kOpeningSound);
    } else {
        // A later visit shows the effect standing at its frozen frame, with no sound and no fade
        // of the hero.
        effectManager->createAtFrame(engine::Vec2(0, 0), "title", -1, openingNode,
                                     EffectManager::kFrozenFrame);
    }
}

// Moves the title up by 160, sliding the first time and at once on later visits, and then opens
// the screen for use. Everything after the branch is needed on both paths, because init leaves the
// controls disabled on every visit.
void TitleScene::hideOpening() {
    if (fullOpening) {
        openingNode->runAction(engine::MoveBy::create(kSlide, engine::Vec2(0, 160)));
        blackCover->runAction(engine::FadeOut::create(kSlide));
        if (hero) hero->fadeIn();
    } else {
        openingNode->setPositionY(openingNode->getPositionY() + 160);
    }
    AdsManager::getInstance()->showWebViewAds(0, this);

    estoneIcon->setVisible(true);
    estoneCount = DataManager::getInstance()->loadData("KEY_TOTAL_ESTONE", 0, true);
    estoneLabel->setString("x" + std::to_string(estoneCount));

    startButton->setEnabled(true);
    applySoundButtons(true);
    leaderboardButton->setEnabled(true);
    // From here on canStart and the sound, credit and hero handlers accept presses. The hub keeps
    // the flag, so the next title screen takes the short opening.
    Game::getInstance()->titleOpeningSeen = true;
    restartMenuMusic();
}

void TitleScene::restartMenuMusic() {
    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(kStartMusic);
    // The timer starts again with the track, so a change to the loop track that is still to come
    // is counted from this start.
    musicTimer = 0;
}

// ---------------------------------------------------------------------------------------------
// Entry, exit and the frame

void TitleScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    Game* game = Game::getInstance();
    game->setGameCenterListener(this);
    game->setSocialShareListener(this);
    // Without a sign-in there is no rank to ask for yet; onGameCenterConnectionStatusChanged asks
    // when the sign-in succeeds.
    if (game->isSignedInGameCenter()) {
        CommonFunction::getInstance()->refreshRank(service_settings::leaderboardId(), 0);
    }
    // Despite its name this is no query: it sets the gift button, glow and countdown from the
    // hub's state.
    giftIsOn();
    AdsManager* ads = AdsManager::getInstance();
    ads->showHouseAds(false);
    ads->showDialogAds(false);
    if (Game::isJapaneseDevice()) {
        ads->showBanner("1");
    } else {
        ads->showBanner(CommonFunction::getInstance()->isTablet() ? "Banner-Tablet"
                                                                  : "Banner-Phone");
    }
}

void TitleScene::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    // Frame work stops as the transition begins, not when it ends. Otherwise stepMusic could still
    // start the loop track, and stepGift still pay or count, while the next screen is coming in.
    unscheduleUpdate();
    unscheduleAllCallbacks();
    AdsManager* ads = AdsManager::getInstance();
    ads->hideWebViewIcon();
    ads->showHouseAds(false);
    ads->showDialogAds(false);
    ads->hideBanner();
}

void TitleScene::onExit() {
    Layer::onExit();
    // A picture that arrived after this would open the share for a screen that has gone.
    pendingShot.cancel();
    AdsManager::getInstance()->hideWebViewAds();
    clearListeners();
}

// Only where the title is still the one registered: the battle registers itself first.
void TitleScene::clearListeners() {
    // The destructor also comes through here, possibly after the hub has gone; with no hub there
    // is no slot to clear.
    Game* game = Game::peekInstance();
    if (!game) return;
    if (game->getGameCenterListener() == this) game->setGameCenterListener(nullptr);
    if (game->getSocialShareListener() == this) game->setSocialShareListener(nullptr);
}

void TitleScene::update(float dt) {
    AdsManager::getInstance()->update(dt, this);
    stepGift();
    stepMusic(dt);
}

void TitleScene::stepMusic(float dt) {
    // The frame that carries the timer past the limit only adds its time; the track changes on the
    // next one. Were the limit 10, a timer of 9.99 plus 0.02 would return here, and the following
    // frame would switch.
    if (musicTimer < kLoopMusicAfter) {
        musicTimer += dt;
        return;
    }
    // Without this flag the loop track would be stopped and started again on every frame once the
    // time is up.
    if (musicSwitched) return;
    musicSwitched = true;
    AudioManager::getInstance()->stopBgm();
    AudioManager::getInstance()->playBgm(kLoopMusic);
}

// ---------------------------------------------------------------------------------------------
// Starting a game

bool TitleScene::canStart() const {
    // The one gate for starting a game, used by the start button and by touches alike. It is
    // closed during the opening, while the card is open or sliding in, and once a start is under
    // way.
    return !leaving && !detailsOpen && Game::getInstance()->titleOpeningSeen && !detailsAnimating;
}

void TitleScene::startBtnCallback(engine::Ref*) {
    if (!canStart()) return;
    goToNextScene();
}

void TitleScene::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {
    // A touch that reaches the layer itself starts the game too, so the start button need not be
    // hit.
    if (!canStart()) return;
    goToNextScene();
}

void TitleScene::goToNextScene() {
    // Set before the scene is replaced: a touch and a button press close together would otherwise
    // each start a scene.
    leaving = true;
    playButtonSound();
    // The tutorial runs until it has been completed once.
    engine::Director::getInstance()->replaceScene(
        Game::getInstance()->isTutorialDone() ? GameScene::scene() : TutorialScene::scene());
}

// ---------------------------------------------------------------------------------------------
// Buttons

void TitleScene::soundBtnCallback(engine::Ref*) {
    if (detailsOpen || !Game::getInstance()->titleOpeningSeen) return;
    AudioManager* audio = AudioManager::getInstance();
    if (audio->getAudio()) {
        audio->stopAll();
        audio->setAudio(false);
        soundOnButton->setVisible(false);
        soundOffButton->setVisible(true);
        // applySoundButtons left the hidden button disabled, so the one now coming into view has
        // to be enabled here. The other branch does the same the other way round.
        soundOffButton->setEnabled(true);
    } else {
        // The switch goes on first, so that the music and the button sound below are asked for
        // with audio enabled.
        audio->setAudio(true);
        restartMenuMusic();
        playButtonSound();
        soundOnButton->setVisible(true);
        soundOnButton->setEnabled(true);
        soundOffButton->setVisible(false);
    }
}

void TitleScene::gameCenterBtnCallback(engine::Ref*) {
    playButtonSound();
    Game* game = Game::getInstance();
    // One button serves both cases: it opens the leaderboard when signed in and starts the sign-in
    // otherwise.
    if (game->isSignedInGameCenter()) {
        game->showLeaderboard(service_settings::leaderboardId(), false);
    } else {
        game->signInGameCenter();
    }
}

void TitleScene::creaditBtncallback(engine::Ref*) {
    if (!Game::getInstance()->titleOpeningSeen || detailsOpen) return;
    playButtonSound();
    Game::getInstance()->submitScore(service_settings::leaderboardId(), 0);
}

void TitleScene::onKeyReleased(engine::KeyCode, engine::Event*) {
    // The key code is not looked at, so any key that reaches this layer opens the dialog.
    CommonFunction::getInstance()->showAIDDialog();
}

// ---------------------------------------------------------------------------------------------
// The hero's card

void TitleScene::fadeChildren(engine::Node* parent, bool out) {
    // Works on direct children only. Going out is a fade of kSlide seconds, but coming back is
    // immediate: homeBtnCallback calls it while the main layer is still hidden, and showObject
    // reveals the layer later.
    for (engine::Node* child : parent->getChildren()) {
        if (out) {
            child->runAction(engine::FadeOut::create(kSlide));
        } else if (child->getTag() != kBlackCoverTag) {
            // The cover must stay faded out after the full opening; at 255 it would lie black over
            // the whole menu.
            child->setOpacity(255);
        }
    }
}

void TitleScene::selectCharacterCallback(engine::Ref*) {
    // The card opens in two halves. From 0 to 0.5 s the main controls fade while the hero doubles
    // in size and moves 100 to the left. At 0.5 s the layers swap visibility, and until 1.0 s the
    // share button, card, name and portrait slide in.
    if (detailsOpen || detailsAnimating || !Game::getInstance()->titleOpeningSeen) return;
    playButtonSound();
    fadeChildren(mainLayer, true);
    // homeBtnCallback faded these out at the last closing, so they need their full opacity back
    // before the layer is shown.
    for (engine::Node* child : detailsLayer->getChildren()) child->setOpacity(255);

    const engine::Vec2 centre = Game::SCREEN_CENTER;
    hero->scaleTo(2.0f, kSlide);
    hero->rootNode->runAction(engine::MoveTo::create(kSlide, engine::Vec2(centre.x - 100, 500)));
    mainLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::CallFuncN::create([this](engine::Node* n) { hideObject(n); })}));
    detailsLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::CallFuncN::create([this](engine::Node* n) { showObject(n); })}));
    shareButton->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(60, shareButton->getPositionY()))}));
    characterCard->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(centre.x, characterCard->getPositionY()))}));
    showCharacterDetails(1);
    // Blocks the home button until the slides are over; detailsAnimationComplete clears it.
    detailsAnimating = true;
    detailsOpen = true;
}

void TitleScene::showCharacterDetails(int heroNumber) {
    // The web ads make room for the card; homeBtnCallback brings them back.
    AdsManager::getInstance()->hideWebViewAds();
    const float right = Game::SCREEN_SIZE.x;
    char path[96];
    // The number is padded to two digits: hero 1 gives "UI/Char name/main01_name.png", or
    // "main01_name_jp.png" on a Japanese device.
    std::snprintf(path, sizeof path,
                  Game::isJapaneseDevice() ? "UI/Char name/main%02d_name_jp.png"
                                           : "UI/Char name/main%02d_name.png",
                  heroNumber);
    characterName = engine::Sprite::create(path);
    characterName->setName("characterName");
    characterName->setPosition(-200, Game::SCREEN_SIZE.y - 220);
    detailsLayer->addChild(characterName, kDetailsZ);
    // Slides the name until its left edge is 20 from the screen's: a name 300 wide ends at x 170.
    // It waits and moves for as long as the other parts do, so its last step can report the end
    // for all of them.
    characterName->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(characterName->getContentSize().width / 2 + 20,
                                                     characterName->getPositionY())),
         engine::CallFunc::create([this] { detailsAnimationComplete(); })}));

    std::snprintf(path, sizeof path, "Char/main%02d_ani/main%02d_insert.png", heroNumber,
                  heroNumber);
    characterPortrait = engine::Sprite::create(path);
    characterPortrait->setName("characterPortrait");
    const float w = characterPortrait->getContentSize().width;
    // Starts with its left edge on the right border of the screen and ends with its right edge
    // there: on a screen 640 wide, a portrait of 400 moves from x 840 to 440.
    characterPortrait->setPosition(right + w / 2, Game::SCREEN_CENTER.y);
    detailsLayer->addChild(characterPortrait, kDetailsZ);
    characterPortrait->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(right - w / 2, Game::SCREEN_CENTER.y))}));
}

void TitleScene::detailsAnimationComplete() { detailsAnimating = false; }

void TitleScene::homeBtnCallback(engine::Ref*) {
    // A second press while the card slides out would start the same slides again.
    if (detailsAnimating || !detailsOpen) return;
    // Closing runs selectCharacterCallback backwards but without its first wait: the parts slide
    // out while they fade, and the layers swap visibility when that ends after 0.5 s.
    AdsManager::getInstance()->showWebViewAds(0, this);
    playButtonSound();
    fadeChildren(detailsLayer, true);
    fadeChildren(mainLayer, false);

    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const float right = Game::SCREEN_SIZE.x;
    hero->scaleTo(1.0f, kSlide);
    hero->rootNode->runAction(engine::MoveTo::create(kSlide, engine::Vec2(centre.x, 500)));
    mainLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::CallFuncN::create([this](engine::Node* n) { showObject(n); })}));
    detailsLayer->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::CallFuncN::create([this](engine::Node* n) { hideObject(n); })}));
    shareButton->runAction(
        engine::MoveTo::create(kSlide, engine::Vec2(-100, shareButton->getPositionY())));
    // Name and portrait are created anew at each opening, so they are removed once they are off
    // the screen. The card and the share button are kept and merely parked outside again.
    auto removeAfterSlide = [this](engine::Node* node, engine::Vec2 to) {
        if (!node) return;
        node->runAction(engine::Sequence::create(
            {engine::MoveTo::create(kSlide, to),
             engine::CallFuncN::create([this](engine::Node* n) { removeNode(n); })}));
    };
    if (characterName) {
        removeAfterSlide(characterName, engine::Vec2(-200, characterName->getPositionY()));
    }
    characterCard->runAction(engine::MoveTo::create(
        kSlide,
        engine::Vec2(-characterCard->getContentSize().width / 2, characterCard->getPositionY())));
    if (characterPortrait) {
        removeAfterSlide(characterPortrait,
                         engine::Vec2(right + characterPortrait->getContentSize().width / 2,
                                      characterPortrait->getPositionY()));
    }
    // Cleared at once and not after the slides, which is what makes the check at the top turn down
    // a second press.
    detailsOpen = false;
}

void TitleScene::hideObject(engine::Node* node) { node->setVisible(false); }

void TitleScene::showObject(engine::Node* node) { node->setVisible(true); }

void TitleScene::removeNode(engine::Node* node) {
    // Drops the member before the node is removed, so no pointer to a destroyed sprite is left.
    // The comparison also protects a newer sprite: if the card has been opened again, the old node
    // no longer matches.
    if (node == characterName) characterName = nullptr;
    if (node == characterPortrait) characterPortrait = nullptr;
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------------------------------------
// Daily gift

void TitleScene::giftIsOn() {
    if (Game::getInstance()->giftWaiting == 1) {
        giftButton->setEnabled(true);
        // This can run again for a gift that is already waiting, and a second endless pulse must
        // not be added to the first. One round of the pulse takes 3 s: out, in and a pause.
        giftGlow->stopAllActions();
        giftGlow->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::FadeOut::create(1), engine::FadeIn::create(1),
                                      engine::DelayTime::create(1)})));
        giftGlow->setVisible(true);
        giftTimeLabel->setVisible(false);
    } else {
        giftButton->setEnabled(false);
        giftGlow->setVisible(false);
        giftTimeLabel->setVisible(true);
    }
}

void TitleScene::giftBtnCallback(engine::Ref*) {
    Game::getInstance()->getGift();
    // The controls change to the waiting state here, without giftIsOn; the countdown text follows
    // with the next stepGift.
    giftTimeLabel->setVisible(true);
    giftButton->setEnabled(false);
    giftGlow->stopAllActions();
    giftGlow->setVisible(false);
    // The reward is drawn now, as 0, 1 or 2, but paid by stepGift only when the alert has been
    // closed.
    giftKind = static_cast<int>(engine::arc4random() % 3u);
    giftPending = true;
    const Game* game = Game::getInstance();
    // Keeps the row inside the table: an index of -1 becomes 0, and with three languages an index
    // of 7 becomes 2. The table needs at least one row for this.
    const size_t language = std::clamp<size_t>(
        static_cast<size_t>(std::max(0, game->languageIndex)), 0, myLangText.size() - 1);
    // Entries 12 to 14 of a language row are the gift texts, in the order of payGift's cases. A
    // change to either order has to be made in both places, or the alert names a different gift
    // from the one paid.
    CommonFunction::getInstance()->showAlertDialog(
        myLangText[language][12 + static_cast<size_t>(giftKind)].c_str(), "Close");
}

void TitleScene::stepGift() {
    CommonFunction* bridge = CommonFunction::getInstance();
    // The closing of an alert is polled, one frame at a time. The flag is reset for every alert,
    // since the ranking alert uses the same dialog, but a payment is made only while a gift is
    // pending.
    if (bridge->getAlertCloseFlag()) {
        bridge->resetAlertCloseFlag();
        if (giftPending) payGift();
    }
    // Written on every frame, so payGift only has to change estoneCount for the new total to
    // appear.
    estoneLabel->setString("x" + std::to_string(estoneCount));

    Game* game = Game::getInstance();
    if (game->giftWaiting != 0) return;
    const long long left = giftSecondsLeft(bridge->getCurrentTime(), game->giftTime);
    // At exactly 0 the label still shows "00:00"; the gift comes once more than 86400 seconds have
    // passed.
    if (left < 0) {
        // The hub is told first, because giftIsOn reads giftWaiting from it.
        game->setHasGift();
        giftIsOn();
        return;
    }
    giftTimeLabel->setString(giftCountdownText(left));
}

void TitleScene::payGift() {
    // Cleared before paying, so one draw is paid once.
    giftPending = false;
    DataManager* data = DataManager::getInstance();
    switch (giftKind) {
        case 0:
            // The count shown is the value handed back by the save, which keeps the label in line
            // with what was stored.
            estoneCount = data->saveClamped(
                "KEY_TOTAL_ESTONE",
                DataManager::saturatingAdd(loadCount("KEY_TOTAL_ESTONE", 0), 20), true);
            break;
        case 1:
            // The fallback of 5 is the count for a player with nothing saved yet, so a first
            // shield gift stores 6. The heal item below works the same way.
            data->saveClamped(
                "KEY_ITEM_QUANTITY_SHIELD",
                DataManager::saturatingAdd(loadCount("KEY_ITEM_QUANTITY_SHIELD", 5), 1), true);
            break;
        default:
            data->saveClamped(
                "KEY_ITEM_QUANTITY_HEAL_ALL",
                DataManager::saturatingAdd(loadCount("KEY_ITEM_QUANTITY_HEAL_ALL", 5), 1), true);
            break;
    }
}

long long TitleScene::giftSecondsLeft(long long now, long long takenAt) {
    // Taken at 1000 with the clock at 4600, 3600 s have gone and 82800 are left. If the clock was
    // set back to 400, elapsed is -600 and 87000 are left, so the wait gets longer and no gift is
    // given early.
    long long elapsed = 0;
    if (__builtin_sub_overflow(now, takenAt, &elapsed)) {
        // When the difference does not fit, it is held at the end of the range on its true side: a
        // taken time far ahead of the clock counts as hugely negative.
        elapsed = takenAt > now ? LLONG_MIN : LLONG_MAX;
    }
    long long left = 0;
    if (__builtin_sub_overflow(kGiftSeconds, elapsed, &left)) {
        // Taking a hugely negative elapsed time from the wait would overflow upwards, so the
        // result stops at LLONG_MAX and still reads as a wait.
        left = elapsed < 0 ? LLONG_MAX : LLONG_MIN;
    }
    return left;
}

std::string TitleScene::giftCountdownText(long long left) {
    // Hours and minutes only, with the seconds cut off: 82800 gives "23:00" and 59 gives "00:00".
    // stepGift passes no negative value.
    const long long minutes = left / 60;
    // Large enough for LLONG_MAX seconds as well, which need 16 digits for the hours.
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", minutes / 60, minutes % 60);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Sharing

void TitleScene::shareBtnCallback(engine::Ref*) {
    playButtonSound();
    // The whole layer is the picture, with the card open on it. The path from here is nodeshot,
    // then nodeshotCallback in a later frame, which sets the share text and opens the share.
    nodeshot(this);
}

void TitleScene::nodeshot(engine::Node* node) {
    // One picture at a time: a second would overwrite the file the first is about to share.
    if (pendingShot.pending()) return;
    // The handle is kept so that onExit and the destructor can cancel the call-back, which
    // captures this layer. For a node with no size the handle is not pending, so the next press
    // may try again.
    pendingShot = sceneshare::save(
        node, {}, "TitleScene: nothing to share, the screen has no size to draw",
        [this](engine::RenderTexture* rt, const std::string& path) { nodeshotCallback(rt, path); });
}

void TitleScene::nodeshotCallback(engine::RenderTexture*, const std::string& path) {
    engine::log("TitleScene: nodeshot saved %s", path.c_str());
    // The text and picture must be with the bridge before share, which takes no arguments and
    // relies on them.
    setGameShareInfo(path);
    share();
}

void TitleScene::setGameShareInfo(const std::string& path) {
    sceneshare::setShareInfo("SHARE_DESC", path);
}

void TitleScene::share() { CommonFunction::getInstance()->showGameShare(); }

// ---------------------------------------------------------------------------------------------
// Play Games

void TitleScene::onGameCenterConnectionStatusChanged(int status) {
    const int shown = loadCount("KEY_ANDROID_GLOBAL_RANK", 0);
    if (status == 1002) engine::log("gamecenter error");
    if (status == 1001) engine::log("gamecenter signned out");
    // Only status 1000 goes on; the two logged above, and any other, end here.
    if (status != 1000) return;
    engine::log("gamecenter signned in");
    const std::string leaderboard = service_settings::leaderboardId();
    CommonFunction::getInstance()->refreshRank(leaderboard, 0);
    // The ranking notice is limited to three showings: counts 0, 1 and 2 show it and store 1, 2
    // and 3, and from 3 on it stays away.
    if (shown < 3) {
        CommonFunction::getInstance()->showAlertDialog(
            LocalizedString("RANKING_ALERT", "ERROR").c_str(),
            LocalizedString("CLOSE_BTN", "ERROR").c_str());
        DataManager::getInstance()->saveData("KEY_ANDROID_GLOBAL_RANK", shown + 1, true);
    }
    // The answer comes back through onGameCenterScoreRetrieved, which only logs it.
    Game::getInstance()->retrieveScore(leaderboard, 2, 2);
}

void TitleScene::onGameCenterScoreSubmitted(const std::string& leaderboardName, int score, bool,
                                            bool, bool) {
    engine::log("Submitted score %d to %s", score, leaderboardName.c_str());
}

void TitleScene::onGameCenterScoreRetrieved(const std::string& leaderboardName, int timeSpan,
                                            int collectionType, long score) {
    engine::log("Retrieved score %ld from %s with timeSpan %d type %d", score,
                leaderboardName.c_str(), timeSpan, collectionType);
    char text[160];
    // A name too long for the buffer is cut off by snprintf and not written past its end.
    std::snprintf(text, sizeof text, "%s %ld", leaderboardName.c_str(), score);
    engine::log("yoyoyo:%s", text);
}

void TitleScene::onGameCenterIncrementalAchievementUnlocked(const std::string& achievementName) {
    engine::log("Unlocked incremental achievement %s", achievementName.c_str());
}

void TitleScene::onGameCenterIncrementalAchievementStep(const std::string& achievementName,
                                                        int step) {
    engine::log("Stepped %d incremental achievement %s", step, achievementName.c_str());
}

void TitleScene::onGameCenterAchievementUnlocked(const std::string& achievementName, bool) {
    engine::log("Unlocked achievement %s", achievementName.c_str());
}

// ---------------------------------------------------------------------------------------------
// Handlers no control is bound to

void TitleScene::stageBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::galleryBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::moreAppsBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::animationBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::textBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::videoBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::adsBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::webViewHtmlCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::iosCallbackBtnCallback(engine::Ref*) { playButtonSound(); }
void TitleScene::achievementBtnCallback(engine::Ref*) { Game::getInstance()->showAchievements(); }
void TitleScene::reviewBtnCallback(engine::Ref*) { Game::getInstance()->showReview(true); }
