#pragma once
// What a round striking something throws up and leaves, by what it struck: dust off sand and
// ground, sparks off steel, chips off plaster, brick, stone and concrete, splinters off wood, a
// spray of blood off a soldier; and whether a hole or dent stays there (not in sand, which closes
// over it, nor in a soldier). Read from the struck object's look (its mesh renderer's material
// and colour).
#include "platform/engine/Math.h"
#include "platform/engine/looks/MeshRenderer.h"

namespace fps {
struct RoundImpact;
}

namespace game {

enum class ImpactKind { Dust, Sparks, Chips, Splinters, Blood };

struct ImpactLook {
    ImpactKind kind = ImpactKind::Dust;
    engine::Color surface{0.72f, 0.66f, 0.54f, 1};  // the struck surface's colour
    engine::MeshRenderer::Material material = engine::MeshRenderer::Material::Plain;
    bool leavesMark = false;
};

// The look of a round striking what `impact` names (a struck object without a look of its own
// reads as bare ground: dust, a mark).
ImpactLook impactLookOf(const fps::RoundImpact& impact);
// The kind of impact on a surface of `material`.
ImpactKind impactKindOf(engine::MeshRenderer::Material material);

}  // namespace game
