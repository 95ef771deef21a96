#pragma once
// The UI's event system: which object is selected (the last pressed button) and
// the one way a press happens, for pointer input and scenario clicks alike.
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Button;
class Engine;

class EventSystem {
  public:
    // The selected object of the running engine's UI, or nullptr.
    static SceneObject* currentSelected();

    SceneObject* selected() const { return selected_.get(); }
    void setSelected(SceneObject* object) { selected_ = object; }

    // Selects the button's object and runs its bindings; false if it cannot be pressed.
    bool press(Button& button);

  private:
    Ref<SceneObject> selected_;
};

// Registers the UI component types with the component registry.
void registerUiComponents();

}  // namespace engine
