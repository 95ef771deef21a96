#pragma once
// Describes a component's scene fields back as the JSON that FieldLoader reads,
// so that a scene written out loads into the same scene.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/engine/ui/ButtonBinding.h"

namespace engine {

class Scene;

struct FieldWriteContext {
    // Paths are written from this object (a prefab's root, as ".") or, when null,
    // from the scene's roots; a reference out of this object's tree is written from the
    // scene's roots after a '/'.
    const SceneObject* scopeRoot = nullptr;
    // References to objects outside this scene are written as null; null: any object.
    const Scene* scene = nullptr;
    // The types components are written as; none: a component reference that is not the first of
    // its type on its object is written as null.
    const ComponentRegistry* registry = nullptr;
};

class FieldWriter final : public FieldVisitorOf<FieldWriter> {
  public:
    // With `only` set, writes that one field and skips the rest (the console).
    explicit FieldWriter(const FieldWriteContext& context, std::string_view only = {});

    // {"name": value, ...} in the order the component describes them.
    const Json& fields() const { return fields_; }
    bool wrote(std::string_view name) const { return fields_.contains(name); }

    // One field of any type in the field-type list.
    template <class T>
    void visit(std::string_view name, T& value) {
        if (wanted(name)) put(name, json(value));
    }
    void componentRef(std::string_view name, ComponentRefAccess& ref) override;
    void componentRefList(std::string_view name, ComponentRefListAccess& list) override;

    // Single values, as the loader reads them.
    Json object(const SceneObject* o) const;
    Json component(const Component* c,
                   const std::function<Component*(const SceneObject&)>& firstOnObject) const;
    static Json vec3(const Vec3& v);

  private:
    Json json(bool v) const { return v; }
    Json json(int v) const { return v; }
    Json json(float v) const { return jsonOfFloat(v); }
    Json json(const std::string& v) const { return v; }
    Json json(const Vec2& v) const;
    Json json(const Vec3& v) const { return vec3(v); }
    Json json(const Color& v) const;
    Json json(const LayerMask& v) const;
    Json json(const Ref<SceneObject>& v) const { return object(v.get()); }
    Json json(const AudioClipRef& v) const;
    Json json(const ButtonBinding& v) const;
    template <class T>
    Json json(const std::vector<T>& list) const {
        Json out = Json::array();
        for (const T& v : list) out.push_back(json(v));
        return out;
    }

    bool wanted(std::string_view name) const { return only_.empty() || only_ == name; }
    void put(std::string_view name, Json value) { fields_[std::string(name)] = std::move(value); }

    const FieldWriteContext& context_;
    std::string only_;
    Json fields_ = Json::object();
};

}  // namespace engine
