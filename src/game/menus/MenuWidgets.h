#pragma once
// Small widget steps the menu controllers repeat on the objects their scene gives them. Each one
// does nothing where the scene left a reference or a child out.
#include <cstddef>

namespace engine {
class SceneObject;
}

namespace game {

// Sets the own active flag of child `index` of `parent`, if it has one.
void setChildActive(engine::SceneObject& parent, std::size_t index, bool active);
// Sets the interactable flag of the button on `object`.
void setInteractable(engine::SceneObject* object, bool interactable);
// Sets the own active flag of `object`.
void setActive(engine::SceneObject* object, bool active);

}  // namespace game
