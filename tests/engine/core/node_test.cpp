/*
 * Checks the node tree on its own and under a running scene: how anchor, scale and rotation place
 * a node, who owns a child, how z orders drawing, how opacity and colour pass down, and which
 * hooks run when nodes join or leave. The earlier tests build a few nodes and read the result
 * directly; the lifecycle tests add nodes to the running scene, often step frames, and read the
 * trace or a counter. A new node starts with a reference held by the autorelease pool, so tests
 * about destruction clear the pool and retain what they still need.
 */
#include <cmath>

#include "core_fixture.h"
#include "engine/actions.h"

namespace coretest {
namespace {

// Checks the two components apart, so a failure shows which one is off. The default tolerance
// leaves room for the rounding of float sines and cosines. Failures are reported at these lines,
// not at the caller's.
void expectNear(Vec2 actual, Vec2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- Transforms ------------------------------------------------------------------------------

struct TransformCase {
    const char* what;
    // Fraction of the size: {0.5, 0.5} of 100 x 50 is the point (50, 25), measured from the
    // lower-left corner.
    Vec2 anchor;
    Size size;
    Vec2 position;
    Vec2 scale;
    // Degrees, clockwise when positive with y pointing up: 90 takes (100, 0) to (0, -100).
    float rotation;
    // When set, position places the lower-left corner of the unscaled node instead of the anchor;
    // scaling still works about the anchor.
    bool ignoreAnchor;
    Vec2 local;
    Vec2 expected;  // in parent space
};

class NodeTransform : public ::testing::TestWithParam<TransformCase> {};

TEST_P(NodeTransform, MapsLocalPointsIntoParentSpace) {
    const TransformCase& c = GetParam();
    Node* node = Node::create();
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setPosition(c.position);
    node->setScaleX(c.scale.x);
    node->setScaleY(c.scale.y);
    node->setRotation(c.rotation);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    // The point is taken relative to the anchor, scaled and turned, then moved by the position.
    // Scale 2 with a centre anchor: the corner (0, 0) is (-50, -25) from the anchor, doubled
    // (-100, -50), plus (10, 20) gives (-90, -30). With the anchor ignored, the anchor point (50,
    // 25) is added back, which gives (-40, -5). The way back gets a wider tolerance, as inverting
    // adds rounding.
    expectNear(node->getNodeToParentTransform().apply(c.local), c.expected);
    // The inverse takes the point back.
    expectNear(node->getParentToNodeTransform().apply(c.expected), c.local, 1e-3f);
}

const float kHalfSqrt2 = std::sqrt(2.0f) / 2;

// More rows worked from the anchor. Separate x and y: (50 * 2 + 10, 25 * 0.5 + 20) = (110, 32.5).
// Negative y with the anchor on the bottom edge: 50 up becomes 50 down, 20 - 50 = -30. Half turn:
// (-50, -25) becomes (50, 25), plus (10, 20) gives (60, 45). The quarter-turn rows keep anchor and
// position at the origin, so their results show the turn alone.
INSTANTIATE_TEST_SUITE_P(Cases, NodeTransform,
                         ::testing::Values(TransformCase{"corner anchor, origin",
                                                         {0, 0},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         0,
                                                         false,
                                                         {0, 0},
                                                         {10, 20}},
                                           TransformCase{"corner anchor, far corner",
                                                         {0, 0},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         0,
                                                         false,
                                                         {100, 50},
                                                         {110, 70}},
                                           TransformCase{"centre anchor sits on the position",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         0,
                                                         false,
                                                         {50, 25},
                                                         {10, 20}},
                                           TransformCase{"centre anchor, corner",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         0,
                                                         false,
                                                         {0, 0},
                                                         {-40, -5}},
                                           TransformCase{"scale about the anchor",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {2, 2},
                                                         0,
                                                         false,
                                                         {0, 0},
                                                         {-90, -30}},
                                           TransformCase{"separate x and y",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {2, 0.5f},
                                                         0,
                                                         false,
                                                         {100, 50},
                                                         {110, 32.5f}},
                                           TransformCase{"negative x mirrors",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {-1, 1},
                                                         0,
                                                         false,
                                                         {0, 0},
                                                         {60, -5}},
                                           TransformCase{"negative y mirrors",
                                                         {0.5f, 0},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, -1},
                                                         0,
                                                         false,
                                                         {50, 50},
                                                         {10, -30}},
                                           TransformCase{"clockwise quarter turn",
                                                         {0, 0},
                                                         {100, 50},
                                                         {0, 0},
                                                         {1, 1},
                                                         90,
                                                         false,
                                                         {100, 0},
                                                         {0, -100}},
                                           TransformCase{"clockwise quarter turn, up vector",
                                                         {0, 0},
                                                         {100, 50},
                                                         {0, 0},
                                                         {1, 1},
                                                         90,
                                                         false,
                                                         {0, 50},
                                                         {50, 0}},
                                           TransformCase{"half turn about the centre",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         180,
                                                         false,
                                                         {0, 0},
                                                         {60, 45}},
                                           TransformCase{"minus ninety turns anticlockwise",
                                                         {0, 0},
                                                         {10, 10},
                                                         {0, 0},
                                                         {1, 1},
                                                         -90,
                                                         false,
                                                         {10, 0},
                                                         {0, 10}},
                                           TransformCase{"forty-five degrees",
                                                         {0, 0},
                                                         {10, 10},
                                                         {0, 0},
                                                         {1, 1},
                                                         45,
                                                         false,
                                                         {10, 0},
                                                         {10 * kHalfSqrt2, -10 * kHalfSqrt2}},
                                           TransformCase{"ignored anchor: position is the corner",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {1, 1},
                                                         0,
                                                         true,
                                                         {0, 0},
                                                         {10, 20}},
                                           TransformCase{"ignored anchor still scales about it",
                                                         {0.5f, 0.5f},
                                                         {100, 50},
                                                         {10, 20},
                                                         {2, 2},
                                                         0,
                                                         true,
                                                         {0, 0},
                                                         {-40, -5}}));

TEST(NodeTransform, ZeroScaleCollapsesOntoTheAnchor) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 20);
    node->setScale(0);
    // Local offsets are multiplied by 0, so the point lands on the position; the matrix then has
    // no inverse and the box below has no extent.
    expectNear(node->getNodeToParentTransform().apply({100, 50}), {10, 20});
    expectNear(node->convertToNodeSpace({10, 20}), {0, 0});  // no inverse: no crash, a default
    EXPECT_EQ(node->getBoundingBox(), Rect(10, 20, 0, 0));
}

