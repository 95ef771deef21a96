// Per-frame costs of sound and animation in a level full of NPCs: the audio
// system's end-of-frame pass over playing 3D voices, a footstep one-shot, and
// the animation system stepping soldiers whose AnimState changes.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"

namespace {

void emptyScene(engine::Engine& e) {
    e.registerScene("B", [](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("B");
        s->createRoot("Main Camera").setTag(engine::kMainCameraTag);
        return s;
    });
    e.loadScene("B");
    e.step();
}

// N NPCs each with a looping 3D voice, moving every frame.
void BM_AudioEndFrame(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    auto& audio = e.addSystem(std::make_unique<engine::AudioSystem>());
    emptyScene(e);
    const auto clip = engine::AudioClip::silent("wind", 2.f);
    std::vector<engine::SceneObject*> npcs;
    for (int i = 0; i < state.range(0); ++i) {
        auto& npc = e.createObject("NPC");
        auto& source = npc.addComponent<engine::AudioSource>();
        source.clip = clip;
        source.loop = true;
        source.spatialMix = 1;
        source.rolloffMode = engine::RolloffMode::Linear;
        source.maxDistance = 10;
        source.play();
        npcs.push_back(&npc);
    }
    float x = 0;
    for (auto _ : state) {
        x += 0.01f;
        for (auto* npc : npcs) npc->transform().setPosition({x, 0, 3});
        e.clock().advance(1.f / 60.f);
        audio.endFrame(e);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioEndFrame)->Arg(10)->Arg(100)->Arg(500);

// One footstep: a one-shot started and, a few frames later, ended (recording output).
void BM_FootstepOneShot(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    auto& audio = e.addSystem(std::make_unique<engine::AudioSystem>());
    emptyScene(e);
    auto& source = e.createObject("NPC").addComponent<engine::AudioSource>();
    const auto step = engine::AudioClip::silent("footstep1", 0.01f);
    for (auto _ : state) {
        source.playOnce(step);
        e.clock().advance(1.f / 60.f);
        audio.endFrame(e);
    }
}
BENCHMARK(BM_FootstepOneShot);

// N soldiers stepped once per frame; every tenth frame their AnimState changes.
void BM_AnimatorStep(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    auto& anim = e.addSystem(std::make_unique<engine::AnimationSystem>());
    emptyScene(e);
    std::vector<engine::Animator*> soldiers;
    for (int i = 0; i < state.range(0); ++i) {
        auto& a = e.createObject("Soldier").addComponent<engine::Animator>();
        a.parameters = {"AnimState int 0", "Attack trigger"};
        a.states = {"Idle 2 loop", "Walk 1 loop", "Run 0.5 loop", "Aim 1 loop", "Shoot 0.5 exit=Aim"};
        a.transitions = {"Any -> Idle when AnimState == 0", "Any -> Walk when AnimState == 1",
                         "Any -> Run when AnimState == 2", "Any -> Aim when AnimState == 3",
                         "Aim -> Shoot when Attack"};
        soldiers.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 10 == 0)
            for (auto* a : soldiers) a->setInteger("AnimState", frame / 10 % 4);
        e.clock().advance(1.f / 60.f);
        anim.simulate(e);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorStep)->Arg(100)->Arg(500);

}  // namespace

BENCHMARK_MAIN();
