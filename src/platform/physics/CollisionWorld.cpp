/*
 * Keeps a table of collision bodies, mirrors them into a Bullet collision world, and answers ray,
 * sweep, overlap and contact queries against them. A body's definition in the table is the source:
 * setters look the body up by slot and generation, change the definition, then bring the Bullet
 * object's shape, transform or membership in line with it. A query cleans up its direction,
 * distance or shape, hands Bullet a callback, and the callback filters candidates through the
 * table and turns Bullet's results into hits or contacts. The slot number stored on a Bullet
 * object is the link back from a result to its body. Queries on one world share the ray stamp and
 * the marks it leaves on bodies, and the output vectors belong to the caller and are cleared
 * first.
 */
#include "platform/physics/CollisionWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <optional>

#include "platform/physics/TriangleMesh.h"

// Notes on how Bullet is used here.
//
// Filtering. Bullet's own filter test is symmetric: an object passes a query when
// (object.group & query.mask) and (query.group & object.mask). Getting the second
// half wrong makes a query's own group silently hide objects. Every callback here
// overrides needsCollision and asks the world's table instead (layer in mask,
// enabled, trigger policy, self and ignore pairs), so Bullet's groups play no part.
//
// Pairs. The broadphase keeps no overlapping-pair cache (btNullPairCache): nothing
// here steps dynamics, and a pair cache would keep stale pairs alive when two bodies
// start ignoring each other. Contacts are only ever computed by queries, which read
// the ignore pairs directly. For the same reason the broadphase's pair search is
// deferred: by default every added or moved proxy is run through both trees for
// pairs that the null cache then drops; deferred, that search would wait for a
// pair update, which nothing here ever asks for.
//
// Ray results. Bullet reports all-hits results in tree order and, for a triangle
// mesh, once per triangle; raycastAll keeps each body's nearest hit and sorts.
// Backface filtering makes mesh faces one-sided, matching convex shapes, which do
// not report a ray that starts inside them.

namespace physics {

using engine::Quat;
using engine::Vec3;

namespace {

btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet's constructor takes w last, while the engine's Quat is written w first (Quat{1, 0, 0, 0}
// is no rotation), so the members are named one by one.
btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// The largest margin a box gets; fitBoxMargin lowers it for thin boxes.
constexpr float kBoxMargin = 0.04f;
// Smallest half extent or radius given to Bullet, so a zero scale or size cannot make a degenerate
// shape.
constexpr float kMinSize = 1e-4f;

// A negative distance becomes 0, which the queries treat as a miss, and a very long one is cut so
// that the ray's end point stays at a workable coordinate.
float clampDistance(float d) {
    return std::clamp(d, 0.f, kMaxQueryDistance);
}

// Unit direction or zero when `direction` has no length to speak of.
Vec3 unitOrZero(const Vec3& direction) {
    // Below this length a division would blow up rounding noise into a direction. The exact zero
    // returned instead is what the queries compare against to reject a call, for instance a
    // linecast between two equal points.
    const float len = glm::length(direction);
    return len > 1e-8f ? direction / len : Vec3{0.f};
}

// A box whose outer size is exactly its half extents; Bullet's margin lies inside
// the box, so it is kept smaller than a thin box.
void fitBoxMargin(btBoxShape& box, const btVector3& halfExtents) {
    // Half extents (1, 0.05, 1) give a margin of 0.025, half the thinnest side; from 0.08 upwards
    // on the thinnest side the full 0.04 applies.
    const float smallest = std::min({halfExtents.x(), halfExtents.y(), halfExtents.z()});
    box.setMargin(std::min(kBoxMargin, 0.5f * smallest));
}

// Convex shapes are symmetric, so a mirrored (negative) scale gives them the same size as the
// positive one. Mesh bodies skip this and keep the sign.
Vec3 absScale(const Vec3& s) {
    return glm::abs(s);
}

// The tolerance is relative to the larger value on each axis: 2 against 2.001 counts as equal from
// a tolerance of 0.0005 up. Two zeros are equal, since 0 > 0 fails.
bool sameScale(const Vec3& a, const Vec3& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > CollisionWorld::kScaleTolerance * std::max(std::abs(a[i]), std::abs(b[i])))
            return false;
    return true;
}

// Convex shapes built on the stack for one query (no allocation).
class QueryShape {
  public:
    // Sizes follow the same rules as rebuildShape, so a query shape matches a body made from the
    // same Shape; change both together. shape_ points into this object's own members, so the
    // object must stay where it was built while the pointer is in use.
    QueryShape(const Shape& shape, const Vec3& scale) {
        const Vec3 s = absScale(scale);
        if (auto* box = std::get_if<BoxShape>(&shape)) {
            // Clamped per axis: half extents of 0.5 scaled by (2, 0, 1) become (1, 0.0001, 0.5), a
            // thin plate instead of an invalid box.
            const btVector3 h = toBt(glm::max(box->halfExtents * s, Vec3{kMinSize}));
            box_.emplace(h);
            fitBoxMargin(*box_, h);
            shape_ = &*box_;
        } else if (auto* sphere = std::get_if<SphereShape>(&shape)) {
            // A sphere has to stay round, so the largest axis decides: radius 0.5 under scale (1,
            // 3, 2) becomes 1.5.
            sphere_.emplace(std::max(sphere->radius * std::max({s.x, s.y, s.z}), kMinSize));
            shape_ = &*sphere_;
        } else if (auto* capsule = std::get_if<CapsuleShape>(&shape)) {
            // The radius follows the wider horizontal axis and the height follows y, raised to at
            // least two radii. Bullet wants the length between the cap centres, hence h - 2r:
            // radius 0.4 and height 1.8 give 1.0. A capsule too short for its radius gets length 0
            // and is a sphere.
            const float r = std::max(capsule->radius * std::max(s.x, s.z), kMinSize);
            const float h = std::max(capsule->height * s.y, 2.f * r);
            capsule_.emplace(r, h - 2.f * r);
            shape_ = &*capsule_;
        }
    }
    // Null for a mesh: meshes cannot be swept.
    btConvexShape* get() { return shape_; }

