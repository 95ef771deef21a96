// Whole autoplayed runs as the balance runner plays them: one process-free run of the bot from
// the scene load to the result, headless at the fixed frame time. The counter "x_real_time" is
// game seconds played per wall-clock second (the scene's load and bake included).
#include <benchmark/benchmark.h>

#include <string>

#include "app/autoplay/AutoplayRun.h"

namespace {

const std::string kAssets = std::string(DEATHMODE_SOURCE_DIR) + "/assets";

void playRuns(benchmark::State& state, const char* mode, int level) {
    double gameSeconds = 0;
    for (auto _ : state) {
        std::string error;
        const auto report = app::runAutoplay({.mode = mode, .level = level, .seed = 1, .assets = kAssets}, &error);
        if (!report) {
            state.SkipWithError(error.c_str());
            return;
        }
        gameSeconds += report->time;
    }
    state.counters["game_s_per_run"] = gameSeconds / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_AutoplaySandCityLevel3(benchmark::State& state) {
    playRuns(state, "sand-city", 3);
}
BENCHMARK(BM_AutoplaySandCityLevel3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoplaySurvival(benchmark::State& state) {
    playRuns(state, "survival", 0);
}
BENCHMARK(BM_AutoplaySurvival)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AutoplayTeamDeathmatch(benchmark::State& state) {
    playRuns(state, "tdm", 0);
}
BENCHMARK(BM_AutoplayTeamDeathmatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
