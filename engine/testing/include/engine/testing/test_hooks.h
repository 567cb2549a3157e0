#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/gl_view.h"
#include "engine/renderer.h"
#include "engine/touch.h"

namespace engine {

class Node;
class Scene;

// Driving the engine from tests and batch runs: fixed-dt frames, injected input, node lookup.
namespace test {

inline constexpr float kDefaultDt = 1.0f / 64;

// One whole frame (phases a-g).
void step(float dt = kDefaultDt);
// Frames of `dt` until their sum reaches `seconds`; returns how many ran.
int advance(double seconds, float dt = kDefaultDt);
// Frames `advance` would run.
int framesFor(double seconds, float dt);

// Queued for the next frame's input phase (nothing is dispatched until a step).
void touchDown(int id, const Vec2& location);
void touchMove(int id, const Vec2& location);
void touchUp(int id, const Vec2& location);
void touchCancel(int id, const Vec2& location);
void touches(TouchPhase phase, const std::vector<TouchPoint>& points);
void keyRelease(KeyCode key);
// Down and up at one point, then one frame.
void tap(float x, float y, float dt = kDefaultDt, int id = 0);
inline void tap(const Vec2& p, float dt = kDefaultDt, int id = 0) { tap(p.x, p.y, dt, id); }

// Depth-first in drawing order from the running scene (the scene itself included).
Node* findNodeByName(const std::string& name);
Node* findNodeByTag(int tag);
Node* findNodeByName(Node* root, const std::string& name);
Node* findNodeByTag(Node* root, int tag);
std::vector<Node*> findAllByName(Node* root, const std::string& name);

// Visible with every ancestor visible.
bool isEffectivelyVisible(const Node* node);
// Index in drawing order within the running scene, -1 when not drawn (hidden or elsewhere).
int drawingOrderOf(const Node* node);
// Where the node's anchor sits in world space.
Vec2 worldPosition(const Node* node);

// "enter:Name", "entry-finished:Name", "exit-start:Name", "exit:Name", "destroyed:Name".
std::vector<std::string> sceneLog();
void clearSceneLog();

// A window of the given frame size installed on the director, as a host would before launch.
GLView* installWindow(float frameWidth, float frameHeight,
                      ResolutionPolicy policy = ResolutionPolicy::FIXED_HEIGHT,
                      bool setDesignResolution = true);

// Back to a just-started engine between tests: the running scene and any request leave (exit,
// clean-up, release), the view and renderer are detached, the loop runs and counts frames from
// 0, the clock is the real one again, queued input, posted and timed tasks, the autorelease pool
// and the scene log are emptied, and the JNI-like registry
// forgets every class, method and native (a Java side is installed again by the test), no
// armature file is loaded, and the store writes before flush() returns (pending writes done).
void resetEngine();

// Store-file fault: the next atomic writes stop after this many bytes and fail (negative: off).
void setAtomicWriteFault(long long failAfterBytes);
// Store-file fault: the next reads fail with this errno (0: off), as for a file without read
// rights.
void setStoreReadFault(int error);
// Called at the named points of a store write ("temp written", "renamed") and of a store recovery
// ("damaged copy kept"): a kill test stops the process there. Empty: none.
void setStoreStepHook(std::function<void(const char* step)> hook);

// Whether the off-screen canvas mixes masked layers itself: its own blend gave the renderer's
// pixels on every probe (else the renderer copies them).
bool canvasMixesMaskedLayers();

// A renderer that draws nothing and counts calls.
class NullRenderer : public Renderer {
public:
    Size targetSize() const override { return size; }
    void beginFrame(Color4B) override { ++frames; }
    void endFrame() override {}
    void drawTexture(const Texture&, const Rect&, const AffineTransform&, Size, Color4B,
                     BlendMode) override {
        ++textures;
    }
    void fillRect(const AffineTransform& world, Size s, Color4B color, BlendMode) override {
        ++fills;
        lastFillColor = color;
        lastFillSize = s;
        lastFillWorld = world;
    }

    Size size = kDefaultDesignSize;
    int frames = 0;
    int textures = 0;
    int fills = 0;
    Color4B lastFillColor;
    Size lastFillSize;
    AffineTransform lastFillWorld;
};

}  // namespace test
}  // namespace engine
