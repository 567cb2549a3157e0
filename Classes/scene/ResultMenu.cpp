/*
 * Shows the end-of-battle screen: it slides the parts in, uncovers the result rows step by step,
 * stores a new best score and shows the player's rank. init builds the nodes off screen, showMenu
 * fills them and starts the slides, and process then drives two separate timelines, the reveal and
 * the rank request. hideMenu rewinds the reveal and returns the parts to their waiting places, so
 * one instance can serve several battles. The buttons share one timed lock, and sharing goes
 * through a screenshot whose callback arrives later.
 */
#include "scene/ResultMenu.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

#include "BulletManager.h"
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
#include "engine/clipping_node.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/sprite.h"
#include "scene/MenuKit.h"
#include "scene/SceneShare.h"
#include "scene/TitleScene.h"

namespace {

constexpr const char* kBestScoreKey = "KEY_SCORE";
// How many ranking alerts were shown; the title counts in the same key.
constexpr const char* kRankAlertsKey = "KEY_ANDROID_GLOBAL_RANK";
// The rank is logged under the battle's tag.
constexpr const char* kRankLogTag = "GameScene";
// The waiting positions have negative x, left of the screen; showMenu slides the parts in from
// there.
constexpr float kHomeX = -200;
constexpr float kButtonY = 200;
constexpr float kShareY = 320;
constexpr float kRankFrameX = -500;
constexpr float kRankFrameY = 430;
// Over the backdrop: the frame, the portrait over it, the rank frame over both; the rows' reveal
// over the frame's picture.
constexpr int kFrameZ = 5;
constexpr int kPortraitZ = 6;
constexpr int kRankFrameZ = 20;
constexpr int kRevealZ = 20;

// A single-line row of the reveal, in the UI font, at (20, y) of the clipping node.
engine::Label* rowLabel(engine::Node* parent, float y, float size, engine::Color3B colour) {
    engine::Label* label = menukit::label("", size, colour);
    // Overrides the centred placement, so rows of different length start at the same x. The y is
    // the row's middle, which maskStopY relies on.
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(20, y);
    parent->addChild(label);
    return label;
}

engine::Sprite* rowPicture(engine::Node* parent, const char* file, float y) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
    sprite->setPosition(20, y);
    parent->addChild(sprite);
    return sprite;
}