  private:
    // At most one of the three is filled, chosen by the constructor; they are optional because the
    // Bullet shapes need their sizes at construction.
    std::optional<btBoxShape> box_;
    std::optional<btSphereShape> sphere_;
    std::optional<btCapsuleShape> capsule_;
    btConvexShape* shape_ = nullptr;
};

}  // namespace

// The order of the members matters: the later ones take the addresses of the earlier ones, so they
// are built in this order and the collision world is destroyed before what it uses.
struct CollisionWorld::Bullet {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    Bullet() { broadphase.m_deferedcollide = true; }
};

// Space reserved up front, not a limit: a fifth pair simply makes the list grow.
constexpr std::size_t kIgnoredPairsKept = 4;

// Bodies sit behind pointers in the table, so a Body's address stays the same when the table
// grows. `def` holds the requested state; `object` and `ownedShape` are derived from it.
struct CollisionWorld::Body {
    // Raised on destruction, so ids handed out for an earlier body in this slot stop matching. It
    // never becomes 0, even after wrapping round.
    std::uint32_t generation = 1;
    bool alive = false;
    BodyDef def;
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCollisionShape> ownedShape;  // null when a mesh is used unscaled
    // Slots this body ignores, each pair listed on both sides; a few per body (a soldier's boxes
    // ignore the player's capsule), searched in place: no set to allocate a node per pair.
    std::vector<std::uint32_t> ignoring;
    // The all-hits ray that last hit this body and where its hit sits in that ray's list, so
    // a body the ray enters again (a mesh, once per triangle) is found at once.
    mutable std::uint64_t rayStamp = 0;
    // Meaningful only while rayStamp equals the running ray's stamp; otherwise it is an index left
    // from an older list.
    mutable std::uint32_t rayHit = 0;
};

// The callbacks' way into the world's body table.
struct QueryAccess {
    static bool accepts(const CollisionWorld& world, const btBroadphaseProxy* proxy,
                        const QueryFilter& filter) {
        return world.accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), filter);
    }
    // Relies on createBody having stored the slot as the object's user index. It must not be
    // called with a query's probe, which has no slot.
    static BodyId idOf(const CollisionWorld& world, const btCollisionObject* object) {
        const auto slot = static_cast<std::uint32_t>(object->getUserIndex());
        return {slot, world.bodies_[slot]->generation};
    }
    static Collider* ownerOf(const CollisionWorld& world, const btCollisionObject* object) {
        return world.bodies_[static_cast<std::uint32_t>(object->getUserIndex())]->def.owner;
    }
    static const CollisionWorld::Body& bodyOf(const CollisionWorld& world, const btCollisionObject* object) {
        return *world.bodies_[static_cast<std::uint32_t>(object->getUserIndex())];
    }
    // Changes the counter through a const world, and the ray then marks the bodies it hits. Two
    // raycastAll calls on one world must therefore not run at the same time.
    static std::uint64_t nextRayStamp(const CollisionWorld& world) { return ++world.rayStamp_; }
};

