/*
 * Lists enabled renderers for drawing and exposes their shape, colour, mesh and material as named
 * fields.
 */
#include "platform/engine/looks/MeshRenderer.h"

#include "platform/engine/FieldVisitor.h"

namespace engine {

void MeshRenderer::onEnable() {
    // Drawing walks this roster, not the scene, so without the join an enabled renderer would stay
    // invisible.
    Roster<MeshRenderer>::join(*this, rosterPlace_);
}
void MeshRenderer::onDisable() {
    Roster<MeshRenderer>::leave(*this, rosterPlace_);
}

void MeshRenderer::describe(FieldVisitor& v) {
    v.field("shape", shape);
    v.field("color", color);
    v.field("vertices", vertices);
    v.field("triangles", triangles);
    v.field("lit", lit);
    v.field("castsShadow", castsShadow);
    v.field("drawnOverWorld", drawnOverWorld);
    v.field("material", material);
}

}  // namespace engine
