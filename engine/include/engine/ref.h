#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Reference-counted base of every engine object. Factory functions return objects with one
// reference owned by the autorelease pool, which drops it at the end of the frame; a parent (or a
// retain) keeps the object alive past that.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    int getReferenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refCount_ = 1;
};

// Objects auto-released during a frame; drained once per frame (and by tests).
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void clear();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// Owning smart handle for Ref objects kept outside the scene graph.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }  // NOLINT: implicit on purpose
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~RefPtr() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

// Factory helper: new object, init() checked, auto-released. Returns null when init() fails.
template <class T, class... Args>
T* createRef(Args&&... args) {
    T* p = new T();
    if (!p->init(std::forward<Args>(args)...)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

}  // namespace engine