namespace {

// Bullet reports some normals in the object's own frame. A body's transform holds rotation and
// translation but no scale, so turning the normal by the basis is enough.
Vec3 worldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    return unitOrZero(fromBt(n));
}

// Holds references to the world and the filter, so it must not outlive the query call that made
// it.
struct ClosestRayCallback : btCollisionWorld::RayResultCallback {
    const CollisionWorld& world;
    const QueryFilter& filter;
    Vec3 normal{0.f};

    ClosestRayCallback(const CollisionWorld& w, const QueryFilter& f) : world(w), filter(f) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccess::accepts(world, proxy, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // No comparison is needed, because Bullet only reports hits nearer than
        // m_closestHitFraction. Storing and returning the new fraction shortens the ray, so
        // farther objects are passed over.
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = worldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        return result.m_hitFraction;
    }
};

struct AllRayCallback : btCollisionWorld::RayResultCallback {
    const CollisionWorld& world;
    const QueryFilter& filter;
    std::vector<RayHit>& hits;
    Vec3 origin;
    Vec3 direction;
    float length;
    std::uint64_t stamp;  // this ray's: a body carrying it is already in `hits`

    AllRayCallback(const CollisionWorld& w, const QueryFilter& f, std::vector<RayHit>& h, Vec3 o, Vec3 d,
                   float len)
        : world(w),
          filter(f),
          hits(h),
          origin(o),
          direction(d),
          length(len),
          stamp(QueryAccess::nextRayStamp(w)) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccess::accepts(world, proxy, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        const BodyId id = QueryAccess::idOf(world, result.m_collisionObject);
        // Bullet measures hits as a fraction of the ray: 0.25 on a 40 m ray is 10 m.
        const float distance = result.m_hitFraction * length;
        const auto& body = QueryAccess::bodyOf(world, result.m_collisionObject);
        RayHit* same;
        // A body's first hit adds an entry and notes its index; later hits may only improve that
        // entry. Mesh triangles met at 7, 3 and 5 m give one hit: 7 is added, 3 overwrites it, 5
        // is dropped. An index is kept rather than a pointer, because the list may move as it
        // grows.
        if (body.rayStamp != stamp) {
            body.rayStamp = stamp;
            body.rayHit = static_cast<std::uint32_t>(hits.size());
            same = &hits.emplace_back();
        } else {
            same = &hits[body.rayHit];
            if (same->distance <= distance) return m_closestHitFraction;
        }
        same->body = id;
        same->collider = QueryAccess::ownerOf(world, result.m_collisionObject);
        same->distance = distance;
        same->point = origin + direction * distance;
        same->normal = worldNormal(result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        return m_closestHitFraction;  // keep going: every hit is wanted
    }
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const CollisionWorld& world;
    const QueryFilter& filter;
    btVector3 direction;
    // Stays null until a surface is accepted, and that is how sweep tells a hit from a miss.
    const btCollisionObject* object = nullptr;
    Vec3 point{0.f};
    Vec3 normal{0.f};

    SweepCallback(const CollisionWorld& w, const QueryFilter& f, const Vec3& d)
        : world(w), filter(f), direction(toBt(d)) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccess::accepts(world, proxy, filter);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // For a shape moving horizontally, a floor's normal gives a dot product of 0 and is
        // ignored, while a wall met head-on gives -1 and blocks. The limit of -0.001 is about 0.06
        // degrees off parallel. A zero normal is ignored too. Returning the unchanged fraction
        // leaves the sweep at its length, so a wall behind the ignored surface is still found.
        const Vec3 n = worldNormal(result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        // A surface the shape is leaving or gliding along does not stop it.
        if (glm::dot(n, fromBt(direction)) > -1e-3f) return m_closestHitFraction;
        // The first accepted surface counts even at the very end of the sweep, where the fraction
        // is 1; after that a surface must be strictly nearer to replace it.
        if (result.m_hitFraction >= m_closestHitFraction && object) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        object = result.m_hitCollisionObject;
        point = fromBt(result.m_hitPointLocal);  // Bullet stores the world point here
        normal = n;
        return result.m_hitFraction;
    }
};

// Collects what the caller asked for: `any` is set by any reported point, while `bodies` and
// `contacts` are filled only when they point to a list.
struct ContactCallback : btCollisionWorld::ContactResultCallback {
    const CollisionWorld& world;
    const QueryFilter& filter;
    const btCollisionObject* probe;
    std::vector<BodyId>* bodies = nullptr;
    std::vector<Contact>* contacts = nullptr;
    bool any = false;

