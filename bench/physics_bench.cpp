// Costs of the collision queries NPCs and the camera make every pass: all-hit
// sight rays and closest rays through a level of 500 colliders, sphere casts,
// and one frame of the capsule mover walking across it.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Random.h"
#include "platform/physics/CapsuleMover.h"
#include "platform/physics/CollisionWorld.h"

namespace {

using engine::Vec3;

constexpr float kHalfSize = 60.f;  // a 120 m square level
constexpr int kColliders = 500;

// A floor, then crates, walls and pillars of mixed kinds on layers 0, 10, 13 and 20.
struct Level {
    physics::CollisionWorld world;
    std::vector<std::pair<Vec3, Vec3>> rays;  // origin, direction

    Level() {
        engine::Random random(7);
        physics::BodyDef floor;
        floor.shape = physics::BoxShape{{kHalfSize, 0.5f, kHalfSize}};
        floor.position = {0, -0.5f, 0};
        world.createBody(floor);
        const int layers[] = {0, 10, 13, 20};
        for (int i = 1; i < kColliders; ++i) {
            physics::BodyDef def;
            const float kind = random.value();
            if (kind < 0.6f) {
                const Vec3 half{random.range(0.5f, 2.f), random.range(0.5f, 1.5f), random.range(0.5f, 2.f)};
                def.shape = physics::BoxShape{half};
                def.position = {random.range(-kHalfSize, kHalfSize), half.y,
                                random.range(-kHalfSize, kHalfSize)};
                def.rotation = engine::angleAxis(random.range(0.f, 90.f), {0, 1, 0});
            } else if (kind < 0.8f) {
                def.shape = physics::SphereShape{random.range(0.3f, 1.f)};
                def.position = {random.range(-kHalfSize, kHalfSize), 1.f,
                                random.range(-kHalfSize, kHalfSize)};
            } else {
                def.shape = physics::CapsuleShape{0.4f, 1.8f};
                def.position = {random.range(-kHalfSize, kHalfSize), 0.9f,
                                random.range(-kHalfSize, kHalfSize)};
            }
            def.layer = layers[random.range(0, 4)];
            world.createBody(def);
        }
        world.optimize();
        // Sight rays at eye height across the level, 30 m long, in every direction.
        for (int i = 0; i < 1024; ++i) {
            const Vec3 origin{random.range(-kHalfSize, kHalfSize), 1.6f, random.range(-kHalfSize, kHalfSize)};
            const float yaw = random.range(0.f, 360.f);
            rays.emplace_back(origin, engine::angleAxis(yaw, {0, 1, 0}) * Vec3{0, -0.02f, 1});
        }
    }
};

Level& level() {
    static Level l;
    return l;
}

void BM_RaycastAll(benchmark::State& state) {
    Level& l = level();
    std::vector<physics::RayHit> hits;
    hits.reserve(64);
    const physics::QueryFilter sight{1059841u};  // the NPCs' sight layers
    std::size_t i = 0, total = 0;
    for (auto _ : state) {
        const auto& [origin, direction] = l.rays[i++ & 1023];
        total += static_cast<std::size_t>(l.world.raycastAll(origin, direction, 30.f, sight, hits));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    state.counters["hits/ray"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAll);

void BM_RaycastClosest(benchmark::State& state) {
    Level& l = level();
    physics::RayHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [origin, direction] = l.rays[i++ & 1023];
        benchmark::DoNotOptimize(l.world.raycast(origin, direction, 30.f, {}, &hit));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_RaycastClosest);

// The third-person camera's cast: a 0.3 m sphere over up to 10 m.
void BM_SphereCast(benchmark::State& state) {
    Level& l = level();
    physics::RayHit hit;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& [origin, direction] = l.rays[i++ & 1023];
        benchmark::DoNotOptimize(l.world.sphereCast(origin, 0.3f, direction, 10.f, {}, &hit));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SphereCast);

// One frame of the player's capsule walking through the level.
void BM_MoverFrame(benchmark::State& state) {
    Level& l = level();
    physics::CapsuleMover mover(l.world, {}, {0, 0.1f, 0});
    float t = 0;
    for (auto _ : state) {
        t += 1.f / 60.f;
        const Vec3 walk = engine::angleAxis(t * 20.f, {0, 1, 0}) * Vec3{0, 0, 5};
        benchmark::DoNotOptimize(mover.simulate(1.f / 60.f, walk, false));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_MoverFrame);

// One frame of N soldiers' hit colliders (a capsule, a box and a sphere each) following their
// soldiers across the level, as the physics system moves them, and the trees kept in shape.
void BM_SoldierCollidersFollow(benchmark::State& state) {
    const int soldiers = static_cast<int>(state.range(0));
    Level l;  // a level of its own: the soldiers' bodies come and go with it
    engine::Random random(5);
    struct Soldier {
        Vec3 at, heading;
        physics::BodyId body, legs, head;
    };
    std::vector<Soldier> squad;
    auto add = [&](const physics::Shape& shape, int layer) {
        physics::BodyDef def;
        def.shape = shape;
        def.layer = layer;
        return l.world.createBody(def);
    };
    for (int i = 0; i < soldiers; ++i) {
        const Vec3 at{random.range(-kHalfSize, kHalfSize), 0, random.range(-kHalfSize, kHalfSize)};
        const Vec3 heading = engine::angleAxis(random.range(0.f, 360.f), {0, 1, 0}) * Vec3{0, 0, 0.1f};
        squad.push_back({at, heading, add(physics::CapsuleShape{0.35f, 1.1f}, 13),
                         add(physics::BoxShape{{0.25f, 0.4f, 0.18f}}, 13), add(physics::SphereShape{0.17f}, 13)});
    }
    const engine::Quat upright{1, 0, 0, 0};
    for (auto _ : state) {
        for (Soldier& s : squad) {
            s.at += s.heading;
            if (std::abs(s.at.x) > kHalfSize || std::abs(s.at.z) > kHalfSize) s.heading = -s.heading;
            l.world.setPose(s.body, s.at + Vec3{0, 0.9f, 0}, upright);
            l.world.setPose(s.legs, s.at + Vec3{0, 0.4f, 0}, upright);
            l.world.setPose(s.head, s.at + Vec3{0, 1.95f, 0}, upright);
        }
        l.world.maintain();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * soldiers);
}
BENCHMARK(BM_SoldierCollidersFollow)->RangeMultiplier(4)->Range(64, 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