// `format` must hold exactly one conversion for a long, such as "%ld". The buffer has ample room
// for the longest long, which takes 20 characters.
std::string formatted(const char* format, long value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

// The screenshot callback captures `this`, so it must not outlive the menu.
ResultMenu::~ResultMenu() { pendingShot.cancel(); }

engine::Node* ResultMenu::init(float, float) {
    Game* game = Game::getInstance();
    root = engine::Node::create();
    root->setName("ResultMenu");
    engine::Sprite* backdrop = menukit::dimBackdrop(255);
    backdrop->setName("ResultBackdrop");
    root->addChild(backdrop, zorder::kMenuDim);

    resultFrame = engine::Sprite::create("UI/frame_result.png");
    resultFrame->setName("ResultFrame");
    const engine::Size frame = resultFrame->getContentSize();
    // Half the width to the left puts the frame's right edge exactly on the screen's left edge.
    resultFrame->setPosition(-frame.width / 2, 730);
    root->addChild(resultFrame, kFrameZ);

    revealMask = engine::Sprite::create("UI/result_mask.png");
    // The rows are children of the clipping node, so they show only where the mask picture covers
    // them. Moving the mask down uncovers them without touching the rows.
    revealClip = engine::ClippingNode::create(revealMask);
    revealClip->setName("ResultReveal");
    revealClip->setAlphaThreshold(0);
    revealClip->setInverted(false);
    revealClip->setPosition(0, 0);
    resultFrame->addChild(revealClip, kRevealZ);
    // maskRestY reads both the frame and the mask, so both must exist by now.
    revealMask->setPosition(frame.width / 2, maskRestY());

    const float h = frame.height;
    nameLabel = rowLabel(revealClip, h - 120, 42, game->yellowColor);
    waveLabel = rowLabel(revealClip, h - 180, 24, game->yellowColor);
    killsLabel = rowLabel(revealClip, h - 210, 24, game->yellowColor);
    bulletsLabel = rowLabel(revealClip, h - 240, 24, game->yellowColor);
    scoreHeading = rowPicture(revealClip, "UI/score.png", h - 320);
    scoreLabel = rowLabel(revealClip, h - 360, 30, game->textColor);
    newRecordMark = rowPicture(revealClip, "UI/new_record.png", h - 421);
    newRecordMark->setName("ResultNewRecord");

    rankFrame = engine::Sprite::create(Game::isJapaneseDevice() ? "UI/frame_global_ranking_jp.png"
                                                                : "UI/frame_global_ranking.png");
    rankFrame->setName("ResultRankFrame");
    rankFrame->setAnchorPoint(engine::Vec2(0, 0.5f));
    rankFrame->setPosition(kRankFrameX, kRankFrameY);
    root->addChild(rankFrame, kRankFrameZ);
    const engine::Size rank = rankFrame->getContentSize();
    rankLabel = menukit::label("", 26, game->textColor);
    rankLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
    rankLabel->setPosition(rank.width - 80, rank.height / 2);
    rankFrame->addChild(rankLabel);

    // These buttons are made without menukit's click sound, because takePress plays it only for
    // presses that are accepted.
    restartButton =
        engine::MenuItemImage::create("UI/btn_restart.png", "UI/btn_restart_press.png",
                                      [this](engine::Ref* sender) { restartBtnCallback(sender); });
    restartButton->setName("ResultRestart");
    shareButton =
        engine::MenuItemImage::create("UI/btn_share.png", "UI/btn_share_press.png",
                                      [this](engine::Ref* sender) { shareBtnCallback(sender); });
    shareButton->setName("ResultShare");
    homeButton =
        engine::MenuItemImage::create("UI/btn_home.png", "UI/btn_home_press.png",
                                      [this](engine::Ref* sender) { homeBtnCallback(sender); });
    homeButton->setName("ResultHome");
    engine::Menu* menu = engine::Menu::create({restartButton, shareButton, homeButton});
    menu->setPosition(0, 0);
    root->addChild(menu, zorder::kDefault);
    // putBack keeps the share button's current y, so it has to be set before that call.
    shareButton->setPositionY(kShareY);
    putBack();

    waveText = "Wave Reached: ";
    killsText = "Total Kills: ";
    bulletsText = "Bullets Used: ";
    return root;
}

// Where the buttons and the frame wait while the screen is closed.
void ResultMenu::putBack() {
    // A slide still running would drag the node away again after it is placed, so the actions stop
    // first.
    for (engine::Node* n : std::initializer_list<engine::Node*>{homeButton, restartButton,
                                                                shareButton, resultFrame}) {
        n->stopAllActions();
    }
    homeButton->setPosition(kHomeX, kButtonY);
    // Waits left of the home button's place: with a home button 120 wide, x is -200 - 60 - 20 =
    // -280.
    restartButton->setPosition(kHomeX - homeButton->getContentSize().width / 2 - 20, kButtonY);
    shareButton->setPosition(kHomeX, shareButton->getPositionY());
    resultFrame->setPositionX(-resultFrame->getContentSize().width / 2);
}

// The mask's centre when its lower edge just touches the frame's top, where it covers no row.
float ResultMenu::maskRestY() const {
    return resultFrame->getContentSize().height + revealMask->getContentSize().height / 2;
}

// Gives the mask centre that puts its lower edge on the item's lower edge. `offset` must be the
// item's y measured from the frame's top. In a frame 400 high, a row 40 high at offset -120 has
// its middle at 280, and the mask's edge stops at 260.
float ResultMenu::maskStopY(engine::Node* item, float offset) const {
    return maskRestY() + offset - item->getContentSize().height / 2;
}

long ResultMenu::currentScore() const { return host ? host->getScore() : 0; }

// Reads the leading digits and ignores what follows, so "1200abc" gives 1200. std::from_chars
// skips no blanks and takes no plus sign, so " 12" counts as no number. Every failure gives 0,
// which lets any positive score become the new best.
long ResultMenu::parseBestScore(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        engine::log("ResultMenu: saved best score does not fit, counting 0");
        return 0;
    }
    if (error != std::errc() || end == text.data()) {
        engine::log("ResultMenu: saved best score is no number, counting 0");
        return 0;
    }
    if (value < 0) {
        engine::log("ResultMenu: saved best score is negative, counting 0");
        return 0;
    }
    return value;
}

