/*
 * Gives a scene the size of the visible area and writes the steps of its life into one
 * process-wide log. Entering, the transition steps, leaving and destruction append events to
 * SceneLog, and the lifecycle overrides do so before calling Node, so a scene's line comes ahead
 * of whatever Node's handling adds. lines() later turns the events into "kind:name" strings.
 */
#include "engine/scene.h"

#include "engine/director.h"

namespace engine {

Scene* Scene::create() { return createRef<Scene>(); }

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
}

// Runs before the Node base is torn down, so record() can still read the name and the children.
Scene::~Scene() { SceneLog::instance().record(SceneEvent::Kind::Destroyed, *this); }

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

void Scene::onEnter() {
    SceneLog::instance().record(SceneEvent::Kind::Enter, *this);
    Node::onEnter();
}

void Scene::onEnterTransitionDidFinish() {
    SceneLog::instance().record(SceneEvent::Kind::EnterTransitionDidFinish, *this);
    Node::onEnterTransitionDidFinish();
}

void Scene::onExitTransitionDidStart() {
    SceneLog::instance().record(SceneEvent::Kind::ExitTransitionDidStart, *this);
    Node::onExitTransitionDidStart();
}

void Scene::onExit() {
    SceneLog::instance().record(SceneEvent::Kind::Exit, *this);
    Node::onExit();
}

const char* toString(SceneEvent::Kind kind) {
    switch (kind) {
        case SceneEvent::Kind::Enter:
            return "enter";
        case SceneEvent::Kind::EnterTransitionDidFinish:
            return "entry-finished";
        case SceneEvent::Kind::ExitTransitionDidStart:
            return "exit-start";
        case SceneEvent::Kind::Exit:
            return "exit";
        case SceneEvent::Kind::Destroyed:
            return "destroyed";
    }
    return "?";
}

SceneLog& SceneLog::instance() {
    static SceneLog log;
    return log;
}

// The name falls back to that of the first child, then to "scene": an unnamed scene whose first
// child is "menu" logs "enter:menu".
void SceneLog::record(SceneEvent::Kind kind, const Scene& scene) {
    std::string name = scene.getName();
    if (name.empty() && !scene.getChildren().empty()) name = scene.getChildren().front()->getName();
    if (name.empty()) name = "scene";
    // The copied name lets lines() work without following the scene pointer.
    events_.push_back({kind, std::move(name), &scene});
}

std::vector<std::string> SceneLog::lines() const {
    std::vector<std::string> out;
    out.reserve(events_.size());
    for (const SceneEvent& e : events_) out.push_back(std::string(toString(e.kind)) + ":" + e.name);
    return out;
}

}  // namespace engine
