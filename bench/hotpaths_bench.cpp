// Engine costs that must grow with the work and no faster: what a wave of NPCs,
// a team-deathmatch respawn or a level change does to the engine. Compare
// cost(2N)/cost(N) across the arguments: about 2 is linear.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"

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

}  // namespace

BENCHMARK_MAIN();
