/*
 * Places a box's children in a row or a column and paints its flat background. A change of type,
 * size or children made through this class ends in forceDoLayout, which works out the positions
 * afresh from the current sizes instead of adjusting the old ones. ABSOLUTE boxes leave their
 * children where they were put.
 */
#include "engine/layout.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

Layout::Layout() {
    // Boxes place their lower-left corner unless an anchor is asked for.
    setAnchorPoint(Vec2(0, 0));
    setTouchEnabled(false);
}

Layout* Layout::create() {
    auto* layout = new Layout();
    layout->init();
    layout->autorelease();
    return layout;
}

HBox* HBox::create() {
    auto* box = new HBox();
    box->init();
    box->autorelease();
    return box;
}

HBox* HBox::create(const Size& size) {
    HBox* box = create();
    box->setContentSize(size);
    return box;
}

VBox* VBox::create() {
    auto* box = new VBox();
    box->init();
    box->autorelease();
    return box;
}

VBox* VBox::create(const Size& size) {
    VBox* box = create();
    box->setContentSize(size);
    return box;
}

void Layout::forceDoLayout() {
    if (type_ == Type::ABSOLUTE) return;
    // Insertion order, not drawing order.
    std::vector<Node*> children = getChildren();
    // The sort works on a copy, so the node's own child list keeps its order; children with equal
    // arrival numbers stay in the order of that list.
    std::stable_sort(children.begin(), children.end(), [](Node* a, Node* b) {
        return a->getOrderOfArrival() < b->getOrderOfArrival();
    });
    const float height = getContentSize().height;
    // Rows start at the left edge, columns at the top edge, with y pointing up. In a box 100 high,
    // a first child of 40 x 20 with anchor (0.5, 0.5) lands at (20, 90) either way; the cursor
    // then stands at 40 in a row and at 80 in a column.
    float cursor = type_ == Type::HORIZONTAL ? 0 : height;
    for (Node* child : children) {
        // A mirrored child has a negative scale but still takes up positive room.
        Size size(child->getContentSize().width * std::abs(child->getScaleX()),
                  child->getContentSize().height * std::abs(child->getScaleY()));
        Vec2 anchor = child->getAnchorPoint();
        if (type_ == Type::HORIZONTAL) {
            child->setPosition(
                Vec2(cursor + anchor.x * size.width, height - (1 - anchor.y) * size.height));
            cursor += size.width;
        } else {
            child->setPosition(Vec2(anchor.x * size.width, cursor - (1 - anchor.y) * size.height));
            cursor -= size.height;
        }
    }
}

void Layout::setLayoutType(Type type) {
    type_ = type;
    forceDoLayout();
}

void Layout::addChild(Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    forceDoLayout();
}

void Layout::removeChild(Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    forceDoLayout();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    forceDoLayout();
}

void Layout::draw(Renderer& renderer, const AffineTransform& world, uint8_t displayedOpacity,
                  Color3B displayedColor) {
    if (backgroundType_ != BackGroundColorType::SOLID) return;
    // Multiplies two channels as fractions of 255, rounding to the nearest: 255 leaves the other
    // value as it is, and 128 with 128 gives 64.
    auto mul = [](uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * b + 127) / 255); };
    Color4B color{mul(background_.r, displayedColor.r), mul(background_.g, displayedColor.g),
                  mul(background_.b, displayedColor.b), mul(backgroundOpacity_, displayedOpacity)};
    renderer.fillRect(world, getContentSize(), color, BlendMode::Alpha);
}

}  // namespace engine::ui