TEST(NodeTransform, ChildIsPlacedFromTheParentsLowerLeftCornerWhateverItsAnchor) {
    Node* parent = Node::create();
    parent->setContentSize({200, 100});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(300, 400);  // lower-left corner at (200, 350)
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(0, 0);
    // The child's position counts from the parent's corner at (200, 350), so its centre, local (5,
    // 5), sits exactly there. World (205, 355) lies 5 further on both axes and is the child's
    // upper-right corner (10, 10).
    parent->addChild(child);
    expectNear(child->convertToWorldSpace({5, 5}), {200, 350});
    expectNear(test::worldPosition(child), {200, 350});
    expectNear(child->convertToNodeSpace({205, 355}), {10, 10});

    // Parents' transforms apply: scaling the parent about its centre moves the child.
    parent->setScale(2);
    // The parent's corner is (100, 50) away from its centre, doubled (200, 100), so it moves to
    // (300 - 200, 400 - 100) = (100, 300) and the child goes with it.
    expectNear(test::worldPosition(child), {100, 300});
}

TEST(NodeTransform, BoundingBoxIsInParentSpaceAfterScaleAndRotation) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(200, 300);
    // Half the size on either side of the position: 200 - 50 = 150 and 300 - 25 = 275. At scale 2
    // the halves are 100 and 50, which gives (100, 250).
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 250, 200, 100));
    node->setScale(1);
    node->setRotation(90);
    // A quarter turn swaps the sides, 50 wide and 100 high around (200, 300). The sine and cosine
    // are not exact in float, so this box is compared with a tolerance.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-4);
    EXPECT_NEAR(box.origin.y, 250, 1e-4);
    EXPECT_NEAR(box.size.width, 50, 1e-4);
    EXPECT_NEAR(box.size.height, 100, 1e-4);
    // Mirroring swaps the left and right corners; the box still has a positive width and its
    // lower-left corner as origin.
    node->setScaleX(-1);
    node->setRotation(0);
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 275, 100, 50));
}

