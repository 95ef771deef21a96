#pragma once
// Describes a scene (or one object tree) back as scene-file JSON, through the same
// field descriptions the loader reads, so that loading what was written gives the
// same scene. By default prefab instances come out expanded and values left at their
// defaults are written too, except the object keys (tag, layer, active, transform);
// the options below write a file as a person would (tools that make scene files).
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/engine/scenefile/FieldWriter.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

// Where a tree was made from a prefab: the prefab's name and a fresh tree of it, as the prefab's
// file builds it. An empty name: the object is not a prefab instance.
struct PrefabSource {
    std::string name;
    std::shared_ptr<const SceneObject> fresh;
};

struct SceneWriteOptions {
    // Fields holding what a fresh component of their type holds are left out.
    bool leaveOutDefaults = false;
    // Asked for every object; an instance is written as {"prefab": name, ...} with the keys and
    // fields where it differs from the fresh tree ("overrides"). An instance whose objects or
    // components differ from the prefab's in more than field values cannot be written so and
    // throws SceneError.
    std::function<PrefabSource(const SceneObject&)> prefabOf;
};

// {"objects": [...]}. Throws SceneError for a component whose type is not registered.
Json describeScene(const Scene& scene, const ComponentRegistry& registry,
                   const SceneWriteOptions& options = {});
// One object and its children; paths are written as `context` says, components by the type names
// of `context.registry` (without one, none can be written).
Json describeObject(const SceneObject& object, const FieldWriteContext& context,
                    const SceneWriteOptions& options = {});

}  // namespace engine
