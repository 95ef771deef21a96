#pragma once
// The engine system that owns the collision world. In the simulation phase it
// moves the bodies of colliders whose transform, layer, trigger flag or size
// changed since the last step (and only those) and keeps the world's trees in
// shape. Add it after the navigation system, so that NPC colliders follow the
// agents' moves in the same frame:
//
//   e.addSystem(std::make_unique<nav::NavSystem>());
//   e.addSystem(std::make_unique<physics::PhysicsSystem>());
//
// Queries go straight to world(): hits carry the Collider they hit, valid for
// the frame (read its transform and object from it, keep a Ref if it must last).
#include <memory>
#include <vector>

#include "platform/engine/IndexedList.h"
#include "platform/engine/System.h"
#include "platform/physics/CollisionWorld.h"

namespace engine {
class ComponentRegistry;
}

namespace physics {

class Collider;

class PhysicsSystem final : public engine::System {
  public:
    CollisionWorld& world() { return world_; }
    const CollisionWorld& world() const { return world_; }
    std::size_t colliderCount() const { return colliders_.size(); }

    // Both colliders must be in the world (enabled); the pair lasts until either
    // is disabled. See CollisionWorld::ignoreCollision for what it affects.
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore = true);

    void simulate(engine::Engine& engine) override;
    // Builds the triangle trees of the scene's mesh colliders on the loader's
    // thread. A broken mesh fails the load, naming the object and the fault.
    float preparationWeight() const override { return 0.2f; }
    std::unique_ptr<engine::ScenePreparation> prepareScene(const engine::Scene& scene,
                                                           engine::ProgressReporter& progress) override;
    void sceneActivated(engine::Engine&, engine::Scene&) override { world_.optimize(); }

  private:
    friend class Collider;
    void add(Collider& collider);
    void remove(Collider& collider);

    CollisionWorld world_;
    engine::IndexedList<Collider> colliders_;  // enabled ones; each removes itself when disabled
};

// Registers the collider components with the engine's component registry.
void registerPhysicsComponents(engine::ComponentRegistry& registry);

}  // namespace physics
