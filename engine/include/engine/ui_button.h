#pragma once

#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/ref.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Label;
class Sprite;
class Touch;

namespace ui {

enum class TextureResType { LOCAL, PLIST };

// A touchable control. Touches are claimed and swallowed like a menu's: on its own content box
// (edges count), while it is enabled, touch-enabled and visible up to the root.
class Widget : public Node {
public:
    using ccWidgetClickCallback = std::function<void(Ref* sender)>;

    // The call-back runs when a touch that began on the widget ends on it.
    void addClickEventListener(const ccWidgetClickCallback& callback) { click_ = callback; }

    // Runs the disabled or normal hook when the flag changes.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // Pressed and over the widget now.
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);

    // Press-state hooks: press inside → pressed; move out → normal; back in → pressed; end →
    // normal; setEnabled(false) → disabled; setEnabled(true) → normal.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}

    void onEnter() override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

    bool hitTest(const Vec2& worldPoint) const;

protected:
    Widget();
    ~Widget() override;

private:
    void setHighlighted(bool highlighted);

    ccWidgetClickCallback click_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool tracking_ = false;
    bool highlighted_ = false;
    bool swallow_ = true;
    EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
};

// A button with normal, pressed and disabled pictures and a title. Its pictures and title are its
// own parts, not children: getChildren() holds only what the owner adds. While pressed, the
// shown picture is scaled by 1 + zoom scale (default 0.1). Opacity and colour cascade to the
// pictures and the title. Content size = the normal picture (or the title without one).
class Button : public Widget {
public:
    static Button* create();
    // "" leaves a picture out. Only LOCAL files are supported (null for PLIST).
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected,
                      const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& file);
    void loadTexturePressed(const std::string& file);
    void loadTextureDisabled(const std::string& file);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    Label* getTitleRenderer() const { return title_.get(); }

    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }
    void setPressedActionEnabled(bool enabled) { pressedActionEnabled_ = enabled; }
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }

    Sprite* getRendererNormal() const { return normal_.get(); }
    Sprite* getRendererClicked() const { return pressed_.get(); }
    Sprite* getRendererDisabled() const { return disabled_.get(); }
    // The picture drawn now (null when there is none).
    Sprite* getShownRenderer() const;

    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    Button();
    ~Button() override;

private:
    enum class Shown { Normal, Pressed, Disabled };
    RefPtr<Sprite> makePicture(const std::string& file);
    void show(Shown which, float scale);
    void updateLayout();

    RefPtr<Sprite> normal_;
    RefPtr<Sprite> pressed_;
    RefPtr<Sprite> disabled_;
    RefPtr<Label> title_;
    Shown shown_ = Shown::Normal;
    std::string titleFont_ = "fonts/Ariel.ttf";
    float titleSize_ = 14;
    float zoomScale_ = 0.1f;
    bool pressedActionEnabled_ = true;
};

}  // namespace ui
}  // namespace engine
