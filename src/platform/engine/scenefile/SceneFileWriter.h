#pragma once
// Describes a scene (or one object tree) back as scene-file JSON, through the same
// field descriptions the loader reads, so that loading what was written gives the
// same scene. Prefab instances come out expanded; values left at their defaults
// are written too, except the object keys (tag, layer, active, transform).
#include "platform/engine/Scene.h"
#include "platform/engine/scenefile/FieldWriter.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

// {"objects": [...]}. Throws SceneError for a component whose type is not registered.
Json describeScene(const Scene& scene, const ComponentRegistry& registry = ComponentRegistry::global());
// One object and its children; paths are written as `context` says.
Json describeObject(const SceneObject& object, const FieldWriteContext& context);

}  // namespace engine
