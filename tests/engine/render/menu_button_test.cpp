/*
 * Sends touches to menus, buttons and layout boxes, and checks which presses become clicks, which
 * picture is shown and where children stand. The fixture puts a recording layer into the scene
 * before any menu or button, so the controls get each touch first and the layer counts what they
 * let through. Touch tests therefore look at two results: the click counter, and whether the layer
 * underneath saw the touch. Most scenes are stepped once before they are touched, while the box
 * placement test taps without a frame to show that layout does not wait for one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event_dispatcher.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/layout.h"
#include "engine/menu.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"
#include "render_fixture.h"

namespace engine {
namespace {

using testing_support::RenderFixture;

class TouchRecorder : public Layer {
public:
    static TouchRecorder* create() {
        auto* layer = new TouchRecorder();
        layer->init();
        layer->enableMultiTouch();
        layer->autorelease();
        return layer;
    }
    // One call may carry several touches, so the count grows by touches and not by calls.
    void onTouchesBegan(const std::vector<Touch*>& touches, Event*) override {
        began += int(touches.size());
    }
    void onTouchesEnded(const std::vector<Touch*>& touches, Event*) override {
        ended += int(touches.size());
    }
    int began = 0;
    int ended = 0;
};

class MenuTest : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        picture("UI/btn.png", 100, 50, {0, 0, 255, 255});
        picture("UI/btn_press.png", 100, 50, {0, 255, 0, 255});
        picture("UI/btn_off.png", 100, 50, {90, 90, 90, 255});
        recorder = TouchRecorder::create();
        scene->addChild(recorder);
    }
    // The callback keeps a reference to the caller's counter, which must outlive any touch sent to
    // the item. Each item gets a menu of its own, handed back through menuOut only when a test
    // needs to change or remove it.
    MenuItemImage* addItem(Vec2 at, int& hits, Menu** menuOut = nullptr) {
        auto* item = MenuItemImage::create("UI/btn.png", "UI/btn_press.png", "UI/btn_off.png",
                                           [&hits](Ref*) { ++hits; });
        item->setPosition(at);
        Menu* menu = Menu::create({item});
        scene->addChild(menu);
        if (menuOut) *menuOut = menu;
        return item;
    }
    TouchRecorder* recorder = nullptr;
};

TEST_F(MenuTest, ItemHasThePictureSizeAndFiresOnReleaseOverIt) {
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits);
    step();
    EXPECT_EQ(item->getContentSize(), Size(100, 50));
    // The point is off centre, 40 left and 10 below, yet inside the 100 x 50 box. The press only
    // selects; the callback has to wait for the release.
    down({160, 290});
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), item->getSelectedImage());
    EXPECT_EQ(hits, 0);
    up({160, 290});
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    // The menu swallowed both phases.
    EXPECT_EQ(recorder->began, 0);
    EXPECT_EQ(recorder->ended, 0);
}

TEST_F(MenuTest, BoxEdgesCountAndOutsideIsNotClaimed) {
    int hits = 0;
    addItem({200, 300}, hits);
    step();
    struct Case {
        Vec2 p;
        bool claimed;
    };
    // Centred on (200, 300), the box spans 150 to 250 across and 275 to 325 up. Two opposite
    // corners lie exactly on the edge and count as inside, while half a point beyond an edge
    // misses.
    for (Case c : {Case{{150, 275}, true}, Case{{250, 325}, true}, Case{{149.5f, 300}, false},
                   Case{{200, 325.5f}, false}}) {
        // The counters run on through the loop, so each case compares against their values before
        // its own tap.
        int before = hits, unclaimed = recorder->began;
        tap(c.p);
        EXPECT_EQ(hits - before, c.claimed ? 1 : 0) << c.p.x << "," << c.p.y;
        EXPECT_EQ(recorder->began - unclaimed, c.claimed ? 0 : 1);
    }
}

TEST_F(MenuTest, MovingOffUnselectsAndReleasingOffFiresNothing) {
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits);
    step();
    down({200, 300});
    // The right edge is at 250, so 400 is well outside. The menu keeps the touch it claimed at the
    // press: coming back selects the item again, and a release outside is neither a click nor
    // passed on to the layer below.
    move({400, 300});
    EXPECT_FALSE(item->isSelected());
    move({210, 300});
    EXPECT_TRUE(item->isSelected());
    move({400, 300});
    up({400, 300});
    EXPECT_EQ(hits, 0);
    EXPECT_EQ(recorder->ended, 0);  // still swallowed
}

TEST_F(MenuTest, CancelUnselectsWithoutCallback) {
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits);
    step();
    down({200, 300});
    // The cancel comes at a point over the item, where a release would have fired, so the missing
    // click is due to the cancel alone.
    cancel({200, 300});
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(hits, 0);
}

TEST_F(MenuTest, DisabledHiddenOrHiddenAncestorItemsLetTouchesThrough) {
    int hits = 0;
    Menu* menu = nullptr;
    MenuItemImage* item = addItem({200, 300}, hits, &menu);
    step();
    // Each switch is set back before the next is tried, so every tap has a single reason to fall
    // through.
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    tap({200, 300});
    item->setEnabled(true);
    item->setVisible(false);
    tap({200, 300});
    item->setVisible(true);
    menu->setEnabled(false);
    tap({200, 300});
    menu->setEnabled(true);
    menu->setVisible(false);
    tap({200, 300});
    menu->setVisible(true);
    EXPECT_EQ(hits, 0);
    // One touch for each of the four states: item disabled, item hidden, menu disabled, menu
    // hidden. The tap after this proves that the item works again once all are restored.
    EXPECT_EQ(recorder->began, 4);
    tap({200, 300});
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, ItemDisabledDuringThePressDoesNotFire) {
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits);
    step();
    down({200, 300});
    // The press was claimed while the item was enabled, so the state has to be looked at again on
    // release.
    item->setEnabled(false);
    up({200, 300});
    EXPECT_EQ(hits, 0);
}

TEST_F(MenuTest, ScaledItemIsHitWhereItIsDrawn) {
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits);
    item->setScale(0.5f);  // drawn 50 x 25 around (200, 300)
    step();
    // At half size the box spans 175 to 225 across and 287.5 to 312.5 up. An x of 230 would hit
    // the unscaled box but misses this one, and (224, 312) is just inside its corner.
    tap({230, 300});
    EXPECT_EQ(hits, 0);
    tap({224, 312});
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, TopmostMenuTakesTheTouch) {
    int lower = 0, upper = 0;
    addItem({200, 300}, lower);
    addItem({220, 300}, upper);
    step();
    // The boxes span 150 to 250 and 170 to 270, so 210 lies in both and the menu added later wins.
    // At 160 only the lower item is hit: the upper menu must not claim a touch that none of its
    // items covers.
    tap({210, 300});
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    tap({160, 300});
    EXPECT_EQ(lower, 1);
}

TEST_F(MenuTest, ArgumentListFormsIgnoreTheTerminator) {
    auto* a = MenuItem::create();
    auto* b = MenuItemImage::create("UI/btn.png", "UI/btn_press.png");
    EXPECT_EQ(Menu::create(a, b, nullptr)->getChildrenCount(), 2u);
    // NULL may be an integer constant rather than a null pointer type, so it is tried apart from
    // nullptr. A list with no terminator and an empty one must work as well.
    EXPECT_EQ(Menu::create(MenuItem::create(), NULL)->getChildrenCount(), 1u);
    EXPECT_EQ(Menu::create(MenuItem::create())->getChildrenCount(), 1u);
    EXPECT_EQ(Menu::create()->getChildrenCount(), 0u);
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* menu = nullptr;
    int hits = 0;
    MenuItemImage* item = addItem({200, 300}, hits, &menu);
    // This replaces the counting callback from addItem, so it has to count for itself. It takes
    // the menu out of the scene while that menu is still delivering the click, so the touch code
    // must cope with losing the menu midway. The second tap shows that a removed menu gets no more
    // touches.
    item->setCallback([&](Ref* sender) {
        EXPECT_EQ(sender, item);
        menu->removeFromParent();
        ++hits;
    });
    step();
    tap({200, 300});
    EXPECT_EQ(hits, 1);
    tap({200, 300});
    EXPECT_EQ(hits, 1);
}

TEST_F(MenuTest, MenuOpacityCascadesToItemPictures) {
    int hits = 0;
    Menu* menu = nullptr;
    MenuItemImage* item = addItem({20, 20}, hits, &menu);
    menu->setOpacity(128);
    auto renderer = SdlRenderer::createOffscreen(64, 64);
    Director::getInstance()->drawScene(*renderer);
    // The picture is pure blue, so at opacity 128 its blue comes out near 255 * 128 / 255 = 128,
    // with 2 allowed for rounding. The item reaches past the canvas, but (20, 20) is its centre.
    Color4B c = renderer->snapshot().pixelAtPoint(20, 20);
    EXPECT_NEAR(c.b, 128, 2);
    EXPECT_EQ(item->getOpacity(), 255);  // own value untouched
}

// Records the press-state hooks on top of the base behaviour.
class RecordingButton : public ui::Button {
public:
    static RecordingButton* create(const std::string& normal, const std::string& pressed) {
        auto* button = new RecordingButton();
        button->init();
        button->loadTextures(normal, pressed, "");
        button->autorelease();
        return button;
    }
    // The base hook runs first in all three overrides, so the button still changes its look and
    // the record only adds to that.
    void onPressStateChangedToNormal() override {
        Button::onPressStateChangedToNormal();
        calls += "N";
    }
    void onPressStateChangedToPressed() override {
        Button::onPressStateChangedToPressed();
        calls += "P";
    }
    void onPressStateChangedToDisabled() override {
        Button::onPressStateChangedToDisabled();
        calls += "D";
    }
    // One letter for each hook call, in order. Tests clear it between gestures to compare each one
    // alone.
    std::string calls;
};

// Adds nothing to the menu fixture: these tests need its pictures, and its recording layer to see
// which touches a button lets through.
class ButtonTest : public MenuTest {};

TEST_F(ButtonTest, PressStateHooksFollowTheTouch) {
    RecordingButton* button = RecordingButton::create("UI/btn.png", "");
    button->setPosition(Vec2(200, 300));
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(button);
    step();
    down({200, 300});
    move({400, 300});
    move({205, 300});
    up({205, 300});
    // Press, leave, return and release give one letter each. However often the finger leaves and
    // returns, the gesture ends in one click.
    EXPECT_EQ(button->calls, "PNPN");
    EXPECT_EQ(clicks, 1);
    button->calls.clear();
    button->setEnabled(true);  // no change, no hook
    button->setEnabled(false);
    button->setEnabled(false);
    button->setEnabled(true);
    // Four calls but only two changes of state, so a repeated value must not run a hook.
    EXPECT_EQ(button->calls, "DN");
    button->calls.clear();
    down({200, 300});
    move({400, 300});
    up({400, 300});
    // The N comes from moving off. The release outside finds the button already normal, so it adds
    // no second N and no click.
    EXPECT_EQ(button->calls, "PN");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(recorder->began, 0);
}

TEST_F(ButtonTest, ZoomScalesOnlyTheOwnPictureWhilePressed) {
    ui::Button* button = ui::Button::create("UI/btn.png", "", "", ui::TextureResType::LOCAL);
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getZoomScale(), 0.1f);
    Sprite* child = Sprite::create("UI/btn.png");
    button->addChild(child);
    button->setPosition(Vec2(200, 300));
    scene->addChild(button);
    step();
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    // Only the added child is counted: the pictures the button makes for itself are not among its
    // children.
    EXPECT_EQ(button->getChildrenCount(), 1u);
    down({200, 300});
    // The pressed scale is 1 plus the zoom scale, 1 + 0.1 = 1.1. It goes on the button's picture
    // and not on the button, or the child would grow with it.
    EXPECT_FLOAT_EQ(button->getShownRenderer()->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(child->getScale(), 1.0f);
    up({200, 300});
    EXPECT_FLOAT_EQ(button->getShownRenderer()->getScale(), 1.0f);
}

TEST_F(ButtonTest, PressedPictureShowsWhilePressedAndDisabledPictureWhenDisabled) {
    ui::Button* button = ui::Button::create("UI/btn.png", "UI/btn_press.png", "UI/btn_off.png");
    button->setPosition(Vec2(200, 300));
    scene->addChild(button);
    step();
    EXPECT_EQ(button->getShownRenderer(), button->getRendererNormal());
    down({200, 300});
    EXPECT_EQ(button->getShownRenderer(), button->getRendererClicked());
    up({200, 300});
    button->setEnabled(false);
    EXPECT_EQ(button->getShownRenderer(), button->getRendererDisabled());
    int clicks = 0;
    button->addClickEventListener([&](Ref*) { ++clicks; });
    tap({200, 300});
    EXPECT_EQ(clicks, 0);
    // The first press was claimed by the enabled button, so this one touch is the tap that the
    // disabled button let through.
    EXPECT_EQ(recorder->began, 1);
}

TEST_F(ButtonTest, TitleAndSheetKind) {
    ui::Button* button = ui::Button::create();
    ASSERT_NE(button, nullptr);
    button->setTitleFontName("fonts/Ariel.ttf");
    button->setTitleFontSize(48);
    button->setTitleText("Share");
    EXPECT_EQ(button->getTitleText(), "Share");
    EXPECT_EQ(button->getTitleRenderer()->getFontSize(), 48);
    // No picture: the title's size.
    EXPECT_EQ(button->getContentSize(), button->getTitleRenderer()->getContentSize());
    EXPECT_GT(button->getContentSize().width, 100);
    // The name that loads as a local file gives null as a PLIST frame, so callers have to check
    // what create returns.
    EXPECT_EQ(ui::Button::create("UI/btn.png", "", "", ui::TextureResType::PLIST), nullptr);
}

TEST_F(ButtonTest, LayoutBoxesPlaceChildrenInInsertionOrder) {
    ui::HBox* row = ui::HBox::create(Size(300, 100));
    Sprite* a = Sprite::create("UI/btn.png");
    Sprite* b = Sprite::create("UI/btn.png");
    // The z orders run against the order of adding, so a row sorted by z would put b first and
    // fail.
    row->addChild(a, 5);
    row->addChild(b, 1);
    row->forceDoLayout();
    // Children are placed by their centres, from the left and against the top edge: x is 50 and
    // then 100 + 50 = 150, and y is 100 - 25 = 75. The column below works downwards from 200,
    // giving 175 and then 125.
    EXPECT_EQ(a->getPosition(), Vec2(50, 75));
    EXPECT_EQ(b->getPosition(), Vec2(150, 75));
    ui::VBox* column = ui::VBox::create(Size(100, 200));
    Sprite* c = Sprite::create("UI/btn.png");
    Sprite* d = Sprite::create("UI/btn.png");
    column->addChild(c);
    column->addChild(d);
    column->forceDoLayout();
    EXPECT_EQ(c->getPosition(), Vec2(50, 175));
    EXPECT_EQ(d->getPosition(), Vec2(50, 125));
    // A solid background fills the box.
    column->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    column->setBackGroundColor(Color3B::RED);
    // The pictures would cover the sampled point, so they go before the background colour is
    // checked.
    column->removeAllChildren();
    scene->addChild(column);
    auto renderer = SdlRenderer::createOffscreen(120, 220);
    Director::getInstance()->drawScene(*renderer);
    EXPECT_EQ(renderer->snapshot().pixelAtPoint(50, 100), (Color4B{255, 0, 0, 255}));
}

// The share test scene's table: buttons stand in place as soon as they are added, so the first
// tap, before any frame has been drawn, reaches the button under it.
TEST_F(ButtonTest, BoxesPlaceTheirChildrenOnChangeNotOnDraw) {
    ui::HBox* table = ui::HBox::create(Size(200, 100));
    table->setPosition(Vec2(100, 100));
    scene->addChild(table);
    std::vector<std::string> clicked;
    for (const char* column : {"left", "right"}) {
        ui::VBox* box = ui::VBox::create(Size(100, 100));
        for (const char* row : {"top", "bottom"}) {
            ui::Button* button = ui::Button::create("UI/btn.png");
            const std::string name = std::string(column) + " " + row;
            // The name is copied into the callback because it ends with this pass of the loop; the
            // list outlives the taps and is held by reference.
            button->addClickEventListener([&clicked, name](Ref*) { clicked.push_back(name); });
            box->addChild(button);
        }
        // The column goes in already filled, so adding it to the table must move its buttons along
        // with it.
        table->addChild(box);
    }
    // No frame has been drawn: the table's lower-left is (100, 100), rows 50 high.
    tap({260, 120});
    // The columns meet at x = 200 and the rows at y = 150, so the first tap falls in the right
    // column's lower button and this one in the left column's upper button.
    tap({140, 180});
    EXPECT_EQ(clicked, (std::vector<std::string>{"right bottom", "left top"}));

    // Resizing, removing a child and changing the type place them again at once.
    ui::VBox* left = static_cast<ui::VBox*>(table->getChildren().front());
    // Both buttons are looked up before the changes below, since front and back would name other
    // children after the removal and the new addition.
    Node* top = left->getChildren().front();
    Node* bottom = left->getChildren().back();
    // In a box 200 high the first child's centre goes to 200 - 25 = 175. After it is removed the
    // second moves up from 125 to that place, and a new child takes 125.
    left->setContentSize(Size(100, 200));
    EXPECT_EQ(top->getPosition(), Vec2(50, 175));
    left->removeChild(top);
    EXPECT_EQ(bottom->getPosition(), Vec2(50, 175));
    Sprite* added = Sprite::create("UI/btn.png");
    left->addChild(added);
    EXPECT_EQ(added->getPosition(), Vec2(50, 125));
    // In a row the remaining button fills 0 to 100, so the added one is centred at 150, beyond the
    // box's width of 100: children that do not fit are neither wrapped nor squeezed.
    left->setLayoutType(ui::Layout::Type::HORIZONTAL);
    EXPECT_EQ(added->getPosition(), Vec2(150, 175));
}

}  // namespace
}  // namespace engine