    ContactCallback(const CollisionWorld& w, const QueryFilter& f, const btCollisionObject* p)
        : world(w), filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccess::accepts(world, proxy, filter);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        any = true;
        // Bullet may pass the pair in either order, so the probe is recognised by its address. The
        // other object is then a body of the world and has a slot.
        const bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        const BodyId id = QueryAccess::idOf(world, other);
        // A body can report many points, a mesh above all, but is listed once.
        if (bodies && std::find(bodies->begin(), bodies->end(), id) == bodies->end()) bodies->push_back(id);
        // The normal is turned so that it points from the body towards the probe: moving the probe
        // along it by the depth separates the two, as CapsuleMover::depenetrate does. Bullet's
        // distance is negative inside, so -0.02 gives a depth of 0.02 and a gap gives 0.
        if (contacts) {
            // normalWorldOnB points from B towards A.
            const Vec3 n = fromBt(point.m_normalWorldOnB) * (probeIsA ? 1.f : -1.f);
            contacts->push_back({id, unitOrZero(n), std::max(0.f, -point.getDistance())});
        }
        return 0;
    }
};

}  // namespace

CollisionWorld::CollisionWorld() : bullet_(std::make_unique<Bullet>()) {}

// Bullet keeps plain pointers to the objects, so they leave its world before they are freed.
// Disabled bodies are out already, and a freed slot has no object.
CollisionWorld::~CollisionWorld() {
    for (auto& body : bodies_) {
        if (body->alive && body->def.enabled) bullet_->world.removeCollisionObject(body->object.get());
    }
}

// --- bodies ------------------------------------------------------------------------

CollisionWorld::Body* CollisionWorld::find(BodyId id) {
    // A slot is reused after destruction, so the generation must match as well: once body {3, 1}
    // is destroyed, the next one in slot 3 is {3, 2} and the old id finds nothing. Setters given
    // such an id do nothing.
    if (!id || id.index >= bodies_.size()) return nullptr;
    Body* body = bodies_[id.index].get();
    return body->alive && body->generation == id.generation ? body : nullptr;
}

// Shares the lookup above, which changes nothing; the result becomes const again on return.
const CollisionWorld::Body* CollisionWorld::find(BodyId id) const {
    return const_cast<CollisionWorld*>(this)->find(id);
}

bool CollisionWorld::isValid(BodyId body) const {
    return find(body) != nullptr;
}

// Frees the old shape while the object still refers to it, until setCollisionShape at the end. The
// object must be outside Bullet's world meanwhile: createBody has not added it yet, and setShape
// takes it out first.
void CollisionWorld::rebuildShape(Body& body) {
    const Vec3 s = absScale(body.def.scale);
    body.ownedShape.reset();
    btCollisionShape* shape = nullptr;
    if (auto* box = std::get_if<BoxShape>(&body.def.shape)) {
        const btVector3 h = toBt(glm::max(box->halfExtents * s, Vec3{kMinSize}));
        auto made = std::make_unique<btBoxShape>(h);
        fitBoxMargin(*made, h);
        body.ownedShape = std::move(made);
    } else if (auto* sphere = std::get_if<SphereShape>(&body.def.shape)) {
        body.ownedShape =
            std::make_unique<btSphereShape>(std::max(sphere->radius * std::max({s.x, s.y, s.z}), kMinSize));
    } else if (auto* capsule = std::get_if<CapsuleShape>(&body.def.shape)) {
        const float r = std::max(capsule->radius * std::max(s.x, s.z), kMinSize);
        const float h = std::max(capsule->height * s.y, 2.f * r);
        body.ownedShape = std::make_unique<btCapsuleShape>(r, h - 2.f * r);
    } else {
        const auto& meshShape = std::get<MeshShape>(body.def.shape);
        assert(meshShape.mesh && "a mesh body needs a mesh");
        // def.shape holds the shared mesh for as long as the body lives.
        if (body.def.scale == Vec3{1.f}) {
            // An unscaled mesh uses the shared shape directly, so many bodies can stand on one
            // triangle tree.
            shape = &meshShape.mesh->bulletShape();
        } else {
            // Wraps the shared shape with a scale instead of copying its triangles. The scale
            // keeps its sign here, so a mirrored object gets a mirrored mesh.
            body.ownedShape = std::make_unique<btScaledBvhTriangleMeshShape>(&meshShape.mesh->bulletShape(),
                                                                             toBt(body.def.scale));
        }
    }
    if (body.ownedShape) shape = body.ownedShape.get();
    body.object->setCollisionShape(shape);
}

