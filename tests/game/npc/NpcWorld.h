#pragma once
// A small running world for the NPC agent's tests: an 80 x 80 floor with a baked navigation
// mesh, the player (body, capsule, lean point, a weapon in his inventory) found through the
// camera rig on the main camera, the "NPC Manager" with its registry, and soldiers built like the
// prefab: navigation agent, agent, damage, gun, animator, a body box and a head box on the hit
// layer. Objects are made at run time in an otherwise empty scene; tests step frames and look at
// what a player or another component could see.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"

namespace npctest {

using engine::SceneObject;
using engine::Vec3;

inline constexpr int kHitLayer = engine::layers::kHitBoxes.index;

// Baked once per test program: baking under the sanitizers takes a while.
inline const std::shared_ptr<nav::NavMesh>& floorMesh() {
    static const std::shared_ptr<nav::NavMesh> mesh = [] {
        nav::NavGeometry geometry;
        geometry.addBox({0, -0.5f, 0}, {40, 0.5f, 40});
        return nav::bakeNavMesh(geometry, {}).mesh;
    }();
    return mesh;
}

// Sets up an agent's run-time state as only the agent itself writes it, for the tests that need a
// state no component produces on cue: a shot's busy period without the shot, an aim point of the
// test's choosing. It reaches the agent's protected members through a class derived from it.
struct Arrange : game::AI {
    static void madeBySpawner(game::AI& npc) { npc.*(&Arrange::spawned_) = true; }
    static void shotRingsUntil(game::AI& npc, double until) { npc.*(&Arrange::attackTime_) = until; }
    static void attackedByPlayer(game::AI& npc) { npc.*(&Arrange::playerAttacked_) = true; }
    // `target` (the player or an NPC) becomes its target, aimed at `point`.
    static void aimAt(game::AI& npc, SceneObject& target, Vec3 point) {
        npc.*(&Arrange::target_) = &target;
        npc.*(&Arrange::TargetAIComponent_) = target.getComponent<fps::NpcAgent>();
        npc.*(&Arrange::lastVisibleTargetPosition_) = point;
    }
    // The fight is over: no target, no hit to answer.
    static void endFight(game::AI& npc) {
        npc.*(&Arrange::target_) = nullptr;
        npc.*(&Arrange::TargetAIComponent_) = nullptr;
        npc.*(&Arrange::damaged_) = false;
    }
};

struct SoldierOptions {
    int faction = 2;
    float yaw = 0;  // degrees; 0 faces +z
    bool withNavAgent = true;
    bool start = true;  // step a frame so that it starts and registers
    bool spawned = false;  // made by a spawner: it does not start its own spawning
};

class NpcWorld : public ::testing::Test {
  protected:
    engine::Engine e{{.quietLog = true}};
    nav::NavSystem& navSystem = e.addSystem(std::make_unique<nav::NavSystem>(nav::BakeSettings{}, 1100));
    physics::PhysicsSystem& physicsSystem = e.addSystem(std::make_unique<physics::PhysicsSystem>());

    SceneObject* player = nullptr;
    fps::PlayerBody* body = nullptr;
    fps::PlayerCharacter* character = nullptr;
    fps::WeaponController* gun = nullptr;
    fps::NpcRegistry* registry = nullptr;
    engine::AudioSystem* audio = nullptr;

