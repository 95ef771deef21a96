/*
 * Puts boxes, spheres and triangle meshes into a collision world and checks what rays, sphere
 * casts, overlaps and contact queries report about them. Most expected distances follow from the
 * shapes' positions and half sizes: a box of half size 1 at z = 5 is met at 4. Bodies are reached
 * through ids that carry a slot and a generation, so the tests also destroy bodies and let new
 * ones take over their slots. Layer masks, trigger handling and ignored pairs are checked by
 * repeating a query with only its filter changed. The last tests cover the triangle mesh itself:
 * which index lists it refuses and who keeps it alive.
 */
#include "platform/physics/CollisionWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/physics/TriangleMesh.h"

namespace physics {
namespace {

using engine::Vec3;

// A closed unit cube (corners at ±1) as a triangle mesh, faces outward.
std::shared_ptr<TriangleMesh> cubeMesh() {
    std::vector<Vec3> vertices;
    // The three low bits of `i` choose the signs of x, y and z, so vertex 5 (binary 101) is (1,
    // -1, 1). The index list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        vertices.push_back({(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f});
    // Two triangles a face, wound so that their normals point outward. The first, 0-4-6, lies on
    // the side x = -1: its edges (0, 0, 2) and (0, 2, 2) have the cross product (-4, 0, 0).
    std::vector<std::uint32_t> indices = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                                          2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
    return std::make_shared<TriangleMesh>(std::move(vertices), std::move(indices));
}

// Takes half sizes, so a box with half size 1 is 2 wide. Scale and rotation are left at their
// defaults.
BodyId addBox(CollisionWorld& world, Vec3 position, Vec3 halfExtents, int layer = 0, bool trigger = false) {
    BodyDef def;
    def.shape = BoxShape{halfExtents};
    def.position = position;
    def.layer = layer;
    def.isTrigger = trigger;
    return world.createBody(def);
}

// Three colliders of different kinds strung along +z from the origin, one layer each.
struct ThreeInARow : ::testing::Test {
    CollisionWorld world;
    // Filled in by `SetUp`, so they hold usable ids only once a test is running.
    BodyId box, sphere, mesh;
    // Each shape reaches 1 to either side of its centre, so seen from the origin the near faces
    // are at 4, 9 and 19.
    void SetUp() override {
        box = addBox(world, {0, 0, 5}, {1, 1, 1}, 0);
        BodyDef s;
        s.shape = SphereShape{1.f};
        s.position = {0, 0, 10};
        s.layer = 10;
        sphere = world.createBody(s);
        BodyDef m;
        m.shape = MeshShape{cubeMesh()};
        m.position = {0, 0, 20};
        m.layer = 31;  // the sign bit of Bullet's int filter groups
        mesh = world.createBody(m);
    }
};

TEST_F(ThreeInARow, AllHitsOfARayComeNearestFirstOncePerCollider) {
    std::vector<RayHit> hits;
    // The direction has length 2, yet the distances below are in world units: it is normalised,
    // not used as a scale.
    ASSERT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 2}, 100.f, {}, hits), 3);
    EXPECT_EQ(hits[0].body, box);
    EXPECT_EQ(hits[1].body, sphere);
    EXPECT_EQ(hits[2].body, mesh);  // entering and leaving faces: still one hit
    EXPECT_FLOAT_EQ(hits[0].distance, 4.f);
    EXPECT_FLOAT_EQ(hits[1].distance, 9.f);
    EXPECT_FLOAT_EQ(hits[2].distance, 19.f);
    for (const RayHit& hit : hits) {
        // The ray starts at the origin and runs along +z, so the hit point's z has to equal the
        // distance.
        EXPECT_NEAR(hit.point.z, hit.distance, 1e-4f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
    }
    // The reverse ray meets them in the reverse order.
    ASSERT_EQ(world.raycastAll({0, 0, 30}, {0, 0, -1}, 100.f, {}, hits), 3);
    // The list still held the earlier hits when it was passed in. Finding the mesh at the front
    // shows that they were replaced and not added to.
    EXPECT_EQ(hits[0].body, mesh);
    EXPECT_EQ(hits[2].body, box);
}

