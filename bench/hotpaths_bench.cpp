// Engine costs that must grow with the work and no faster: what a wave of NPCs,
// a team-deathmatch respawn or a level change does to the engine. Compare
// cost(2N)/cost(N) across the arguments: about 2 is linear.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Text.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/UiPainter.h"

namespace {

// A soldier-like component: a patrol sequence and a pending scheduled call while enabled.
class Patrol : public engine::Component {
  public:
    engine::Sequence Walk() {
        for (;;) co_await engine::Wait{0.5f};
    }
    void Reload() {}

  protected:
    void onEnable() override {
        startSequence("Walk", Walk());
        if (!isScheduled("Reload")) schedule("Reload", 30.f, &Patrol::Reload);
    }
    void onUpdate() override { benchmark::DoNotOptimize(this); }
};

// A component with no per-frame work, as most of a scene's are.
class Prop : public engine::Component {};

class Ticker : public engine::Component {
  protected:
    void onUpdate() override { benchmark::DoNotOptimize(this); }
    void onLateUpdate() override { benchmark::DoNotOptimize(this); }
};

std::unique_ptr<engine::Engine> emptyEngine() {
    auto e = std::make_unique<engine::Engine>(engine::EngineOptions{.quietLog = true});
    e->addSystem(std::make_unique<engine::AnimationSystem>());
    e->registerScene("B", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("B"); });
    e->loadScene("B");
    e->step();
    return e;
}

engine::SceneObject& group(engine::Engine& e, int n) {
    auto& root = e.createObject("Group");
    for (int i = 0; i < n; ++i) e.createObject("Soldier", &root).addComponent<Patrol>();
    return root;
}

// Deactivating and reactivating a group whose members each run a sequence and a scheduled call.
void BM_GroupDeactivate(benchmark::State& state) {
    auto e = emptyEngine();
    auto& root = group(*e, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        root.setActive(false);
        root.setActive(true);
        e->step();  // lets the stopped sequences go
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupDeactivate)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// Building and destroying such a group (the destruction dominates when it is quadratic).
void BM_GroupDestroy(benchmark::State& state) {
    auto e = emptyEngine();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto& root = group(*e, n);
        e->destroy(root);
        e->step();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupDestroy)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// Switching a group of animators off and on.
void BM_AnimatorsOnOff(benchmark::State& state) {
    auto e = emptyEngine();
    auto& root = e->createObject("Crowd");
    for (int i = 0; i < state.range(0); ++i)
        e->createObject("Soldier", &root).addComponent<engine::Animator>();
    for (auto _ : state) {
        root.setActive(false);
        root.setActive(true);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AnimatorsOnOff)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// One frame with 256 active components and range(0) inactive ones (soldiers of other levels).
void BM_FrameWithInactive(benchmark::State& state) {
    auto e = emptyEngine();
    for (int i = 0; i < 256; ++i) e->createObject("Active").addComponent<Ticker>();
    auto& shelf = e->createObject("Other levels");
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = e->createObject("Soldier", &shelf);
        o.addComponent<Ticker>();
        o.addComponent<Prop>();
    }
    shelf.setActive(false);
    e->step();
    for (auto _ : state) e->step();
}
BENCHMARK(BM_FrameWithInactive)->Arg(0)->Arg(2048);

// One frame of N active components of which only one in eight has per-frame work.
void BM_FrameOfProps(benchmark::State& state) {
    auto e = emptyEngine();
    for (int i = 0; i < state.range(0); ++i) {
        auto& o = e->createObject("O");
        if (i % 8 == 0) o.addComponent<Ticker>();
        o.addComponent<Prop>();
    }
    e->step();
    for (auto _ : state) e->step();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameOfProps)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// A frame with N scheduled calls pending and one falling due every frame.
class Rearm : public engine::Component {
  public:
    void Fire() { schedule("Fire", 1.f, &Rearm::Fire); }
};
void BM_SchedulerFrame(benchmark::State& state) {
    auto e = emptyEngine();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& r = e->createObject("R").addComponent<Rearm>();
        r.schedule("Fire", static_cast<float>(i) / n, &Rearm::Fire);
    }
    for (auto _ : state) e->step();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SchedulerFrame)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// One all-hits ray through a file of N hit boxes (a crowd seen end on).