// Expects the state that init or hideMenu leaves: parts in their waiting places and the reveal at
// stage 0. It starts the slides and settles the best score at once, while the record mark waits
// for the end of the reveal.
void ResultMenu::showMenu(int heroType) {
    AdsManager::getInstance()->showWebViewAds(1, root);
    AudioManager::getInstance()->stopBgm();
    setShown(true);

    // Hero types count from 1 and the name table from 0. The check comes before both the picture
    // path and the name lookup use the value.
    if (heroType < 1 || heroType > static_cast<int>(myHeroName.size())) {
        engine::log("ResultMenu: hero type %d has no entry, showing hero 1", heroType);
        heroType = 1;
    }
    const float right = Game::SCREEN_SIZE.x;
    const float centreY = Game::SCREEN_CENTER.y;
    char path[96];
    // The number is padded to two digits: type 3 gives "Char/main03_ani/main03_insert.png".
    std::snprintf(path, sizeof path, "Char/main%02d_ani/main%02d_insert.png", heroType, heroType);
    heroPortrait = engine::Sprite::create(path);
    heroPortrait->setName("ResultPortrait");
    const float portraitW = heroPortrait->getContentSize().width;
    heroPortrait->setPosition(right + portraitW / 2, centreY);
    root->addChild(heroPortrait, kPortraitZ);

    const long score = currentScore();
    // Kept for the end of the reveal, which shows this value and does not ask the host again.
    shownScore = score;
    const BulletManager* bullets = BulletManager::getInstance();
    nameLabel->setString(myHeroName[static_cast<size_t>(heroType - 1)]);
    waveLabel->setString(waveText + std::to_string(host ? host->getWave() : 0));
    killsLabel->setString(killsText + std::to_string(host ? host->getTotalKills() : 0));
    bulletsLabel->setString(bulletsText + std::to_string(bullets ? bullets->getBulletUsed() : 0));
    scoreLabel->setString(formatted("%010ld", score));

    // The delay equals the slide time of the frame and buttons, so the portrait starts moving as
    // they arrive.
    heroPortrait->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(right - portraitW / 2, centreY))}));
    restartButton->runAction(
        engine::MoveTo::create(kSlide, engine::Vec2(100, restartButton->getPositionY())));
    // Home ends directly to the right of restart: with a restart button 120 wide, its x is 220.
    homeButton->runAction(engine::MoveTo::create(
        kSlide,
        engine::Vec2(restartButton->getContentSize().width + 100, restartButton->getPositionY())));
    shareButton->runAction(
        engine::MoveTo::create(kSlide, engine::Vec2(100, shareButton->getPositionY())));
    resultFrame->runAction(engine::MoveTo::create(
        kSlide, engine::Vec2(Game::SCREEN_CENTER.x, resultFrame->getPositionY())));

    const std::string saved = DataManager::getInstance()->loadData(kBestScoreKey, "0", true);
    bestScore = parseBestScore(saved);
    engine::log("loadscore: %ld,", bestScore);
    newRecordMark->setVisible(false);
    // putBack leaves the rank frame alone, so a slide from the last showing is stopped and undone
    // here.
    rankFrame->stopAllActions();
    rankFrame->setPosition(kRankFrameX, kRankFrameY);
    // Off screen until showRank writes it anew; the last game's rank must not slide in.
    rankLabel->setString("");
    newRecord = false;
    // Only a strictly higher score counts; equalling the best is no record. With nothing saved the
    // best is 0, so a score of 0 sets no record either.
    if (score > bestScore) {
        DataManager::getInstance()->saveData(kBestScoreKey, std::to_string(score), true);
        bestScore = score;
        newRecord = true;
    }

    Game* game = Game::getInstance();
    if (game->isSignedInGameCenter()) {
        // submitScore is given an int, so a larger score is capped, not wrapped: where long has 64
        // bits, 3000000000 is sent as 2147483647.
        game->submitScore(service_settings::leaderboardId(),
                          static_cast<int>(std::clamp<long>(score, 0, INT_MAX)));
        if (host) host->setRankDelay(kRankSeconds);
    } else {
        // No rank is due yet. submitSCoreAfterSignedIn can start the wait later, and showRank
        // makes the frame visible again.
        rankFrame->setVisible(false);
        game->signInGameCenter();
    }
}

