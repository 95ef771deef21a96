#include "platform/engine/looks/LookComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"

namespace engine {

void registerLookComponents(ComponentRegistry& r) {
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
}

}  // namespace engine