// The centre offset is scaled, then rotated, then added: position (10, 0, 0), scale (1, 2, 1) and
// centre (0, 0.9, 0) without rotation put the shape at (10, 1.8, 0). A mesh ignores the centre,
// its vertices being placed relative to the object's origin.
void CollisionWorld::placeObject(Body& body) {
    const BodyDef& d = body.def;
    const Vec3 origin = std::holds_alternative<MeshShape>(d.shape)
                            ? d.position
                            : d.position + d.rotation * (d.scale * d.center);
    btTransform t;
    t.setOrigin(toBt(origin));
    t.setRotation(toBt(d.rotation));
    body.object->setWorldTransform(t);
    // A disabled body has no proxy; its transform is stored all the same, and its bounds are
    // worked out when it is added.
    if (body.object->getBroadphaseHandle()) bullet_->world.updateSingleAabb(body.object.get());
}

BodyId CollisionWorld::createBody(const BodyDef& def) {
    assert(def.layer >= 0 && def.layer < kLayerCount && "layers are 0..31");
    std::uint32_t slot;
    // A freed slot is taken before the table grows. It keeps its raised generation and the memory
    // of its ignore list.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(bodies_.size());
        bodies_.push_back(std::make_unique<Body>());
        // Room for every slot to come free, so destroying a body (a soldier's death, a collider
        // switched off) never allocates; and for the few pairs a body ignores (a soldier's boxes
        // and the player's capsule), so a pooled soldier's pairs are set up again in place.
        freeSlots_.reserve(bodies_.capacity());
        bodies_.back()->ignoring.reserve(kIgnoredPairsKept);
    }
    Body& body = *bodies_[slot];
    body.alive = true;
    body.def = def;
    body.object = std::make_unique<btCollisionObject>();
    body.object->setUserIndex(static_cast<int>(slot));
    if (std::holds_alternative<MeshShape>(def.shape))
        body.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    // Shape, then transform, then adding to the world: Bullet computes the proxy's bounds from the
    // first two at the moment of adding.
    rebuildShape(body);
    placeObject(body);
    if (def.enabled)
        bullet_->world.addCollisionObject(body.object.get(), static_cast<int>(layerBit(def.layer)),
                                          static_cast<int>(kAllLayers));
    ++bodyCount_;
    return {slot, body.generation};
}

void CollisionWorld::destroyBody(BodyId id) {
    Body* body = find(id);
    if (!body) return;
    // Ignore lists hold bare slots without generations. If partners kept this one, the next body
    // to use the slot would be ignored by them too.
    for (std::uint32_t other : body->ignoring) {
        auto& list = bodies_[other]->ignoring;
        list.erase(std::remove(list.begin(), list.end(), id.index), list.end());
    }
    body->ignoring.clear();
    if (body->def.enabled) bullet_->world.removeCollisionObject(body->object.get());
    // The object goes before the shape it refers to. Resetting `def` then lets go of a shared mesh
    // and forgets the owner.
    body->object.reset();
    body->ownedShape.reset();
    body->def = BodyDef{};
    body->alive = false;
    // On overflow the count skips 0 and starts again at 1, the value a new slot begins with.
    if (++body->generation == 0) body->generation = 1;
    freeSlots_.push_back(id.index);
    --bodyCount_;
}

void CollisionWorld::setPose(BodyId id, const Vec3& position, const Quat& rotation) {
    if (Body* body = find(id)) {
        body->def.position = position;
        body->def.rotation = rotation;
        placeObject(*body);
    }
}

