// Cost of drawing a frame offscreen at 1280x720 (Mesa's software rasteriser
// here, so the figures are a ceiling): the main menu, the gameplay scene with its
// HUD (alone and with 30 more soldiers), a typical level of each mission map at each look
// quality, a field of 30 and of 200 soldier figures, and the UI painter's CPU work alone. Each
// figure carries the frame's draw calls and triangles (shadows included).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <functional>

#include "app/AssetsFolder.h"
#include "app/Registration.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/looks/SoldierModel.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/WeaponData.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/Drawing.h"

namespace {

// An engine showing `scene` from the assets folder, with offscreen drawing;
// null (and the benchmark skipped) where the scene or a GL context is missing.
struct Stage {
    engine::Engine engine{{.quietLog = true}};
    render::Drawing* drawing = nullptr;
};

std::unique_ptr<Stage> stageScene(benchmark::State& state, const std::string& scene,
                                  const std::function<void(engine::Engine&)>& before = {}) {
    auto stage = std::make_unique<Stage>();
    app::registerAllComponents(stage->engine.components());
    const app::AssetsFolder assets = app::findAssetsFolder(std::nullopt);
    if (!assets.error.empty()) return state.SkipWithError(assets.error.c_str()), nullptr;
    stage->engine.clips().setDirectory(assets.path / "sounds");
    app::addLayerSystems(stage->engine);
    // The game's data as a run has it: the baked navigation meshes, the guns and the modes.
    stage->engine.system<nav::NavSystem>()->setBakedMeshFolder(assets.path / "navmeshes");
    stage->engine.addSystem(
        std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromFile(assets.path / "weapons.json")));
    stage->engine.addSystem(
        std::make_unique<game::ModeLibrary>(game::ModeTable::fromFile(assets.path / "modes.json")));
    if (before) before(stage->engine);
    engine::registerSceneFiles(
        stage->engine, std::make_unique<engine::SceneFileLoader>(assets.path, stage->engine.components(),
                                                                 stage->engine.clips().lookup()));
    if (!stage->engine.hasScene(scene))
        return state.SkipWithError(("no scene '" + scene + "' yet").c_str()), nullptr;
    stage->engine.loadScene(scene);
    stage->engine.stepFrames(3);
    if (stage->engine.activeSceneName() != scene) {
        const auto& log = stage->engine.log().lines();
        const std::string why = "scene '" + scene + "' did not load" + (log.empty() ? "" : ": " + log.back());
        return state.SkipWithError(why.c_str()), nullptr;
    }
    std::string error;
    stage->drawing = render::Drawing::ensure(stage->engine, error);
    if (!stage->drawing) return state.SkipWithError(error.c_str()), nullptr;
    return stage;
}

void drawFrames(benchmark::State& state, Stage& stage) {
    render::Renderer& renderer = stage.drawing->renderer();
    stage.engine.views().showSeen(stage.engine);  // the figures as the camera sees them, posed
    for (auto _ : state) {
        renderer.render(stage.engine);
        glFinish();  // the frame's drawing, not just its submission
    }
    state.counters["ui_vertices"] = double(renderer.painter().vertices().size());
    state.counters["shapes"] = double(renderer.scene().drawnShapes());
    state.counters["draw_calls"] = double(renderer.lastFrameStats().drawCalls);
    state.counters["triangles"] = double(renderer.lastFrameStats().triangles);
    state.counters["edge_filter"] = renderer.smoothing() == render::Smoothing::EdgeFilter ? 1 : 0;
}

void BM_DrawMainMenu(benchmark::State& state) {
    if (auto stage = stageScene(state, "Main Menu")) drawFrames(state, *stage);
}
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMillisecond);

void BM_DrawDeathMode1(benchmark::State& state) {
    if (auto stage = stageScene(state, "DeathMode 1")) drawFrames(state, *stage);
}
BENCHMARK(BM_DrawDeathMode1)->Unit(benchmark::kMillisecond);

// The same with four samples a pixel, as on a GPU (the figure above uses what the driver gets).
void BM_DrawDeathMode1Multisampled(benchmark::State& state) {
    auto stage = stageScene(state, "DeathMode 1");
    if (!stage) return;
    stage->drawing->renderer().setSmoothing(render::Smoothing::Multisample);
    drawFrames(state, *stage);
}
BENCHMARK(BM_DrawDeathMode1Multisampled)->Unit(benchmark::kMillisecond);

