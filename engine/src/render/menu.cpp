/*
 * Lets one touch at a time choose among the child items: the item under it is selected, and
 * activated if the touch ends there. Listening starts in onEnter() and stops in onExit().
 * tracking_ says that a touch is being followed, selectedItem_ which item is highlighted; once the
 * touch slides off the items, the first stays true while the second is null. A touch's end, its
 * cancelling and onExit() clear both.
 */
#include "engine/menu.h"

#include <algorithm>

#include "engine/director.h"
#include "touch_claim.h"

namespace engine {

Menu::Menu() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setIgnoreAnchorPointForPosition(true);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

Menu::~Menu() { detail::stopListeningForTouches(listener_); }

bool Menu::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    setPosition(Vec2(0, 0));
    return true;
}

Menu* Menu::create() { return createWithArray({}); }

Menu* Menu::create(std::initializer_list<MenuItem*> items) {
    return createWithArray(std::vector<MenuItem*>(items));
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->init();
    for (MenuItem* item : items) {
        // Null entries are dropped, so the list may hold them.
        if (item) menu->addChild(item);
    }
    menu->autorelease();
    return menu;
}

void Menu::onEnter() {
    Node::onEnter();
    detail::listenForTouches(this, true, listener_);
}

void Menu::onExit() {
    detail::stopListeningForTouches(listener_);
    // Listening has stopped, so the end of a touch in progress will not arrive to take the
    // highlight off.
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    tracking_ = false;
    Node::onExit();
}

MenuItem* Menu::itemForTouch(Touch* touch) const {
    const auto& children = getChildren();
    // Backwards, so where items overlap the one later in the list wins. Children that are not menu
    // items fail the cast and are passed over.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() &&
            item->containsWorldPoint(touch->getLocation())) {
            return item;
        }
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // tracking_ refuses a second touch while the first is followed.
    if (tracking_ || !enabled_ || !isVisibleToTheRoot()) return false;
    MenuItem* item = itemForTouch(touch);
    if (!item) return false;
    selectedItem_ = RefPtr<MenuItem>(item);
    tracking_ = true;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_) return;
    MenuItem* item = itemForTouch(touch);
    // Also true for null and null, so items are told only when the highlight changes.
    if (item == selectedItem_.get()) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = RefPtr<MenuItem>(item);
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<Menu> keep(this);  // an item's call-back may remove the menu
    // Moved out first, so the menu is idle when activate() runs: an onExit() caused by the
    // call-back finds nothing left to unselect.
    RefPtr<MenuItem> item = std::move(selectedItem_);
    selectedItem_.reset();
    if (!item) return;
    item->unselected();
    // Asked again, as the item may have been disabled or moved since the last onTouchMoved().
    if (item->isEnabled() && item->containsWorldPoint(touch->getLocation())) item->activate();
}

void Menu::onTouchCancelled(Touch*, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // The loop adds one padding per child, one more than there are gaps. Widths 40 and 60 with
    // padding 10 give -10 + 50 + 70 = 110, so x starts at -55 and the centres are -35 and 25.
    float width = -padding;
    for (Node* child : getChildren())
        width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : getChildren()) {
        float w = child->getContentSize().width * child->getScaleX();
        // This is the middle of the child's span, so it suits the centred anchor that MenuItem
        // sets.
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    float height = -padding;
    for (Node* child : getChildren())
        height += child->getContentSize().height * child->getScaleY() + padding;
    // Runs downwards, so the first child is the highest: two heights of 20 with padding 10 start
    // at 25 and centre on 15 and -15.
    float y = height / 2;
    for (Node* child : getChildren()) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

}  // namespace engine