// --- Tree and references ----------------------------------------------------------------------

TEST(NodeTree, ParentRetainsChildrenAndReleasesThemOnRemoval) {
    Node* parent = Node::create();
    parent->retain();
    Probe* child = Probe::make("child");
    parent->addChild(child, 3, 42);
    // From here the parent's reference alone keeps the child, so removeChild destroys it at once
    // and the pointer must not be used after that.
    AutoreleasePool::instance().clear();
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildByTag(42), child);
    EXPECT_EQ(parent->getChildByName("child"), child);
    EXPECT_EQ(child->getLocalZOrder(), 3);
    parent->removeChild(child);
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->release();
}

TEST(NodeTree, DestroyingAParentReleasesTheSubtree) {
    Node* root = Node::create();
    root->retain();
    Probe* a = Probe::make("a");
    root->addChild(a);
    a->addChild(Probe::make("b"));
    AutoreleasePool::instance().clear();
    // Releasing the root frees a, and a's destruction frees b in turn. The root is a plain node,
    // so the count covers the two probes.
    root->release();
    EXPECT_EQ(Probe::destroyed, 2);
}

TEST(NodeTree, AddingANodeThatAlreadyHasAParentIsRefused) {
    LogCapture log;
    Node* p1 = Node::create();
    Node* p2 = Node::create();
    Node* child = Node::create();
    p1->addChild(child);
    // A second parent would leave the child in two lists with one parent pointer. The call logs
    // and changes nothing, and so does the one with a null child, which makes the two log lines
    // counted below.
    p2->addChild(child);
    p2->addChild(nullptr);
    EXPECT_EQ(child->getParent(), p1);
    EXPECT_EQ(p2->getChildrenCount(), 0u);
    EXPECT_EQ(log.count("addChild"), 2u);
}