TEST_F(ThreeInARow, MasksSelectLayers) {
    struct Case {
        LayerMask mask;
        int expectedHits;
        // A pointer to the fixture's member and not an id. It also leaves room for null, which
        // stands for no hit expected.
        BodyId ThreeInARow::*first;
    };
    const Case cases[] = {
        {kAllLayers, 3, &ThreeInARow::box},
        {layerBit(10) | layerBit(31), 2, &ThreeInARow::sphere},
        {layerBit(31), 1, &ThreeInARow::mesh},
        {1059841u, 2, &ThreeInARow::box},  // the NPC sight mask: layers 0, 10, 11, 13, 20
        {layerBit(5), 0, nullptr},
        {kNoLayers, 0, nullptr},
    };
    std::vector<RayHit> hits;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask);
        // The same mask goes through both `raycastAll` and `raycast`, which have to agree on the
        // nearest body.
        EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100.f, {c.mask}, hits), c.expectedHits);
        RayHit closest;
        const bool hit = world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {c.mask}, &closest);
        EXPECT_EQ(hit, c.first != nullptr);
        if (c.first) {
            EXPECT_EQ(closest.body, this->*c.first);
            EXPECT_EQ(hits.front().body, this->*c.first);
        }
    }
}

TEST_F(ThreeInARow, RayAndLineLengthsAreHonoured) {
    std::vector<RayHit> hits;
    // 9.5 reaches the sphere's face at 9 but not the mesh at 19. The next length, 3.9, ends just
    // short of the box at 4.
    EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 9.5f, {}, hits), 2);
    EXPECT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 3.9f, {}, hits), 0);
    EXPECT_FALSE(world.linecast({0, 0, 0}, {0, 0, 3.9f}, {}));
    RayHit hit;
    // Runs backwards from z = 8, between the box and the sphere. It meets the box's far face at z
    // = 6, hence a distance of 2.
    ASSERT_TRUE(world.linecast({0, 0, 8}, {0, 0, 0}, {}, &hit));
    EXPECT_EQ(hit.body, box);
    EXPECT_FLOAT_EQ(hit.distance, 2.f);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 0}, 100.f, {}));  // no direction, no hit
}

TEST_F(ThreeInARow, RayStartingInsideAColliderDoesNotReportItButAnOverlapDoes) {
    std::vector<RayHit> hits;
    // Starts at the centre of the box, so only the sphere and the mesh behind it count.
    ASSERT_EQ(world.raycastAll({0, 0, 5}, {0, 0, 1}, 100.f, {}, hits), 2);
    EXPECT_EQ(hits[0].body, sphere);
    // On its way out the ray crosses a face of the mesh from behind, and that must not count as a
    // hit.
    ASSERT_EQ(world.raycastAll({0, 0, 20}, {0, 0, -1}, 100.f, {}, hits), 2);  // inside the mesh
    EXPECT_EQ(hits[0].body, sphere);
    std::vector<BodyId> inside;
    ASSERT_EQ(world.overlapSphere({0, 0, 5}, 0.1f, {}, inside), 1);
    EXPECT_EQ(inside[0], box);
}

