/*
 * Keeps the collision world in step with the enabled colliders and carries finished triangle trees
 * from the loader's thread to the mesh colliders. Colliders enter and leave the list through add
 * and remove, and simulate walks that list before the world's upkeep. During a load, prepareScene
 * fills a MeshPreparation, whose apply later stores the trees in their colliders.
 */
#include "platform/physics/PhysicsSystem.h"

#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace physics {

namespace {

// Hands the trees built on the loader's thread to their colliders, on the main
// thread, before the scene's colliders are enabled.
class MeshPreparation final : public engine::ScenePreparation {
  public:
    // Weak, so a collider destroyed before apply runs is skipped and its tree is dropped.
    std::vector<std::pair<std::weak_ptr<engine::Component>, std::shared_ptr<const TriangleMesh>>> meshes;

    void apply(engine::Engine&) override {
        // The cast holds because prepareScene lists mesh colliders only. Moving the trees out
        // means apply can hand them over just once.
        for (auto& [weak, mesh] : meshes)
            if (auto component = weak.lock())
                static_cast<MeshCollider&>(*component).setPreparedMesh(std::move(mesh));
    }
};

}  // namespace

void PhysicsSystem::add(Collider& collider) {
    colliders_.add(collider, collider.systemPlace_);
}

void PhysicsSystem::remove(Collider& collider) {
    colliders_.remove(collider, collider.systemPlace_);
}

void PhysicsSystem::ignoreCollision(const Collider& a, const Collider& b, bool ignore) {
    world_.ignoreCollision(a.body(), b.body(), ignore);
}

void PhysicsSystem::simulate(engine::Engine&) {
    // Syncing comes first, so that maintain works on this step's bodies.
    for (Collider* collider : colliders_) collider->sync();
    world_.maintain();
}

std::unique_ptr<engine::ScenePreparation> PhysicsSystem::prepareScene(const engine::Scene& scene,
                                                                      engine::ProgressReporter& progress) {
    // One vector serves all objects, so this counts on getComponents appending to it.
    std::vector<MeshCollider*> found;
    scene.forEachObject([&](engine::SceneObject& o) { o.getComponents(found); });
    auto preparation = std::make_unique<MeshPreparation>();
    for (std::size_t i = 0; i < found.size(); ++i) {
        MeshCollider& collider = *found[i];
        try {
            preparation->meshes.emplace_back(collider.weak_from_this(),
                                             MeshCollider::build(collider.vertices, collider.triangles));
        } catch (const std::invalid_argument& e) {
            // One broken mesh ends the whole load, and the trees built so far go with the
            // preparation.
            throw engine::SceneError("MeshCollider on '" + collider.object().path() + "': " + e.what());
        }
        // Four meshes report 0.25, 0.5, 0.75 and 1; a scene without any reports nothing and never
        // divides by zero.
        progress.report(static_cast<float>(i + 1) / static_cast<float>(found.size()));
    }
    return preparation;
}

void registerPhysicsComponents(engine::ComponentRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<CharacterController>("CharacterController");
}

}  // namespace physics
