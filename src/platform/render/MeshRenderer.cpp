/*
 * Keeps a MeshRenderer in the shared roster just while it is enabled, with join and leave both
 * given the same rosterPlace_, and names its public fields to a visitor.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/engine/FieldVisitor.h"

namespace render {

void MeshRenderer::onEnable() {
    engine::Roster<MeshRenderer>::join(*this, rosterPlace_);
}
void MeshRenderer::onDisable() {
    engine::Roster<MeshRenderer>::leave(*this, rosterPlace_);
}

void MeshRenderer::describe(engine::FieldVisitor& v) {
    v.field("shape", shape);
    v.field("color", color);
    v.field("vertices", vertices);
    v.field("triangles", triangles);
    v.field("lit", lit);
    v.field("castsShadow", castsShadow);
    v.field("drawnOverWorld", drawnOverWorld);
    v.field("material", material);
}

}  // namespace render
