// A fight: N soldiers of two hostile sides (half each, mixed over a level with crates for cover,
// one soldier per 60 square units) for N = 8 to 1,024, everything the game runs for them each frame:
// perception and the registry's query, postures, the attack, turns, shots with their rounds
// through the collision world, the crowd's steering and the colliders following the agents.
// Soldiers cannot die here (huge hit points), so the fight stays at full size while it is timed.
//
// Reported per frame (the thread's CPU time) after a 4 s warm-up, over 600 frames (10 s of game
// time at 60 fps):
//   per_agent   mean frame cost / N
//   p50, p99    frame cost percentiles; p99_p50 their ratio
//   floor       the bare floor underneath in the same run: the same crowd (the same agents,
//               their AI stopped, as many of them walking as walked on average in the fight)
//               plus the same number of rays per frame that the fight cast (sight rays and
//               rounds), with the same systems stepping
//   over_floor  mean fight frame / mean floor frame
// Compare N with 2N for the scaling; the frame budget at 60 fps is 16.7 ms, the NPCs' share
// here is aimed at 1.67 ms for 200 of them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <vector>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/SphereCollider.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// This thread's CPU time in microseconds: the machine is shared, and time the thread spends
// preempted belongs to nobody's frame.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

constexpr float kAreaPerSoldier = 60;  // square units of level per soldier
constexpr int kWarmUpFrames = 240;
constexpr int kTimedFrames = 600;

struct Fight {
    engine::Engine e{{.quietLog = true}};
    nav::NavSystem* nav = nullptr;
    physics::PhysicsSystem* physics = nullptr;
    std::vector<game::AI*> soldiers;
    float half = 0;

    explicit Fight(int n) {
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        nav = &e.addSystem(std::make_unique<nav::NavSystem>(nav::BakeSettings{}, n + 16));
        physics = &e.addSystem(std::make_unique<physics::PhysicsSystem>());
        e.addSystem(std::make_unique<engine::AudioSystem>());
        half = std::max(20.f, std::sqrt(kAreaPerSoldier * static_cast<float>(n)) / 2);

        // Crates for cover, the same in the colliders and the baked mesh.
        nav::NavGeometry geometry;
        geometry.addBox({0, -0.5f, 0}, {half + 5, 0.5f, half + 5});
        std::vector<std::pair<Vec3, Vec3>> crates;
        engine::Random r(3);
        for (int i = 0; i < std::max(8, n / 4); ++i) {
            const Vec3 size{r.range(1.f, 3.f), 1.2f, r.range(1.f, 3.f)};
            const Vec3 at{r.range(-half, half), 0.6f, r.range(-half, half)};
            crates.push_back({at, size});
            geometry.addBox(at, size * 0.5f);
        }
        const float h = half;
        e.registerScene("Fight", [h, n, crates](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Fight");
            auto& floor = s->createRoot("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.addComponent<physics::BoxCollider>().size = {2 * h + 10, 1, 2 * h + 10};
            for (const auto& [at, size] : crates) {
                auto& crate = s->createRoot("Crate");
                crate.setLayer(engine::layers::kProps.index);
                crate.transform().setPosition(at);
                crate.addComponent<physics::BoxCollider>().size = size;
            }
            s->createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
            engine::Random place(9);
            for (int i = 0; i < n; ++i) {
                const bool west = i % 2 == 0;
                auto root = std::make_shared<SceneObject>("Soldier " + std::to_string(i + 1));
                // The sides mixed over the whole level, as after the first minute of a deathmatch.
                root->transform().setPosition({place.range(-h, h), 0, place.range(-h, h)});
                root->transform().setEulerAngles({0, place.range(0.f, 360.f), 0});
                root->addComponent<nav::NavMeshAgent>();
                auto& agent = root->addComponent<game::AI>();
                agent.factionNum = west ? 2 : 3;
                root->addComponent<fps::NpcDamage>().hitPoints = 1e9f;
                root->addComponent<fps::NpcWeapon>();
                auto& animator = root->addComponent<engine::Animator>();
                animator.parameters = {"AnimState int 0", "Attack trigger"};
                auto body = std::make_shared<SceneObject>("Body");
                body->setLayer(engine::layers::kHitBoxes.index);
                body->transform().setLocalPosition({0, 0.9f, 0});
                auto& capsule = body->addComponent<physics::CapsuleCollider>();
                capsule.radius = 0.35f;
                capsule.height = 1.8f;
                body->addComponent<fps::HitBox>();
                root->addChild(body);
                auto head = std::make_shared<SceneObject>("Head");
                head->setLayer(engine::layers::kHitBoxes.index);
                head->transform().setLocalPosition({0, 1.95f, 0});
                head->addComponent<physics::SphereCollider>().radius = 0.17f;
                head->addComponent<fps::HitBox>().damageMultiplier = 2;
                root->addChild(head);
                s->addRoot(root);
            }
            return s;
        });
        e.loadScene("Fight");
        e.step();
        nav->setMesh(nav::bakeNavMesh(geometry).mesh);
        e.findComponents(soldiers);
    }

    long long raysCast() const {
        long long rays = 0;
        for (const game::AI* s : soldiers)
            rays += s->sightRaysCast() + s->object().getComponent<fps::NpcWeapon>()->roundsFired();
        return rays;
    }
};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_Fight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> fight, floor;
    long long raysPerRun = 0;
    int engaged = 0;
    int moving = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fight f(n);
        f.e.stepFrames(kWarmUpFrames);
        fight.clear();
        floor.clear();
        const long long raysBefore = f.raysCast();
        state.ResumeTiming();

