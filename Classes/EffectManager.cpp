/*
 * Creates effect armatures from one shared library, puts them under a node chosen by the caller
 * and takes them down after a set time. create and createAtFrame both go through place and
 * scheduleRemoval, while createEffect leaves placing and removal to the caller. The latest manager
 * built or initialised is the one getInstance returns, with a process-long fallback when there is
 * none.
 */
#include "EffectManager.h"

#include "engine/actions.h"
#include "engine/armature.h"
#include "engine/log.h"
#include "engine/node.h"

EffectManager* EffectManager::_instance = nullptr;

namespace {

// The store loads a file once and keeps it; asking again is a lookup.
void loadLibrary() {
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(EffectManager::kLibraryFile);
}

}  // namespace

EffectManager::EffectManager() {
    loadLibrary();
    _instance = this;
}

EffectManager::~EffectManager() {
    // Unregisters only itself, so a manager built later stays current when an older one goes.
    if (_instance == this) {
        _instance = nullptr;
    }
}

EffectManager* EffectManager::getInstance() {
    // Remembers which instance is the fallback, so that later calls can recognise it and load the
    // library again for it.
    static EffectManager* fallbackManager = nullptr;
    if (!_instance) {
        // Serves until a screen builds its own, and again when that one is gone.
        static EffectManager fallback;
        fallbackManager = &fallback;
        // The constructor registers the fallback only on its first use; later, when a screen's
        // manager has gone, this assignment brings it back.
        _instance = &fallback;
    }
    // The fallback lives for the process; the store may have dropped the library since it was
    // built (tests empty it).
    if (_instance == fallbackManager) loadLibrary();
    return _instance;
}

engine::Armature* EffectManager::place(engine::Vec2 point, const std::string& name,
                                       engine::Node* parent) {
    // An effect needs a parent to be shown, so nothing is created without one and callers get
    // null, which they check before setting a timer.
    if (!parent) {
        engine::log("EffectManager: no parent for effect %s", name.c_str());
        return nullptr;
    }
    engine::Armature* effect = engine::Armature::create(kLibraryArmature);
    effect->setPosition(point);
    parent->addChild(effect, kEffectZOrder);
    effect->getAnimation()->play(name);
    return effect;
}

void EffectManager::scheduleRemoval(engine::Armature* effect, float seconds) {
    // A negative time means no timer: the effect stays until something else removes it.
    if (seconds < 0) {
        return;
    }
    effect->runAction(
        engine::Sequence::create({engine::DelayTime::create(seconds),
                                  engine::CallFunc::create([effect] { removeEffect(effect); })}));
}

void EffectManager::create(engine::Vec2 point, const std::string& name, float seconds,
                           engine::Node* parent) {
    if (engine::Armature* effect = place(point, name, parent)) {
        scheduleRemoval(effect, seconds);
    }
}

void EffectManager::createAtFrame(engine::Vec2 point, const std::string& name, float seconds,
                                  engine::Node* parent, int) {
    if (engine::Armature* effect = place(point, name, parent)) {
        // place has already started the animation; this jumps to the fixed frame and holds it
        // there. The removal timer still runs.
        effect->getAnimation()->gotoAndPause(kFrozenFrame);
        scheduleRemoval(effect, seconds);
    }
}

engine::Armature* EffectManager::createEffect(const std::string& name, float) {
    // No parent and no timer are set here, so a caller that does not add the armature to a node
    // shows nothing.
    engine::Armature* effect = engine::Armature::create(kLibraryArmature);
    effect->getAnimation()->play(name);
    return effect;
}

void EffectManager::removeArmatureCallBack(engine::Node*, engine::Armature* armature) {
    removeEffect(armature);
}

void EffectManager::removeEffect(engine::Armature* armature) {
    if (armature) {
        armature->stopAllActions();
        armature->removeFromParentAndCleanup(true);
    }
}

engine::Node* EffectManager::init() {
    rootNode = engine::Node::create();
    loadLibrary();
    // Registers again, which makes this manager current even if another was built after it.
    _instance = this;
    return rootNode;
}

void EffectManager::removeData() {
    if (rootNode) {
        // Clears what hangs under this manager's own root; effects placed under other nodes, such
        // as an actor's, are left to their timers or their parents.
        rootNode->removeAllChildrenWithCleanup(true);
    }
}
