/*
 * Looks up the child or button first and sets its flag only when the lookup finds one.
 */
#include "game/menus/MenuWidgets.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"

namespace game {

// The parent comes by reference, so the caller tests it for null.
void setChildActive(engine::SceneObject& parent, std::size_t index, bool active) {
    if (engine::SceneObject* child = parent.child(index)) child->setActive(active);
}

void setInteractable(engine::SceneObject* object, bool interactable) {
    if (!object) return;
    if (auto* button = object->getComponent<engine::Button>()) button->interactable = interactable;
}

void setActive(engine::SceneObject* object, bool active) {
    if (object) object->setActive(active);
}

}  // namespace game
