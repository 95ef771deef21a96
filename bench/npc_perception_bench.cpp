// Cost of NPC perception: one pass of every agent of a level (the registry's closest-target
// query, then the sight and hearing test with its ray), and the query alone, for 8 to 1,024
// soldiers of two hostile sides spread over a level that grows with them (one soldier per 100
// square units, low walls between them) and the player among them.
//
// Reported per agent ("per_agent"); compare N with 2N for the scaling. The grid is rebuilt once
// per frame, as in the game: each iteration is one frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr float kAreaPerSoldier = 100;
constexpr int kHitLayer = engine::layers::kHitBoxes.index;

struct Level {
    engine::Engine e{{.quietLog = true}};
    fps::NpcRegistry* registry = nullptr;
    std::vector<game::AI*> soldiers;

    explicit Level(int n) {
        e.addSystem(std::make_unique<physics::PhysicsSystem>());
        const float half = std::sqrt(kAreaPerSoldier * static_cast<float>(n)) / 2;
        e.registerScene("Level", [half, n](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Level");
            auto& floor = s->createRoot("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<physics::BoxCollider>().size = {2 * half + 10, 1, 2 * half + 10};
            s->createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
            engine::Random r(5);
            for (int i = 0; i < n / 2; ++i) {
                auto& wall = s->createRoot("Wall");
                wall.transform().setPosition({r.range(-half, half), 0.6f, r.range(-half, half)});
                wall.transform().setEulerAngles({0, r.range(0.f, 180.f), 0});
                wall.addComponent<physics::BoxCollider>().size = {3, 1.2f, 0.3f};
            }
            auto& player = s->createRoot("Player");
            player.addComponent<physics::CharacterController>();
            player.addComponent<fps::PlayerBody>();
            auto& camera = s->createRoot("Main Camera");
            camera.setTag(engine::kMainCameraTag);
            auto& rig = camera.addComponent<fps::CameraRig>();
            rig.playerObj = &player;
            auto& weapons = s->createRoot("Weapons");
            auto& inventory = weapons.addComponent<fps::WeaponInventory>();
            inventory.currentWeapon = &weapons.addComponent<fps::WeaponController>();
            rig.weaponObj = &weapons;
            for (int i = 0; i < n; ++i) {
                auto root = std::make_shared<SceneObject>("Soldier " + std::to_string(i + 1));
                SceneObject& o = *root;
                o.transform().setPosition({r.range(-half, half), 0, r.range(-half, half)});
                o.transform().setEulerAngles({0, r.range(0.f, 360.f), 0});
                o.addComponent<game::AI>().factionNum = 2 + i % 2;
                auto bodyObject = std::make_shared<SceneObject>("Body");
                SceneObject& body = *bodyObject;
                body.setLayer(kHitLayer);
                auto& box = body.addComponent<physics::BoxCollider>();
                box.size = {0.6f, 1.8f, 0.5f};
                box.center = {0, 0.9f, 0};
                box.navigationStatic = false;
                o.addChild(bodyObject);
                s->addRoot(root);
            }
            return s;
        });
        e.loadScene("Level");
        e.stepSeconds(1.5f);  // started, registered, past the blind second
        e.findComponents(soldiers);
        for (game::AI* s : soldiers) s->stopAllSequences();  // only the measured pass runs
        registry = e.findObject("NPC Manager")->getComponent<fps::NpcRegistry>();
    }
};

void BM_PerceptionPass(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level level(n);
    for (auto _ : state) {
        state.PauseTiming();
        level.e.clock().advance(1.f / 60);  // a new frame for the grid, without the rest of one
        state.ResumeTiming();
        for (game::AI* s : level.soldiers) {
            level.registry->closestTarget(*s, s->transform().position(), s->attackRangeAmt(), s->factionNum);
            s->CanSeeTarget();
        }
    }
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    int visible = 0;
    for (game::AI* s : level.soldiers) visible += s->targetVisible();
    state.counters["seen"] = visible;
}
BENCHMARK(BM_PerceptionPass)->RangeMultiplier(2)->Range(8, 1024)->Unit(benchmark::kMicrosecond);

void BM_ClosestTargetQuery(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Level level(n);
    for (auto _ : state) {
        state.PauseTiming();
        level.e.clock().advance(1.f / 60);
        state.ResumeTiming();
        for (game::AI* s : level.soldiers)
            level.registry->closestTarget(*s, s->transform().position(), s->attackRangeAmt(), s->factionNum);
    }
    state.counters["per_agent"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ClosestTargetQuery)->RangeMultiplier(2)->Range(8, 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
