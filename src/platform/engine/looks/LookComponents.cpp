/*
 * Adds the look components to an engine's registry, tying each class to its type name.
 */
#include "platform/engine/looks/LookComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/OcclusionVolume.h"
#include "platform/engine/looks/PointLight.h"

namespace engine {

void registerLookComponents(ComponentRegistry& r) {
    // Console addresses such as Camera.fogEnd start with these strings.
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
    r.add<PointLight>("PointLight");
    r.add<OcclusionVolume>("OcclusionVolume");
}

}  // namespace engine
