#pragma once
// A button's binding as a level designer wires it: which object, which component
// type on it, which bindable operation, and the integer argument if it takes one.
#include <string>

#include "platform/engine/Ref.h"

namespace engine {

struct ButtonBinding {
    Ref<SceneObject> target;
    std::string component;  // registered component type name, "Gameplay1"
    std::string operation;  // bindable operation name, "PauseBtn"
    bool hasArgument = false;
    int argument = 0;
    // No target named: the press reaches the first active component of the type, the
    // kept scene first. A button can then call an object that outlives its scene
    // (the ad manager) and that it cannot name by path.
    bool targetByType = false;
};

}  // namespace engine
