// Values of each action at chosen times.
#include <functional>

#include "core_fixture.h"
#include "engine/actions.h"

namespace coretest {
namespace {

// Names the one property a case checks, so that a single table can serve every kind of action.
enum class Prop { X, Y, Opacity, ScaleX, ScaleY, Rotation, Visible };

float read(const Node* n, Prop p) {
    switch (p) {
        // Time left over from one sequence part goes to the next: after a delay of 0.3 s, two
        // frames of 0.25 s leave 0.2 s for a move of 100 per second, which gives 20.
        case Prop::X:
            return n->getPositionX();
        // Jumps add a parabola to the straight line. With height 50, a quarter of the way gives 4
        // * 50 * 0.25 * 0.75 = 37.5. With a climb of 100 and height 340, the middle is 50 + 340 =
        // 390.
        case Prop::Y:
            return n->getPositionY();
        // Fades cut to an integer and do not round. From 255 to 100, a quarter of the way is
        // 216.25 and reads 216; from 200 to 255, half of the way is 227.5 and reads 227.
        case Prop::Opacity:
            return n->getOpacity();
        // An ease changes the progress and not the end values: at half time the eased progress is
        // 0.96875, so a scale from 1 to 2 reads 1.96875.
        case Prop::ScaleX:
            return n->getScaleX();
        // The form with one scale value sets both axes. With separate values each axis has its own
        // way: y from 1 to 3 reads 2 at half time.
        case Prop::ScaleY:
            return n->getScaleY();
        // Rotation takes the shorter way and is not wrapped while it runs. From 350 to 10 it goes
        // up by 20, reads 360 in the middle and is set to exactly 10 at the end. From 0 to 270 it
        // goes back by 90, so the middle is -45.
        case Prop::Rotation:
            return n->getRotation();
        // Each slice of a blink is hidden in its first half and shown in its second. Two slices in
        // one second make 0.375 s shown and 0.5 s hidden again, since the second slice begins
        // there. The end restores the visibility from before the blink, so a hidden node is hidden
        // once more.
        case Prop::Visible:
            return n->isVisible() ? 1.0f : 0.0f;
    }
    // Every enumerator returns above; this line is only for a value outside the enum.
    return 0;
}

struct ValueCase {
    const char* what;
    // A factory and not a finished action, so each test builds its own when it runs. An action can
    // be run only once.
    std::function<Action*()> make;
    // May be empty, in which case the node keeps its defaults.
    std::function<void(Node*)> setup;  // before runAction
    // Steps need not divide the duration. With 1/64 s, a fade of 0.05 s is unfinished after three
    // frames (0.046875) and over after four (0.0625), where it must sit on its end value.
    float dt;
    // Zero checks that runAction alone changes nothing. A count beyond the duration checks that
    // the end value holds.
    int frames;
    Prop prop;
    float expected;
};

// The cases share one test body, so a new action or another moment needs just one more row in the
// table.
class ActionValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ActionValues, HaveTheExpectedValueAfterSteppingFrames) {
    const ValueCase& c = GetParam();
    Scene* scene = runScene();
    Node* node = Node::create();
    // The node has to be in the running scene, since the actions of a node outside it are held.
    scene->addChild(node);
    // Comes before runAction so that the first step finds these values as its start.
    if (c.setup) c.setup(node);
    node->runAction(c.make());
    // Steps one frame at a time because rounding adds up: sixty float steps of 1/60 s must still
    // finish a move of one second.
    for (int i = 0; i < c.frames; ++i) test::step(c.dt);
    // Allows only a few units in the last place, so end values have to be set to the target and
    // not merely come near it.
    EXPECT_FLOAT_EQ(read(node, c.prop), c.expected);
}

// The setup helpers return closures that hold their arguments by value, since they run long after
// the table was built.
auto at = [](float x, float y) { return [=](Node* n) { n->setPosition(x, y); }; };
auto opacity = [](uint8_t o) { return [=](Node* n) { n->setOpacity(o); }; };
auto rotation = [](float r) { return [=](Node* n) { n->setRotation(r); }; };
auto hidden = [](Node* n) { n->setVisible(false); };
// An empty function, which the test skips. It marks the rows that start from a default node.
std::function<void(Node*)> none;

// Frame count times step gives the moment being checked. Rows that run past the end tell the
// composites apart: after 2 s, three repeats of a 0.5 s move by 10 stay at 30, while the endless
// repeat has done four and reads 40. An endless blink after 1.25 s is a quarter into its second
// round and therefore hidden again.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionValues,
    ::testing::Values(
        // MoveTo
        ValueCase{"moveto nothing at once", [] { return MoveTo::create(1, {100, 0}); }, none, 0.25f, 0, Prop::X, 0},
        ValueCase{"moveto first step", [] { return MoveTo::create(1, {100, 0}); }, none, 0.25f, 1, Prop::X, 25},
        ValueCase{"moveto mid", [] { return MoveTo::create(1, {100, 0}); }, none, 0.25f, 2, Prop::X, 50},
        ValueCase{"moveto end", [] { return MoveTo::create(1, {100, 0}); }, none, 0.25f, 4, Prop::X, 100},
        ValueCase{"moveto after end", [] { return MoveTo::create(1, {100, 0}); }, none, 0.25f, 6, Prop::X, 100},
        ValueCase{"moveto exact end with sixtieths", [] { return MoveTo::create(1, {0, 37.3f}); }, at(0, 11.1f), 1.0f / 60, 60, Prop::Y, 37.3f},
        ValueCase{"moveto zero seconds", [] { return MoveTo::create(0, {-15, 7}); }, at(3, 3), 0.25f, 1, Prop::X, -15},
        // MoveBy
        ValueCase{"moveby mid", [] { return MoveBy::create(1, {0, 60}); }, at(10, 10), 0.25f, 2, Prop::Y, 40},
        ValueCase{"moveby end", [] { return MoveBy::create(0.5f, {0, 160}); }, at(10, 10), 0.25f, 3, Prop::Y, 170},
        // JumpTo
        ValueCase{"jump quarter x", [] { return JumpTo::create(1, {100, 0}, 50, 1); }, none, 0.25f, 1, Prop::X, 25},
        ValueCase{"jump quarter y", [] { return JumpTo::create(1, {100, 0}, 50, 1); }, none, 0.25f, 1, Prop::Y, 37.5f},
        ValueCase{"jump peak", [] { return JumpTo::create(1, {100, 0}, 50, 1); }, none, 0.25f, 2, Prop::Y, 50},
        ValueCase{"jump peak above the line", [] { return JumpTo::create(1, {0, 100}, 340, 1); }, none, 0.25f, 2, Prop::Y, 390},
        ValueCase{"jump end", [] { return JumpTo::create(1, {100, 20}, 50, 1); }, none, 0.25f, 4, Prop::Y, 20},
        ValueCase{"two jumps peak at a quarter", [] { return JumpTo::create(1, {100, 0}, 50, 2); }, none, 0.25f, 1, Prop::Y, 50},
        ValueCase{"two jumps touch down mid", [] { return JumpTo::create(1, {100, 0}, 50, 2); }, none, 0.25f, 2, Prop::Y, 0},
        // ScaleTo
        ValueCase{"scale mid", [] { return ScaleTo::create(1, 2); }, none, 0.25f, 2, Prop::ScaleX, 1.5f},
        ValueCase{"scale end", [] { return ScaleTo::create(0.5f, 1.3f); }, none, 0.25f, 2, Prop::ScaleY, 1.3f},
        ValueCase{"scale xy mid", [] { return ScaleTo::create(1, 2, 3); }, none, 0.25f, 2, Prop::ScaleY, 2},
        ValueCase{"scale from current", [] { return ScaleTo::create(1, 1); }, [](Node* n) { n->setScale(2); }, 0.25f, 1, Prop::ScaleX, 1.75f},
        // RotateTo
        ValueCase{"rotate mid", [] { return RotateTo::create(1, -90); }, none, 0.25f, 2, Prop::Rotation, -45},
        ValueCase{"rotate end", [] { return RotateTo::create(0.5f, -90); }, none, 0.25f, 2, Prop::Rotation, -90},
        ValueCase{"rotate short way over 360", [] { return RotateTo::create(1, 10); }, rotation(350), 0.25f, 2, Prop::Rotation, 360},
        ValueCase{"rotate short way ends on the angle", [] { return RotateTo::create(1, 10); }, rotation(350), 0.25f, 4, Prop::Rotation, 10},
        ValueCase{"rotate 270 goes back 90", [] { return RotateTo::create(1, 270); }, none, 0.25f, 2, Prop::Rotation, -45},
        // FadeTo / FadeIn / FadeOut
        ValueCase{"fadeto cut to integer", [] { return FadeTo::create(1, 100); }, none, 0.25f, 1, Prop::Opacity, 216},
        ValueCase{"fadeto end", [] { return FadeTo::create(0.05f, 100); }, none, 1.0f / 64, 4, Prop::Opacity, 100},
        ValueCase{"fadein from zero", [] { return FadeIn::create(1); }, opacity(0), 0.25f, 1, Prop::Opacity, 63},
        ValueCase{"fadein from current", [] { return FadeIn::create(1); }, opacity(200), 0.25f, 2, Prop::Opacity, 227},
        ValueCase{"fadein at full stays", [] { return FadeIn::create(1); }, none, 0.25f, 2, Prop::Opacity, 255},
        ValueCase{"fadein end", [] { return FadeIn::create(0.5f); }, opacity(0), 0.25f, 2, Prop::Opacity, 255},
        ValueCase{"fadeout from current", [] { return FadeOut::create(1); }, opacity(150), 0.25f, 1, Prop::Opacity, 112},
        ValueCase{"fadeout end", [] { return FadeOut::create(0.5f); }, opacity(150), 0.25f, 2, Prop::Opacity, 0},
        // Blink
        ValueCase{"blink starts hidden", [] { return Blink::create(1, 1); }, none, 0.25f, 1, Prop::Visible, 0},
        ValueCase{"blink shown second half", [] { return Blink::create(1, 1); }, none, 0.25f, 2, Prop::Visible, 1},
        ValueCase{"blink restores at end", [] { return Blink::create(1, 1); }, none, 0.25f, 4, Prop::Visible, 1},
        ValueCase{"blink two slices hidden", [] { return Blink::create(1, 2); }, none, 0.125f, 4, Prop::Visible, 0},
        ValueCase{"blink two slices shown", [] { return Blink::create(1, 2); }, none, 0.125f, 3, Prop::Visible, 1},
        ValueCase{"blink of a hidden node shows", [] { return Blink::create(1, 1); }, hidden, 0.25f, 3, Prop::Visible, 1},
        ValueCase{"blink of a hidden node restores hidden", [] { return Blink::create(1, 1); }, hidden, 0.25f, 4, Prop::Visible, 0},
        ValueCase{"blink forever restarts hidden", [] { return RepeatForever::create(Blink::create(1, 1)); }, none, 0.25f, 5, Prop::Visible, 0},
        // Ease
        ValueCase{"ease out mid", [] { return EaseExponentialOut::create(MoveTo::create(1, {1000, 0})); }, none, 0.25f, 2, Prop::X, 968.75f},
        ValueCase{"ease out end exact", [] { return EaseExponentialOut::create(MoveTo::create(1, {1000, 0})); }, none, 0.25f, 4, Prop::X, 1000},
        ValueCase{"ease out scale", [] { return EaseExponentialOut::create(ScaleTo::create(1, 2)); }, none, 0.25f, 2, Prop::ScaleX, 1.96875f},
        // Composites
        ValueCase{"spawn moves", [] { return Spawn::create(MoveTo::create(1, {100, 0}), FadeTo::create(0.5f, 0)); }, none, 0.25f, 2, Prop::X, 50},
        ValueCase{"spawn fades", [] { return Spawn::create(MoveTo::create(1, {100, 0}), FadeTo::create(0.5f, 0)); }, none, 0.25f, 2, Prop::Opacity, 0},
        ValueCase{"repeat twice", [] { return Repeat::create(MoveBy::create(0.5f, {10, 0}), 3); }, none, 0.25f, 4, Prop::X, 20},
        ValueCase{"repeat ends", [] { return Repeat::create(MoveBy::create(0.5f, {10, 0}), 3); }, none, 0.25f, 8, Prop::X, 30},
        ValueCase{"repeat forever", [] { return RepeatForever::create(MoveBy::create(0.5f, {10, 0})); }, none, 0.25f, 8, Prop::X, 40},
        ValueCase{"sequence first part", [] { return Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})); }, none, 0.375f, 1, Prop::X, 7.5f},
        ValueCase{"sequence leftover flows on", [] { return Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})); }, none, 0.375f, 2, Prop::Y, 5},
        ValueCase{"sequence leftover after delay", [] { return Sequence::create(DelayTime::create(0.3f), MoveBy::create(1, {100, 0})); }, none, 0.25f, 2, Prop::X, 20}),
    caseName<ValueCase>);

