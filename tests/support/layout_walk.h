#pragma once

// What a screen draws, node by node, as boxes in screen space (design points, y up), and the
// layout check built on them: every text lies inside the picture it stands on and clear of the
// pictures and texts beside it. One line checks a screen:
//
//     EXPECT_THAT(test_support::layoutFaults(), testing::IsEmpty());
//
// A box is the ink: the pixels a draw makes visible, not the node's content box, so a label's
// empty box edges and a picture's transparent margins never count.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature.h"
#include "engine/director.h"
#include "engine/image.h"
#include "engine/label.h"
#include "engine/menu_item.h"
#include "engine/node.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "engine/sdl_renderer.h"
#include "engine/sprite.h"
#include "engine/ui_button.h"

namespace test_support {

struct DrawnBox {
    engine::Node* node = nullptr;
    // The node the box hangs from: the parent, or the button a title belongs to.
    engine::Node* host = nullptr;
    engine::Rect box;
    bool label = false;
    bool plainFill = false;  // a solid colour drawn without a picture: it has no rim
    std::string what;        // for messages: the text, or the picture's file
};

namespace layout_detail {

inline bool isEmpty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

inline engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    if (isEmpty(a)) return b;
    if (isEmpty(b)) return a;
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    const float x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

// Pixels at or below this alpha are the soft fringe of a glyph or an edge, not ink.
inline constexpr int kInkAlpha = 24;

// The ink of each picture, found by drawing it alone on a transparent canvas; kept for one walk,
// while the scene holds the pictures.
class InkCache {
public:
    // The ink inside `source` (texture pixels, top row first), in the same pixels; empty when
    // there is none. Pictures that change (render targets) count whole.
    engine::Rect inkOf(const engine::Texture& texture, const engine::Rect& source) {
        if (!texture.isImmutable()) return source;
        const engine::Image& image = pixelsOf(texture);
        const int x0 = std::max(0, int(std::floor(source.minX())));
        const int y0 = std::max(0, int(std::floor(source.minY())));
        const int x1 = std::min(image.width, int(std::ceil(source.maxX())));
        const int y1 = std::min(image.height, int(std::ceil(source.maxY())));
        int minX = x1, minY = y1, maxX = x0 - 1, maxY = y0 - 1;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] <= kInkAlpha)
                    continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        if (maxX < minX) return {};
        return {float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1)};
    }

private:
    const engine::Image& pixelsOf(const engine::Texture& texture) {
        auto it = pixels_.find(&texture);
        if (it != pixels_.end()) return it->second;
        const int w = texture.pixelWidth(), h = texture.pixelHeight();
        engine::Image image;
        if (w > 0 && h > 0) {
            auto canvas = engine::SdlRenderer::createOffscreen(w, h);
            canvas->beginFrame({0, 0, 0, 0});
            canvas->drawTexture(texture, engine::Rect(0, 0, float(w), float(h)),
                                engine::AffineTransform::identity(),
                                engine::Size(float(w), float(h)), {255, 255, 255, 255},
                                engine::BlendMode::Alpha);
            canvas->endFrame();
            image = canvas->snapshot();
        }
        return pixels_.emplace(&texture, std::move(image)).first->second;
    }

    std::map<const engine::Texture*, engine::Image> pixels_;
};

// Takes down what one node draws, as the union of its draws' ink in screen space. Added glows
// and fully transparent draws show nothing worth a box.
class InkRecorder : public engine::Renderer {
public:
    InkRecorder(InkCache& inks, engine::Size target) : inks_(inks), target_(target) {}
    engine::Size targetSize() const override { return target_; }
    void beginFrame(engine::Color4B) override {}
    void endFrame() override {}
    void drawTexture(const engine::Texture& texture, const engine::Rect& source,
                     const engine::AffineTransform& world, engine::Size quad,
                     engine::Color4B modulate, engine::BlendMode blend) override {
        if (modulate.a == 0 || blend == engine::BlendMode::Additive) return;
        if (source.size.width <= 0 || source.size.height <= 0) return;
        const engine::Rect ink = inks_.inkOf(texture, source);
        if (isEmpty(ink)) return;
        pictured = true;
        // Texture pixels (y down) to the quad (y up), then to the screen.
        const float sx = quad.width / source.size.width, sy = quad.height / source.size.height;
        const float qx0 = (ink.minX() - source.minX()) * sx;
        const float qx1 = (ink.maxX() - source.minX()) * sx;
        const float qy0 = quad.height - (ink.maxY() - source.minY()) * sy;
        const float qy1 = quad.height - (ink.minY() - source.minY()) * sy;
        add(world, {qx0, qy0, qx1 - qx0, qy1 - qy0});
    }
    void fillRect(const engine::AffineTransform& world, engine::Size size, engine::Color4B color,
                  engine::BlendMode blend) override {
        if (color.a == 0 || blend == engine::BlendMode::Additive) return;
        add(world, {0, 0, size.width, size.height});
    }

