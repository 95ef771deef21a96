#pragma once
// Ref<T>: a weak reference to a scene object or a component. It reads as none
// once its target has been destroyed (destruction happens at the end of a frame
// or when the target's scene is unloaded), so no pointer to another object ever
// outlives it. Fetch with get() and use the pointer within the frame.
#include <memory>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

// Both scene objects and components derive from this, so Ref<T> can test liveness.
class Destroyable {
  public:
    bool isDestroyed() const { return destroyed_; }

  protected:
    friend class Engine;
    bool destroyed_ = false;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: implicit, like a null pointer
    Ref(T* target) {        // NOLINT: implicit, so that `ref = component;` reads naturally
        if (target) weak_ = std::static_pointer_cast<T>(target->shared_from_this());
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : weak_(other.weak()) {}  // NOLINT

    // The target, or nullptr once it is gone.
    T* get() const {
        T* target = weak_.lock().get();
        return target && !target->isDestroyed() ? target : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { weak_.reset(); }

    const std::weak_ptr<T>& weak() const { return weak_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    std::weak_ptr<T> weak_;
};

}  // namespace engine