// --- Timing of call-backs -----------------------------------------------------------------------

struct CallbackCase {
    const char* what;
    // Receives the test's counter by reference, so that the finished action counts into the
    // variable the test reads.
    std::function<Action*(int& calls)> make;
    float dt;
    // Its length also sets how many frames the test runs. A repeated last number shows that
    // nothing fires again after the end.
    std::vector<int> callsAfterFrame;  // cumulative count after frames 1, 2, ...
};

// Counts after every frame and not just at the end, so a callback that comes a frame early or late
// is noticed.
class ActionCallbacks : public ::testing::TestWithParam<CallbackCase> {};

TEST_P(ActionCallbacks, RunInTheFrameTheSummedTimeReachesThem) {
    const CallbackCase& c = GetParam();
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    // Lives until the loop has ended, which the callbacks need because they keep a reference to
    // it.
    int calls = 0;
    node->runAction(c.make(calls));
    EXPECT_EQ(calls, 0);  // nothing at once
    for (size_t frame = 0; frame < c.callsAfterFrame.size(); ++frame) {
        test::step(c.dt);
        // The table index starts at 0 but frames are counted from 1, hence the added one in the
        // message.
        EXPECT_EQ(calls, c.callsAfterFrame[frame]) << "after frame " << frame + 1;
    }
}

