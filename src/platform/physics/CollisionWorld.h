#pragma once
// The collision world: static and moving colliders on layers, and the queries the
// game asks of them (rays, line casts, sphere and shape sweeps, overlaps). Built on
// Bullet's collision world; no rigid-body dynamics. Main thread only.
//
// Query rules, the same for every query:
// - A body is seen when its layer is in the filter's mask, it is enabled, and it is
//   not a trigger unless the filter lets triggers through.
// - A query made on behalf of a body (`QueryFilter::self`) never sees that body nor
//   any body it ignores collisions with (see ignoreCollision).
// - A ray that starts inside a collider does not report that collider; use the
//   overlap queries to find those. Mesh faces are one-sided for rays (seen from the
//   front, the side (b - a) × (c - a) points to), so a closed mesh acts as a solid.
// - A sweep that starts overlapping a collider and moves into it reports it at
//   distance 0. Sweeps ignore surfaces they are leaving or sliding along (hit
//   normal not facing against the motion), so a shape resting on a floor or a wall
//   can slide along it.
// - Directions need not be unit length; a zero direction finds nothing. Distances
//   are clamped to kMaxQueryDistance.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Shapes.h"

class btCollisionObject;
class btCollisionShape;

namespace physics {

class Collider;

// Hits a kept list of all-hits ray results has room for from the start: a ray across a built-up
// level through a crowd seldom meets more.
inline constexpr std::size_t kRayHitsKept = 64;
class CollisionWorld;

inline constexpr float kMaxQueryDistance = 100000.f;

// A body of the world. Stale ids (of destroyed bodies) are detected: the slot's
// generation has moved on. The default id is none.
struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: none

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(BodyId, BodyId) = default;
};

// How to make a body. The shape is placed at position + rotation × (scale × center)
// and sized by the absolute scale: a box per axis, a sphere by the largest axis,
// a capsule's radius by the larger of x and z and its height by y, a mesh per axis.
struct BodyDef {
    Shape shape = BoxShape{};
    engine::Vec3 position{0.f};
    engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
    engine::Vec3 scale{1.f};
    engine::Vec3 center{0.f};
    int layer = 0;  // 0..31
    bool isTrigger = false;
    bool enabled = true;
    Collider* owner = nullptr;  // the component that made the body, if any
};

// One hit of a ray or sweep. `distance` is along the query's direction from its
// origin (for a sweep: how far the shape travelled); `point` lies on the hit
// collider's surface; `normal` is that surface's outward unit normal.
struct RayHit {
    BodyId body;
    Collider* collider = nullptr;
    engine::Vec3 point{0.f};
    engine::Vec3 normal{0.f};
    float distance = 0.f;
};

// A touching or overlapping body, for depenetration: moving the query shape by
// normal × depth separates it from `body`.
struct Contact {
    BodyId body;
    engine::Vec3 normal{0.f};
    float depth = 0.f;
};

struct QueryFilter {
    LayerMask layers = kAllLayers;
    TriggerHits triggers = TriggerHits::WorldDefault;
    BodyId self{};
};

class CollisionWorld {
  public:
    CollisionWorld();
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Whether queries with TriggerHits::WorldDefault see triggers.
    bool queriesHitTriggers = true;

    // --- bodies -----------------------------------------------------------------
    BodyId createBody(const BodyDef& def);
    // Destroys the body and its ignore pairs; a stale or empty id is ignored.
    void destroyBody(BodyId body);
    bool isValid(BodyId body) const;
    std::size_t bodyCount() const { return bodyCount_; }

    // The setters below ignore stale ids. Moving a body is cheap; changing its
    // scale, center or shape rebuilds the shape. A scale within kScaleTolerance of
    // the one the shape was built with (per axis, relative) is the same scale: a
    // world scale read back through a turned parent wobbles in its last bits.
    static constexpr float kScaleTolerance = 1e-5f;
    void setPose(BodyId body, const engine::Vec3& position, const engine::Quat& rotation);
    void setScale(BodyId body, const engine::Vec3& scale);
    void setShape(BodyId body, const Shape& shape, const engine::Vec3& center);
    void setLayer(BodyId body, int layer);
    void setTrigger(BodyId body, bool isTrigger);
    void setEnabled(BodyId body, bool enabled);

