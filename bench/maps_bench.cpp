// Loading "DeathMode 1" as the game does before a mission: the scene read from its file with
// every piece and soldier prefab instanced (a fresh loader each time, so nothing is cached), and
// the navigation mesh of all four maps baked from its colliders.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Registration.h"
#include "platform/engine/Scene.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavSystem.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

struct Quiet : engine::ProgressReporter {
    void report(float) override {}
};

void BM_LoadDeathModeAndBake(benchmark::State& state) {
    app::registerAllComponents();
    Quiet progress;
    for (auto _ : state) {
        engine::SceneFileLoader loader(kAssets);
        auto scene = loader.loadScene("DeathMode 1", progress);
        nav::NavGeometry geometry;
        std::vector<engine::Vec3> seeds;
        nav::collectBakeInput(*scene, geometry, seeds);
        nav::BakeResult baked = nav::bakeNavMesh(geometry, {}, seeds);
        if (!baked) state.SkipWithError(baked.error.c_str());
        benchmark::DoNotOptimize(baked.mesh);
    }
}
BENCHMARK(BM_LoadDeathModeAndBake)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