TEST(NodeTree, RemoveAllChildrenAndByTag) {
    Node* root = Node::create();
    for (int i = 0; i < 4; ++i) root->addChild(Node::create(), 0, i);
    root->removeChildByTag(2);
    EXPECT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(root->getChildByTag(2), nullptr);
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

// --- Z order ----------------------------------------------------------------------------------

std::string order(const Node* parent) {
    // Joins the names in list order, which is the order by z. No sort is asked for here, so the
    // list must already be sorted when it is handed out.
    std::string out;
    for (Node* child : parent->getChildren()) out += child->getName();
    return out;
}

TEST(NodeZOrder, EqualZKeepsInsertionOrderAndReSortingKeepsTheSequence) {
    Node* root = Node::create();
    auto add = [&](const char* name, int z) {
        Node* n = Node::create();
        n->setName(name);
        root->addChild(n, z);
        return n;
    };
    Node* a = add("a", 0);
    add("b", 0);
    add("c", -1);
    add("d", 1);
    add("e", 0);
    EXPECT_EQ(order(root), "cabed");

    struct Step {
        int z;
        // Ties go by insertion, not by the last change of z. At 1, a ties with d and stands before
        // it, since it was added first; back at 0 it returns ahead of b; at -1 it goes ahead of c.
        // At 5 it has no equal and comes last.
        const char* expected;
    } steps[] = {{0, "cabed"}, {1, "cbead"}, {0, "cabed"}, {-1, "acbed"}, {5, "cbeda"}};
    for (const Step& s : steps) {
        a->setLocalZOrder(s.z);
        EXPECT_EQ(order(root), s.expected) << "z " << s.z;
    }
}

TEST(NodeZOrder, TiedChildrenGivenTheSameZEveryFrameNeverSwap) {
    Node* root = Node::create();
    std::vector<Node*> kids;
    for (int i = 0; i < 6; ++i) {
        Node* n = Node::create();
        n->setName(std::string(1, char('a' + i)));
        // The nodes start with different z, 205 to 210, so the first frame really moves them: a
        // goes to 25000 behind the rest, then b ties with it and must land after it, and so on.
        // The later frames set the same value again and must change nothing.
        root->addChild(n, 205 + i);
        kids.push_back(n);
    }
    for (int frame = 0; frame < 3; ++frame)
        for (Node* k : kids) k->setLocalZOrder(25000);
    EXPECT_EQ(order(root), "abcdef");
}

// --- Drawing ------------------------------------------------------------------------------------

TEST(NodeVisit, DrawsNegativeZChildrenFirstThenTheNodeThenTheRestAndSkipsHidden) {
    test::NullRenderer renderer;
    Probe* root = Probe::make("root");
    Probe* back = Probe::make("back");
    Probe* front = Probe::make("front");
    Probe* hidden = Probe::make("hidden");
    Probe* inHidden = Probe::make("inHidden");
    root->addChild(front, 1);
    root->addChild(back, -1);
    // Hiding a node takes its subtree out too: inHidden is not hidden itself and still leaves no
    // line.
    root->addChild(hidden, 0);
    hidden->addChild(inHidden);
    hidden->setVisible(false);
    Node::beginDrawingPass();
    root->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(traced("draw:"), (Lines{"draw:back", "draw:root", "draw:front"}));
    EXPECT_LT(back->getDrawingOrder(), root->getDrawingOrder());
    EXPECT_LT(root->getDrawingOrder(), front->getDrawingOrder());
}

TEST(NodeVisit, WorldTransformIsTheProductDownTheTree) {
    test::NullRenderer renderer;
    Probe* root = Probe::make("root");
    root->setPosition(100, 200);
    Probe* child = Probe::make("child");
    child->setPosition(10, 20);
    child->setScale(2);
    root->addChild(child);
    root->visit(renderer, AffineTransform::translation(1, 1), 255, Color3B::WHITE);
    // The offsets add up: 1 + 100 + 10 = 111 and 1 + 200 + 20 = 221. One unit along the child's x
    // is doubled by its own scale, hence 113.
    expectNear(child->lastWorld.apply({0, 0}), {111, 221});
    expectNear(child->lastWorld.apply({1, 0}), {113, 221});
}

struct CascadeCase {
    const char* what;
    // The switch belongs to the parent: it decides whether the parent's opacity reaches its
    // children.
    bool parentCascades;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    // With cascading on, parent * child / 255, rounded: 128 * 128 / 255 = 64.25 gives 64. With it
    // off, the child's own value.
    uint8_t expectedChild;
};

class NodeOpacity : public ::testing::TestWithParam<CascadeCase> {};

TEST_P(NodeOpacity, CascadesOnlyAcrossEnabledParents) {
    const CascadeCase& c = GetParam();
    test::NullRenderer renderer;
    Probe* parent = Probe::make("parent");
    Probe* child = Probe::make("child");
    parent->addChild(child);
    parent->setCascadeOpacityEnabled(c.parentCascades);
    parent->setOpacity(c.parentOpacity);
    child->setOpacity(c.childOpacity);
    // Read before a visit and compared below with what the visit hands to the child, so both ways
    // have to agree. The 255 and white passed to the visit are neutral and leave the parent's
    // values as they are.
    EXPECT_EQ(child->getDisplayedOpacity(), c.expectedChild);
    parent->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(child->lastOpacity, c.expectedChild);
    EXPECT_EQ(parent->lastOpacity, c.parentOpacity);
    EXPECT_EQ(child->getOpacity(), c.childOpacity);  // the own value is never written
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeOpacity,
                         ::testing::Values(CascadeCase{"plain parent", false, 0, 255, 255},
                                           CascadeCase{"plain parent half", false, 128, 200, 200},
                                           CascadeCase{"cascading zero", true, 0, 255, 0},
                                           CascadeCase{"cascading half", true, 128, 255, 128},
                                           CascadeCase{"both halves", true, 128, 128, 64},
                                           CascadeCase{"full", true, 255, 77, 77}),
                         caseName<CascadeCase>);

TEST(NodeOpacity, ChainBreaksAtANonCascadingNode) {
    Node* top = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    top->addChild(middle);
    middle->addChild(leaf);
    top->setCascadeOpacityEnabled(true);
    top->setOpacity(100);
    EXPECT_EQ(middle->getDisplayedOpacity(), 100);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);
    middle->setCascadeOpacityEnabled(true);
    // middle's own opacity is still 255; what it passes on is its displayed 100, so top's value
    // reaches leaf through it.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 100);
}