// Captures the caller's integer by reference. Several counters in one action add to the same
// number.
auto counter = [](int& calls) { return CallFunc::create([&calls] { ++calls; }); };

INSTANTIATE_TEST_SUITE_P(
    Cases, ActionCallbacks,
    ::testing::Values(
        CallbackCase{"delay one second",
                     [](int& n) { return Sequence::create(DelayTime::create(1), counter(n)); },
                     0.25f,
                     {0, 0, 0, 1, 1}},
        CallbackCase{"delay not a multiple",
                     [](int& n) { return Sequence::create(DelayTime::create(0.9f), counter(n)); },
                     0.25f,
                     {0, 0, 0, 1}},
        CallbackCase{"delay zero",
                     [](int& n) { return Sequence::create(DelayTime::create(0), counter(n)); },
                     0.25f,
                     {1, 1}},
        CallbackCase{"lone call-back", [](int& n) { return counter(n); }, 0.25f, {1, 1}},
        CallbackCase{"sequence of instants in one step",
                     [](int& n) { return Sequence::create(counter(n), counter(n), counter(n)); },
                     0.25f,
                     {3, 3}},
        CallbackCase{"delays chain with leftovers",
                     [](int& n) {
                         // The first delay ends at 0.375 s, inside frame 2, and passes its 0.125 s
                         // left over to the second. That one ends at 0.75 s, in frame 3. If the
                         // rest were lost, it would end at 0.875 s, in frame 4.
                         return Sequence::create(DelayTime::create(0.375f), counter(n),
                                                 DelayTime::create(0.375f), counter(n));
                     },
                     0.25f,
                     {0, 1, 2, 2}},
        CallbackCase{"repeat of delay and call-back",
                     [](int& n) {
                         // Each step of 0.25 s has room for two rounds of 0.125 s, so ten rounds
                         // are used up after five frames.
                         return Repeat::create(
                             Sequence::create(DelayTime::create(0.125f), counter(n)), 10);
                     },
                     0.25f,
                     {2, 4, 6, 8, 10, 10}},
        CallbackCase{"repeat of instants in one step",
                     [](int& n) { return Repeat::create(counter(n), 4); },
                     0.25f,
                     {4, 4}},
        CallbackCase{"forever instant once a step",
                     [](int& n) { return RepeatForever::create(counter(n)); },
                     0.25f,
                     {1, 2, 3}},
        CallbackCase{"forever delay catches up",
                     [](int& n) {
                         // Rounds are due at 0.5, 1.0, 1.5 and 2.0 s. The frames end at 0.75, 1.5
                         // and 2.25 s, so the second frame has to run two rounds, one of them due
                         // exactly at its end.
                         return RepeatForever::create(
                             Sequence::create(DelayTime::create(0.5f), counter(n)));
                     },
                     0.75f,
                     {1, 3, 4}},
        CallbackCase{"spawn call-back and delay",
                     [](int& n) {
                         // The spawn lasts as long as its longest part. Its own callback fires in
                         // frame 1, but the one behind it waits for the 0.5 s delay and fires in
                         // frame 2.
                         return Sequence::create(Spawn::create(counter(n), DelayTime::create(0.5f)),
                                                 counter(n));
                     },
                     0.25f,
                     {1, 2, 2}},
        CallbackCase{"delay in sixty-fourths",
                     [](int& n) { return Sequence::create(DelayTime::create(0.5f), counter(n)); },
                     1.0f / 64, std::vector<int>(31, 0)}),
    caseName<CallbackCase>);

