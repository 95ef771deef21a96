// The agent's debug shapes, for seeing where an NPC looks, what it last saw and whether its line
// of sight is clear. Nothing here runs unless drawDebugGizmos is set.
#include <glm/geometric.hpp>

#include "game/npc/AI.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/Engine.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace game {

namespace {
constexpr float kGizmoRadius = 0.2f;
constexpr float kFacingDistance = 0.6f;
}  // namespace

void AI::setDrawDebugGizmos(bool on) {
    drawDebugGizmos = on;
    if (on && enabled()) startGizmos();
}

// A dead agent is disabled and draws nothing; its sequences have ended.
void AI::startGizmos() {
    if (!isSequenceRunning(npcseq::kDrawGizmos)) startSequence(npcseq::kDrawGizmos, DrawGizmos());
}

engine::Sequence AI::DrawGizmos() {
    while (drawDebugGizmos) {
        if (engine::DebugShapes* shapes = engine().system<engine::DebugShapes>()) drawGizmos(*shapes);
        co_await engine::NextFrame{};
    }
}

// Whether something stands between `from` and `to` on the layers the NPC's sight tests. Its own
// body and its target's do not count: the line ends on the target, and a cast from the eye
// would otherwise show every clear sight as blocked.
bool AI::sightLineBlocked(const engine::Vec3& from, const engine::Vec3& to) {
    const float length = glm::distance(from, to);
    if (!physicsSystem || length <= 0) return false;
    const physics::QueryFilter filter{searchMask_, physics::TriggerHits::Ignore, {}};
    const int n = physicsSystem->world().raycastAll(from, (to - from) / length, length, filter, gizmoHits);
    const fps::NpcAgent* aimedAt = TargetAIComponent_.get();
    for (int i = 0; i < n; ++i) {
        const physics::Collider* c = gizmoHits[static_cast<std::size_t>(i)].collider;
        const fps::NpcAgent* owner = c ? c->object().findInAncestry<fps::NpcAgent>() : nullptr;
        if (!owner || (owner != this && owner != aimedAt)) return true;
    }
    return false;
}

void AI::drawGizmos(engine::DebugShapes& shapes) {
    using namespace engine::debugcolor;
    const engine::Transform& t = transform();
    const engine::Vec3 at = t.position();
    const engine::Vec3 up = t.up();
    const engine::Vec3 eyeAt = at + up * eyeHeight;
    shapes.sphere(at, kGizmoRadius, kYellow);
    shapes.sphere(at + engine::kUp * eyeHeight, kGizmoRadius, kRed);

    const bool blocked = sightLineBlocked(eyeAt, lastVisibleTargetPosition_);
    const engine::Color sight = blocked ? kRed : kGreen;
    shapes.line(eyeAt, lastVisibleTargetPosition_, sight);
    shapes.sphere(lastVisibleTargetPosition_, kGizmoRadius, sight);

    if (const engine::SceneObject* aimedAt = target_.get())
        shapes.line(eyeAt, aimedAt->transform().position() + up * targetEyeHeight_, kYellow);

    const engine::Vec3 forward = t.forward();
    shapes.sphere(at + forward * kFacingDistance + up * eyeHeight, kGizmoRadius, kGreen);

    const nav::NavMeshAgent* legs = agent_.get();
    const float width = legs ? legs->radius : 0.f;
    const engine::Vec3 left = engine::angleAxis(-90, engine::kUp) * forward;
    shapes.sphere(eyeAt + left * width, kGizmoRadius, kBlue);
    shapes.sphere(eyeAt - left * width, kGizmoRadius, kBlue);
}

}  // namespace game