// While the screen is hidden, neither the button lock nor the reveal nor the rank wait advances.
void ResultMenu::process(float dt) {
    if (!shown) return;
    stepReveal(dt);
    stepRank(dt);
}

// The lock runs on its own timer, ahead of the early return, so it still expires once the reveal
// is done.
void ResultMenu::stepReveal(float dt) {
    if (buttonLocked) {
        lockTimer += dt;
        if (lockTimer > kButtonLockSeconds) {
            lockTimer = 0;
            buttonLocked = false;
        }
    }
    // revealStage indexes kStageWaits below, so a finished reveal must leave here.
    if (revealStage >= kRevealDone) return;
    stageTimer += dt;
    if (stageTimer > kStageWaits[revealStage]) {
        endStage();
    } else if (revealStage == 5) {
        rollScore();
    }
}

// Reads the rank only in a frame where the host's stepRankDelay returns true. Both 0 and -1 end up
// as an unknown rank on screen, but only -1 can raise the alert.
void ResultMenu::stepRank(float dt) {
    if (!host || !host->stepRankDelay(dt)) return;
    const int rank = CommonFunction::getInstance()->getRank();
    if (rank == 0) {
        showRank(0);
    } else if (rank == -1) {
        const int shownAlerts = DataManager::getInstance()->loadData(kRankAlertsKey, 0, true);
        // The count is saved, so the limit holds across games: counts 0, 1 and 2 show the alert,
        // and from 3 on it stays away. A negative saved count is treated as 0 and becomes 1.
        if (shownAlerts >= 3) {
            showRank(-1);
        } else {
            CommonFunction::getInstance()->showAlertDialog(
                LocalizedString("RANKING_ALERT", "ERROR").c_str(),
                LocalizedString("CLOSE_BTN", "ERROR").c_str());
            showRank(-1);
            DataManager::getInstance()->saveData(kRankAlertsKey, std::max(0, shownAlerts) + 1,
                                                 true);
        }
    } else {
        engine::platformLog(engine::LogLevel::Info, kRankLogTag, "showshowrank:%d", rank);
        showRank(rank);
    }
}

// Ends the current stage by jumping the mask to the next row's lower edge. The time beyond the
// wait is dropped, so one frame ends at most one stage. Each offset repeats the row's y from init,
// and the two must change together.
void ResultMenu::endStage() {
    const float x = resultFrame->getContentSize().width / 2;
    switch (revealStage) {
        case 0:
            revealMask->setPosition(x, maskStopY(nameLabel, -120));
            break;
        case 1:
            revealMask->setPosition(x, maskStopY(waveLabel, -180));
            break;
        case 2:
            revealMask->setPosition(x, maskStopY(killsLabel, -210));
            break;
        case 3:
            // The bullets row at -240 has no stage of its own; it appears together with the score
            // heading.
            revealMask->setPosition(x, maskStopY(scoreHeading, -320));
            break;
        case 4:
            revealMask->setPosition(x, maskStopY(scoreLabel, -360));
            break;
        default:
            // Now the mask's lower edge lies on the frame's bottom, below the last row.
            revealMask->setPosition(x, revealMask->getContentSize().height / 2);
            showFinalScore();
            break;
    }
    stageTimer = 0;
    ++revealStage;
}

void ResultMenu::rollScore() {
    // The remainder keeps the rolling number between 0 and 9999999.
    scoreLabel->setString(formatted("%ld", static_cast<long>(engine::arc4random() % 10000000u)));
}

// Replaces the rolling number with the real score, without the leading zeros that showMenu wrote.
// The mark blinks until hideMenu stops it.
void ResultMenu::showFinalScore() {
    scoreLabel->setString(formatted("%ld", shownScore));
    if (!newRecord) return;
    newRecordMark->setVisible(true);
    newRecordMark->runAction(engine::RepeatForever::create(engine::Blink::create(1, 1)));
}

// Resets what the reveal and the lock have changed, so that the next showMenu starts from stage 0
// with the rows covered.
void ResultMenu::hideMenu() {
    AdsManager::getInstance()->hideWebViewAds();
    revealStage = 0;
    // A blink left running would keep switching the mark's visibility after the next showMenu
    // hides it.
    newRecordMark->stopAllActions();
    buttonLocked = false;
    lockTimer = 0;
    revealMask->setPosition(resultFrame->getContentSize().width / 2, maskRestY());
    stageTimer = 0;
    setShown(false);
    if (heroPortrait) {
        // The portrait is removed by an action on itself. The pointer is cleared at once, because
        // the next showMenu creates a new sprite.
        heroPortrait->runAction(
            engine::CallFuncN::create([this](engine::Node* node) { removeNode(node); }));
        heroPortrait = nullptr;
    }
    // A restart during the slide-in stops the slides, so the next showing starts from here.
    putBack();
}