// Continues the table row with 31 frames of silence: the callback must come in the very next one.
TEST(ActionCallbacks, DelayInSixtyFourthsFiresOnFrame32) {
    Scene* scene = runScene();
    int calls = 0;
    scene->runAction(Sequence::create(DelayTime::create(0.5f), counter(calls)));
    // The step 1/64 is exact in binary, so 32 steps add up to 0.5 without rounding. The return
    // value is the number of frames stepped.
    EXPECT_EQ(test::advance(0.5, 1.0f / 64), 32);
    EXPECT_EQ(calls, 1);
}

TEST(ActionCallbacks, CallFuncNGetsTheTarget) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    Node* got = nullptr;
    // The node is passed in when the action runs, so the callback need not capture it.
    node->runAction(CallFuncN::create([&](Node* n) { got = n; }));
    test::step();
    EXPECT_EQ(got, node);
}

}  // namespace
}  // namespace coretest

namespace coretest {
namespace {

TEST(ActionComposites, VariadicFormsSkipNullAndMatchTheListForm) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(
        Sequence::create(MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10}), nullptr));
    b->runAction(Sequence::create({MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {0, 10})}));
    // With the null skipped, the spawn has a single part and still fades the node completely
    // within its 0.5 s.
    a->runAction(Spawn::create(FadeOut::create(0.5f), nullptr));
    // Three frames finish the first move and half of the second, so both nodes stand at (10, 5).
    test::advance(0.75, 0.25f);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    EXPECT_EQ(a->getPosition(), Vec2(10, 5));
    EXPECT_EQ(a->getOpacity(), 0);
}

TEST(ActionComposites, NullInnerActionsAreRefusedWithALogLine) {
    LogCapture log;
    // A wrapper without an inner action is not created at all, and the caller gets null.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
    // Counted before runAction is given null, so the three lines are those of the three wrappers.
    EXPECT_EQ(log.count("null action"), 3u);
    Node* node = Node::create();
    // Running null gives null back and does not fail, so a refused wrapper can be handed straight
    // on.
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

// The values follow 1 - 2^(-10t): 0.1 gives 1 - 1/2, and 0.5 gives 1 - 1/32 = 0.96875.
TEST(ActionComposites, EaseExponentialOutCurve) {
    EXPECT_EQ(EaseExponentialOut::ease(0), 0.0f);
    EXPECT_FLOAT_EQ(EaseExponentialOut::ease(0.1f), 0.5f);
    EXPECT_FLOAT_EQ(EaseExponentialOut::ease(0.5f), 0.96875f);
    // The formula alone would stop at 1 - 1/1024, so the end has to be exactly 1 for an eased
    // action to land on its target.
    EXPECT_EQ(EaseExponentialOut::ease(1), 1.0f);
}

}  // namespace
}  // namespace coretest