TEST(CollisionWorld, SphereCastStopsAtAWallAndPassesLayersOutsideTheMask) {
    CollisionWorld world;
    // Stands in front of the wall, from z = 2.5 to 3.5, and on a layer of its own, so the mask
    // alone decides which of the two stops the sphere.
    const BodyId crate = addBox(world, {0, 0, 3}, {0.5f, 0.5f, 0.5f}, 8);
    const BodyId wall = addBox(world, {0, 0, 7}, {5, 5, 1}, 0);
    RayHit hit;
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20.f, {layerBit(0)}, &hit));
    EXPECT_EQ(hit.body, wall);
    // The distance is how far the sphere's centre travels, 6 - 0.5 = 5.5, while the hit point lies
    // on the wall itself.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);  // wall face at 6, minus the radius
    EXPECT_NEAR(hit.point.z, 6.f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);

    ASSERT_TRUE(world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 20.f, {layerBit(0) | layerBit(8)}, &hit));
    EXPECT_EQ(hit.body, crate);
    // The crate's face at 2.5 less the radius of 0.5.
    EXPECT_NEAR(hit.distance, 2.f, 1e-3f);

    // Too short to reach, and moving away from a wall it touches: no hit.
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 5.f, {layerBit(0)}));
    // At z = 5.5 the sphere just touches the wall's face at 6. Moving away from it has to stay
    // possible.
    EXPECT_FALSE(world.sphereCast({0, 0, 5.5f}, 0.5f, {0, 0, -1}, 1.f, {layerBit(0)}));
    // Starting in the wall and pushing into it reports it at once.
    ASSERT_TRUE(world.sphereCast({0, 0, 6.2f}, 0.5f, {0, 0, 1}, 1.f, {layerBit(0)}, &hit));
    // The centre at 6.2 is already past the face, so the cast is blocked before it has moved at
    // all.
    EXPECT_EQ(hit.distance, 0.f);
}

TEST(CollisionWorld, TriggersAreSeenAsTheQueryAsks) {
    CollisionWorld world;
    const BodyId trigger = addBox(world, {0, 0, 5}, {1, 1, 1}, 0, true);
    const BodyId wall = addBox(world, {0, 0, 10}, {1, 1, 1}, 0);
    RayHit hit;
    // `WorldDefault` follows the world's `queriesHitTriggers`, which is on until the test turns it
    // off below.
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {kAllLayers, TriggerHits::WorldDefault}, &hit));
    EXPECT_EQ(hit.body, trigger);
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {kAllLayers, TriggerHits::Ignore}, &hit));
    EXPECT_EQ(hit.body, wall);
    world.queriesHitTriggers = false;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {kAllLayers, TriggerHits::WorldDefault}, &hit));
    EXPECT_EQ(hit.body, wall);
    // `Collide` asks for triggers outright, so it finds this one although the world's own setting
    // is now off.
    ASSERT_TRUE(
        world.sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 100.f, {kAllLayers, TriggerHits::Collide}, &hit));
    EXPECT_EQ(hit.body, trigger);
    std::vector<BodyId> found;
    EXPECT_EQ(world.overlapSphere({0, 0, 5}, 0.5f, {kAllLayers, TriggerHits::Ignore}, found), 0);
    EXPECT_EQ(world.overlapSphere({0, 0, 5}, 0.5f, {kAllLayers, TriggerHits::Collide}, found), 1);
}

TEST(CollisionWorld, BodiesMoveSwitchOffAndLeaveStaleIdsBehind) {
    CollisionWorld world;
    const BodyId box = addBox(world, {0, 0, 5}, {1, 1, 1});
    RayHit hit;
    // The box's centre moves to z = 8, which puts its near face at 7.
    world.setPose(box, {0, 0, 8}, engine::Quat{1, 0, 0, 0});
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {}, &hit));
    EXPECT_FLOAT_EQ(hit.distance, 7.f);
    // Scaling acts about the centre: the half size along z becomes 3 and the near face comes
    // forward to 8 - 3 = 5.
    world.setScale(box, {1, 1, 3});
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {}, &hit));
    EXPECT_FLOAT_EQ(hit.distance, 5.f);
    world.setLayer(box, 4);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {layerBit(0)}));
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {layerBit(4)}));
    // Switching a body off hides it from queries but keeps its id, so the same id can switch it on
    // again.
    world.setEnabled(box, false);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {}));
    world.setEnabled(box, true);
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {}));

    world.destroyBody(box);
    EXPECT_FALSE(world.isValid(box));
    const BodyId reused = addBox(world, {0, 0, 5}, {1, 1, 1});
    // The freed slot is used again at once, so the index alone cannot tell the two bodies apart.
    EXPECT_EQ(reused.index, box.index);
    EXPECT_FALSE(world.isValid(box));                          // same slot, newer generation
    // Had the stale id reached the new body, the ray below would meet it at 49 and not at 4.
    world.setPose(box, {0, 0, 50}, engine::Quat{1, 0, 0, 0});  // ignored
    ASSERT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 100.f, {}, &hit));
    EXPECT_EQ(hit.body, reused);
    EXPECT_FLOAT_EQ(hit.distance, 4.f);
    EXPECT_EQ(world.bodyCount(), 1u);
}

