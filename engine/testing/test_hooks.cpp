/*
 * Drives the engine's singletons from a test. Input helpers only fill the InputQueue, and step()
 * then runs one director frame that takes the input in, so events must be queued before the step
 * meant to see them. Lookups without a root start at the director's running scene. resetEngine()
 * empties the shared state these helpers leave behind.
 */
#include "engine/testing/test_hooks.h"

#include <cmath>
#include <utility>

#include "engine/armature_data.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/input_queue.h"
#include "engine/jni.h"
#include "engine/main_thread_queue.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/user_default.h"
#include "render/layer_blend.h"
#include "services/atomic_file.h"

namespace engine::test {
namespace {

// Tests a node before its children and stops at the first match, so a parent wins over a
// descendant. A null root gives null, which covers lookups while no scene runs.
template <class Match>
Node* findFirst(Node* node, const Match& match) {
    if (!node) return nullptr;
    if (match(node)) return node;
    for (Node* child : node->getChildren())
        if (Node* found = findFirst(child, match)) return found;
    return nullptr;
}

// Goes on below a match, so nested nodes of the same name are all listed, parent first.
void collectByName(Node* node, const std::string& name, std::vector<Node*>& out) {
    if (!node) return;
    if (node->getName() == name) out.push_back(node);
    for (Node* child : node->getChildren()) collectByName(child, name, out);
}

}  // namespace

void step(float dt) { Director::getInstance()->mainLoop(dt); }

// Counts by repeated addition, rounding up to whole frames: 0.1 s at 1/64 gives 7, since six
// frames reach only 0.09375. Without the first check, a zero or negative dt would never end the
// loop.
int framesFor(double seconds, float dt) {
    if (dt <= 0 || seconds <= 0) return 0;
    double sum = 0;
    int frames = 0;
    while (sum < seconds) {
        sum += dt;
        ++frames;
    }
    return frames;
}

int advance(double seconds, float dt) {
    const int frames = framesFor(seconds, dt);
    for (int i = 0; i < frames; ++i) step(dt);
    return frames;
}

void touchDown(int id, const Vec2& location) { InputQueue::instance().touchDown(id, location); }
void touchMove(int id, const Vec2& location) { InputQueue::instance().touchMove(id, location); }
void touchUp(int id, const Vec2& location) { InputQueue::instance().touchUp(id, location); }
void touchCancel(int id, const Vec2& location) { InputQueue::instance().touchCancel(id, location); }

void touches(TouchPhase phase, const std::vector<TouchPoint>& points) {
    InputQueue::instance().pushTouches(phase, points);
}

void keyRelease(KeyCode key) { InputQueue::instance().keyReleased(key); }

// Both events are queued before the single step, so press and release fall in the same frame.
void tap(float x, float y, float dt, int id) {
    touchDown(id, {x, y});
    touchUp(id, {x, y});
    step(dt);
}

Node* findNodeByName(Node* root, const std::string& name) {
    return findFirst(root, [&](Node* n) { return n->getName() == name; });
}

Node* findNodeByTag(Node* root, int tag) {
    return findFirst(root, [&](Node* n) { return n->getTag() == tag; });
}

Node* findNodeByName(const std::string& name) {
    return findNodeByName(Director::getInstance()->getRunningScene(), name);
}

Node* findNodeByTag(int tag) {
    return findNodeByTag(Director::getInstance()->getRunningScene(), tag);
}

std::vector<Node*> findAllByName(Node* root, const std::string& name) {
    std::vector<Node*> out;
    collectByName(root, name, out);
    return out;
}

// Null counts as visible, so a lookup's result needs its own null check first.
bool isEffectivelyVisible(const Node* node) { return !node || node->isVisibleToTheRoot(); }

// Numbers the running scene afresh, so tree changes since the last frame count. A node this pass
// did not reach still carries another pass number and gives -1.
int drawingOrderOf(const Node* node) {
    Node::assignDrawingOrder(Director::getInstance()->getRunningScene());
    if (!node || node->getDrawingPass() != Node::currentDrawingPass()) return -1;
    return node->getDrawingOrder();
}

// A node's position is in its parent's space, so the parent converts it; without a parent it is
// already a world position.
Vec2 worldPosition(const Node* node) {
    if (!node) return {};
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

std::vector<std::string> sceneLog() { return SceneLog::instance().lines(); }

void clearSceneLog() { SceneLog::instance().clear(); }

void resetEngine() {
    Director* director = Director::getInstance();
    // Comes first because the leaving scene can still log lines and release objects, which the
    // clearing below then removes.
    director->end();
    director->setOpenGLView(nullptr);
    director->setRenderer(nullptr);
    director->startAnimation();
    director->resetTotalFrames();
    InputQueue::instance().clear();
    MainThreadQueue::instance().clear();
    Clock::instance().useRealTime();
    // Releasing pooled nodes can add "destroyed" lines, so the scene log is cleared only
    // afterwards.
    AutoreleasePool::instance().clear();
    clearSceneLog();
    JavaRegistry::instance().clear();
    ArmatureDataManager::getInstance()->clear();
    UserDefault::getInstance()->setWriteBehind(false);
}

// resetEngine() does not call this setter or the two below, so a test switches its own fault or
// hook off again.
void setAtomicWriteFault(long long failAfterBytes) { detail::setAtomicWriteFault(failAfterBytes); }

void setStoreReadFault(int error) { detail::setReadFault(error); }

void setStoreStepHook(std::function<void(const char* step)> hook) {
    detail::setStepHook(std::move(hook));
}

bool canvasMixesMaskedLayers() { return layerBlendMatchesRenderer(); }

GLView* installWindow(float frameWidth, float frameHeight, ResolutionPolicy policy,
                      bool setDesignResolution) {
    GLView* view = GLView::createWithFrameSize("Torvanelle", {frameWidth, frameHeight});
    if (setDesignResolution)
        view->setDesignResolutionSize(kDefaultDesignSize.width, kDefaultDesignSize.height, policy);
    Director::getInstance()->setOpenGLView(view);
    return view;
}

}  // namespace engine::test
