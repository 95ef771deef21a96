#pragma once
// Shapes made once under a root for effects that come and go (marks, debris, shells): each a
// scene object with a mesh renderer, inactive until an effect takes it. Made when the effect's
// owner starts, so nothing is allocated while they are used.
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/looks/MeshRenderer.h"

namespace engine {
class Engine;
}

namespace game {

struct EffectShape {
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::MeshRenderer> mesh;
};

// `count` shapes named `name` under `root`, inactive; lit ones take the sun and cast no shadow
// (they are small and brief).
std::vector<EffectShape> makeEffectShapes(engine::Engine& engine, engine::SceneObject& root, const char* name,
                                          int count, engine::MeshRenderer::Shape shape, bool lit);

// Shows or hides a shape's object, touching it only when that changes.
inline void showShape(engine::SceneObject& o, bool shown) {
    if (o.ownActive() != shown) o.setActive(shown);
}

// A spread of directions about `axis` with no draw from the game's random stream (effects must
// not change what the game draws next): the golden angle round it, `cone` (0..1) off it.
engine::Vec3 spreadAbout(const engine::Vec3& axis, unsigned index, float cone);

}  // namespace game