// A typical level of a mission map from the player's start, with its HUD and soldiers, at a look
// quality: Sand City level 1, Tunnel level 1, Shipment level 1 (range 0: the map's mode, range 1:
// the quality 0 low .. 2 high; saves number the modes so).
void BM_DrawLevel(benchmark::State& state) {
    const auto mode = int(state.range(0));
    const auto quality = int(state.range(1));
    auto stage = stageScene(state, "DeathMode 1", [&](engine::Engine& e) {
        game::set(e.prefs(), game::keys::kMode, mode);
        if (const game::ModeInfo* info = game::modeTable(e).find(mode); info && info->levelKey())
            game::set(e.prefs(), *info->levelKey(), 1);
        game::set(e.prefs(), game::keys::kLookQuality, quality);
    });
    if (!stage) return;
    stage->engine.stepFrames(2);
    drawFrames(state, *stage);
}
BENCHMARK(BM_DrawLevel)
    ->ArgNames({"mode", "quality"})
    ->ArgsProduct({{1, 3, 4}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

// A level as a big fight shows it: "DeathMode 1" with its HUD and 30 more soldier figures in
// ranks ahead of the player, between 6 and 24 m away.
void BM_DrawDeathMode1With30Soldiers(benchmark::State& state) {
    auto stage = stageScene(state, "DeathMode 1");
    if (!stage) return;
    const engine::Camera* camera = render::mainCamera(stage->engine);
    if (!camera) return state.SkipWithError("no main camera");
    const engine::Vec3 eye = camera->transform().position();
    engine::Vec3 ahead = camera->transform().forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    const engine::Vec3 side{ahead.z, 0, -ahead.x};
    for (int i = 0; i < 30; ++i) {
        auto& soldier = stage->engine.createObject("Soldier");
        const engine::Vec3 at = eye + ahead * (6.f + float(i / 6) * 4.5f) + side * (float(i % 6) * 2.f - 5.f);
        soldier.transform().setLocalPosition({at.x, 0, at.z});
        soldier.transform().setLocalEulerAngles({0, glm::degrees(std::atan2(-ahead.x, -ahead.z)), 0});
        soldier.addComponent<game::SoldierModel>();
    }
    stage->engine.stepFrames(2);
    drawFrames(state, *stage);
}
BENCHMARK(BM_DrawDeathMode1With30Soldiers)->Unit(benchmark::kMillisecond);

// The UI's triangles for one frame of the main menu, without GL.
void BM_PaintMainMenuUi(benchmark::State& state) {
    auto stage = stageScene(state, "Main Menu");
    if (!stage) return;
    const auto atlas = render::FontAtlas::load();
    render::UiPainter painter(*atlas);
    for (auto _ : state) {
        painter.paint(stage->engine, {1280, 720});
        benchmark::DoNotOptimize(painter.vertices().data());
    }
}
BENCHMARK(BM_PaintMainMenuUi)->Unit(benchmark::kMicrosecond);

// N soldier figures (29 shapes each up close, casting shadows) on a sand floor, seen from behind
// the lines; 200 reach from 12 to 33 m away.
void BM_DrawSoldiers(benchmark::State& state) {
    Stage stage;
    const auto count = int(state.range(0));
    stage.engine.registerScene("Field", [count](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("Field");
        auto& camera = s->createRoot("Main Camera");
        camera.setTag(engine::kMainCameraTag);
        camera.transform().setLocalPosition({0, 6, -12});
        camera.transform().setLocalEulerAngles({20, 0, 0});
        camera.addComponent<engine::Camera>();
        auto& floor = s->createRoot("Floor").addComponent<engine::MeshRenderer>();
        floor.shape = engine::MeshRenderer::Shape::Plane;
        floor.material = engine::MeshRenderer::Material::Sand;
        floor.color = {0.76f, 0.66f, 0.46f, 1};
        floor.object().transform().setLocalScale({10, 1, 10});
        for (int i = 0; i < count; ++i) {
            auto& soldier = s->createRoot("Soldier");
            soldier.transform().setLocalPosition({float(i % 20) * 2 - 19, 0, float(i / 20) * 2});
            soldier.transform().setLocalEulerAngles({0, 180, 0});
            soldier.addComponent<game::SoldierModel>();
        }
        return s;
    });
    stage.engine.loadScene("Field");
    stage.engine.stepFrames(2);
    std::string error;
    stage.drawing = render::Drawing::ensure(stage.engine, error);
    if (!stage.drawing) return state.SkipWithError(error.c_str());
    drawFrames(state, stage);
}
BENCHMARK(BM_DrawSoldiers)->Arg(30)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
