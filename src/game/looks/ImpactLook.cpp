/*
 * Turns a round's impact into a look: first its kind, then the struck surface's colour and
 * material, and whether a mark stays. impactLookOf() starts from the struct's defaults and
 * overwrites them only with what it finds.
 */
#include "game/looks/ImpactLook.h"

#include "platform/engine/SceneObject.h"
#include "platform/fps/RoundImpacts.h"

namespace game {

using Material = engine::MeshRenderer::Material;

ImpactKind impactKindOf(Material material) {
    switch (material) {
        case Material::Metal:
        case Material::Corrugated:
            return ImpactKind::Sparks;
        case Material::Plaster:
        case Material::Concrete:
        case Material::Brick:
        case Material::Stone:
            return ImpactKind::Chips;
        case Material::Wood:
            return ImpactKind::Splinters;
        case Material::Plain:
        case Material::Sand:
        case Material::Asphalt:
        case Material::Camo:
            return ImpactKind::Dust;
    }
    return ImpactKind::Dust;
}

ImpactLook impactLookOf(const fps::RoundImpact& impact) {
    ImpactLook look;
    // Flesh is settled first, so the struck object's mesh is not read and leavesMark keeps its
    // default, false.
    if (impact.flesh) {
        look.kind = ImpactKind::Blood;
        return look;
    }
    look.leavesMark = true;
    if (const engine::SceneObject* struck = impact.struck)
        if (const auto* mesh = struck->getComponent<engine::MeshRenderer>()) {
            look.surface = mesh->color;
            look.material = mesh->material;
            look.kind = impactKindOf(mesh->material);
            // A see-through surface takes no mark either: an alpha of 0.5 fails the test as sand
            // does.
            look.leavesMark = mesh->material != Material::Sand && mesh->color.a >= 1;
        }
    return look;
}

}  // namespace game