    engine::Rect box;
    bool pictured = false;

private:
    void add(const engine::AffineTransform& world, const engine::Rect& r) {
        const engine::Vec2 corners[4] = {
            world.apply({r.minX(), r.minY()}), world.apply({r.maxX(), r.minY()}),
            world.apply({r.minX(), r.maxY()}), world.apply({r.maxX(), r.maxY()})};
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const engine::Vec2& p : corners) {
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        box = unite(box, {x0, y0, x1 - x0, y1 - y0});
    }

    InkCache& inks_;
    engine::Size target_;
};

inline std::string describe(engine::Node* node, bool label) {
    if (label) return "label \"" + static_cast<engine::Label*>(node)->getString() + "\"";
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
        if (!sprite->getFileName().empty()) return "picture " + sprite->getFileName();
    }
    std::string name = node->getName();
    for (engine::Node* up = node->getParent(); name.empty() && up; up = up->getParent())
        if (!up->getName().empty()) name = "a part of " + up->getName();
    return "drawing " + (name.empty() ? std::string("(unnamed)") : name);
}

class Walker {
public:
    explicit Walker(engine::Size target) : target_(target) {}

    void visit(engine::Node* node, const engine::AffineTransform& parentWorld) {
        // Figures (the hero, enemies, effects) move about the field; they are not layout.
        if (!node->isVisible() || dynamic_cast<engine::Armature*>(node)) return;
        const engine::AffineTransform world = parentWorld.concat(node->getNodeToParentTransform());
        std::vector<engine::Node*> children = node->getChildren();
        std::stable_sort(children.begin(), children.end(), [](engine::Node* a, engine::Node* b) {
            return a->getLocalZOrder() < b->getLocalZOrder();
        });
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
            visit(children[i], world);
        drawOwn(node, world);
        for (; i < children.size(); ++i) visit(children[i], world);
    }

    std::vector<DrawnBox> boxes;

private:
    void drawOwn(engine::Node* node, const engine::AffineTransform& world) {
        const uint8_t opacity = node->getDisplayedOpacity();
        const engine::Color3B color = node->getDisplayedColor();
        if (auto* button = dynamic_cast<engine::ui::Button*>(node)) {
            // Its picture and title are its own parts: the title is a text on the button.
            if (engine::Sprite* picture = button->getShownRenderer()) {
                InkRecorder recorder(inks_, target_);
                picture->visit(recorder, world, opacity, color);
                keep(node, node->getParent(), recorder, false);
            }
            if (engine::Label* title = button->getTitleRenderer(); title && title->isVisible()) {
                InkRecorder recorder(inks_, target_);
                title->visit(recorder, world, opacity, color);
                keep(title, node, recorder, true);
            }
            return;
        }
        InkRecorder recorder(inks_, target_);
        node->draw(recorder, world, opacity, color);
        keep(node, node->getParent(), recorder, dynamic_cast<engine::Label*>(node) != nullptr);
    }

    void keep(engine::Node* node, engine::Node* host, const InkRecorder& drawn, bool label) {
        if (isEmpty(drawn.box)) return;
        boxes.push_back({node, host, drawn.box, label, !drawn.pictured, describe(node, label)});
    }

    InkCache inks_;
    engine::Size target_;
};

}  // namespace layout_detail

// Everything `root`'s subtree draws, in drawing order, as ink boxes in screen space.
inline std::vector<DrawnBox> drawnBoxes(engine::Node* root) {
    engine::Director* director = engine::Director::getInstance();
    layout_detail::Walker walker(director->getVisibleSize());
    if (root) {
        engine::AffineTransform parent = engine::AffineTransform::identity();
        if (engine::Node* up = root->getParent()) parent = up->getNodeToWorldTransform();
        walker.visit(root, parent);
    }
    return walker.boxes;
}

namespace layout_detail {

inline constexpr float kSlack = 0.5f;
// A text closer than this to a neighbour touches it.
inline constexpr float kClearance = 2;
// A picture's rim: a text on a picture keeps this far inside its edges.
inline constexpr float kRim = 4;

inline bool contains(const engine::Rect& outer, const engine::Rect& inner, float margin = 0) {
    return inner.minX() >= outer.minX() + margin - kSlack &&
           inner.maxX() <= outer.maxX() - margin + kSlack &&
           inner.minY() >= outer.minY() + margin - kSlack &&
           inner.maxY() <= outer.maxY() - margin + kSlack;
}

inline bool overlaps(const engine::Rect& a, const engine::Rect& b, float margin = 0) {
    const float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > kSlack - margin && h > kSlack - margin;
}

inline std::string where(const engine::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(x %.1f-%.1f, y %.1f-%.1f)", r.minX(), r.maxX(), r.minY(),
                  r.maxY());
    return text;
}

