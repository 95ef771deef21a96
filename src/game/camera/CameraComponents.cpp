/*
 * Enters CameraControl in the component registry under the exact string that look-ups by name must
 * match.
 */
#include "game/camera/CameraComponents.h"

#include "game/camera/CameraControl.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerCameraComponents(engine::ComponentRegistry& registry) {
    registry.add<CameraControl>("CameraControl");
}

}  // namespace game
