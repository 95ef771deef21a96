/*
 * Keeps a ring of thin boxes that are laid on struck faces and later blended back into them.
 * make() must run first, as leave() does nothing on an empty pool. leave() takes a slot and stores
 * its dark and surface colours; fade(), called each frame, works the shown colour from those two
 * and the slot's age. An object's active flag tells whether its slot is in use.
 */
#include "game/looks/ImpactMarks.h"

#include <algorithm>

namespace game {

namespace {

using engine::Color;
using engine::Vec3;

// Across and deep, metres; a steel dent is smaller than a hole in plaster.
constexpr float kHoleSize = 0.085f, kDentSize = 0.06f;
constexpr float kThickness = 0.004f;
constexpr float kStandOff = 0.005f;  // off the face, so the face's own pixels never win
constexpr float kMarkTurn = 137.5f;  // each mark turned from the last about its normal

Color darker(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, 1};
}

}  // namespace

void ImpactMarks::make(engine::Engine& engine, engine::SceneObject& root, int count) {
    marks_.clear();
    for (EffectShape& shape : makeEffectShapes(engine, root, "Impact Mark", count, engine::MeshRenderer::Shape::Box, true))
        marks_.push_back({shape});
    ring_ = EffectRing(marks_.size());
    shown_ = 0;
}

void ImpactMarks::leave(const Vec3& point, const Vec3& normal, const ImpactLook& look, double now) {
    // A normal of almost no length has no direction to normalize, so an unknown face gets no mark.
    if (marks_.empty() || !look.leavesMark || glm::length(normal) < 1e-3f) return;
    Mark& mark = marks_[ring_.take(now)];
    engine::SceneObject* o = mark.shape.object.get();
    engine::MeshRenderer* mesh = mark.shape.mesh.get();
    if (!o || !mesh) return;
    const Vec3 n = glm::normalize(normal);
    const float size = look.kind == ImpactKind::Sparks ? kDentSize : kHoleSize;
    // On a floor or ceiling the normal runs along kUp, which would leave the patch's turn
    // undefined; kForward stands in there.
    const Vec3 up = std::abs(n.y) < 0.95f ? engine::kUp : engine::kForward;
    o->transform().setPositionAndRotation(point + n * (kStandOff + kThickness / 2),
                                          engine::angleAxis(kMarkTurn * float(left_++), n) * engine::lookRotation(n, up));
    o->transform().setLocalScale({size, size, kThickness});
    mark.surface = look.surface;
    mark.surface.a = 1;
    mark.dark = darker(look.surface, look.kind == ImpactKind::Sparks ? 0.55f : 0.28f);
    mesh->material = look.material;
    mesh->color = mark.dark;
    showShape(*o, true);
}

void ImpactMarks::fade(double now, float seconds) {
    shown_ = 0;
    for (std::size_t i = 0; i < marks_.size(); ++i) {
        engine::SceneObject* o = marks_[i].shape.object.get();
        if (!o || !o->ownActive()) continue;
        // Stays at or below 0 until `seconds` have passed. With 20 seconds and a 2 second fade, an
        // age of 21 gives 0.5, halfway to the surface's colour, and 22 hides the mark.
        const auto t = static_cast<float>((ring_.age(i, now) - seconds) / kFadeSeconds);
        if (t >= 1) {
            o->setActive(false);
            continue;
        }
        ++shown_;
        if (t <= 0) continue;
        if (engine::MeshRenderer* mesh = marks_[i].shape.mesh.get()) {
            const Color& a = marks_[i].dark;
            const Color& b = marks_[i].surface;
            mesh->color = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
        }
    }
}

}  // namespace game
