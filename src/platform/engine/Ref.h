#pragma once
// Ref<T>: a weak reference to a scene object or a component. It reads as none
// once its target has been destroyed (destruction happens at the end of a frame
// or when the target's scene is unloaded), so no pointer to another object ever
// outlives it. Fetch with get() and use the pointer within the frame.
//
// A target that the engine reuses for a new one (Engine::reuse: a pooled soldier
// comes back as a fresh one) starts a new incarnation: references taken before
// read as none, as they would to a destroyed object, so nothing mistakes the
// newcomer for the one it replaced. The owner of a reference to a part it keeps
// across the reuse takes it again with renew().
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

// Both scene objects and components derive from this, so Ref<T> can test liveness.
class Destroyable {
  public:
    bool isDestroyed() const { return destroyed_; }
    std::uint32_t incarnation() const { return incarnation_; }

  protected:
    friend class Engine;
    bool destroyed_ = false;
    std::uint32_t incarnation_ = 0;  // moves on each time the engine reuses it
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit, like a null pointer
    Ref(T* target) {        // NOLINT: implicit, so that `ref = component;` reads naturally
        if (target) {
            weak_ = std::static_pointer_cast<T>(target->shared_from_this());
            incarnation_ = target->incarnation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : weak_(other.weak()), incarnation_(other.incarnation()) {}  // NOLINT

    // The target, or nullptr once it is gone (or reused).
    T* get() const {
        T* target = weak_.lock().get();
        return target && !target->isDestroyed() && target->incarnation() == incarnation_ ? target : nullptr;
    }
    // The same target in its present incarnation, if it still exists: for a part that its
    // owner keeps when the engine reuses both.
    void renew() {
        T* target = weak_.lock().get();
        if (target && !target->isDestroyed()) incarnation_ = target->incarnation();
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { weak_.reset(); }

    const std::weak_ptr<T>& weak() const { return weak_; }
    std::uint32_t incarnation() const { return incarnation_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::weak_ptr<T> weak_;
    std::uint32_t incarnation_ = 0;
};

}  // namespace engine
