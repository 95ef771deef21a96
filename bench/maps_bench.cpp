// Loading "DeathMode 1" as the game does before a mission.
//
// BM_LoadDeathModeAndBake: the scene read from its file with every piece and soldier prefab
// instanced (a fresh loader each time, so nothing is cached), and the navigation mesh of all four
// maps baked from its colliders: what a load cost while meshes were baked at load.
//
// BM_LoadFrame/MODE/AHEAD: the frame in which the game switches from the main menu to
// "DeathMode 1" in MODE (0 team deathmatch ... 4 Shipment) by a direct load, as team deathmatch
// loads it: the scene built, its colliders' shapes and its navigation mesh prepared, the menu
// unloaded and the new scene's creation hooks run. AHEAD 1 reads the mesh baked ahead in
// assets/navmeshes, 0 bakes it in the frame. The aim is a load frame under 30 ms in every mode.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Registration.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavSystem.h"

namespace {

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

struct Quiet : engine::ProgressReporter {
    void report(float) override {}
};

void BM_LoadDeathModeAndBake(benchmark::State& state) {
    engine::Engine types({.quietLog = true});
    app::registerAllComponents(types.components());
    Quiet progress;
    for (auto _ : state) {
        engine::SceneFileLoader loader(kAssets, types.components());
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

// A fresh engine each time: the first mission after the menu, when no prefab, sound or shape
// of the scene has been read yet (a restart reloads warmer).
void BM_LoadFrame(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0));
    const bool bakedAhead = state.range(1) != 0;
    const game::ModeTable modes = game::ModeTable::fromFile(kAssets / "modes.json");
    bool loaded = true;
    for (auto _ : state) {
        state.PauseTiming();
        {
            engine::Engine e{{.quietLog = true}};
            app::registerAllComponents(e.components());
            e.addSystem(std::make_unique<game::ModeLibrary>(modes));
            e.clips().setDirectory(kAssets / "sounds");
            app::addLayerSystems(e);
            if (bakedAhead) e.system<nav::NavSystem>()->setBakedMeshFolder(kAssets / "navmeshes");
            engine::registerSceneFiles(
                e, std::make_unique<engine::SceneFileLoader>(kAssets, e.components(), e.clips().lookup()));
            game::set(e.prefs(), game::keys::kMode, mode);
            e.loadScene("Main Menu");
            e.stepFrames(2);
            e.loadScene("DeathMode 1");
            state.ResumeTiming();
            e.step();
            state.PauseTiming();
            loaded = loaded && e.activeSceneName() == "DeathMode 1" && e.system<nav::NavSystem>()->mesh();
        }
        state.ResumeTiming();
    }
    if (!loaded) state.SkipWithError("the scene or its navigation mesh did not load");
}
BENCHMARK(BM_LoadFrame)
    ->ArgNames({"mode", "ahead"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
