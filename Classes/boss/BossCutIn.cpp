/*
 * Plays a boss's entrance cut-in: one holder node carries a veil and two sliding pictures, and
 * each of those runs its own timed sequence and then removes itself. The holder does not remove
 * itself, so the caller gets it back to hang its own end action on and to take it down.
 */
#include "boss/BossCutIn.h"

#include "Game.h"
#include "enemy/EnemyLinks.h"
#include "engine/actions.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace {

constexpr int kCutInZOrder = 50000;
constexpr const char* kVeilPicture = "UI/black.png";

// Waits, slides from its start until its left edge stands at `endX`, stays, fades and goes.
void slideIn(engine::Node* holder, const char* tag, const char* file, bool fromRight, float endX) {
    engine::Sprite* picture = engine::Sprite::create(file);
    if (!picture) {
        engine::platformLog(engine::LogLevel::Warn, tag, "%s: no picture %s", tag, file);
        return;
    }
    const float w = picture->getContentSize().width;
    const float y = Game::SCREEN_CENTER.y + 80;
    // It starts just outside the screen, half its width past the border. A picture 400 wide coming
    // from the left starts at x = -200 and, with endX 20, stops at 220, which puts its left edge
    // at 20.
    picture->setPosition(engine::Vec2(fromRight ? Game::SCREEN_SIZE.x + w / 2 : -w / 2, y));
    holder->addChild(picture);
    picture->runAction(
        engine::Sequence::create(engine::DelayTime::create(0.3f),
                                 engine::MoveTo::create(0.5f, engine::Vec2(w / 2 + endX, y)),
                                 engine::DelayTime::create(2.4f), engine::FadeOut::create(0.3f),
                                 engine::RemoveSelf::create()));
}

}  // namespace

engine::Node* showBossCutIn(engine::Node* parent, const BossCutIn& cutIn) {
    engine::Node* holder = engine::Node::create();
    holder->setName(kBossTitleName);
    holder->setPosition(engine::Vec2(0, 0));
    parent->addChild(holder, kCutInZOrder);

    if (engine::Sprite* veil = engine::Sprite::create(kVeilPicture)) {
        veil->setPosition(Game::SCREEN_CENTER);
        // The scale is the screen size itself, so a one-pixel picture would fill the screen
        // exactly.
        veil->setScale(Game::SCREEN_SIZE.x, Game::SCREEN_SIZE.y);
        veil->setOpacity(0);
        holder->addChild(veil);
        // 0.3 + 3.4 + 0.3 gives 4 s, while the pictures are done after 3.5 s and so never outlast
        // the veil.
        veil->runAction(engine::Sequence::create(
            engine::FadeTo::create(0.3f, 200), engine::DelayTime::create(3.4f),
            engine::FadeOut::create(0.3f), engine::RemoveSelf::create()));
    } else {
        engine::platformLog(engine::LogLevel::Warn, cutIn.tag, "%s: no picture %s", cutIn.tag,
                            kVeilPicture);
    }
    slideIn(holder, cutIn.tag, cutIn.insertPicture, true, cutIn.insertEndX);
    slideIn(holder, cutIn.tag, cutIn.titlePicture, false, 20);
    return holder;
}