    // Shapes rebuilt since the world was made (a scale, center or shape change), for
    // frame statistics: a steady scene rebuilds none.
    std::uint64_t shapeRebuilds() const { return shapeRebuilds_; }
    // raycastAll queries since the world was made, for frame statistics.
    std::uint64_t allHitRaysCast() const { return rayStamp_; }

    int layer(BodyId body) const;
    bool isTrigger(BodyId body) const;
    bool isEnabled(BodyId body) const;
    Collider* owner(BodyId body) const;
    engine::Vec3 position(BodyId body) const;
    // World-space bounds of the body's shape (for debug drawing and level bounds).
    void bounds(BodyId body, engine::Vec3& min, engine::Vec3& max) const;

    // Rebuilds the broadphase trees for fast queries, after a scene's colliders
    // were added.
    void optimize();
    // Keeps the trees in shape as bodies move: a little work, once per frame.
    void maintain();

    // --- ignore pairs -----------------------------------------------------------
    // Two bodies that ignore each other do not see each other in queries made on
    // behalf of either (movement sweeps, contacts). Plain rays and casts without a
    // `self` are not affected. Destroying either body ends the pair.
    void ignoreCollision(BodyId a, BodyId b, bool ignore = true);
    bool isIgnoringCollision(BodyId a, BodyId b) const;

    // --- queries ----------------------------------------------------------------
    // Closest hit of the ray; false when nothing is hit. `hit` may be null.
    bool raycast(const engine::Vec3& origin, const engine::Vec3& direction, float maxDistance,
                 const QueryFilter& filter, RayHit* hit = nullptr) const;
    // Every collider the ray passes into, each once (its nearest hit), sorted
    // nearest first, written over `hits`. Returns the count. Allocates only when
    // `hits` has to grow: a list that callers keep starts with room for
    // kRayHitsKept.
    int raycastAll(const engine::Vec3& origin, const engine::Vec3& direction, float maxDistance,
                   const QueryFilter& filter, std::vector<RayHit>& hits) const;
    // Closest hit on the segment from `from` to `to`.
    bool linecast(const engine::Vec3& from, const engine::Vec3& to, const QueryFilter& filter,
                  RayHit* hit = nullptr) const;
    // Sweeps a sphere from `origin` along `direction`; closest hit.
    bool sphereCast(const engine::Vec3& origin, float radius, const engine::Vec3& direction,
                    float maxDistance, const QueryFilter& filter, RayHit* hit = nullptr) const;
    // Sweeps any convex shape (box, sphere, capsule; not a mesh) without turning it.
    bool shapeCast(const Shape& shape, const engine::Vec3& position, const engine::Quat& rotation,
                   const engine::Vec3& direction, float maxDistance, const QueryFilter& filter,
                   RayHit* hit = nullptr) const;

    // Bodies that overlap or touch a sphere / a shape, each once, written over `bodies`.
    int overlapSphere(const engine::Vec3& center, float radius, const QueryFilter& filter,
                      std::vector<BodyId>& bodies) const;
    int overlapShape(const Shape& shape, const engine::Vec3& position, const engine::Quat& rotation,
                     const QueryFilter& filter, std::vector<BodyId>& bodies) const;
    bool checkSphere(const engine::Vec3& center, float radius, const QueryFilter& filter) const;
    // Penetrating contacts of a convex shape, written over `contacts`.
    int contacts(const Shape& shape, const engine::Vec3& position, const engine::Quat& rotation,
                 const QueryFilter& filter, std::vector<Contact>& contacts) const;

  private:
    struct Bullet;
    struct Body;
    friend struct QueryAccess;

    Body* find(BodyId body);
    const Body* find(BodyId body) const;
    void rebuildShape(Body& body);
    void placeObject(Body& body);
    bool accepts(const btCollisionObject* object, const QueryFilter& filter) const;
    bool sweep(const btCollisionShape& shape, const engine::Vec3& position, const engine::Quat& rotation,
               const engine::Vec3& direction, float maxDistance, const QueryFilter& filter,
               RayHit* hit) const;
    static bool ignores(const Body& body, std::uint32_t slot);

    std::unique_ptr<Bullet> bullet_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<std::uint32_t> freeSlots_;
    std::size_t bodyCount_ = 0;
    std::uint64_t shapeRebuilds_ = 0;
    mutable std::uint64_t rayStamp_ = 0;  // counts all-hits rays (main thread only, as every query)
};

}  // namespace physics
