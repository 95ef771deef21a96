// The player's frame: everything the package runs for the player each frame while he fights —
// the input hub merging the sources and handing the frame over, the body's walk on the capsule
// (sweeps through the collision world), the look, the aim and sway placing the weapon, the view
// bob, the inventory reading the saved keys, the weapon firing an automatic gun with its rays
// and reloading, the character's aim ray for auto-fire — in a level of crates and 64 soldiers'
// hit boxes.
//
// BM_PlayerFrame runs whole frames with the player; BM_LevelFrame the same level without him.
// Their difference is the player's share; the frame budget at 60 fps is 16.7 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WeaponData.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"
#include "platform/touch/InputHub.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// An endless automatic gun, so the timed frames fire and reload the whole time.
constexpr std::string_view kGun = R"({"guns": [{"name": "Bench", "damage": 1, "fireRate": 12,
  "automatic": true, "clipSize": 30, "reserveAmmo": 100000000, "reloadTime": 1, "readyTime": 0}]})";

SceneObject& box(engine::Scene& s, const char* name, Vec3 at, Vec3 size, int layer) {
    SceneObject& o = s.createRoot(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<physics::BoxCollider>().size = size;
    return o;
}

void buildLevel(engine::Scene& s) {
    box(s, "Floor", {0, -0.5f, 0}, {200, 1, 200}, engine::layers::kTerrain.index);
    for (int i = 0; i < 40; ++i) {
        const float a = static_cast<float>(i) * 0.7f;
        box(s, "Crate", {std::cos(a) * (10.f + i), 0.5f, std::sin(a) * (10.f + i)}, {1, 1, 1},
            engine::layers::kProps.index);
    }
    // Soldiers round the player's circle: what his rays and aim ray meet.
    for (int i = 0; i < 64; ++i) {
        const float a = static_cast<float>(i) * (6.2832f / 64);
        SceneObject& soldier = s.createRoot("Soldier");
        soldier.transform().setPosition({std::cos(a) * 14, 0, std::sin(a) * 14});
        soldier.addComponent<fps::NpcDamage>().hitPoints = 1e9f;
        auto body = std::make_shared<SceneObject>("Body");
        body->setLayer(engine::layers::kHitBoxes.index);
        body->transform().setLocalPosition({0, 0.9f, 0});
        body->addComponent<fps::HitBox>();
        body->addComponent<physics::BoxCollider>().size = {0.7f, 1.8f, 0.5f};
        soldier.addChild(body);
    }
}

void buildPlayer(engine::Scene& s) {
    SceneObject& p = s.createRoot("Player");
    p.setLayer(engine::layers::kPlayer.index);
    p.addComponent<physics::CharacterController>().collidesWith = ~physics::layerBit(engine::layers::kPlayer.index);
    auto& character = p.addComponent<fps::PlayerCharacter>();
    auto& body = p.addComponent<fps::PlayerBody>();
    p.addComponent<fps::PlayerAim>();
    p.addComponent<fps::PlayerInput>();
    auto lean = std::make_shared<SceneObject>("Lean Point");
    lean->setLayer(engine::layers::kPlayer.index);
    body.leanCol = &lean->addComponent<physics::SphereCollider>();
    body.leanObj = lean.get();
    p.addChild(lean);
    auto pivot = std::make_shared<SceneObject>("FPS Camera");
    pivot->transform().setLocalPosition({0, 1.6f, 0});
    character.look = &pivot->addComponent<fps::PlayerLook>();
    pivot->addComponent<fps::ViewAnimation>();
    auto camera = std::make_shared<SceneObject>("Main Camera");
    camera->setTag(engine::kMainCameraTag);
    camera->addComponent<fps::CameraRig>().playerObj = &p;
    auto weapon = std::make_shared<SceneObject>("Weapon");
    weapon->addComponent<fps::WeaponSway>();
    weapon->addComponent<fps::WeaponInventory>();
    character.weaponObj = weapon.get();
    camera->addChild(weapon);
    pivot->addChild(camera);
    p.addChild(pivot);
}

struct Level {
    engine::Engine e{{.quietLog = true}};
    touch::InputHub& hub;

    explicit Level(bool withPlayer) : hub(e.addSystem(std::make_unique<touch::InputHub>())) {
        e.addSystem(std::make_unique<physics::PhysicsSystem>());
        e.addSystem(std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromText("bench", kGun)));
        engine::set(e.prefs(), fps::keys::kAutoFire, 1);
        e.registerScene("Level", [withPlayer](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Level");
            buildLevel(*scene);
            if (withPlayer) buildPlayer(*scene);
            return scene;
        });
        e.loadScene("Level");
        e.stepFrames(2);
        // Walking a circle, turning, firing and aiming the whole time, as in a fight.
        hub.setAxis(touch::Source::Script, touch::Axis::MoveY, 1);
        hub.setAxis(touch::Source::Script, touch::Axis::MoveX, 0.3f);
        hub.setHeld(touch::Source::Script, touch::Action::Fire, true);
        hub.setHeld(touch::Source::Script, touch::Action::Aim, true);
        e.stepFrames(60);
    }
    void frame() {
        hub.addAxis(touch::Source::Script, touch::Axis::LookX, 12);
        e.step();
    }
};

void BM_PlayerFrame(benchmark::State& state) {
    Level level(true);
    for (auto _ : state) level.frame();
}
BENCHMARK(BM_PlayerFrame)->Unit(benchmark::kMicrosecond);

void BM_LevelFrame(benchmark::State& state) {
    Level level(false);
    for (auto _ : state) level.frame();
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