// Cancels the screenshot first, so its callback cannot reach a menu that is being removed.
void ResultMenu::removeSelf() {
    pendingShot.cancel();
    BattleMenu::removeSelf();
}

// The text is set at once, while the frame still waits off screen for the slide delay. Any rank
// below 1 shows question marks instead of a number.
void ResultMenu::showRank(int rank) {
    rankFrame->setVisible(true);
    rankFrame->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kSlide),
         engine::MoveTo::create(kSlide, engine::Vec2(50, rankFrame->getPositionY()))}));
    const bool japanese = Game::isJapaneseDevice();
    char text[32];
    if (rank < 1) {
        std::snprintf(text, sizeof text, "%s", japanese ? "???位" : "No.???");
    } else {
        std::snprintf(text, sizeof text, japanese ? "%d位" : "No.%d", rank);
    }
    setRankLabel(text);
}

void ResultMenu::hideRank() { rankFrame->setVisible(false); }

void ResultMenu::setRankLabel(const std::string& text) {
    rankLabel->setString(text);
    rankLabel->setVisible(true);
}

// Does the submission that showMenu skips when the player is not signed in, then starts the same
// rank wait. It sends the host's score at this moment.
void ResultMenu::submitSCoreAfterSignedIn() {
    if (!host) return;
    Game::getInstance()->submitScore(
        service_settings::leaderboardId(),
        static_cast<int>(std::clamp<long>(host->getScore(), 0, INT_MAX)));
    host->setRankDelay(kRankSeconds);
}

// One lock covers all three buttons, so pressing restart also blocks home and share. A refused
// press makes no sound. stepReveal lifts the lock after kButtonLockSeconds.
bool ResultMenu::takePress() {
    if (buttonLocked) return false;
    buttonLocked = true;
    lockTimer = 0;
    AudioManager::getInstance()->playSfx(menukit::kButtonSound);
    return true;
}

void ResultMenu::homeBtnCallback(engine::Ref*) {
    if (!takePress()) return;
    engine::Director::getInstance()->replaceScene(TitleScene::scene());
}

void ResultMenu::restartBtnCallback(engine::Ref*) {
    if (!takePress()) return;
    // Hiding comes before the restart, so the screen is reset before the new battle begins. It
    // also clears the lock this press has just taken. Without a host the screen still closes.
    hideMenu();
    if (host) host->gameRestart();
}

void ResultMenu::shareBtnCallback(engine::Ref*) {
    if (!takePress()) return;
    // The picture is taken of the parent layer, so it holds whatever else that layer draws, not
    // just this menu.
    engine::Node* layer = root ? root->getParent() : nullptr;
    if (!layer) {
        engine::log("ResultMenu: nothing to share, the screen is in no layer");
        return;
    }
    nodeshot(layer);
}

void ResultMenu::nodeshot(engine::Node* node) {
    // One screenshot at a time: a press while the last one is still being saved starts no second.
    if (pendingShot.pending()) return;
    pendingShot = sceneshare::save(
        node, {true, engine::RenderTexture::DepthStencilFormat::DEPTH24_STENCIL8},
        "ResultMenu: nothing to share, the layer has no size to draw",
        [this](engine::RenderTexture* rt, const std::string& path) { nodeshotCallback(rt, path); });
}

void ResultMenu::nodeshotCallback(engine::RenderTexture*, const std::string& path) {
    engine::log("ResultMenu: nodeshot saved %s", path.c_str());
    // The text and picture path are set before the share call, which takes no arguments of its
    // own.
    setGameShareInfo(path);
    share();
}

void ResultMenu::setGameShareInfo(const std::string& path) {
    sceneshare::setShareInfo("SHARE_DESC_RESULT", path);
}

void ResultMenu::share() { CommonFunction::getInstance()->showGameShare(); }

void ResultMenu::removeNode(engine::Node* node) {
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}
