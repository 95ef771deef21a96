/*
 * Adds the two component types to the global registry, each under the name given as a string here.
 */
#include "platform/render/RenderComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace render {

void registerRenderComponents() {
    auto& r = engine::ComponentRegistry::global();
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Camera>("Camera");
}

}  // namespace render