void CollisionWorld::setScale(BodyId id, const Vec3& scale) {
    Body* body = find(id);
    // The comparison is with the scale last applied, which a skipped call leaves alone, so a slow
    // drift adds up and is applied once it passes the tolerance.
    if (!body || sameScale(body->def.scale, scale)) return;
    body->def.scale = scale;
    // setShape receives references to the body's own fields, so its assignments there leave them
    // as they are; the call serves to rebuild the shape at the new scale.
    setShape(id, body->def.shape, body->def.center);
}

void CollisionWorld::setShape(BodyId id, const Shape& shape, const Vec3& center) {
    Body* body = find(id);
    if (!body) return;
    // A proxy's bounds come from its shape: take it out while the shape changes.
    if (body->def.enabled) bullet_->world.removeCollisionObject(body->object.get());
    body->def.shape = shape;
    body->def.center = center;
    rebuildShape(*body);
    // Counts changes to existing bodies, by setShape or by a setScale that took effect; the first
    // build in createBody is not included.
    ++shapeRebuilds_;
    placeObject(*body);
    if (body->def.enabled)
        bullet_->world.addCollisionObject(body->object.get(), static_cast<int>(layerBit(body->def.layer)),
                                          static_cast<int>(kAllLayers));
}

void CollisionWorld::setLayer(BodyId id, int layer) {
    assert(layer >= 0 && layer < kLayerCount && "layers are 0..31");
    if (Body* body = find(id)) {
        body->def.layer = layer;
        // Queries read the layer from `def`, so the change holds from the next query on. The
        // proxy's group is merely kept in step, and a disabled body gets it when it is added
        // again.
        if (auto* proxy = body->object->getBroadphaseHandle())
            proxy->m_collisionFilterGroup = static_cast<int>(layerBit(layer));
    }
}

// Nothing to tell Bullet: accepts reads the flag for each candidate.
void CollisionWorld::setTrigger(BodyId id, bool isTrigger) {
    if (Body* body = find(id)) body->def.isTrigger = isTrigger;
}

void CollisionWorld::setEnabled(BodyId id, bool enabled) {
    Body* body = find(id);
    // Keeps an object from being added twice or removed while it is out. A disabled body keeps its
    // id, pose and ignore pairs.
    if (!body || body->def.enabled == enabled) return;
    body->def.enabled = enabled;
    if (enabled) {
        bullet_->world.addCollisionObject(body->object.get(), static_cast<int>(layerBit(body->def.layer)),
                                          static_cast<int>(kAllLayers));
        placeObject(*body);
    } else {
        bullet_->world.removeCollisionObject(body->object.get());
    }
}

// An id that finds no body gives 0, which is also a real layer; isValid tells the two apart.
int CollisionWorld::layer(BodyId id) const {
    const Body* body = find(id);
    return body ? body->def.layer : 0;
}

bool CollisionWorld::isTrigger(BodyId id) const {
    const Body* body = find(id);
    return body && body->def.isTrigger;
}

bool CollisionWorld::isEnabled(BodyId id) const {
    const Body* body = find(id);
    return body && body->def.enabled;
}

Collider* CollisionWorld::owner(BodyId id) const {
    const Body* body = find(id);
    return body ? body->def.owner : nullptr;
}

// The object's origin as last set, without the centre offset; `bounds` does include it.
Vec3 CollisionWorld::position(BodyId id) const {
    const Body* body = find(id);
    return body ? body->def.position : Vec3{0.f};
}

// Worked out from the shape and transform on each call, so it serves disabled bodies too. An id
// that finds no body gives a zero box at the origin.
void CollisionWorld::bounds(BodyId id, Vec3& min, Vec3& max) const {
    min = max = Vec3{0.f};
    const Body* body = find(id);
    if (!body) return;
    btVector3 lo, hi;
    body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), lo, hi);
    min = fromBt(lo);
    max = fromBt(hi);
}

// Rebuilds both trees completely, which costs far more than the few passes of maintain.
void CollisionWorld::optimize() {
    bullet_->broadphase.optimize();
}

// A tree of 250 leaves gets 1 + 250 / 100 = 3 passes; one below 100 leaves gets a single pass.
void CollisionWorld::maintain() {
    // What Bullet's own pair update would do each step: a few incremental passes
    // over each tree, more for larger trees.
    for (btDbvt& tree : bullet_->broadphase.m_sets) tree.optimizeIncremental(1 + tree.m_leaves / 100);
}

// --- ignore pairs --------------------------------------------------------------------