TEST(NodeColor, CascadesLikeOpacity) {
    test::NullRenderer renderer;
    Probe* parent = Probe::make("parent");
    Probe* child = Probe::make("child");
    parent->addChild(child);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 255, 255));
    // The parent's colour was set while the switch was off and takes effect as soon as it is on.
    // The channels are multiplied separately: 255 * 128 / 255 = 128, 0 * 255 / 255 = 0, 128 * 255
    // / 255 = 128.
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    parent->visit(renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    EXPECT_EQ(child->lastColor, Color3B(128, 0, 128));
}

// --- Lifecycle ----------------------------------------------------------------------------------

TEST(NodeLifecycle, JoiningAndLeavingTheRunningSceneGivesEnterAndExit) {
    Scene* scene = runScene();
    trace().clear();
    Probe* a = Probe::make("a");
    Probe* b = Probe::make("b");
    a->addChild(b);
    EXPECT_TRUE(trace().empty());
    // Nothing ran while a and b were built apart from the scene. Joining makes two full passes
    // over the subtree, enter and then entry-finished, parent before child in both; leaving does
    // the same with exit-start and exit.
    scene->addChild(a);
    EXPECT_EQ(trace(), (Lines{"enter:a", "enter:b", "entry-finished:a", "entry-finished:b"}));
    EXPECT_TRUE(b->isRunning());
    trace().clear();
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(trace(), (Lines{"exit-start:a", "exit-start:b", "exit:a", "exit:b"}));
    EXPECT_FALSE(b->isRunning());
    AutoreleasePool::instance().clear();
    EXPECT_EQ(traced("destroyed:"), (Lines{"destroyed:a", "destroyed:b"}));
}

TEST(NodeLifecycle, RemovalWithoutCleanupKeepsActionsAndUpdatesForARejoin) {
    Scene* scene = runScene();
    Probe* a = Probe::make("a");
    // A step drains the pool, so without this reference the removal from the scene would destroy
    // the node.
    a->retain();
    scene->addChild(a);
    a->runAction(MoveBy::create(1, {64, 0}));
    a->scheduleUpdate();
    test::step(0.25f);
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1);
    EXPECT_TRUE(a->isUpdateScheduled());
    trace().clear();
    test::step(0.25f);  // held while away
    EXPECT_FLOAT_EQ(a->getPositionX(), 16);
    EXPECT_TRUE(traced("update:").empty());
    // The move goes on from where it stood: 16 after the first step, unchanged while away, 32
    // after the next one. Time spent outside the scene is not caught up.
    scene->addChild(a);
    test::step(0.25f);
    EXPECT_FLOAT_EQ(a->getPositionX(), 32);
    EXPECT_EQ(traced("update:"), (Lines{"update:a"}));
    a->removeFromParentAndCleanup(true);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(a->isUpdateScheduled());
    a->release();
}

TEST(NodeLifecycle, CleanupStopsTheWholeSubtreesActionsAndCallbacks) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    int calls = 0;
    b->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++calls; })));
    b->schedule([&](float) { ++calls; }, "tick");
    a->pause();
    a->removeFromParent();
    test::advance(1, 0.25f);
    EXPECT_EQ(calls, 0);
    // No calls could also mean that the actions were merely held while their node is away. The
    // manager having none left shows they were removed.
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

// Adds a probe from inside its own enter. Being a plain Node it writes no trace lines, so the
// lines seen belong to the child. The added pointer doubles as the guard: entering again adds no
// second child.
class AddsOnEnter : public Node {
public:
    bool init() override { return true; }
    void onEnter() override {
        Node::onEnter();
        if (!added) {
            added = Probe::make("addedOnEnter");
            addChild(added);
        }
    }
    Probe* added = nullptr;
};

TEST(NodeLifecycle, ChildAddedDuringItsParentsEnterEntersOnce) {
    Scene* scene = runScene();
    auto* parent = createRef<AddsOnEnter>();
    scene->addChild(parent);
    // The child could be entered by addChild and again by the parent's pass over its children; one
    // enter and one entry-finished line show that it happens once.
    EXPECT_TRUE(parent->added->isRunning());
    EXPECT_EQ(traced("enter:"), (Lines{"enter:addedOnEnter"}));
    EXPECT_EQ(traced("entry-finished:"), (Lines{"entry-finished:addedOnEnter"}));
}

