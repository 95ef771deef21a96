#pragma once
// Components describe their scene fields once, through a visitor; the scene
// loader, the scene writer, the console and the tests all walk the same list.
//
//   void Gameplay1::describe(engine::FieldVisitor& v) {
//       v.field("UICanvas", UICanvas);   // Ref<SceneObject>
//       v.field("Levels", Levels);       // std::vector<Ref<SceneObject>>
//       v.field("bgmusic", bgmusic);     // Ref<AudioSource>, a component reference
//   }
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;
struct ButtonBinding;

// Type-erased access to a Ref<T> of some component type T.
class ComponentRefAccess {
  public:
    virtual ~ComponentRefAccess() = default;
    virtual std::type_index type() const = 0;
    virtual Component* get() const = 0;
    // False when `c` is not of the referenced type.
    virtual bool set(Component* c) = 0;
    // The first component of the referenced type on `object`, or nullptr.
    virtual Component* findOn(const SceneObject& object) const = 0;
};

class ComponentRefListAccess {
  public:
    virtual ~ComponentRefListAccess() = default;
    virtual std::type_index type() const = 0;
    virtual std::size_t size() const = 0;
    virtual void resize(std::size_t n) = 0;
    virtual Component* get(std::size_t i) const = 0;
    virtual bool set(std::size_t i, Component* c) = 0;
    virtual Component* findOn(const SceneObject& object) const = 0;
};

class FieldVisitor {
  public:
    virtual ~FieldVisitor() = default;

    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vec2& value) = 0;
    virtual void field(std::string_view name, Vec3& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    virtual void field(std::string_view name, Ref<SceneObject>& value) = 0;
    virtual void field(std::string_view name, AudioClipRef& value) = 0;
    virtual void field(std::string_view name, std::vector<int>& value) = 0;
    virtual void field(std::string_view name, std::vector<float>& value) = 0;
    virtual void field(std::string_view name, std::vector<std::string>& value) = 0;
    virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
    virtual void field(std::string_view name, std::vector<Ref<SceneObject>>& value) = 0;
    virtual void field(std::string_view name, std::vector<AudioClipRef>& value) = 0;
    virtual void field(std::string_view name, std::vector<ButtonBinding>& value) = 0;
    virtual void componentRef(std::string_view name, ComponentRefAccess& ref) = 0;
    virtual void componentRefList(std::string_view name, ComponentRefListAccess& list) = 0;

    template <class T>
    requires(std::derived_from<T, Component>) void field(std::string_view name, Ref<T>& ref);
    template <class T>
    requires(std::derived_from<T, Component>) void field(std::string_view name, std::vector<Ref<T>>& refs);
    template <class E>
    requires(std::is_enum_v<E>) void field(std::string_view name, E& value) {
        int v = static_cast<int>(value);
        field(name, v);
        value = static_cast<E>(v);
    }
};

template <class T>
class TypedComponentRef final : public ComponentRefAccess {
  public:
    explicit TypedComponentRef(Ref<T>& ref) : ref_(ref) {}
    std::type_index type() const override { return typeid(T); }
    Component* get() const override { return ref_.get(); }
    bool set(Component* c) override {
        if (!c) return ref_ = nullptr, true;
        T* t = dynamic_cast<T*>(c);
        if (!t) return false;
        ref_ = t;
        return true;
    }
    Component* findOn(const SceneObject& object) const override;

  private:
    Ref<T>& ref_;
};

template <class T>
class TypedComponentRefList final : public ComponentRefListAccess {
  public:
    explicit TypedComponentRefList(std::vector<Ref<T>>& refs) : refs_(refs) {}
    std::type_index type() const override { return typeid(T); }
    std::size_t size() const override { return refs_.size(); }
    void resize(std::size_t n) override { refs_.resize(n); }
    Component* get(std::size_t i) const override { return refs_[i].get(); }
    bool set(std::size_t i, Component* c) override {
        if (!c) return refs_[i] = nullptr, true;
        T* t = dynamic_cast<T*>(c);
        if (!t) return false;
        refs_[i] = t;
        return true;
    }
    Component* findOn(const SceneObject& object) const override;

  private:
    std::vector<Ref<T>>& refs_;
};

template <class T>
requires(std::derived_from<T, Component>) void FieldVisitor::field(std::string_view name, Ref<T>& ref) {
    TypedComponentRef<T> access(ref);
    componentRef(name, access);
}

template <class T>
requires(std::derived_from<T, Component>) void FieldVisitor::field(std::string_view name,
                                                                   std::vector<Ref<T>>& refs) {
    TypedComponentRefList<T> access(refs);
    componentRefList(name, access);
}

}  // namespace engine

#include "platform/engine/SceneObject.h"

template <class T>
engine::Component* engine::TypedComponentRef<T>::findOn(const SceneObject& object) const {
    return object.getComponent<T>();
}
template <class T>
engine::Component* engine::TypedComponentRefList<T>::findOn(const SceneObject& object) const {
    return object.getComponent<T>();
}
