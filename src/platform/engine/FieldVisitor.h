#pragma once
// Components describe their scene fields once, through a visitor; the scene
// loader, the scene writer, the console and the tests all walk the same list.
//
//   void Gameplay1::describe(engine::FieldVisitor& v) {
//       v.field("UICanvas", UICanvas);   // Ref<SceneObject>
//       v.field("Levels", Levels);       // std::vector<Ref<SceneObject>>
//       v.field("bgmusic", bgmusic);     // Ref<AudioSource>, a component reference
//       v.field("clipMask", clipMask);   // LayerMask, written as layer names
//   }
#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/LayerNames.h"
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

template <class... T>
struct TypeList {};

// Every kind of value a scene field can hold, written once. Each visitor below
// implements one hook per entry, so a type added here that a visitor cannot
// handle fails to compile there. References to components of any type and
// enums go through the templates of FieldVisitor on top of these.
using FieldTypes =
    TypeList<bool, int, float, std::string, Vec2, Vec3, Color, LayerMask, Ref<SceneObject>, AudioClipRef,
             std::vector<int>, std::vector<float>, std::vector<std::string>, std::vector<Vec3>,
             std::vector<Ref<SceneObject>>, std::vector<AudioClipRef>, std::vector<ButtonBinding>>;

// One hook of the visitor, for fields of type T.
template <class T>
class FieldHook {
  public:
    virtual void field(std::string_view name, T& value) = 0;

  protected:
    ~FieldHook() = default;
};

template <class List>
class FieldHooks;
template <class... T>
class FieldHooks<TypeList<T...>> : public FieldHook<T>... {
  public:
    using FieldHook<T>::field...;

  protected:
    ~FieldHooks() = default;
};

class FieldVisitor : public FieldHooks<FieldTypes> {
  public:
    virtual ~FieldVisitor() = default;

    using FieldHooks<FieldTypes>::field;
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

namespace detail {
template <class Visitor, class Base, class... T>
class FieldHooksBy : public Base {};
template <class Visitor, class Base, class T, class... Rest>
class FieldHooksBy<Visitor, Base, T, Rest...> : public FieldHooksBy<Visitor, Base, Rest...> {
  public:
    using FieldHooksBy<Visitor, Base, Rest...>::field;
    void field(std::string_view name, T& value) final { static_cast<Visitor&>(*this).visit(name, value); }
};
template <class Visitor, class List>
struct FieldVisitorBase;
template <class Visitor, class... T>
struct FieldVisitorBase<Visitor, TypeList<T...>> {
    using type = FieldHooksBy<Visitor, FieldVisitor, T...>;
};
}  // namespace detail

// Base of a visitor that handles every field type with `visit(name, value)`
// (a template or one overload per type), for example
//   class Printer final : public FieldVisitorOf<Printer> {
//     public: template <class T> void visit(std::string_view name, T& value);
//   };
template <class Visitor>
using FieldVisitorOf = typename detail::FieldVisitorBase<Visitor, FieldTypes>::type;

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
