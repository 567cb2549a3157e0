#pragma once

#include <functional>
#include <string>

#include "engine/node.h"

namespace engine {

using ccMenuCallback = std::function<void(Ref* sender)>;

// Something a Menu can press. Its touch box is its own content rectangle (edges count).
class MenuItem : public Node {
public:
    static MenuItem* create(const ccMenuCallback& callback = nullptr);

    void setCallback(const ccMenuCallback& callback) { callback_ = callback; }
    // Runs the call-back with this item as the sender (only when enabled).
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }
    // Whether a point in world space lies in the item's box.
    bool containsWorldPoint(const Vec2& world) const;

protected:
    MenuItem();
    ~MenuItem() override;

private:
    ccMenuCallback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// An item showing one of three nodes: normal, selected (while pressed) and disabled (the normal
// one when there is none). Content size = the normal node's. Opacity and colour cascade to them.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  const ccMenuCallback& callback = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const ccMenuCallback& callback) {
        return create(normal, selected, nullptr, callback);
    }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }
    // The node shown now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    MenuItemSprite();
    bool initWithNodes(Node* normal, Node* selected, Node* disabled,
                       const ccMenuCallback& callback);
    void updateImagesVisibility();

private:
    void replaceImage(Node*& slot, Node* image);

    Node* normal_ = nullptr;  // children
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

// A picture item from files (resources or full paths); "" leaves a picture out.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const ccMenuCallback& callback = nullptr);
    static MenuItemImage* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled,
                                 const ccMenuCallback& callback = nullptr);

    void setNormalSpriteFrameFile(const std::string& file);

protected:
    MenuItemImage() = default;
};

}  // namespace engine
