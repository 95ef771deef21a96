#pragma once
// Describes a component's scene fields back as the JSON that FieldLoader reads,
// so that a scene written out loads into the same scene.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

class Scene;

struct FieldWriteContext {
    // Paths are written from this object (a prefab's root, as ".") or, when null,
    // from the scene's roots.
    const SceneObject* scopeRoot = nullptr;
    // References to objects outside this scene are written as null; null: any object.
    const Scene* scene = nullptr;
    const ComponentRegistry* registry = &ComponentRegistry::global();
};

class FieldWriter final : public FieldVisitor {
  public:
    // With `only` set, writes that one field and skips the rest (the console).
    explicit FieldWriter(const FieldWriteContext& context, std::string_view only = {});

    // {"name": value, ...} in the order the component describes them.
    const Json& fields() const { return fields_; }
    bool wrote(std::string_view name) const { return fields_.contains(name); }

    using FieldVisitor::field;
    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, int& value) override;
    void field(std::string_view name, float& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, Vec2& value) override;
    void field(std::string_view name, Vec3& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, Ref<SceneObject>& value) override;
    void field(std::string_view name, AudioClipRef& value) override;
    void field(std::string_view name, std::vector<int>& value) override;
    void field(std::string_view name, std::vector<float>& value) override;
    void field(std::string_view name, std::vector<std::string>& value) override;
    void field(std::string_view name, std::vector<Vec3>& value) override;
    void field(std::string_view name, std::vector<Ref<SceneObject>>& value) override;
    void field(std::string_view name, std::vector<AudioClipRef>& value) override;
    void field(std::string_view name, std::vector<ButtonBinding>& value) override;
    void componentRef(std::string_view name, ComponentRefAccess& ref) override;
    void componentRefList(std::string_view name, ComponentRefListAccess& list) override;

    // Single values, as the loader reads them.
    Json object(const SceneObject* o) const;
    Json component(const Component* c,
                   const std::function<Component*(const SceneObject&)>& firstOnObject) const;
    static Json vec3(const Vec3& v);

  private:
    bool wanted(std::string_view name) const { return only_.empty() || only_ == name; }
    void put(std::string_view name, Json value) { fields_[std::string(name)] = std::move(value); }

    const FieldWriteContext& context_;
    std::string only_;
    Json fields_ = Json::object();
};

}  // namespace engine