        long long movingSamples = 0;
        int samples = 0;
        for (int i = 0; i < kTimedFrames; ++i) {
            const double t0 = cpuMicros();
            f.e.step();
            fight.push_back(cpuMicros() - t0);
            if (i % 30 == 0) {
                state.PauseTiming();
                ++samples;
                for (const game::AI* s : f.soldiers)
                    if (const nav::NavMeshAgent* legs = s->agent().get();
                        legs && glm::length(legs->velocity()) > 0.2f)
                        ++movingSamples;
                state.ResumeTiming();
            }
        }

        state.PauseTiming();
        raysPerRun = f.raysCast() - raysBefore;
        engaged = 0;
        for (const game::AI* s : f.soldiers) engaged += s->target() ? 1 : 0;
        // The floor: as many of the same agents walking as walked on average in the fight, the
        // others standing, their AI stopped; and as many rays.
        moving = static_cast<int>(movingSamples / std::max(samples, 1));
        engine::Random r(21);
        int walking = 0;
        for (game::AI* s : f.soldiers) {
            s->stopAllSequences();
            s->object().getComponent<fps::NpcWeapon>()->stopAllSequences();
            nav::NavMeshAgent* legs = s->agent().get();
            if (!legs || !legs->isInPlay()) continue;
            if (walking < moving) {
                ++walking;
                legs->setStopped(false);
                legs->speed = s->runSpeed;
                legs->setDestination({r.range(-f.half, f.half), 0, r.range(-f.half, f.half)});
            } else {
                legs->setStopped(true);
            }
        }
        const double raysPerFrame = static_cast<double>(raysPerRun) / kTimedFrames;
        double owed = 0;
        std::vector<physics::RayHit> hits;
        const physics::QueryFilter filter{game::AI::kSearchMask, physics::TriggerHits::Ignore, {}};
        std::size_t next = 0;
        state.ResumeTiming();

        for (int i = 0; i < kTimedFrames; ++i) {
            const double t0 = cpuMicros();
            f.e.step();
            for (owed += raysPerFrame; owed >= 1; owed -= 1) {
                const game::AI& a = *f.soldiers[next % f.soldiers.size()];
                const game::AI& b = *f.soldiers[(next * 7 + 3) % f.soldiers.size()];
                ++next;
                const Vec3 from = a.transform().position() + Vec3{0, a.eyeHeight, 0};
                const Vec3 to = b.transform().position() + Vec3{0, b.eyeHeight, 0};
                const float d = glm::length(to - from);
                if (d > 0) f.physics->world().raycastAll(from, (to - from) / d, d, filter, hits);
            }
            floor.push_back(cpuMicros() - t0);
        }
    }
    double fightSum = 0, floorSum = 0;
    for (double t : fight) fightSum += t;
    for (double t : floor) floorSum += t;
    const double fightMean = fightSum / static_cast<double>(fight.size());
    const double floorMean = floorSum / static_cast<double>(floor.size());
    state.counters["frame_us"] = fightMean;
    state.counters["per_agent_us"] = fightMean / n;
    state.counters["p50_us"] = percentile(fight, 0.5);
    state.counters["p99_us"] = percentile(fight, 0.99);
    state.counters["p99_p50"] = percentile(fight, 0.99) / percentile(fight, 0.5);
    state.counters["floor_us"] = floorMean;
    state.counters["over_floor"] = fightMean / floorMean;
    state.counters["rays_per_frame"] = static_cast<double>(raysPerRun) / kTimedFrames;
    state.counters["engaged"] = engaged;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_Fight)->RangeMultiplier(2)->Range(8, 1024)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
