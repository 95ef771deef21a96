// Cost of the engine's per-frame machinery: resuming timed sequences, updating
// components, starting a short sequence as an NPC does every few tenths of a second.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

namespace {

class Waiter : public engine::Component {
public:
    engine::Sequence EveryFrame() {
        for (;;) co_await engine::NextFrame{};
    }
    engine::Sequence Short() { co_await engine::Wait{0.f}; }
};

// One frame in which every one of N sequences resumes.
void BM_SequenceResume(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    e.registerScene("B", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("B"); });
    e.loadScene("B");
    e.step();
    auto& holder = e.createObject("Holder");
    auto& w = holder.addComponent<Waiter>();
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) w.startSequence("Loop", w.EveryFrame());
    for (auto _ : state) e.sequences().resumeDue(), e.clock().advance(1.f / 60.f);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SequenceResume)->Arg(100)->Arg(1000)->Arg(10000);

// Starting and finishing a sequence: the frame comes from the pool.
void BM_SequenceStartFinish(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    e.registerScene("B", [](engine::ProgressReporter&) { return std::make_unique<engine::Scene>("B"); });
    e.loadScene("B");
    e.step();
    auto& w = e.createObject("Holder").addComponent<Waiter>();
    for (auto _ : state) {
        w.startSequence("Short", w.Short());
        e.clock().advance(1.f / 60.f);
        e.sequences().resumeDue();
    }
}
BENCHMARK(BM_SequenceStartFinish);

// A whole frame of N objects with one component each.
void BM_FrameOfComponents(benchmark::State& state) {
    engine::Engine e({.quietLog = true});
    const auto n = static_cast<int>(state.range(0));
    e.registerScene("B", [n](engine::ProgressReporter&) {
        auto s = std::make_unique<engine::Scene>("B");
        for (int i = 0; i < n; ++i) s->createRoot("O").addComponent<Waiter>();
        return s;
    });
    e.loadScene("B");
    e.step();
    for (auto _ : state) e.step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfComponents)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
