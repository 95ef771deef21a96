#pragma once
// A component's scene-object fields by the names its description gives them, for data that
// names a controller's own objects ("TDM", "Levels") instead of paths in one scene. A look-up
// walks the description: for set-up and checks, not for every frame.
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"

namespace engine {

class Component;
class SceneObject;

// The field `name` of `component` when it is an object reference, else nullptr.
Ref<SceneObject>* objectField(Component& component, std::string_view name);
// The field `name` when it is a list of object references, else nullptr.
std::vector<Ref<SceneObject>>* objectListField(Component& component, std::string_view name);

}  // namespace engine
