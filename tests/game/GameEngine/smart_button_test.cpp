/*
 * Checks that SmartButton passes its press zoom on to its children, which take the scale 1 +
 * zoomScale while pressed and return to 1 when the button goes back to normal or is disabled. The
 * hooks are called directly, without touch events.
 */
#include <gtest/gtest.h>

#include "GameEngine/SmartButton.h"
#include "engine/actions.h"
#include "engine/ref.h"

namespace {

TEST(SmartButton, ChildrenFollowThePressZoom) {
    engine::RefPtr<SmartButton> button(SmartButton::create());
    ASSERT_TRUE(button);
    button->setZoomScale(0.1f);
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    button->addChild(a);
    button->addChild(b);
    // Gives the child something to be stopped; ten seconds will not run out by themselves during
    // the test.
    a->runAction(engine::DelayTime::create(10));
    ASSERT_EQ(1, a->getNumberOfRunningActions());

    button->onPressStateChangedToPressed();
    EXPECT_FLOAT_EQ(1.1f, a->getScale());
    EXPECT_FLOAT_EQ(1.1f, b->getScale());
    EXPECT_EQ(0, a->getNumberOfRunningActions()) << "actions stop";

    button->onPressStateChangedToNormal();
    EXPECT_FLOAT_EQ(1.0f, a->getScale());
    // Pressed again so that disabling has a zoom to undo; the scale is already 1 after the normal
    // state.
    button->onPressStateChangedToPressed();
    button->onPressStateChangedToDisabled();
    EXPECT_FLOAT_EQ(1.0f, b->getScale());
    engine::AutoreleasePool::instance().clear();
}

TEST(SmartButton, EnablingDrivesTheHooks) {
    engine::RefPtr<SmartButton> button(SmartButton::create());
    engine::Node* child = engine::Node::create();
    button->addChild(child);
    button->setZoomScale(0.25f);
    button->onPressStateChangedToPressed();
    EXPECT_FLOAT_EQ(1.25f, child->getScale());
    // No hook is called by hand here: setEnabled must trigger the disabled one itself.
    button->setEnabled(false);
    EXPECT_FLOAT_EQ(1.0f, child->getScale());
    engine::AutoreleasePool::instance().clear();
}

TEST(SmartButton, SpriteSheetPicturesAreRefused) {
    EXPECT_EQ(nullptr,
              SmartButton::create("a.png", "b.png", "", engine::ui::TextureResType::PLIST));
    engine::RefPtr<SmartButton> withPictures(SmartButton::create("UI/white.png"));
    EXPECT_TRUE(withPictures);
    engine::AutoreleasePool::instance().clear();
}

}  // namespace
