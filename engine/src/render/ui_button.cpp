/*
 * Turns touches into highlighting and clicks, and draws a button from up to three state pictures
 * and a title. A widget listens for touches from onEnter to onExit and follows one touch at a time
 * from began to ended or cancelled. Each change of highlight or enabling calls a press-state hook,
 * which the button answers by choosing the picture and its zoom. Loading a picture or changing the
 * title's text or font lays the button out again.
 */
#include "engine/ui_button.h"

#include "engine/label.h"
#include "engine/log.h"
#include "engine/sprite.h"
#include "touch_claim.h"

namespace engine::ui {

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

// Covers a widget destroyed while still listening: the listener's functions hold a plain pointer
// to it. After onExit there is nothing left to do.
Widget::~Widget() { detail::stopListeningForTouches(listener_); }

// The flag is kept for the listener made at the next onEnter, and a live listener is changed at
// once.
void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled) {
        onPressStateChangedToNormal();
    } else {
        // Cleared directly, since setHighlighted(false) would call a hook as well. A touch in
        // progress stays tracked until it ends, but then gives no click.
        highlighted_ = false;
        onPressStateChangedToDisabled();
    }
}

void Widget::onEnter() {
    Node::onEnter();
    detail::listenForTouches(this, swallow_, listener_);
}

void Widget::onExit() {
    detail::stopListeningForTouches(listener_);
    if (tracking_) {
        // With the listener gone, the end of this touch no longer arrives. If the flag stayed set,
        // onTouchBegan would refuse every touch after the widget re-enters.
        tracking_ = false;
        if (highlighted_) setHighlighted(false);
    }
    Node::onExit();
}

// Tested in the widget's own space, so its position, scale and rotation count. The edges belong to
// it: at 100 x 40 the point (100, 40) hits and (100.5, 40) does not.
bool Widget::hitTest(const Vec2& worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return local.x >= 0 && local.x <= size.width && local.y >= 0 && local.y <= size.height;
}

void Widget::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    // A disabled widget records the flag but keeps its disabled look.
    if (!enabled_) return;
    if (highlighted) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one touch is tracked. Returning false leaves the touch
    // unclaimed.
    if (tracking_ || !enabled_ || !touchEnabled_ || !isVisibleToTheRoot()) return false;
    if (!hitTest(touch->getLocation())) return false;
    tracking_ = true;
    setHighlighted(true);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!tracking_ || !enabled_) return;
    bool inside = hitTest(touch->getLocation());
    // Sliding off the widget drops the highlight and sliding back restores it; the hook runs only
    // on a change.
    if (inside != highlighted_) setHighlighted(inside);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!tracking_) return;
    // Cleared before the call-back, so that the widget is ready for a new touch whatever the
    // call-back does.
    tracking_ = false;
    RefPtr<Widget> keep(this);  // the call-back may remove the widget
    bool inside = enabled_ && hitTest(touch->getLocation());
    if (highlighted_) setHighlighted(false);
    if (inside && click_) {
        // Called through a copy, because the call-back may replace `click_` while it is running.
        ccWidgetClickCallback callback = click_;
        callback(this);
    }
}

void Widget::onTouchCancelled(Touch*, Event*) {
    if (!tracking_) return;
    tracking_ = false;
    if (highlighted_) setHighlighted(false);
}

Button::Button() = default;
Button::~Button() = default;

// Starts with no picture and no title, so its size is zero and it cannot usefully be touched until
// one is set. The autoreleased button must be retained or given a parent to live on.
Button* Button::create() {
    auto* button = new Button();
    button->init();
    button->updateLayout();
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normalImage, const std::string& selectedImage,
                       const std::string& disableImage, TextureResType texType) {
    // Returns null for any other kind of source, so callers that pass one must check the result.
    if (texType != TextureResType::LOCAL) {
        platformLog(LogLevel::Warn, "render",
                    "button pictures from sprite sheets are not supported");
        return nullptr;
    }
    auto* button = new Button();
    button->init();
    button->loadTextures(normalImage, selectedImage, disableImage, texType);
    button->autorelease();
    return button;
}

RefPtr<Sprite> Button::makePicture(const std::string& file) {
    // An empty name means no picture for that state, which also clears one loaded earlier.
    if (file.empty()) return {};
    Sprite* sprite = Sprite::create(file);
    return RefPtr<Sprite>(sprite);
}

