// Main-thread cost of the preferences store: what per-frame game code pays for a read, for a
// slider writing back its unchanged value, for a real change and its end-of-frame hand-off, and
// for creating a key.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"

namespace {

// A file-backed store in a temporary folder, holding the keys a running game has.
class BenchStore {
  public:
    BenchStore() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "deathmode-prefs-bench-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        prefs_ = std::move(engine::Prefs::open(folder_ / "prefs.sqlite", {[](std::string_view) {}}).prefs);
        for (const char* key : {"Privacy",         "Mode",
                                "Level",           "TunnelLevel",
                                "ShipmentLevel",   "LockSandCityLevel",
                                "LockTunnelLevel", "LockShipmentLevel",
                                "KillCount",       "KillReward",
                                "HeadshotReward",  "totalreward",
                                "rewardCoin",      "PlayerScore",
                                "EnemyScore",      "Coins",
                                "GunSelect",       "AutoFire",
                                "RemoveAD",        "unlockeverything",
                                "unlockEverthing"})
            prefs_->setInt(key, 1);
        for (int gun = 0; gun <= 12; ++gun) prefs_->setInt("BoughtGun" + std::to_string(gun), 1);
        prefs_->setFloat("Music", 0.5f);
        prefs_->setFloat("Senstivity", 3.0f);
        prefs_->commitNow();
    }
    ~BenchStore() {
        prefs_.reset();
        std::filesystem::remove_all(folder_);
    }
    engine::Prefs& operator*() { return *prefs_; }
    engine::Prefs* operator->() { return prefs_.get(); }

  private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Prefs> prefs_;
};

void BM_GetIntHit(benchmark::State& state) {
    BenchStore prefs;
    for (auto _ : state) benchmark::DoNotOptimize(prefs->getInt("LockSandCityLevel"));
}
BENCHMARK(BM_GetIntHit);

void BM_SetIntUnchanged(benchmark::State& state) {
    BenchStore prefs;
    for (auto _ : state) prefs->setInt("Coins", 1);
}
BENCHMARK(BM_SetIntUnchanged);

// The menu's sliders do this every frame.
void BM_SetFloatUnchanged(benchmark::State& state) {
    BenchStore prefs;
    for (auto _ : state) prefs->setFloat("Senstivity", 3.0f);
}
BENCHMARK(BM_SetFloatUnchanged);

void BM_SetIntChanged(benchmark::State& state) {
    BenchStore prefs;
    int kills = 0;
    for (auto _ : state) prefs->setInt("KillCount", ++kills);
}
BENCHMARK(BM_SetIntChanged);

// One changed key and the end-of-frame hand-off to the writer thread.
void BM_SetIntChangedThenFlush(benchmark::State& state) {
    BenchStore prefs;
    int kills = 0;
    for (auto _ : state) {
        prefs->setInt("KillCount", ++kills);
        prefs->flush();
    }
}
BENCHMARK(BM_SetIntChangedThenFlush);

// Nothing changed: what flush costs in most frames.
void BM_FlushNothingChanged(benchmark::State& state) {
    BenchStore prefs;
    for (auto _ : state) prefs->flush();
}
BENCHMARK(BM_FlushNothingChanged);

constexpr int kNewKeys = 100000;

void BM_SetFloatNewKey(benchmark::State& state) {
    std::vector<std::string> keys;
    keys.reserve(kNewKeys);
    for (int i = 0; i < kNewKeys; ++i) keys.push_back("NewKey" + std::to_string(i));
    BenchStore prefs;
    std::size_t next = 0;
    for (auto _ : state) prefs->setFloat(keys[next++], 1.5f);
}
BENCHMARK(BM_SetFloatNewKey)->Iterations(kNewKeys);

}  // namespace

BENCHMARK_MAIN();
