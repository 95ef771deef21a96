#pragma once
// Base of the collider components: a body in the physics system's collision
// world, on its object's layer, placed by its object's transform. The body exists
// while the collider is enabled in an active object; the physics system moves it
// after its transform, layer, trigger flag or size changed (in the simulation
// phase, so queries see this frame's changes from the next simulation step on).
//
// Fields: `isTrigger` (seen by queries only when they ask for triggers, never by
// movers), `center` (the shape's offset in the object's own space), and
// `navigationStatic` (boxes and meshes: level geometry the navigation mesh is
// baked from).
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/IndexedList.h"
#include "platform/physics/CollisionWorld.h"

namespace physics {

class PhysicsSystem;

class Collider : public engine::Component {
  public:
    bool isTrigger = false;
    engine::Vec3 center{0.f};

    void describe(engine::FieldVisitor& v) override;

    // The body while the collider is in the world; none otherwise.
    BodyId body() const { return body_; }
    // The world the body is in, or null.
    CollisionWorld* world() const;

    // The shape in the object's own frame, before scaling.
    virtual Shape shape() const = 0;
    // Level geometry for the navigation bake: its surface in world space, three
    // indices per triangle. Only static boxes and meshes give any.
    virtual bool isNavigationStatic() const { return false; }
    virtual void appendWorldTriangles(std::vector<engine::Vec3>& vertices,
                                      std::vector<std::uint32_t>& indices) const;

  protected:
    void onEnable() override;
    void onDisable() override;
    // Whether `sent` still matches the collider's fields (cheap; called every step).
    virtual bool shapeIs(const Shape& sent) const = 0;

  private:
    friend class PhysicsSystem;
    void sync();

    PhysicsSystem* system_ = nullptr;
    std::size_t systemPlace_ = engine::IndexedList<Collider>::kNotListed;
    BodyId body_;
    std::uint64_t seenTransform_ = 0;
    int seenLayer_ = 0;
    bool seenTrigger_ = false;
    Shape sentShape_;
    engine::Vec3 sentCenter_{0.f};
};

}  // namespace physics
