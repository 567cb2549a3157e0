#include "engine/ref.h"

#include <algorithm>

namespace engine {

void Ref::release() {
    assert(refCount_ > 0);
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    // Never destroyed: objects still pooled at exit stay reachable, and no destructor runs
    // against engine singletons that are already gone.
    static AutoreleasePool* pool = new AutoreleasePool();
    return *pool;
}

void AutoreleasePool::clear() {
    // Releases may auto-release more objects; those wait for the next drain.
    std::vector<Ref*> drained;
    drained.swap(objects_);
    for (Ref* object : drained) object->release();
    // The next frame fills the same buffer instead of growing a new one step by step.
    drained.assign(objects_.begin(), objects_.end());
    objects_.swap(drained);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
