// Touch and key dispatch: claims, swallowing, priority and safe removal.
#include "core_fixture.h"
#include "engine/event_dispatcher.h"
#include "engine/layer.h"

namespace coretest {
namespace {

EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

// A box that claims touches starting inside it, like a menu item, and traces what it gets.
struct Button {
    // Neither pointer is retained here, so both are good only while the tree and the dispatcher
    // still hold the objects.
    Node* node = nullptr;
    EventListenerTouchOneByOne* listener = nullptr;
};

// The box is in the parent's coordinates: its origin becomes the node's position and its size the
// content size. Tests may replace a callback on the returned listener afterwards, since the
// dispatcher reads it when a touch arrives.
Button addButton(Node* parent, const std::string& name, Rect box, int z = 0) {
    Button b;
    b.node = Node::create();
    b.node->setName(name);
    b.node->setContentSize(box.size);
    b.node->setPosition(box.origin);
    parent->addChild(b.node, z);
    b.listener = EventListenerTouchOneByOne::create();
    // The callbacks outlive the local b, so they capture this copy of the pointer and the name by
    // value.
    Node* node = b.node;
    b.listener->onTouchBegan = [node, name](Touch* t, Event*) {
        // In the node's own space the box starts at (0,0), wherever the node stands: a touch at
        // (75,75) on a box placed at (50,50) becomes (25,25).
        Vec2 p = node->convertToNodeSpace(t->getLocation());
        bool inside = Rect(0, 0, node->getContentSize().width, node->getContentSize().height)
                          .containsPoint(p);
        note(name + (inside ? ":claim" : ":pass"));
        // True claims the touch, and its later phases then come to this listener. False lets the
        // next one be asked.
        return inside;
    };
    b.listener->onTouchMoved = [name](Touch*, Event*) { note(name + ":moved"); };
    b.listener->onTouchEnded = [name](Touch*, Event*) { note(name + ":ended"); };
    b.listener->onTouchCancelled = [name](Touch*, Event*) { note(name + ":cancelled"); };
    // Ties the listener to the node: its turn follows the node's place in the drawing order, and
    // it goes when the node is destroyed.
    dispatcher()->addEventListenerWithSceneGraphPriority(b.listener, b.node);
    return b;
}

// Joins the ids without a separator, in the order received: touches 3 and 1 give "31". Tests
// therefore keep to one-digit ids.
std::string ids(const std::vector<Touch*>& touches) {
    std::string out;
    for (Touch* t : touches) out += std::to_string(t->getID());
    return out;
}

// A layer that traces its multi-touch and key hooks.
class TraceLayer : public Layer {
public:
    // Switches on both touches and keys, which gives the layer the two listeners that the listener
    // counts below include.
    static TraceLayer* make(const std::string& name) {
        auto* l = createRef<TraceLayer>();
        l->setName(name);
        l->enableMultiTouch();
        l->enableKeypad();
        return l;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override {
        note(getName() + ":began " + ids(t));
    }
    void onTouchesMoved(const std::vector<Touch*>& t, Event*) override {
        note(getName() + ":moved " + ids(t));
    }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override {
        note(getName() + ":ended " + ids(t));
    }
    void onTouchesCancelled(const std::vector<Touch*>& t, Event*) override {
        note(getName() + ":cancelled " + ids(t));
    }
    void onKeyReleased(KeyCode key, Event*) override {
        // Only BACK gets a line of its own; other keys, such as MENU, all trace as ":key".
        note(getName() + (key == KeyCode::BACK ? ":back" : ":key"));
    }
};

struct TouchFixture : ::testing::Test {
    void SetUp() override {
        scene = runScene();
        layer = TraceLayer::make("layer");
        scene->addChild(layer);
        // Comes last, so that the expected lists hold nothing from building the scene.
        trace().clear();
    }
    Scene* scene = nullptr;
    TraceLayer* layer = nullptr;
};

TEST_F(TouchFixture, TopmostByDrawingOrderClaimsFirstAndSwallows) {
    addButton(layer, "low", Rect(0, 0, 100, 100), 0);
    addButton(layer, "high", Rect(50, 50, 100, 100), 1);
    addButton(layer, "tieFirst", Rect(300, 0, 100, 100), 2);
    addButton(layer, "tieLater", Rect(300, 0, 100, 100), 2);  // same z, added later: on top
    // Each case lists the listeners from front to back until one claims. (75,75) lies in both low
    // and high; high has the larger z and swallows the touch, so low leaves no line. (600,900) is
    // outside all four boxes and reaches the layer.
    struct Case {
        Vec2 at;
        Lines expected;
    } cases[] = {
        {{75, 75}, {"tieLater:pass", "tieFirst:pass", "high:claim", "high:moved", "high:ended"}},
        {{10, 10},
         {"tieLater:pass", "tieFirst:pass", "high:pass", "low:claim", "low:moved", "low:ended"}},
        {{310, 10}, {"tieLater:claim", "tieLater:moved", "tieLater:ended"}},
        {{600, 900},
         {"tieLater:pass", "tieFirst:pass", "high:pass", "low:pass", "layer:began 0",
          "layer:moved 0", "layer:ended 0"}},
    };
    for (const Case& c : cases) {
        trace().clear();
        // One step delivers all three phases in the order they were put in. The move and the end
        // go to the claimer without asking the others again.
        test::touchDown(0, c.at);
        test::touchMove(0, c.at + Vec2(1, 1));
        test::touchUp(0, c.at + Vec2(1, 1));
        test::step();
        EXPECT_EQ(trace(), c.expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(TouchFixture, HiddenDisabledAndDetachedListenersTakeNothing) {
    Button hidden = addButton(layer, "hidden", Rect(0, 0, 100, 100));
    hidden.node->setVisible(false);
    // The button below this node is visible itself, so the test shows that a hidden ancestor is
    // enough to shut it out.
    Node* hiddenParent = Node::create();
    layer->addChild(hiddenParent);
    addButton(hiddenParent, "underHidden", Rect(0, 0, 100, 100));
    hiddenParent->setVisible(false);
    Button disabled = addButton(layer, "disabled", Rect(0, 0, 100, 100));
    disabled.listener->setEnabled(false);
    Node* offScene = Node::create();
    // This node never gets a parent, so the test has to own it until the end.
    offScene->retain();
    addButton(offScene, "offScene", Rect(0, 0, 100, 100));
    // At z -1 it is asked after the other buttons in the scene, so if one of them took part, its
    // line would stand first.
    Button transparent = addButton(layer, "transparent", Rect(0, 0, 100, 100), -1);
    transparent.node->setOpacity(0);  // opacity 0 still takes touches
    test::tap(10, 10);
    EXPECT_EQ(trace(), (Lines{"transparent:claim", "transparent:ended"}));
    offScene->release();
}

TEST_F(TouchFixture, AllAtOnceGetsOnlyUnclaimedTouchesInEventOrder) {
    addButton(layer, "button", Rect(0, 0, 100, 100));
    // Only touch 2 starts inside the button and is claimed. The button is asked about each touch
    // in turn, and then the layer gets the remaining 1 and 3 in a single call.
    test::touches(TouchPhase::Began, {{1, {500, 500}}, {2, {10, 10}}, {3, {600, 600}}});
    test::touches(TouchPhase::Moved, {{2, {11, 11}}});
    // Given as 3 then 1 on purpose: the layer must see "31", the order of the event and not that
    // of the ids.
    test::touches(TouchPhase::Moved, {{3, {601, 601}}, {1, {501, 501}}});
    test::touches(TouchPhase::Ended, {{1, {501, 501}}, {2, {11, 11}}, {3, {601, 601}}});
    test::step();
    EXPECT_EQ(trace(), (Lines{"button:pass", "button:claim", "button:pass", "layer:began 13",
                              "button:moved", "layer:moved 31", "button:ended", "layer:ended 13"}));
    // A touch must be forgotten once it has ended, claimed or not.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchFixture, TouchKeepsStartPreviousAndCurrentLocations) {
    std::vector<std::string> seen;
    auto* listener = EventListenerTouchAllAtOnce::create();
    auto record = [&](const std::vector<Touch*>& t, Event*) {
        // The test uses a single finger, so the first touch is the whole list.
        const Touch* touch = t.front();
        char line[96];
        // %g prints whole floats without decimals, which keeps the expected strings short: 10.0f
        // becomes "10".
        std::snprintf(line, sizeof line, "%d s(%g,%g) p(%g,%g) c(%g,%g)", touch->getID(),
                      touch->getStartLocation().x, touch->getStartLocation().y,
                      touch->getPreviousLocation().x, touch->getPreviousLocation().y,
                      touch->getLocation().x, touch->getLocation().y);
        seen.push_back(line);
    };
    listener->onTouchesBegan = record;
    listener->onTouchesMoved = record;
    listener->onTouchesEnded = record;
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    test::touchDown(4, {10, 20});
    test::touchMove(4, {30, 40});
    test::touchUp(4, {35, 45});
    test::step();
    // On the way down all three locations are equal. After that the start stays at (10,20), while
    // each event moves the old current location into previous: the end shows (30,40) there.
    EXPECT_EQ(seen, (Lines{"4 s(10,20) p(10,20) c(10,20)", "4 s(10,20) p(10,20) c(30,40)",
                           "4 s(10,20) p(30,40) c(35,45)"}));
}

TEST_F(TouchFixture, CancelGoesToTheClaimerAlone) {
    addButton(layer, "button", Rect(0, 0, 100, 100));
    test::touchDown(0, {10, 10});
    test::touchCancel(0, {10, 10});
    test::step();
    // No line from the layer: a touch swallowed at its start stays hidden from it when cancelled,
    // too.
    EXPECT_EQ(trace(), (Lines{"button:claim", "button:cancelled"}));
}

TEST_F(TouchFixture, ListenerRemovedDuringDispatchIsSkipped) {
    Button lower = addButton(layer, "lower", Rect(0, 0, 100, 100), 0);
    Button upper = addButton(layer, "upper", Rect(0, 0, 100, 100), 1);
    // Replaces the tracing callback. It removes lower before its turn and then its own listener
    // while that is still being called. Returning false sends the touch on, so only the layer is
    // left to take it.
    upper.listener->onTouchBegan = [&](Touch*, Event*) {
        note("upper:removes lower");
        dispatcher()->removeEventListener(lower.listener);
        dispatcher()->removeEventListener(upper.listener);
        return false;
    };
    test::tap(10, 10);
    EXPECT_EQ(trace(), (Lines{"upper:removes lower", "layer:began 0", "layer:ended 0"}));
}

TEST_F(TouchFixture, ButtonCallbackRemovesItsOwnSubtree) {
    // A probe, so that the trace shows when the menu leaves the scene and when it is destroyed.
    Probe* menu = Probe::make("menu");
    layer->addChild(menu);
    Button item = addButton(menu, "item", Rect(0, 0, 100, 100));
    item.listener->onTouchEnded = [menu](Touch*, Event*) {
        note("item:fires");
        menu->removeFromParent();  // the home button leaves with its menu
    };
    addButton(layer, "below", Rect(0, 0, 100, 100), -1);
    // Leaves the tree as the menu's only owner. Otherwise the reference from creation could delay
    // the "destroyed:" line past the tap.
    AutoreleasePool::instance().clear();
    trace().clear();
    test::tap(10, 10);
    // below has no line here: the touch belonged to item, and removing item does not pass it on.
    EXPECT_EQ(trace(), (Lines{"item:claim", "item:fires", "exit-start:menu", "exit:menu",
                              "destroyed:menu"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 3u);  // below + the layer's two
    trace().clear();
    test::tap(10, 10);
    EXPECT_EQ(trace(), (Lines{"below:claim", "below:ended"}));
}

TEST_F(TouchFixture, ClaimerRemovedBeforeTheEndKeepsTheTouchSwallowed) {
    Button b = addButton(layer, "button", Rect(0, 0, 100, 100));
    test::touchDown(0, {10, 10});
    // Delivers the down first, so the button has claimed the touch before it is removed.
    test::step();
    b.node->removeFromParent();
    trace().clear();
    test::touchUp(0, {10, 10});
    test::step();
    // Neither the button nor the layer hears of the end. The layer saw no beginning, so an end
    // would reach it unpaired.
    EXPECT_TRUE(trace().empty());
}

TEST_F(TouchFixture, DestroyedNodeTakesItsListenersAlong) {
    Node* holder = Node::create();
    layer->addChild(holder);
    addButton(holder, "gone", Rect(0, 0, 100, 100));
    // Counted after the button was added, so exactly one listener has to go. It belongs to the
    // button's node, a child of the one that is removed.
    const size_t before = dispatcher()->getListenerCount();
    holder->removeFromParent();
    // Removal ends the parent's hold, but the references from creation last until the pool is
    // drained.
    AutoreleasePool::instance().clear();
    EXPECT_EQ(dispatcher()->getListenerCount(), before - 1);
}

TEST_F(TouchFixture, MultiTouchLayersGetEventsTopmostFirst) {
    TraceLayer* top = TraceLayer::make("top");
    // z 5 puts it in front of the layer. All-at-once listeners don't claim, so both get each
    // phase, the front one first.
    scene->addChild(top, 5);
    test::tap(1, 1);
    EXPECT_EQ(trace(), (Lines{"top:began 0", "layer:began 0", "top:ended 0", "layer:ended 0"}));
}

TEST_F(TouchFixture, StopPropagationEndsAllAtOnceDelivery) {
    auto* stopper = EventListenerTouchAllAtOnce::create();
    stopper->onTouchesBegan = [](const std::vector<Touch*>&, Event* e) {
        note("stopper");
        e->stopPropagation();
    };
    Node* front = Node::create();
    // z 9 makes the stopper the first to be asked, so stopping there keeps the event from the
    // layer behind it.
    scene->addChild(front, 9);
    dispatcher()->addEventListenerWithSceneGraphPriority(stopper, front);
    test::touchDown(0, {1, 1});
    test::step();
    EXPECT_EQ(trace(), (Lines{"stopper"}));
}

TEST_F(TouchFixture, KeyReleasedReachesKeypadLayers) {
    test::keyRelease(KeyCode::BACK);
    test::keyRelease(KeyCode::MENU);
    test::step();
    EXPECT_EQ(trace(), (Lines{"layer:back", "layer:key"}));
    // The layer stays in the scene and only its key handling is switched off, so the next BACK
    // leaves no line.
    layer->setKeypadEnabled(false);
    trace().clear();
    test::keyRelease(KeyCode::BACK);
    test::step();
    EXPECT_TRUE(trace().empty());
}

TEST_F(TouchFixture, LayerTouchCanBeSwitchedOff) {
    layer->setTouchEnabled(false);
    EXPECT_FALSE(layer->isTouchEnabled());
    test::tap(1, 1);
    EXPECT_TRUE(trace().empty());
}

TEST_F(TouchFixture, EndedWithoutBeganIsDropped) {
    // Id 9 never went down. The dispatcher must not start a touch from an end or a move, so both
    // are dropped.
    test::touchUp(9, {1, 1});
    test::touchMove(9, {1, 1});
    test::step();
    EXPECT_TRUE(trace().empty());
}

TEST_F(TouchFixture, OnlyTheRunningScenesListenersTakePart) {
    Scene* other = makeScene("other");
    // This scene is built but never run, so nothing else owns it. Its layer has touches switched
    // on, yet must stay silent.
    other->retain();
    TraceLayer* otherLayer = TraceLayer::make("otherLayer");
    other->addChild(otherLayer);
    test::tap(1, 1);
    EXPECT_EQ(trace(), (Lines{"layer:began 0", "layer:ended 0"}));
    other->release();
}

TEST_F(TouchFixture, DrawingOrderIndexMatchesTouchPriority) {
    Button a = addButton(layer, "a", Rect(0, 0, 10, 10), 3);
    Button b = addButton(layer, "b", Rect(0, 0, 10, 10), -3);
    // A child with negative z is drawn before its parent and one with positive z after it. Touches
    // are offered from the highest index down, so a would be asked first and b last.
    EXPECT_LT(test::drawingOrderOf(b.node), test::drawingOrderOf(layer));
    EXPECT_GT(test::drawingOrderOf(a.node), test::drawingOrderOf(layer));
    a.node->setVisible(false);
    // A hidden node has no place in the drawing order, which is reported as -1.
    EXPECT_EQ(test::drawingOrderOf(a.node), -1);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST_F(TouchFixture, LayerSurvivesItsListenersBeingRemovedForItsNode) {
    // Removes by node instead of by listener, so the layer's touch and key listeners both go while
    // the layer itself stays in the scene.
    dispatcher()->removeEventListenersForTarget(layer);
    test::tap(1, 1);
    EXPECT_TRUE(trace().empty());
    layer->removeFromParent();
    AutoreleasePool::instance().clear();  // the layer's destructor removes them again: no effect
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST_F(TouchFixture, NonSwallowingClaimLetsTheTouchGoOn) {
    Button lower = addButton(layer, "lower", Rect(0, 0, 100, 100), 0);
    Button upper = addButton(layer, "upper", Rect(0, 0, 100, 100), 1);
    // Without swallowing, a claim no longer stops the touch: after upper, lower is still asked,
    // and then the layer.
    upper.listener->setSwallowTouches(false);
    lower.listener->setSwallowTouches(false);
    test::tap(10, 10);
    EXPECT_EQ(trace(), (Lines{"upper:claim", "lower:claim", "layer:began 0", "upper:ended",
                              "layer:ended 0"}));
}

}  // namespace
}  // namespace coretest