void BM_RaycastAllThroughCrowd(benchmark::State& state) {
    physics::CollisionWorld world;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        world.createBody({.shape = physics::BoxShape{{0.3f, 0.9f, 0.2f}}, .position = {0, 1, 2.f + i}});
    std::vector<physics::RayHit> hits;
    for (auto _ : state) {
        benchmark::DoNotOptimize(world.raycastAll({0, 1, 0}, {0, 0, 1}, 4.f + n, {}, hits));
    }
    if (static_cast<int>(hits.size()) != n) state.SkipWithError("the ray missed some boxes");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaycastAllThroughCrowd)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// Parsing a scene of N objects with a transform and a component with fields (no error).
std::string sceneOf(int n) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < n; ++i) {
        if (i) text += ", ";
        text += R"({"name": "Label )" + std::to_string(i) +
                R"(", "transform": {"position": [1, 2, 3]}, "components": [{"type": "Text", "fields": )"
                R"({"text": "30", "fontSize": 24, "bold": true, "color": [1, 0.5, 0, 1]}}]})";
    }
    return text + "]}";
}
struct NoProgress final : engine::ProgressReporter {
    void report(float) override {}
};
void BM_SceneParse(benchmark::State& state) {
    const engine::Engine types({.quietLog = true});
    const engine::SceneFileLoader loader("/nonexistent", types.components(),
                                         [](std::string_view) { return nullptr; });
    const std::string text = sceneOf(static_cast<int>(state.range(0)));
    NoProgress none;
    for (auto _ : state) benchmark::DoNotOptimize(loader.parseScene("Labels", "Labels.json", text, none));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SceneParse)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// What a drawn frame looks up before it draws: the main camera, the mesh renderers and the
// canvases, in a scene of N drawn shapes among 4N objects that draw nothing.
std::unique_ptr<engine::Engine> sceneToDraw(int n) {
    auto e = emptyEngine();
    auto& camera = e->createObject("Main Camera");
    camera.setTag(engine::kMainCameraTag);
    camera.addComponent<engine::Camera>();
    auto& level = e->createObject("Level");
    for (int i = 0; i < n; ++i) {
        auto& piece = e->createObject("Piece", &level);
        piece.addComponent<engine::MeshRenderer>();
        for (int k = 0; k < 4; ++k) e->createObject("Part", &piece).addComponent<Prop>();
    }
    e->createObject("HUD").addComponent<engine::Canvas>();
    e->step();
    return e;
}
void BM_FindWhatToDraw(benchmark::State& state) {
    auto e = sceneToDraw(static_cast<int>(state.range(0)));
    std::vector<engine::MeshRenderer*> renderers;
    std::vector<engine::Canvas*> canvases;
    for (auto _ : state) {
        benchmark::DoNotOptimize(render::mainCamera(*e));
        renderers.clear();
        for (engine::MeshRenderer* r : engine::Roster<engine::MeshRenderer>::members(*e))
            renderers.push_back(r);
        canvases.clear();
        for (engine::Canvas* c : engine::Roster<engine::Canvas>::members(*e)) canvases.push_back(c);
        benchmark::DoNotOptimize(renderers.data());
        benchmark::DoNotOptimize(canvases.data());
    }
    if (renderers.size() != static_cast<std::size_t>(state.range(0)))
        state.SkipWithError("renderers missing");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindWhatToDraw)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

// Painting a HUD of N texts that do not change (a steady frame: scores, ammo, names).
void BM_PaintSteadyTexts(benchmark::State& state) {
    static const std::unique_ptr<render::FontAtlas> atlas = render::FontAtlas::load();
    auto e = emptyEngine();
    auto& canvas = e->createObject("HUD");
    canvas.addComponent<engine::Canvas>();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto& label = e->createObject("Label", &canvas);
        auto& layout = label.addComponent<engine::RectLayout>();
        layout.sizeBeyondAnchors = {240, 30};
        layout.offsetFromAnchors = {static_cast<float>(i % 5) * 250 - 500,
                                    static_cast<float>(i / 5 % 20) * 32 - 320};
        label.addComponent<engine::Text>().text = "Kills " + std::to_string(i) + " / AVAILABLE";
    }
    e->step();
    render::UiPainter painter(*atlas);
    for (auto _ : state) {
        painter.paint(*e, {1280, 720});
        benchmark::DoNotOptimize(painter.vertices().data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PaintSteadyTexts)->RangeMultiplier(2)->Range(64, 1024)->Complexity();

}  // namespace

BENCHMARK_MAIN();