void CollisionWorld::ignoreCollision(BodyId a, BodyId b, bool ignore) {
    Body* first = find(a);
    Body* second = find(b);
    if (!first || !second || a == b) return;
    const bool ignoring = ignores(*first, b.index);
    // Leaving early when nothing changes keeps a slot from being listed twice. Both sides are
    // written so that accepts can look in either body's list and destroyBody can find the
    // partners.
    if (ignore == ignoring) return;
    if (ignore) {
        first->ignoring.push_back(b.index);
        second->ignoring.push_back(a.index);
    } else {
        std::erase(first->ignoring, b.index);
        std::erase(second->ignoring, a.index);
    }
}

bool CollisionWorld::ignores(const Body& body, std::uint32_t slot) {
    return std::find(body.ignoring.begin(), body.ignoring.end(), slot) != body.ignoring.end();
}

// b is looked up as well, because the list holds slots only: an old id whose slot was reused would
// otherwise answer for the new body.
bool CollisionWorld::isIgnoringCollision(BodyId a, BodyId b) const {
    const Body* first = find(a);
    return first && find(b) && ignores(*first, b.index);
}

// Decides for every query whether a candidate may be hit, and runs for each object Bullet
// considers, so it stays a few table reads.
bool CollisionWorld::accepts(const btCollisionObject* object, const QueryFilter& filter) const {
    const auto slot = static_cast<std::uint32_t>(object->getUserIndex());
    const Body& body = *bodies_[slot];
    if (!body.alive || !body.def.enabled || !maskHasLayer(filter.layers, body.def.layer)) return false;
    if (body.def.isTrigger) {
        // WorldDefault follows the world's queriesHitTriggers switch; any other setting than
        // Collide leaves triggers out.
        const bool hitTriggers = filter.triggers == TriggerHits::WorldDefault
                                     ? queriesHitTriggers
                                     : filter.triggers == TriggerHits::Collide;
        if (!hitTriggers) return false;
    }
    // Leaves out the querying body itself and those paired with it. Slots alone are compared, so a
    // filter must not outlive the body it names.
    if (filter.self) {
        if (slot == filter.self.index) return false;
        if (ignores(body, filter.self.index)) return false;
    }
    return true;
}

// --- queries -------------------------------------------------------------------------

bool CollisionWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                             const QueryFilter& filter, RayHit* hit) const {
    const Vec3 dir = unitOrZero(direction);
    const float length = clampDistance(maxDistance);
    if (dir == Vec3{0.f} || length <= 0.f) return false;
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + dir * length);
    ClosestRayCallback callback(*this, filter);
    bullet_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    if (hit) {
        hit->body = QueryAccess::idOf(*this, callback.m_collisionObject);
        hit->collider = QueryAccess::ownerOf(*this, callback.m_collisionObject);
        hit->distance = callback.m_closestHitFraction * length;
        // Computed from the ray itself, so the point lies on the line and agrees with `distance`.
        hit->point = origin + dir * hit->distance;
        hit->normal = callback.normal;
    }
    return true;
}

int CollisionWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                               const QueryFilter& filter, std::vector<RayHit>& hits) const {
    hits.clear();
    const Vec3 dir = unitOrZero(direction);
    const float length = clampDistance(maxDistance);
    if (dir == Vec3{0.f} || length <= 0.f) return 0;
    AllRayCallback callback(*this, filter, hits, origin, dir, length);
    bullet_->world.rayTest(toBt(origin), toBt(origin + dir * length), callback);
    // Sorting has to wait until the ray is done: the bodies' rayHit marks are indices into the
    // unsorted list.
    std::sort(hits.begin(), hits.end(),
              [](const RayHit& a, const RayHit& b) { return a.distance < b.distance; });
    return static_cast<int>(hits.size());
}

bool CollisionWorld::linecast(const Vec3& from, const Vec3& to, const QueryFilter& filter,
                              RayHit* hit) const {
    // `to - from` need not be unit length, since raycast normalises it; the length goes in
    // separately as the reach.
    return raycast(from, to - from, glm::length(to - from), filter, hit);
}

