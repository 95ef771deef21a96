/*
 * Lets a test drive the player through scripted controls and read the outcome from his components.
 * load() registers a scene factory, loads the scene and runs one frame; the accessors then look
 * the objects up by path at each call instead of keeping pointers, so load() has to come before
 * them. hold(), tap() and stick() hand controls to the input hub, and seconds() moves the engine
 * on afterwards. The object names given in buildPlayer() are the link between the scene and the
 * accessors, so the two change together.
 */
#pragma once
// A small level for the player's components: a floor 100 units wide, whatever else a test
// builds, and the player as the gameplay scene lays him out (body, controls, capsule, look
// pivot, camera, weapon object, lean point). Controls come from the script source of the input
// hub, as a scenario would play them.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcCommands.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/touch/InputHub.h"
#include "support/FakeMission.h"

namespace playertest {

using engine::SceneObject;
using engine::Vec3;
using touch::Action;
using touch::Axis;

// The size is the full extent around the centre, so a box 1 high whose top should lie at y = 0
// needs its centre at y = -0.5. The scene owns the object; the returned reference is for adding
// more to it.
inline SceneObject& box(engine::Scene& s, const char* name, Vec3 centre, Vec3 size, Vec3 angles = Vec3{0}) {
    SceneObject& o = s.createRoot(name);
    o.transform().setPosition(centre);
    o.transform().setRotation(engine::fromEuler(angles));
    o.addComponent<physics::BoxCollider>().size = size;
    return o;
}

// A standing soldier at `feet`: a body box 1.8 tall and a head box above it, both hit boxes
// on the hit-box layer, the head's with a head-shot sound.
inline SceneObject& soldier(engine::Scene& s, const char* name, Vec3 feet, int faction = 2) {
    SceneObject& o = s.createRoot(name);
    o.transform().setPosition(feet);
    o.addComponent<fps::NpcDamage>().hitPoints = 100;
    o.addComponent<test::FakeAgent>().factionNum = faction;
    // Body and head are filled while only these local pointers hold them, and join the soldier at
    // the end through addChild().
    auto body = std::make_shared<SceneObject>("Body");
    body->setLayer(fps::kNpcHitLayer);
    // With its centre at 0.9 and a height of 1.8 the box reaches from the feet to 1.8.
    body->transform().setLocalPosition({0, 0.9f, 0});
    body->addComponent<fps::HitBox>();
    body->addComponent<physics::BoxCollider>().size = {0.7f, 1.8f, 0.5f};
    auto head = std::make_shared<SceneObject>("Head");
    head->setLayer(fps::kNpcHitLayer);
    // The head box is 0.4 high around 2.0, so it covers 1.8 to 2.2 and begins where the body box
    // ends: a level shot 1.7 above the feet meets the body, one at 1.9 the head. Changing one
    // box's height or centre means moving the other.
    head->transform().setLocalPosition({0, 2.0f, 0});
    auto& box = head->addComponent<fps::HitBox>();
    box.damageMultiplier = 2;
    box.headShotSound = std::make_shared<engine::AudioClip>("head", 0.1f);
    head->addComponent<physics::BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    o.addChild(body);
    o.addChild(head);
    return o;
}

class PlayerTest : public ::testing::Test {
  protected:
    // Has to stay above the two references below: members are initialised in the order of
    // declaration, and both call e.addSystem().
    engine::Engine e{{.quietLog = true}};
    // The engine takes over the unique_ptr, so this reference and the next one are good for as
    // long as e lives.
    physics::PhysicsSystem& physics = e.addSystem(std::make_unique<physics::PhysicsSystem>());
    touch::InputHub& hub = e.addSystem(std::make_unique<touch::InputHub>());

    // Builds the level with `extra`, puts the player at `start` and runs the first frame.
    void load(std::function<void(engine::Scene&)> extra = {}, Vec3 start = Vec3{0}) {
        // Both parameters are captured by copy, because the factory is kept by the engine and may
        // run after load() has returned. Whatever `extra` itself captured by reference must still
        // live as long.
        e.registerScene("Level", [extra, start](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Level");
            // The top is at -0.5 + 1 / 2 = 0, the height of the default start, and the floor
            // reaches from -50 to 50 along x and z.
            box(*scene, "Floor", {0, -0.5f, 0}, {100, 1, 100});
            // The default `extra` is empty, and calling an empty std::function throws.
            if (extra) extra(*scene);
            buildPlayer(*scene, start);
            return scene;
        });
        e.loadScene("Level");
        e.step();
    }

