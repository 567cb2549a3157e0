#pragma once

#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/menu_item.h"
#include "engine/node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

// Holds items and presses them. A touch is claimed at its start only when it lies on an enabled,
// visible item while the menu is enabled and it and every ancestor are visible; the claimed touch
// is then the menu's alone. The item shows its selected picture while the touch is over it; the
// call-back runs at the touch's end over the still enabled item; a cancel only unselects.
// Stands at (0, 0) with the visible size as content; opacity and colour cascade to the items.
class Menu : public Node {
public:
    static Menu* create();
    static Menu* create(std::initializer_list<MenuItem*> items);
    // Items as arguments; a trailing null (the classic terminator) is ignored.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        std::vector<MenuItem*> items{first};
        (addArgument(items, rest), ...);
        return createWithArray(items);
    }
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }

    bool init() override;
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    // Items side by side / one above the other, centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);
    void alignItemsVerticallyWithPadding(float padding);

    void onEnter() override;
    void onExit() override;

    // The touch handlers (public so tests and owners can drive them directly).
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

protected:
    Menu();
    ~Menu() override;

private:
    static void addArgument(std::vector<MenuItem*>& items, MenuItem* item) {
        items.push_back(item);
    }
    static void addArgument(std::vector<MenuItem*>&, std::nullptr_t) {}
    template <class T>
    requires std::is_integral_v<T>
    static void addArgument(std::vector<MenuItem*>&, T) {}  // NULL

    MenuItem* itemForTouch(Touch* touch) const;

    bool enabled_ = true;
    bool tracking_ = false;
    RefPtr<MenuItem> selectedItem_;  // held: the item may leave while it is pressed
    EventListenerTouchOneByOne* listener_ = nullptr;  // owned by the dispatcher
};

}  // namespace engine
