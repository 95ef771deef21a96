#pragma once
// Every component type registers itself by name once, with a factory and the
// operations that scene buttons may bind ("PauseBtn", "Mode" with an integer).
// Registration is explicit (each layer has a register function taking the table) so that
// static libraries drop nothing. Each engine keeps its own table (Engine::components()), made
// with the engine's own types in it; the layers above add theirs before the first scene loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Engine;
class SceneObject;

struct BindableOperation {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> invoke;
};

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::shared_ptr<Component>()> create;
    std::vector<BindableOperation> operations;

    const BindableOperation* findOperation(std::string_view operation) const;
    // The first component of exactly this type on `object` that is not destroyed, or nullptr.
    Component* findOn(const SceneObject& object) const;
};

// The first component of `type` on an active object (kept scene first), or nullptr.
Component* firstActiveComponent(const Engine& engine, const ComponentType& type);

class ComponentRegistry {
  public:
    template <class T>
    class Builder {
      public:
        explicit Builder(ComponentType& type) : type_(type) {}
        Builder& op(std::string name, void (T::*operation)()) {
            add({std::move(name), false,
                 [operation](Component& c, int) { (static_cast<T&>(c).*operation)(); }});
            return *this;
        }
        Builder& op(std::string name, void (T::*operation)(int)) {
            add({std::move(name), true,
                 [operation](Component& c, int arg) { (static_cast<T&>(c).*operation)(arg); }});
            return *this;
        }

      private:
        void add(BindableOperation operation) {
            for (auto& existing : type_.operations)
                if (existing.name == operation.name) return void(existing = std::move(operation));
            type_.operations.push_back(std::move(operation));
        }
        ComponentType& type_;
    };

    // Registers T under `name`; registering again is harmless.
    template <class T>
    Builder<T> add(std::string name) {
        ComponentType& type = addType(std::move(name), typeid(T), [] { return std::make_shared<T>(); });
        return Builder<T>(type);
    }

    const ComponentType* find(std::string_view name) const;
    const ComponentType* find(std::type_index type) const;
    const ComponentType* typeOf(const Component& component) const { return find(typeid(component)); }
    std::vector<std::string> names() const;

  private:
    ComponentType& addType(std::string name, std::type_index type,
                           std::function<std::shared_ptr<Component>()> create);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