    // Builds Player with two children, "Lean Point" and "FPS Camera"; under the latter come "Main
    // Camera" and then "Weapon". look() and inventory() spell out these paths, so renaming or
    // moving an object here breaks them.
    static void buildPlayer(engine::Scene& s, Vec3 start) {
        SceneObject& p = s.createRoot("Player");
        p.setLayer(fps::kPlayerLayer);
        p.transform().setPosition(start);
        auto& capsule = p.addComponent<physics::CharacterController>();
        // Every layer but the player's own: the lean point's sphere is on that layer too, and
        // without the mask the capsule could collide with a part of its own player.
        capsule.collidesWith = ~physics::layerBit(fps::kPlayerLayer);
        capsule.gravity = 18;
        // By plain ballistics, gravity 18 and this speed give a jump of 6 * 6 / (2 * 18) = 1 unit,
        // landing after 2 * 6 / 18 = 0.67 seconds. Tests on jump height or air time depend on the
        // pair.
        capsule.jumpSpeed = 6;
        auto& character = p.addComponent<fps::PlayerCharacter>();
        auto& body = p.addComponent<fps::PlayerBody>();
        p.addComponent<fps::PlayerAim>();
        p.addComponent<fps::PlayerInput>();
        auto lean = std::make_shared<SceneObject>("Lean Point");
        lean->setLayer(fps::kPlayerLayer);
        // The same height as the camera pivot below; with a radius of 0.2 the sphere covers 1.4 to
        // 1.8 above the feet.
        lean->transform().setLocalPosition({0, 1.6f, 0});
        auto& head = lean->addComponent<physics::SphereCollider>();
        head.radius = 0.2f;
        body.leanCol = &head;
        body.leanObj = lean.get();
        p.addChild(lean);
        auto pivot = std::make_shared<SceneObject>("FPS Camera");
        pivot->transform().setLocalPosition({0, 1.6f, 0});
        character.look = &pivot->addComponent<fps::PlayerLook>();
        pivot->addComponent<fps::ViewAnimation>();
        // Gets no local position, so it sits at the pivot, 1.6 above the player's feet.
        auto camera = std::make_shared<SceneObject>("Main Camera");
        camera->setTag(engine::kMainCameraTag);
        camera->addComponent<fps::CameraRig>().playerObj = &p;  // how the package finds the player
        auto weapon = std::make_shared<SceneObject>("Weapon");
        weapon->transform().setLocalPosition({0.25f, -0.25f, 0.5f});
        weapon->addComponent<fps::WeaponSway>();
        weapon->addComponent<fps::WeaponInventory>();
        character.weaponObj = weapon.get();
        // The branch is joined from the inside out: weapon to camera, camera to pivot, pivot to
        // player.
        camera->addChild(weapon);
        pivot->addChild(camera);
        p.addChild(pivot);
    }

    // The result is dereferenced as it comes, so the player must be in the loaded scene.
    SceneObject& playerObject() { return *e.findObject("Player"); }
    fps::PlayerBody& body() { return *playerObject().getComponent<fps::PlayerBody>(); }
    fps::PlayerCharacter& character() { return *playerObject().getComponent<fps::PlayerCharacter>(); }
    fps::PlayerInput& input() { return *playerObject().getComponent<fps::PlayerInput>(); }
    fps::PlayerLook& look() { return *e.findObject("Player/FPS Camera")->getComponent<fps::PlayerLook>(); }
    physics::CharacterController& capsule() {
        return *playerObject().getComponent<physics::CharacterController>();
    }
    Vec3 position() { return playerObject().transform().position(); }
    fps::WeaponInventory& inventory() {
        return *e.findObject("Player/FPS Camera/Main Camera/Weapon")->getComponent<fps::WeaponInventory>();
    }
    // Needs a current weapon; buildPlayer() adds the inventory but puts no weapon into it.
    fps::WeaponController& gun() { return *inventory().current(); }
    int getInt(const engine::IntKey& key) { return engine::get(e.prefs(), key); }
    void setInt(const engine::IntKey& key, int value) { engine::set(e.prefs(), key, value); }
    // Turns the view onto `point` at once, as aim-at does.
    void aimAt(Vec3 point) {
        // Measured from the camera, not from the player's position at his feet, so the line of
        // sight itself passes through the point.
        const Vec3 to = point - e.mainCamera()->transform().position();
        const float across = std::sqrt(to.x * to.x + to.z * to.z);
        // Yaw is 0 along +z and grows towards +x; pitch is positive downwards, hence -to.y. From a
        // camera at (0, 1.6, 0), the point (10, 1.6, 0) gives yaw 90 and pitch 0, and (0, 0, 1.6)
        // gives yaw 0 and pitch 45. atan2 also copes with a point straight below, where `across`
        // is 0.
        look().setAngles(glm::degrees(std::atan2(to.x, to.z)), glm::degrees(std::atan2(-to.y, across)));
    }

    // Controls, as a script plays them.
    void hold(Action a, bool held = true) { hub.setHeld(touch::Source::Script, a, held); }
    void tap(Action a) { hub.tap(touch::Source::Script, a); }
    // Sets both axes at each call, so stick(1, 0) also clears an earlier forward push and stick(0,
    // 0) centres the stick.
    void stick(float x, float y) {
        hub.setAxis(touch::Source::Script, Axis::MoveX, x);
        hub.setAxis(touch::Source::Script, Axis::MoveY, y);
    }
    void seconds(float s) { e.stepSeconds(s); }
};

}  // namespace playertest