// The cast below takes the shape to be convex, which the callers see to. Both ends get the same
// rotation, so the shape slides without turning.
bool CollisionWorld::sweep(const btCollisionShape& shape, const Vec3& position, const Quat& rotation,
                           const Vec3& direction, float maxDistance, const QueryFilter& filter,
                           RayHit* hit) const {
    const Vec3 dir = unitOrZero(direction);
    const float length = clampDistance(maxDistance);
    if (dir == Vec3{0.f} || length <= 0.f) return false;
    btTransform from;
    from.setOrigin(toBt(position));
    from.setRotation(toBt(rotation));
    btTransform to = from;
    to.setOrigin(toBt(position + dir * length));
    SweepCallback callback(*this, filter, dir);
    bullet_->world.convexSweepTest(static_cast<const btConvexShape*>(&shape), from, to, callback);
    // The recorded object is tested rather than hasHit(), which compares the fraction with 1 and
    // would miss a hit at the very end of the path.
    if (!callback.object) return false;
    if (hit) {
        hit->body = QueryAccess::idOf(*this, callback.object);
        hit->collider = QueryAccess::ownerOf(*this, callback.object);
        hit->distance = callback.m_closestHitFraction * length;
        hit->point = callback.point;
        hit->normal = callback.normal;
    }
    return true;
}

bool CollisionWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                const QueryFilter& filter, RayHit* hit) const {
    btSphereShape sphere(std::max(radius, kMinSize));
    return sweep(sphere, origin, Quat{1.f, 0.f, 0.f, 0.f}, direction, maxDistance, filter, hit);
}

bool CollisionWorld::shapeCast(const Shape& shape, const Vec3& position, const Quat& rotation,
                               const Vec3& direction, float maxDistance, const QueryFilter& filter,
                               RayHit* hit) const {
    // Query shapes are given in world units, so no scale applies. A mesh trips the assert in debug
    // builds and is answered as a miss in others.
    QueryShape convex(shape, Vec3{1.f});
    assert(convex.get() && "only convex shapes can be swept");
    if (!convex.get()) return false;
    return sweep(*convex.get(), position, rotation, direction, maxDistance, filter, hit);
}

namespace {

// A collision object that lives for one query, not in the world.
struct Probe {
    btCollisionObject object;
    // Never added to the world, so a query cannot find its own probe; it borrows the shape, which
    // must outlive it.
    Probe(btCollisionShape* shape, const Vec3& position, const Quat& rotation) {
        btTransform t;
        t.setOrigin(toBt(position));
        t.setRotation(toBt(rotation));
        object.setWorldTransform(t);
        object.setCollisionShape(shape);
    }
};

}  // namespace

int CollisionWorld::overlapSphere(const Vec3& center, float radius, const QueryFilter& filter,
                                  std::vector<BodyId>& bodies) const {
    return overlapShape(SphereShape{radius}, center, Quat{1.f, 0.f, 0.f, 0.f}, filter, bodies);
}

int CollisionWorld::overlapShape(const Shape& shape, const Vec3& position, const Quat& rotation,
                                 const QueryFilter& filter, std::vector<BodyId>& bodies) const {
    bodies.clear();
    QueryShape convex(shape, Vec3{1.f});
    assert(convex.get() && "overlap tests take convex shapes");
    if (!convex.get()) return 0;
    Probe probe(convex.get(), position, rotation);
    ContactCallback callback(*this, filter, &probe.object);
    callback.bodies = &bodies;
    bullet_->world.contactTest(&probe.object, callback);
    return static_cast<int>(bodies.size());
}

// Asks only whether there is contact, so it needs no list from the caller. Bullet still visits
// every candidate rather than stopping at the first.
bool CollisionWorld::checkSphere(const Vec3& center, float radius, const QueryFilter& filter) const {
    btSphereShape sphere(std::max(radius, kMinSize));
    Probe probe(&sphere, center, Quat{1.f, 0.f, 0.f, 0.f});
    ContactCallback callback(*this, filter, &probe.object);
    bullet_->world.contactTest(&probe.object, callback);
    return callback.any;
}

// Gives one entry per contact point, in no set order, so a body can appear several times; the
// caller has to combine entries that push the same way.
int CollisionWorld::contacts(const Shape& shape, const Vec3& position, const Quat& rotation,
                             const QueryFilter& filter, std::vector<Contact>& out) const {
    out.clear();
    QueryShape convex(shape, Vec3{1.f});
    assert(convex.get() && "contact tests take convex shapes");
    if (!convex.get()) return 0;
    Probe probe(convex.get(), position, rotation);
    ContactCallback callback(*this, filter, &probe.object);
    callback.contacts = &out;
    bullet_->world.contactTest(&probe.object, callback);
    return static_cast<int>(out.size());
}

}  // namespace physics