void Button::loadTextures(const std::string& normal, const std::string& selected,
                          const std::string& disabled, TextureResType texType) {
    if (texType != TextureResType::LOCAL) return;
    normal_ = makePicture(normal);
    pressed_ = makePicture(selected);
    disabled_ = makePicture(disabled);
    updateLayout();
}

void Button::loadTextureNormal(const std::string& file) {
    normal_ = makePicture(file);
    updateLayout();
}
void Button::loadTexturePressed(const std::string& file) {
    pressed_ = makePicture(file);
    updateLayout();
}
void Button::loadTextureDisabled(const std::string& file) {
    disabled_ = makePicture(file);
    updateLayout();
}

// The normal picture decides the size, else the title, else it is zero; the other two pictures
// have no say. A normal picture of 120 x 40 puts all parts at (60, 20).
void Button::updateLayout() {
    Size size;
    if (normal_) {
        size = normal_->getContentSize();
    } else if (title_) {
        size = title_->getContentSize();
    }
    setContentSize(size);
    Vec2 centre(size.width / 2, size.height / 2);
    for (Sprite* sprite : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (sprite) sprite->setPosition(centre);
    }
    if (title_) title_->setPosition(centre);
    // Keep what is shown (and its zoom) across a reload.
    float scale = getShownRenderer() ? getShownRenderer()->getScaleX() : 1;
    show(shown_, scale);
}

// A state without its own picture shows the normal one, so the result is null only when that is
// missing too.
Sprite* Button::getShownRenderer() const {
    switch (shown_) {
        case Shown::Pressed:
            if (pressed_) return pressed_.get();
            return normal_.get();
        case Shown::Disabled:
            if (disabled_) return disabled_.get();
            return normal_.get();
        case Shown::Normal:
            break;
    }
    return normal_.get();
}

void Button::show(Shown which, float scale) {
    shown_ = which;
    // All scales are reset first, because the picture shown until now may be zoomed and would keep
    // that zoom when shown again.
    for (Sprite* sprite : {normal_.get(), pressed_.get(), disabled_.get()}) {
        if (sprite) sprite->setScale(1);
    }
    if (Sprite* sprite = getShownRenderer()) sprite->setScale(scale);
}

void Button::onPressStateChangedToNormal() { show(Shown::Normal, 1); }

void Button::onPressStateChangedToPressed() {
    // A zoom scale of 0.1 draws the pressed look at 1.1. Without a pressed picture it is the
    // normal one that grows.
    show(Shown::Pressed, pressedActionEnabled_ ? 1 + zoomScale_ : 1);
}

void Button::onPressStateChangedToDisabled() { show(Shown::Disabled, 1); }

void Button::setTitleText(const std::string& text) {
    if (!title_) {
        title_ = RefPtr<Label>(Label::createWithTTF(
            text, titleFont_, titleSize_, Size(), TextHAlignment::CENTER, TextVAlignment::CENTER));
    } else {
        title_->setString(text);
    }
    // The title may be what gives the button its size, so new text can change the touch area.
    updateLayout();
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& fontName) {
    // Kept as well as applied, so a title created later starts with this font.
    titleFont_ = fontName;
    if (title_) title_->setFontFile(fontName);
    updateLayout();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setFontSize(size);
    updateLayout();
}

void Button::setTitleColor(const Color3B& color) {
    // The colour is stored in the label itself, so an empty title is created to hold it.
    if (!title_) setTitleText("");
    title_->setTextColor(Color4B{color.r, color.g, color.b, 255});
}

Color3B Button::getTitleColor() const {
    if (!title_) return Color3B::WHITE;
    const Color4B& c = title_->getTextColor();
    return {c.r, c.g, c.b};
}

// The pictures and the title are members, not child nodes, so they are drawn from here; the title
// comes last and lies on top.
void Button::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                  Color3B displayedColor) {
    // Parts get the button's displayed opacity and colour (the button cascades).
    if (Sprite* picture = getShownRenderer())
        picture->visit(renderer, world, displayedOpacity, displayedColor);
    if (title_) title_->visit(renderer, world, displayedOpacity, displayedColor);
}

}  // namespace engine::ui
