#pragma once

#include <string>

#include "engine/geometry.h"

namespace engine {
class Node;
class Armature;
}  // namespace engine

// Plays named animations of the one shared effect library.
class EffectManager {
public:
    static constexpr const char* kLibraryFile = "Effect/effect_library/effect_library.ExportJson";
    static constexpr const char* kLibraryArmature = "effect_library";
    static constexpr int kEffectZOrder = 50000;
    static constexpr int kFrozenFrame = 269;

    // Loads the library (once per process) and registers this instance.
    EffectManager();
    ~EffectManager();

    // The registered instance; one is made on first use when no screen has built one yet.
    static EffectManager* getInstance();

    // Plays `name` at `point` under `parent` at z 50000; removed after `seconds` unless negative.
    void create(engine::Vec2 point, const std::string& name, float seconds, engine::Node* parent);
    // As create, frozen at frame 269. The last argument is not read.
    void createAtFrame(engine::Vec2 point, const std::string& name, float seconds,
                       engine::Node* parent, int frame);
    // A new library armature already playing `name`; the caller places and adds it.
    engine::Armature* createEffect(const std::string& name, float unused);
    void removeArmatureCallBack(engine::Node* node, engine::Armature* armature);

    engine::Node* init();
    void update(float) {}
    void removeData();

    engine::Node* rootNode = nullptr;

private:
    engine::Armature* place(engine::Vec2 point, const std::string& name, engine::Node* parent);
    void scheduleRemoval(engine::Armature* effect, float seconds);
    // The timed end of an effect needs no manager: it outlives the one that started it.
    static void removeEffect(engine::Armature* armature);

    static EffectManager* _instance;
};
