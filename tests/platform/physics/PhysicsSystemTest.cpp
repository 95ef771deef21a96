// Collider components in a running engine: bodies follow their objects, layers
// and trigger flags; mesh colliders are prepared while the scene loads.
#include "platform/physics/PhysicsSystem.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace physics {
namespace {

using engine::Vec3;

// A closed cube of side 2 around the origin.
void makeCube(MeshCollider& mesh) {
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so corner 5 (binary 101) is (1, -1, 1).
    // The index list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f});
    // Two triangles to a face, in the order -x, +x, -y, +y, -z, +z. Each is wound so that (b - a)
    // x (c - a) points out of the cube: 0, 4, 6 gives (-4, 0, 0) on the x = -1 side. Keep that
    // winding when changing an index.
    mesh.triangles = {0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5, 0, 1, 5, 0, 5, 4,
                      2, 6, 7, 2, 7, 3, 0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6};
}

struct PhysicsScene : ::testing::Test {
    // The system below is created through this engine, and members are initialised in order of
    // declaration, so the engine has to stay first.
    engine::Engine e{{.quietLog = true, .deterministicLoads = true}};
    PhysicsSystem& physics = e.addSystem(std::make_unique<PhysicsSystem>());

    // Loads a scene built by `build` and runs its first frame.
    template <class F>
    void load(F build) {
        // The builder is captured by value: the registered loader outlives this call's parameter.
        e.registerScene("Level", [build](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Level");
            build(*scene);
            return scene;
        });
        e.loadScene("Level");
        e.step();
    }
    // Gives null on a miss. Trigger handling is left at the query's default, and the first test
    // counts on that default reporting triggers.
    const Collider* hitAlongZ(Vec3 from, LayerMask mask = kAllLayers) {
        RayHit hit;
        return physics.world().raycast(from, {0, 0, 1}, 100.f, {mask}, &hit) ? hit.collider : nullptr;
    }
};

TEST_F(PhysicsScene, BodiesFollowTheirObjectsLayersAndTriggerFlags) {
    load([](engine::Scene& s) {
        auto& crate = s.createRoot("Crate");
        crate.setLayer(10);
        crate.transform().setPosition({0, 0, 5});
        crate.addComponent<BoxCollider>().size = {2, 2, 2};
    });
    auto* crate = e.findObject("Crate");
    auto* box = crate->getComponent<BoxCollider>();
    ASSERT_EQ(hitAlongZ({0, 0, 0}, layerBit(10)), box);
    EXPECT_EQ(&box->transform(), &crate->transform());  // a hit leads to the object

    crate->transform().setPosition({3, 0, 5});
    e.step();
    // The box is 2 wide and now spans x from 2 to 4, so a ray along x = 0 passes beside it.
    EXPECT_EQ(hitAlongZ({0, 0, 0}), nullptr);
    EXPECT_EQ(hitAlongZ({3, 0, 0}), box);

    crate->setLayer(13);
    box->isTrigger = true;
    e.step();
    EXPECT_EQ(hitAlongZ({3, 0, 0}, layerBit(10)), nullptr);
    EXPECT_EQ(hitAlongZ({3, 0, 0}, layerBit(13)), box);
    RayHit hit;
    // The trigger is the one collider in the scene, so ignoring triggers leaves nothing to hit.
    EXPECT_FALSE(
        physics.world().raycast({3, 0, 0}, {0, 0, 1}, 100.f, {kAllLayers, TriggerHits::Ignore}, &hit));

    box->size = {2, 2, 8};  // now reaches to z = 1
    e.step();
    ASSERT_TRUE(physics.world().raycast({3, 0, 0}, {0, 0, 1}, 100.f, {}, &hit));
    // The centre stays at z = 5 and half the new depth is 4, hence 5 - 4 = 1.
    EXPECT_NEAR(hit.distance, 1.f, 1e-4f);

    // No step comes between these switches and the rays: enabling and disabling must show in the
    // world at once, while the moves and size changes above are stepped first.
    box->setEnabled(false);
    EXPECT_EQ(hitAlongZ({3, 0, 0}), nullptr);
    box->setEnabled(true);
    EXPECT_EQ(hitAlongZ({3, 0, 0}), box);
    e.destroy(*crate);
    e.step();
    // From here on the box pointer may no longer be dereferenced.
    EXPECT_EQ(hitAlongZ({3, 0, 0}), nullptr);
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(PhysicsScene, ChildCollidersMoveWithTheirParent) {
    load([](engine::Scene& s) {
        auto& npc = s.createRoot("NPC");
        auto head = std::make_shared<engine::SceneObject>("Head");
        head->transform().setLocalPosition({0, 1.7f, 0});
        head->addComponent<CapsuleCollider>().height = 0.4f;
        npc.addChild(head);
    });
    // Only the parent is moved; the head has to follow through its world transform.
    e.findObject("NPC")->transform().setPosition({0, 0, 6});
    e.step();
    RayHit hit;
    ASSERT_TRUE(physics.world().raycast({0, 1.7f, 0}, {0, 0, 1}, 20.f, {}, &hit));
    // The ray meets the capsule at the height of its centre, so 6 - 5.5 leaves the radius, 0.5,
    // which this test doesn't set. The height of 0.4 is less than twice that radius.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_EQ(&hit.collider->object(), e.findObject("NPC/Head"));
}

// A soldier's scaled head turns with him: its world scale read back wobbles in the last bits,
// which must not rebuild its shape every frame; a real change of size still does.
TEST_F(PhysicsScene, ATurningSoldiersScaledHeadKeepsItsShapeUntilItsSizeChanges) {
    load([](engine::Scene& s) {
        auto& npc = s.createRoot("NPC");
        npc.transform().setPosition({0, 0, 6});
        auto head = std::make_shared<engine::SceneObject>("Head");
        head->transform().setLocalPosition({0, 1.95f, 0});
        head->transform().setLocalScale({0.35f, 0.35f, 0.35f});
        head->addComponent<SphereCollider>();
        npc.addChild(head);
    });
    engine::Transform& npc = e.findObject("NPC")->transform();
    // Yaws 0, 7 and so on up to 357 make 52 stepped frames. The head sits on the axis of the turn,
    // so its position stays put.
    for (int yaw = 0; yaw < 360; yaw += 7) {
        npc.setEulerAngles({0, static_cast<float>(yaw), 0});
        e.step();
    }
    // Building the shape in the first place is not counted as a rebuild.
    EXPECT_EQ(physics.world().shapeRebuilds(), 0u);
    RayHit hit;
    ASSERT_TRUE(physics.world().raycast({0, 1.95f, 0}, {0, 0, 1}, 20.f, {}, &hit));
    // The sphere's unscaled radius is 0.5, and 0.5 * 0.35 = 0.175.
    EXPECT_NEAR(hit.distance, 6.f - 0.175f, 1e-3f);

    e.findObject("NPC/Head")->transform().setLocalScale({0.5f, 0.5f, 0.5f});
    e.step();
    // The count runs on from the zero checked above, so the new scale costs exactly one rebuild.
    EXPECT_EQ(physics.world().shapeRebuilds(), 1u);
    ASSERT_TRUE(physics.world().raycast({0, 1.95f, 0}, {0, 0, 1}, 20.f, {}, &hit));
    EXPECT_NEAR(hit.distance, 6.f - 0.25f, 1e-3f);
}

TEST_F(PhysicsScene, MeshCollidersAreBuiltWhileTheSceneLoads) {
    e.registerScene("Start",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Start"); });
    e.registerScene("Level", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Level");
        auto& shell = scene->createRoot("Shell");
        shell.transform().setPosition({0, 0, 10});
        makeCube(shell.addComponent<MeshCollider>());
        return scene;
    });
    e.loadScene("Start");
    e.step();
    // The loop is bounded, so a load that stalls fails the assertion after it instead of hanging
    // the test.
    auto load = e.loadSceneAsync("Level");
    // A lock-step load: the build, then each system's preparation, one step a frame.
    for (int i = 0; i < 20 && !load->isDone(); ++i) e.step();
    ASSERT_TRUE(load->isDone());
    auto* mesh = e.findObject("Shell")->getComponent<MeshCollider>();
    EXPECT_NE(mesh->mesh(), nullptr);
    // The ray is cast without a further step: the collider must be in the world as soon as the
    // load reports done.
    EXPECT_EQ(hitAlongZ({0, 0, 0}), mesh);
}

TEST_F(PhysicsScene, ABrokenMeshColliderFailsTheLoadNamingTheObject) {
    e.registerScene("Main Menu",
                    [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("Main Menu"); });
    // The fallback is set before the load that fails, and becomes the active scene once that load
    // is given up.
    e.setFallbackScene("Main Menu");
    load([](engine::Scene& s) {
        auto& broken = s.createRoot("Ramp");
        auto& mesh = broken.addComponent<MeshCollider>();
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
        // Three vertices allow indices 0 to 2. The 7 stands at position 2 of the list, which is
        // the "index 2" in the message.
        mesh.triangles = {0, 1, 7};
    });
    EXPECT_TRUE(
        e.log().contains("MeshCollider on 'Ramp': triangle mesh index 2 is 7 but there are only 3 vertices"));
    e.step();
    EXPECT_EQ(e.activeSceneName(), "Main Menu");
}

TEST_F(PhysicsScene, CharacterControllerWalksAndPassesWhatIgnoresIt) {
    load([](engine::Scene& s) {
        auto& floor = s.createRoot("Floor");
        // Half the floor's thickness is 0.5, which puts its top at y = 0, where the player starts.
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {40, 1, 40};
        auto& door = s.createRoot("Door");
        door.transform().setPosition({0, 1, 3});
        door.addComponent<BoxCollider>().size = {4, 2, 0.2f};
        s.createRoot("Player").addComponent<CharacterController>();
    });
    auto* player = e.findObject("Player");
    auto* controller = player->getComponent<CharacterController>();
    // The comma makes both calls the loop's body: one move, then one engine step.
    for (int i = 0; i < 60; ++i) controller->simulate({0, 0, 4}, false), e.step();
    // The door's near face is at 3 - 0.1 = 2.9, and the character's radius of 0.4 stops its centre
    // at about 2.5.
    EXPECT_NEAR(player->transform().position().z, 3.f - 0.1f - 0.4f, 0.05f);
    EXPECT_TRUE(controller->isGrounded());

    // Only this pair is exempted; the floor must go on carrying the player.
    physics.ignoreCollision(*controller, *e.findObject("Door")->getComponent<BoxCollider>());
    for (int i = 0; i < 30; ++i) controller->simulate({0, 0, 4}, false), e.step();
    EXPECT_GT(player->transform().position().z, 4.f);

    // Turning the character is no teleport: a jump started while it turns still rises.
    controller->simulate({}, true);
    // The engine isn't stepped here, so the rise comes from the simulate calls alone.
    for (int i = 0; i < 5; ++i) {
        player->transform().setRotation(engine::fromEuler({0, 20.f * i, 0}));
        controller->simulate({}, false);
    }
    EXPECT_GT(player->transform().position().y, 0.3f);

    player->transform().setPosition({10, 0, 10});  // a teleport is taken up
    // With no movement asked for, x stays at 10 only if the controller starts from the new
    // position and not from the one it last reached.
    controller->simulate({}, false);
    EXPECT_NEAR(player->transform().position().x, 10.f, 1e-3f);
}

TEST(PhysicsSystemMissing, CollidersSayTheyDoNothing) {
    // A plain test with its own engine, because the fixture adds a PhysicsSystem to every engine
    // it makes.
    engine::Engine e({.quietLog = true});
    e.registerScene("Level", [](engine::ProgressReporter&) {
        auto scene = std::make_unique<engine::Scene>("Level");
        scene->createRoot("Crate").addComponent<BoxCollider>();
        return scene;
    });
    e.loadScene("Level");
    e.step();
    EXPECT_TRUE(
        e.log().contains("collider on 'Crate': the engine has no PhysicsSystem, so nothing collides"));
}

}  // namespace
}  // namespace physics