    explicit NpcWorld(bool withRegistry = true) {
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        audio = &e.addSystem(std::make_unique<engine::AudioSystem>());
        e.registerScene("Arena", [withRegistry](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Arena");
            auto& floor = s->createRoot("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<physics::BoxCollider>().size = {80, 1, 80};
            if (withRegistry) s->createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
            return s;
        });
        e.loadScene("Arena");
        e.step();
        navSystem.setMesh(floorMesh());
        if (SceneObject* manager = e.findObject("NPC Manager")) registry = manager->getComponent<fps::NpcRegistry>();
        addPlayer();
        e.step();
    }

    void addPlayer() {
        player = &e.createObject("Player");
        auto& capsule = player->addComponent<physics::CharacterController>();
        capsule.height = 1.8f;
        body = &player->addComponent<fps::PlayerBody>();
        // The tests set the body's stance, sprint and lean themselves: its own update (input,
        // gravity, stance heights) stays off, and it is handed its capsule.
        body->capsule = &capsule;
        body->setEnabled(false);
        character = &player->addComponent<fps::PlayerCharacter>();
        SceneObject& lean = e.createObject("Lean Point", player);
        lean.transform().setLocalPosition({0.45f, 1.6f, 0});
        body->leanObj = &lean;

        SceneObject& camera = e.createObject("Main Camera");
        camera.setTag(engine::kMainCameraTag);
        auto& rig = camera.addComponent<fps::CameraRig>();
        SceneObject& weapons = e.createObject("Weapons", &camera);
        auto& inventory = weapons.addComponent<fps::WeaponInventory>();
        inventory.setEnabled(false);  // one gun in hand, whatever the saved choice
        SceneObject& weapon = e.createObject("Rifle", &weapons);
        gun = &weapon.addComponent<fps::WeaponController>();
        inventory.currentWeapon = gun;
        rig.playerObj = player;
        rig.weaponObj = &weapons;
    }

    game::AI& addSoldier(const std::string& name, Vec3 at, SoldierOptions o = {}) {
        auto root = std::make_shared<SceneObject>(name);
        root->transform().setPosition(at);
        root->transform().setEulerAngles({0, o.yaw, 0});
        if (o.withNavAgent) root->addComponent<nav::NavMeshAgent>();
        auto& agent = root->addComponent<game::AI>();
        agent.factionNum = o.faction;
        if (o.spawned) Arrange::madeBySpawner(agent);
        root->addComponent<fps::NpcDamage>();
        root->addComponent<fps::NpcWeapon>();
        root->addComponent<engine::Animator>();
        auto bodyBox = std::make_shared<SceneObject>("Body");
        bodyBox->setLayer(kHitLayer);
        auto& box = bodyBox->addComponent<physics::BoxCollider>();
        box.size = {0.7f, 1.8f, 0.7f};
        box.center = {0, 0.9f, 0};
        bodyBox->addComponent<fps::HitBox>();
        root->addChild(bodyBox);
        auto head = std::make_shared<SceneObject>("Head");
        head->setLayer(kHitLayer);
        head->transform().setLocalPosition({0, 1.95f, 0});
        head->addComponent<physics::SphereCollider>();
        head->addComponent<fps::HitBox>().damageMultiplier = 2;
        root->addChild(head);
        SceneObject& added = e.addObject(root);
        if (o.start) e.step();
        return *added.getComponent<game::AI>();
    }

    SceneObject& addWall(const std::string& name, Vec3 center, Vec3 size) {
        SceneObject& wall = e.createObject(name);
        wall.transform().setPosition(center);
        wall.addComponent<physics::BoxCollider>().size = size;
        return wall;
    }

    // The view goes with him, at his eye, looking the way it looked (+z unless a test turned it).
    void placePlayer(Vec3 at) {
        player->transform().setPosition(at);
        if (SceneObject* view = e.findObject("Main Camera")) view->transform().setPosition(at + Vec3{0, 1.6f, 0});
    }
    // The player pulls the trigger now (an ordinary or a silenced gun).
    void playerFires(bool silenced = false) {
        gun->silent = silenced;
        gun->fireStartTime = static_cast<float>(e.clock().now());
    }
    double now() { return e.clock().now(); }
    void seconds(float s) { e.stepSeconds(s); }
    int animState(const game::AI& npc) {
        return npc.object().getComponent<engine::Animator>()->getInteger(game::kAnimState);
    }
    Vec3 position(const game::AI& npc) { return npc.transform().position(); }
    // Degrees between the NPC's facing and the horizontal direction to `point`.
    float angleTo(const game::AI& npc, Vec3 point) {
        Vec3 to = point - position(npc);
        to.y = 0;
        return engine::angleBetween(npc.transform().forward(), to);
    }
    int plays(const char* clip) { return audio->recording()->playCount(clip); }
    // Steps `s` seconds, putting the player `distance` ahead of the NPC (along +z) every frame.
    void holdPlayerAhead(const game::AI& npc, float distance, float s) {
        for (int frames = static_cast<int>(s * 60 + 0.5f); frames > 0; --frames) {
            placePlayer(position(npc) + Vec3{0, 0, distance});
            e.step();
        }
    }
};

}  // namespace npctest