TEST(CollisionWorld, AScaleIsRebuiltOnlyWhenItReallyChanges) {
    struct Case {
        const char* what;
        Vec3 from, to;
        bool rebuilt;
    };
    // The next float above 0.35, the smallest change that can be made to it.
    const float wobble = std::nextafter(0.35f, 1.f);
    // The cases show a tolerance relative to the scale: 2 to 2.000002 is one part in a million and
    // is let pass, 2 to 2.0002 is one in ten thousand and is not. From 0 even 1e-7 counts as a
    // change, although it is smaller than the step in the second case.
    const Case cases[] = {
        {"the last bit of a turned parent's scale", {0.35f, 0.35f, 0.35f}, {0.35f, wobble, 0.35f}, false},
        {"a millionth", {2, 2, 2}, {2, 2.000002f, 2}, false},
        {"a tiny scale's own wobble", {1e-3f, 1e-3f, 1e-3f}, {1e-3f, 1e-3f, 1.000001e-3f}, false},
        {"a ten-thousandth", {2, 2, 2}, {2, 2.0002f, 2}, true},
        {"grown by half", {1, 1, 1}, {1, 1.5f, 1}, true},
        {"mirrored", {1, 1, 1}, {-1, 1, 1}, true},
        {"flattened to nothing", {1, 0, 1}, {1, 1e-7f, 1}, true},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the rebuild counter from carrying over. Creating the
        // body does not count as a rebuild, or the expected 0 could not hold.
        CollisionWorld world;
        BodyDef def;
        def.shape = BoxShape{{1, 1, 1}};
        def.position = {0, 0, 5};
        def.scale = c.from;
        const BodyId box = world.createBody(def);
        world.setScale(box, c.to);
        EXPECT_EQ(world.shapeRebuilds(), c.rebuilt ? 1u : 0u) << c.what;
    }
}

TEST(CollisionWorld, CenterAndRotationPlaceTheShape) {
    CollisionWorld world;
    BodyDef def;
    def.shape = BoxShape{{0.5f, 0.5f, 2.f}};
    def.position = {0, 0, 10};
    def.center = {0, 0, -1};
    // The offset is turned along with the shape: (0, 0, -1) becomes (-1, 0, 0). With the half
    // length 2 now along x, the box runs from -1 - 2 = -3 to 1, which is why the ray hits at x =
    // -3.
    def.rotation = engine::angleAxis(90.f, {0, 1, 0});  // long axis now along x, offset now along -x
    const BodyId box = world.createBody(def);
    RayHit hit;
    ASSERT_TRUE(world.raycast({-10, 0, 10}, {1, 0, 0}, 100.f, {}, &hit));
    EXPECT_EQ(hit.body, box);
    EXPECT_NEAR(hit.point.x, -3.f, 1e-3f);
}

