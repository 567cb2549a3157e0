#pragma once

#include "engine/ui_button.h"

namespace engine::ui {

// A box that places its children in insertion order without margins: HBox left to right (tops
// aligned), VBox top to bottom (left edges aligned); an absolute Layout leaves them alone.
// Children are placed as soon as something changes (a child added or removed, the box resized,
// the type set), so they stand in place before the first frame is drawn and take touches there;
// a child that changes its own size afterwards is placed again by forceDoLayout().
// Optional solid background colour over its content size.
class Layout : public Widget {
public:
    enum class Type { ABSOLUTE, HORIZONTAL, VERTICAL };
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();

    void setLayoutType(Type type);
    Type getLayoutType() const { return type_; }
    void setBackGroundColorType(BackGroundColorType type) { backgroundType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return backgroundType_; }
    void setBackGroundColor(const Color3B& color) { background_ = color; }
    const Color3B& getBackGroundColor() const { return background_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }

    // Places the children now.
    void forceDoLayout();

    using Widget::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void setContentSize(const Size& size) override;

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
              Color3B displayedColor) override;

protected:
    Layout();

private:
    Type type_ = Type::ABSOLUTE;
    BackGroundColorType backgroundType_ = BackGroundColorType::NONE;
    Color3B background_ = Color3B::WHITE;
    uint8_t backgroundOpacity_ = 255;
};

class HBox : public Layout {
public:
    static HBox* create();
    static HBox* create(const Size& size);

protected:
    HBox() { setLayoutType(Type::HORIZONTAL); }
};

class VBox : public Layout {
public:
    static VBox* create();
    static VBox* create(const Size& size);

protected:
    VBox() { setLayoutType(Type::VERTICAL); }
};

}  // namespace engine::ui
