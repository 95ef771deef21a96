/*
 * Keeps one entry per component type, reachable by name for text lookups and by type_index for
 * live components, and finds components of an entry's type on objects. Types match exactly: a
 * class derived from the registered one is not found through its base's entry.
 */
#include "platform/engine/ComponentRegistry.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

const BindableOperation* ComponentType::findOperation(std::string_view operation) const {
    for (const auto& op : operations)
        if (op.name == operation) return &op;
    return nullptr;
}

Component* ComponentType::findOn(const SceneObject& object) const {
    for (const auto& c : object.components()) {
        const Component& component = *c;  // typeid of a plain reference: no call inside it
        if (std::type_index(typeid(component)) == type && !component.isDestroyed()) return c.get();
    }
    return nullptr;
}

Component* firstActiveComponent(const Engine& engine, const ComponentType& type) {
    Component* found = nullptr;
    engine.forEachActiveObject([&](SceneObject& o) {
        found = type.findOn(o);
        // False ends the walk, so the first match stays in found.
        return found == nullptr;
    });
    return found;
}

ComponentType& ComponentRegistry::addType(std::string name, std::type_index type,
                                          std::function<std::shared_ptr<Component>()> create) {
    // A type already known keeps its first name and its operations; the new name is dropped and
    // the caller's Builder extends the old entry.
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    auto entry = std::make_unique<ComponentType>();
    entry->name = name;
    entry->type = type;
    entry->create = std::move(create);
    ComponentType& ref = *entry;
    // The entry lives on the heap, so ref and the pointers in both maps stay good when types_
    // grows.
    types_.push_back(std::move(entry));
    byName_[std::move(name)] = &ref;
    byType_[type] = &ref;
    return ref;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