TEST(CollisionWorld, IgnorePairsHideBodiesFromQueriesMadeForEitherBody) {
    CollisionWorld world;
    const BodyId player = addBox(world, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    const BodyId npc = addBox(world, {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    world.ignoreCollision(player, npc);
    // Asked in the opposite order to the call above, since a pair has no direction.
    EXPECT_TRUE(world.isIgnoringCollision(npc, player));
    // The last field names the body that the query is made for. Its ignored pairs apply to the
    // query, so the NPC straight ahead is passed over.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.f, {kAllLayers, TriggerHits::WorldDefault, player}));
    // A plain query (no self) still sees both.
    EXPECT_TRUE(world.raycast({0, 0, 1}, {0, 0, 1}, 10.f, {}));
    std::vector<Contact> contacts;
    // The tested box at z = 4.8 overlaps the NPC's at 5, so contacts would be found if the pair
    // were not ignored.
    EXPECT_EQ(world.contacts(BoxShape{{0.5f, 0.5f, 0.5f}}, {0, 0, 4.8f}, engine::Quat{1, 0, 0, 0},
                             {kAllLayers, TriggerHits::WorldDefault, player}, contacts),
              0);
    world.ignoreCollision(player, npc, false);
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.f, {kAllLayers, TriggerHits::WorldDefault, player}));

    // Set again so that the pair is in force when the NPC is destroyed. The new body takes the
    // same slot and must not inherit it.
    world.ignoreCollision(player, npc);
    world.destroyBody(npc);
    const BodyId next = addBox(world, {0, 0, 5}, {0.5f, 0.5f, 0.5f});
    ASSERT_EQ(next.index, npc.index);
    EXPECT_FALSE(world.isIgnoringCollision(player, next));  // the pair died with the body
    EXPECT_TRUE(world.raycast({0, 0, 0}, {0, 0, 1}, 10.f, {kAllLayers, TriggerHits::WorldDefault, player}));
}

TEST(CollisionWorld, ContactsPushOutOfWhatTheyOverlap) {
    CollisionWorld world;
    addBox(world, {0, -0.5f, 0}, {10, 0.5f, 10});
    std::vector<Contact> contacts;
    // The sphere's lowest point is at 0.3 - 0.5 = -0.2, which gives the depth of 0.2, and the
    // normal points up, the way out of the floor.
    ASSERT_GE(world.contacts(SphereShape{0.5f}, {0, 0.3f, 0}, engine::Quat{1, 0, 0, 0}, {}, contacts), 1);
    EXPECT_NEAR(contacts[0].normal.y, 1.f, 1e-3f);
    EXPECT_NEAR(contacts[0].depth, 0.2f, 1e-3f);
    EXPECT_TRUE(world.checkSphere({0, 0.3f, 0}, 0.5f, {}));
    // At a height of 0.6 there is a gap of 0.1 below the sphere.
    EXPECT_FALSE(world.checkSphere({0, 0.6f, 0}, 0.5f, {}));
}

TEST(TriangleMesh, RejectsBrokenIndexLists) {
    const std::vector<Vec3> three = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    EXPECT_THROW(TriangleMesh({}, {}), std::invalid_argument);
    // Two indices do not make a whole triangle.
    EXPECT_THROW(TriangleMesh(three, {0, 1}), std::invalid_argument);
    // Caught by hand because the text matters here: it gives the place in the list (2), the bad
    // value (3) and the vertex count.
    try {
        TriangleMesh(three, {0, 1, 3});
        FAIL() << "index 3 of 3 vertices accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "triangle mesh index 2 is 3 but there are only 3 vertices");
    }
}

TEST(TriangleMesh, BodiesShareAndKeepTheirMesh) {
    CollisionWorld world;
    auto mesh = cubeMesh();
    BodyDef def;
    def.shape = MeshShape{mesh};
    def.position = {0, 0, 10};
    // The two bodies use one mesh at different scales: the first is met at 10 - 2 = 8, the second
    // at 30 - 1 = 29. Scaling one must not change the other.
    def.scale = {1, 1, 2};
    world.createBody(def);
    def.position = {0, 0, 30};
    def.scale = {1, 1, 1};
    world.createBody(def);
    // `def` holds a reference to the mesh as well, so both have to be let go before the bodies are
    // its only owners.
    mesh.reset();
    def = BodyDef{};  // the bodies keep the mesh alive
    std::vector<RayHit> hits;
    ASSERT_EQ(world.raycastAll({0, 0, 0}, {0, 0, 1}, 100.f, {}, hits), 2);
    EXPECT_NEAR(hits[0].distance, 8.f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 29.f, 1e-4f);
}

}  // namespace
}  // namespace physics