// Removes another node while the exit pass over their parent is still under way. The base call
// writes its own exit line first, so the sibling's lines follow it.
class RemovesSiblingOnExit : public Probe {
public:
    // Held without a reference, so it must still be alive when this node exits; null means there
    // is nothing to remove.
    Node* sibling = nullptr;
    void onExit() override {
        Probe::onExit();
        if (sibling) sibling->removeFromParent();
    }
};

TEST(NodeLifecycle, RemoveAllChildrenSurvivesHooksThatRemoveSiblings) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* first = createRef<RemovesSiblingOnExit>();
    first->setName("first");
    Probe* second = Probe::make("second");
    first->sibling = second;
    holder->addChild(first);
    holder->addChild(second);
    // Leaves the nodes to the holder's references. second is taken out by first's exit in the
    // middle of removeAllChildren, and the count of 2 shows that both were destroyed, one time
    // apiece.
    AutoreleasePool::instance().clear();
    trace().clear();
    holder->removeAllChildren();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(Probe::destroyed, 2);
}

// A hook pass holds every child it started with until it ends, short child lists and long ones
// alike: a sibling removed by an earlier child's hook is not visited again and outlives the pass.
class NodeLifecycleSiblings : public ::testing::TestWithParam<int> {};

TEST_P(NodeLifecycleSiblings, ExitHookThatRemovesALaterSiblingLeavesItOnceAndKeepsItToTheEnd) {
    const int count = GetParam();
    Scene* scene = runScene();
    Node* holder = Node::create();
    scene->addChild(holder);
    auto* first = createRef<RemovesSiblingOnExit>();
    first->setName("c0");
    holder->addChild(first);
    Probe* last = nullptr;
    for (int i = 1; i < count; ++i) {
        last = Probe::make("c" + std::to_string(i));
        holder->addChild(last);
    }
    first->sibling = last;
    holder->retain();
    // With the pool's references gone, removing the last child leaves the pass as its one holder,
    // so its destroyed line shows when the pass lets go. The holder itself was retained just
    // before, as its children are counted at the end.
    AutoreleasePool::instance().clear();
    trace().clear();
    holder->removeFromParentAndCleanup(false);

    const std::string lastName = "c" + std::to_string(count - 1);
    // c0 notes its exit, then removes the last child, which exits at once. The pass goes on with
    // the middle children, skips the removed one and frees it at its end. For 3 children: exit:c0,
    // exit:c2, exit:c1, destroyed:c2.
    Lines expected = {"exit:c0", "exit:" + lastName};
    for (int i = 1; i < count - 1; ++i) expected.push_back("exit:c" + std::to_string(i));
    expected.push_back("destroyed:" + lastName);
    Lines seen;
    for (const std::string& line : trace())
        if (line.rfind("exit:", 0) == 0 || line.rfind("destroyed:", 0) == 0) seen.push_back(line);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(holder->getChildrenCount(), size_t(count - 1));
    holder->release();
}

// Beside and beyond the children a pass keeps without allocating.
INSTANTIATE_TEST_SUITE_P(Counts, NodeLifecycleSiblings, ::testing::Values(3, 16, 17, 40));

TEST(NodeLifecycle, CleanupReachesEveryChildOfALongList) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    scene->addChild(holder);
    int calls = 0;
    for (int i = 0; i < 40; ++i) {
        Node* child = Node::create();
        holder->addChild(child);
        child->schedule([&](float) { ++calls; }, "tick");
    }
    holder->removeFromParent();
    // Four steps of 0.25 s follow the removal; a callback left running on any of the forty
    // children would raise the count.
    test::advance(1, 0.25f);
    EXPECT_EQ(calls, 0);
}

TEST(DirectorFrameGuard, MainLoopInsideAFrameIsIgnored) {
    LogCapture log;
    Scene* scene = runScene();
    int nested = 0;
    // The inner mainLoop is called from the outer frame's action phase. It logs and returns
    // without a frame, so the frame count stays at 1; nested reaching 1 shows that the action
    // carried on after the call and ran once.
    scene->runAction(CallFunc::create([&] {
        Director::getInstance()->mainLoop(0.25f);
        ++nested;
    }));
    test::step();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 1u);
    EXPECT_TRUE(log.contains("inside a frame"));
}

}  // namespace
}  // namespace coretest
