/*
 * Keeps the state and call-back of a menu entry, and offers a version that shows one of up to
 * three child nodes. State changes go through selected(), unselected() and setEnabled(), which
 * that version follows with updateImagesVisibility(); replacing a picture ends there too, so the
 * flags decide what is seen. The normal picture gives the content size, which is also the area
 * that containsWorldPoint() tests.
 */
#include "engine/menu_item.h"

#include "engine/sprite.h"

namespace engine {

MenuItem::MenuItem() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}
MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create(const ccMenuCallback& callback) {
    auto* item = new MenuItem();
    item->init();
    item->callback_ = callback;
    item->autorelease();
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItem> keep(this);  // the call-back may remove the item
    // A copy is called, because assigning callback_ during the call would destroy the function
    // that is running.
    ccMenuCallback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }
void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    // Disabling also ends the selection, so a touch in progress leaves no highlight behind.
    if (!enabled && selected_) unselected();
}

bool MenuItem::containsWorldPoint(const Vec2& world) const {
    // In the item's own space the box runs from 0 to the content size, wherever the item stands.
    // The edges count as inside.
    Vec2 local = convertToNodeSpace(world);
    const Size& size = getContentSize();
    return local.x >= 0 && local.x <= size.width && local.y >= 0 && local.y <= size.height;
}

MenuItemSprite::MenuItemSprite() = default;

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const ccMenuCallback& callback) {
    auto* item = new MenuItemSprite();
    item->init();
    item->initWithNodes(normal, selected, disabled, callback);
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled,
                                   const ccMenuCallback& callback) {
    setCallback(callback);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // The same node must stop here: removing it could free it before it is added again.
    if (slot == image) return;
    if (slot) removeChild(slot, true);
    // slot refers to the member itself, which must hold the new node, or null, before
    // updateImagesVisibility() reads it.
    slot = image;
    if (image) {
        // Puts the picture's lower-left corner on the item's, so the normal one covers the content
        // area exactly.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        addChild(image);
    }
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Runs even when the node is unchanged, which picks up a new size of it. The other pictures do
    // not count, so pressing leaves the touch area alone.
    setContentSize(normal_ ? normal_->getContentSize() : Size());
}
void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(selected_, image); }
void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(disabled_, image); }

Node* MenuItemSprite::getShownImage() const {
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image && image->isVisible()) return image;
    }
    // Reached when the current state has no picture, as with only a selected one on an item that
    // is not pressed.
    return nullptr;
}

void MenuItemSprite::updateImagesVisibility() {
    // The fallback for a state without its own picture. Disabled is asked first, so a disabled
    // item does not show the selected picture.
    Node* shown = normal_;
    if (!isEnabled()) {
        if (disabled_) shown = disabled_;
    } else if (isSelected() && selected_) {
        shown = selected_;
    }
    for (Node* image : {normal_, selected_, disabled_}) {
        if (image) image->setVisible(image == shown);
    }
}

void MenuItemSprite::selected() {
    // The flag must change first, since updateImagesVisibility() reads it through isSelected().
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Needed in any case: the base class calls unselected() only for an item that was selected.
    updateImagesVisibility();
}

namespace {
Node* spriteOrNull(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const ccMenuCallback& callback) {
    // The empty third name leaves disabled_ null, so a disabled item shows its normal picture.
    return create(normal, selected, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const ccMenuCallback& callback) {
    auto* item = new MenuItemImage();
    item->init();
    item->initWithNodes(spriteOrNull(normal), spriteOrNull(selected), spriteOrNull(disabled),
                        callback);
    item->autorelease();
    return item;
}

void MenuItemImage::setNormalSpriteFrameFile(const std::string& file) {
    // An empty name takes the present picture away and resets the content size.
    setNormalImage(spriteOrNull(file));
}

}  // namespace engine