inline bool isAncestor(const engine::Node* up, const engine::Node* node) {
    for (const engine::Node* n = node; n; n = n->getParent())
        if (n == up) return true;
    return false;
}

// Where each box stands: on the nearest picture up its tree whose ink holds the box's centre (a
// frame, a panel, a tab), or on the screen when none does; pictures passed on the way stand
// beside it (an icon with its count to its right). Within one of those, a picture that covers
// it whole (a dim, an overlay, a used mark) begins a new layer: what lies under it is not
// compared with what lies over it.
struct Placement {
    int container = -1;  // index of the box it stands on, -1 for the screen
    int layer = 0;
    std::vector<int> beside;
};

inline std::vector<Placement> place(const std::vector<DrawnBox>& boxes,
                                    const engine::Rect& screen) {
    // A menu item draws through the picture it shows: that picture is the item's box.
    std::map<const engine::Node*, int> byNode;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].label) continue;
        byNode.emplace(boxes[i].node, int(i));
        auto* item = dynamic_cast<engine::MenuItemSprite*>(boxes[i].node->getParent());
        if (item && item->getShownImage() == boxes[i].node) byNode.emplace(item, int(i));
    }
    std::vector<Placement> placed(boxes.size());
    std::map<int, int> layers;  // container → current layer
    for (size_t i = 0; i < boxes.size(); ++i) {
        const engine::Vec2 centre(boxes[i].box.midX(), boxes[i].box.midY());
        for (engine::Node* up = boxes[i].host; up; up = up->getParent()) {
            auto it = byNode.find(up);
            if (it == byNode.end() || it->second >= int(i)) continue;
            if (boxes[it->second].box.containsPoint(centre)) {
                placed[i].container = it->second;
                break;
            }
            placed[i].beside.push_back(it->second);
        }
        const int c = placed[i].container;
        const engine::Rect& ground = c >= 0 ? boxes[c].box : screen;
        placed[i].layer = layers[c];
        if (!boxes[i].label && contains(boxes[i].box, ground)) placed[i].layer = ++layers[c];
    }
    return placed;
}

}  // namespace layout_detail

// The ink of the first drawing of the picture `file` among `boxes`, or an empty box.
inline engine::Rect pictureBox(const std::vector<DrawnBox>& boxes, const std::string& file) {
    for (const DrawnBox& b : boxes)
        if (b.what == "picture " + file) return b.box;
    return {};
}

// Whether two boxes overlap or come closer than a text may come to its neighbours.
inline bool touching(const engine::Rect& a, const engine::Rect& b) {
    return layout_detail::overlaps(a, b, layout_detail::kClearance);
}

// The texts of `root`'s subtree (the running scene by default) that leave the picture they stand
// on (or the screen), or run into or touch a picture or text beside them, one line each.
inline std::vector<std::string> layoutFaults(engine::Node* root = nullptr) {
    using namespace layout_detail;
    engine::Director* director = engine::Director::getInstance();
    if (!root) root = director->getRunningScene();
    const std::vector<DrawnBox> boxes = drawnBoxes(root);
    const engine::Size visible = director->getVisibleSize();
    const engine::Rect screen(0, 0, visible.width, visible.height);
    const std::vector<Placement> placed = place(boxes, screen);
    std::vector<std::string> faults;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (!boxes[i].label) continue;
        const DrawnBox& text = boxes[i];
        const int c = placed[i].container;
        const engine::Rect& ground = c >= 0 ? boxes[c].box : screen;
        // A frame's rim is part of its ink: a text keeps off it.
        if (!contains(ground, text.box, c >= 0 && !boxes[c].plainFill ? kRim : 0)) {
            faults.push_back(text.what + " " + where(text.box) + " leaves " +
                             (c >= 0 ? boxes[c].what + " " + where(ground) : "the screen"));
        }
        for (int b : placed[i].beside) {
            if (overlaps(text.box, boxes[b].box, kClearance))
                faults.push_back(text.what + " " + where(text.box) + " runs into " + boxes[b].what +
                                 " " + where(boxes[b].box));
        }
        for (size_t j = 0; j < boxes.size(); ++j) {
            if (j == i || placed[j].container != c || placed[j].layer != placed[i].layer) continue;
            const DrawnBox& other = boxes[j];
            if (other.label && j < i) continue;  // each pair of texts once
            if (isAncestor(other.node, text.node) || isAncestor(text.node, other.node)) continue;
            if (!other.label && contains(other.box, text.box)) continue;  // a backdrop
            if (overlaps(text.box, other.box, kClearance))
                faults.push_back(text.what + " " + where(text.box) + " runs into " + other.what +
                                 " " + where(other.box));
        }
    }
    return faults;
}

}  // namespace test_support
