// Costs of navigation: baking a 120 m square level with 100 boxes (what a scene
// load pays on its worker thread) and one crowd step of 64, 256 and 1024 agents
// walking to far destinations (what every frame pays).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Random.h"
#include "platform/nav/Crowd.h"
#include "platform/nav/NavMeshBaker.h"

namespace {

using engine::Vec3;

constexpr float kHalfSize = 60.f;

// The fixed seed and the order of the draws make the same layout on each call, so runs bake and
// walk identical levels. Adding or reordering a draw changes every later box.
nav::NavGeometry levelWithBoxes(int boxes) {
    engine::Random random(11);
    nav::NavGeometry geometry;
    // Centre at -0.5 with half height 0.5 puts the floor's top at y = 0, the height that
    // randomPoint uses.
    geometry.addBox({0, -0.5f, 0}, {kHalfSize, 0.5f, kHalfSize});
    for (int i = 0; i < boxes; ++i) {
        const Vec3 half{random.range(0.5f, 4.f), random.range(0.5f, 1.5f), random.range(0.5f, 4.f)};
        // Lifting the centre by the box's own half height rests it on the floor: half.y = 1.2
        // spans 0 to 2.4.
        const Vec3 at{random.range(-kHalfSize, kHalfSize), half.y, random.range(-kHalfSize, kHalfSize)};
        geometry.addBox(at, half, engine::angleAxis(random.range(0.f, 90.f), {0, 1, 0}));
    }
    return geometry;
}

void BM_Bake120mSquare100Boxes(benchmark::State& state) {
    const nav::NavGeometry geometry = levelWithBoxes(100);
    int polygons = 0;
    for (auto _ : state) {
        nav::BakeResult result = nav::bakeNavMesh(geometry);
        if (!result) state.SkipWithError(result.error.c_str());
        // SkipWithError does not leave the loop body, so a missing mesh must still be tolerated
        // here.
        polygons = result.mesh ? result.mesh->polygonCount() : 0;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(BM_Bake120mSquare100Boxes)->Unit(benchmark::kMillisecond);

// Baked on the first call and then shared by all agent counts, outside the timed loop.
const std::shared_ptr<nav::NavMesh>& level() {
    static const std::shared_ptr<nav::NavMesh> mesh = nav::bakeNavMesh(levelWithBoxes(100)).mesh;
    return mesh;
}

// Stays 2 units inside the edge, so x and z run from -58 to 58.
Vec3 randomPoint(engine::Random& random) {
    return {random.range(-kHalfSize + 2, kHalfSize - 2), 0.f, random.range(-kHalfSize + 2, kHalfSize - 2)};
}

void BM_CrowdStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    engine::Random random(3);
    nav::Crowd crowd(level(), count);
    std::vector<nav::AgentId> agents;
    // Counts accepted agents, not attempts: a point that add refuses is replaced by a new draw, so
    // the crowd reaches its full size.
    while (static_cast<int>(agents.size()) < count) {
        if (auto agent = crowd.add(randomPoint(random), {.speed = 6.f, .acceleration = 60.f})) {
            crowd.setDestination(agent, randomPoint(random));
            agents.push_back(agent);
        }
    }
    for (int i = 0; i < 30; ++i) crowd.update(1.f / 60.f);  // first paths solved
    std::size_t frame = 0;
    for (auto _ : state) {
        crowd.update(1.f / 60.f);
        // Every agent is sent somewhere new every 0.3 s, as the NPCs' passes do.
        if (++frame % 18 == 0) {
            // Keeps the drawing of points and the setDestination calls out of the measured time.
            state.PauseTiming();
            for (const nav::AgentId agent : agents) crowd.setDestination(agent, randomPoint(random));
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}
BENCHMARK(BM_CrowdStep)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
