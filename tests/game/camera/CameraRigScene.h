#pragma once
// A small level for the camera rig: the player with his character, body, aim and input
// components, a look pivot with the look and view animation, the main camera with the rig under
// it, and a weapon object with sway, inventory and one gun; optionally a wall.
//
// The package's components other than the input are switched off, so that their fields are
// plain data a test sets (a body that has "landed", a look at yaw 90); the camera button goes
// through the real input path, the hub's script source and the input component.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/camera/CameraComponents.h"
#include "game/camera/CameraControl.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/Scene.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/fps/FpsComponents.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/fps/WorldRecenter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/touch/InputHub.h"

namespace camtest {

using engine::SceneObject;
using engine::Vec3;

// The walls of these levels; the rig collides with nothing else.
inline constexpr engine::NamedLayer kWallLayer = engine::layers::kBuildings;

struct RigOptions {
    bool thirdPerson = false;
    // A wall across the level `wallBehind` units behind the player (z = -wallBehind), on the
    // rig's clip layer; 0: none.
    float wallBehind = 0;
    const char* wallTag = "Untagged";
    engine::Vec2 shoulder{0};
    float frameTime = 1.f / 60.f;
    bool cameraShake = false;  // an animator on the camera with one 0.5 s state, "Shake"
    bool worldRecenter = false;  // a world recenter component on the player (switched off)
};

inline bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class CameraRigTest : public ::testing::Test {
  protected:
    CameraRigTest() {
        fps::registerFpsComponents(e.components());
        game::registerCameraComponents(e.components());
    }

    void build(const RigOptions& options = {}) {
        options_ = options;
        e.registerScene("Rig", [options](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Rig");
            SceneObject& playerNode = scene->createRoot("Player");
            auto& characterPart = playerNode.addComponent<fps::PlayerCharacter>();
            playerNode.addComponent<fps::PlayerBody>().setEnabled(false);
            playerNode.addComponent<fps::PlayerAim>().setEnabled(false);
            playerNode.addComponent<fps::PlayerInput>();
            characterPart.setEnabled(false);
            if (options.worldRecenter) playerNode.addComponent<fps::WorldRecenter>().setEnabled(false);

            SceneObject& pivotNode = scene->createRoot("Look Pivot");
            pivotNode.addComponent<fps::PlayerLook>().setEnabled(false);
            pivotNode.addComponent<fps::ViewAnimation>().setEnabled(false);
            auto cameraNode = std::make_shared<SceneObject>("Main Camera");
            cameraNode->setTag(engine::kMainCameraTag);
            auto& rigPart = cameraNode->addComponent<game::CameraControl>();
            rigPart.playerObj = &playerNode;
            rigPart.thirdPersonActive = options.thirdPerson;
            rigPart.offset = options.shoulder;
            rigPart.clipMask = physics::layerBit(kWallLayer.index);
            if (options.cameraShake) cameraNode->addComponent<engine::Animator>().states = {"Shake 0.5"};
            auto weaponNode = std::make_shared<SceneObject>("Weapon");
            weaponNode->addComponent<fps::WeaponSway>();
            auto& inventoryPart = weaponNode->addComponent<fps::WeaponInventory>();
            inventoryPart.setEnabled(false);
            auto gunNode = std::make_shared<SceneObject>("Gun");
            auto& gunPart = gunNode->addComponent<fps::WeaponController>();
            gunPart.setEnabled(false);
            gunPart.readyTime = 0.5f;
            inventoryPart.currentWeapon = &gunPart;
            characterPart.weaponObj = weaponNode.get();
            weaponNode->addChild(gunNode);
            cameraNode->addChild(weaponNode);
            pivotNode.addChild(cameraNode);

            scene->createRoot("Lift");  // somewhere else to put the player
            if (options.wallBehind > 0) {
                SceneObject& wallNode = scene->createRoot("Wall");
                wallNode.setLayer(kWallLayer.index);
                wallNode.setTag(options.wallTag);
                wallNode.transform().setLocalPosition({0, 2, -options.wallBehind - 0.5f});
                wallNode.addComponent<physics::BoxCollider>().size = {40, 4, 1};  // front face at -wallBehind
            }
            return scene;
        });
        e.loadScene("Rig");
        step();
        SceneObject* player = e.findObject("Player");
        character = player->getComponent<fps::PlayerCharacter>();
        body = player->getComponent<fps::PlayerBody>();
        aim = player->getComponent<fps::PlayerAim>();
        input = player->getComponent<fps::PlayerInput>();
        pivot = e.findObject("Look Pivot");
        look = pivot->getComponent<fps::PlayerLook>();
        camera = e.findObject("Look Pivot/Main Camera");
        rig = camera->getComponent<game::CameraControl>();
        inventory = e.findObject("Look Pivot/Main Camera/Weapon")->getComponent<fps::WeaponInventory>();
        gun = inventory->current();
        playerObject = player;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.frame(options_.frameTime);
    }
    void stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds / options_.frameTime))); }

    // The camera button through the input component, as a player holds it.
    void holdCamera(bool held) { hub.setHeld(touch::Source::Script, touch::Action::Camera, held); }
    // Held for `frames` frames (the press frame is the first), then let go; returns on the
    // first frame on which it is no longer held.
    void pressCamera(int frames) {
        holdCamera(true);
        step(frames);
        holdCamera(false);
        step();
    }

    Vec3 cameraPosition() const { return camera->transform().position(); }
    Vec3 playerPosition() const { return playerObject->transform().position(); }
    // From the orbit centre at the shoulder height (the shoulder offset does not change here).
    float cameraDistance() const {
        return glm::length(cameraPosition() - (rig->camPos + Vec3(0, options_.shoulder.y, 0)));
    }

    engine::Engine e{{.quietLog = true}};
    engine::AnimationSystem& animation = e.addSystem(std::make_unique<engine::AnimationSystem>());
    physics::PhysicsSystem& physics = e.addSystem(std::make_unique<physics::PhysicsSystem>());
    touch::InputHub& hub = e.addSystem(std::make_unique<touch::InputHub>());
    RigOptions options_;
    SceneObject* playerObject = nullptr;
    fps::PlayerCharacter* character = nullptr;
    fps::PlayerBody* body = nullptr;
    fps::PlayerAim* aim = nullptr;
    fps::PlayerInput* input = nullptr;
    SceneObject* pivot = nullptr;
    fps::PlayerLook* look = nullptr;
    SceneObject* camera = nullptr;
    game::CameraControl* rig = nullptr;
    fps::WeaponInventory* inventory = nullptr;
    fps::WeaponController* gun = nullptr;
};

}  // namespace camtest
