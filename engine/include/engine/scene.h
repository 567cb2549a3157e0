#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace engine {

// The root of a screen: content size = the visible size, position = its lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    Scene();
    ~Scene() override;
};

// What happened to a scene, in order (tests check the replacement order with it).
struct SceneEvent {
    enum class Kind { Enter, EnterTransitionDidFinish, ExitTransitionDidStart, Exit, Destroyed };
    Kind kind;
    std::string name;   // the scene's name, else its first child's name, else "scene"
    const void* scene;  // identity only; never dereferenced
};

const char* toString(SceneEvent::Kind kind);

class SceneLog {
public:
    static SceneLog& instance();
    void record(SceneEvent::Kind kind, const Scene& scene);
    const std::vector<SceneEvent>& events() const { return events_; }
    // "enter:Title", "exit:Battle", ... in order.
    std::vector<std::string> lines() const;
    void clear() { events_.clear(); }

private:
    std::vector<SceneEvent> events_;
};

}  // namespace engine
