#pragma once
// The real game in a test: an engine with the executable's systems and the real assets, in
// "DeathMode 1" with the autoplay bot playing a mode as it does for `deathmode --autoplay`. Sound
// goes to an output that plays nothing, as a device takes it (the headless recorder keeps a
// history for scenario checks).
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/Registration.h"
#include "app/autoplay/AutoplayRun.h"
#include "platform/engine/AllocationCount.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/fps/WeaponData.h"
#include "support/GameModes.h"

namespace test {

class SilentOutput final : public engine::AudioOutput {
  public:
    void voiceStarted(const engine::VoiceStart&) override {}
    void voiceChanged(engine::VoiceId, const engine::VoiceParams&) override {}
    void voiceSeek(engine::VoiceId, float) override {}
    void voiceEnded(engine::VoiceId, engine::VoiceEnd) override {}
    void listenerMoved(const engine::ListenerPlacement&) override {}
};

inline const std::filesystem::path kGameAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

// Sets `e` up as the executable does, with sound to a silent output.
inline void setUpAsTheGame(engine::Engine& e) {
    app::registerAllComponents(e.components());
    e.clips().setDirectory(kGameAssets / "sounds");
    app::addLayerSystems(e);
    e.addSystem(
        std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromFile(kGameAssets / "weapons.json")));
    e.system<engine::AudioSystem>()->setOutput(std::make_unique<SilentOutput>());
    engine::registerSceneFiles(
        e, std::make_unique<engine::SceneFileLoader>(kGameAssets, e.components(), e.clips().lookup()));
    addGameModes(e);
}

class BotGame {
  public:
    // `mode`: a mode's word ("tdm", "survival", "sand-city", ...) or number.
    BotGame(std::string mode, std::uint64_t seed, int level = 0)
        : e({.seed = seed, .quietLog = true}), run(options(mode, seed, level), gameMode(mode)) {
        setUpAsTheGame(e);
        run.start(e);
    }
    // Plays one frame; false once the run is over.
    bool frame() {
        if (!run.beforeFrame(e)) return false;
        const std::optional<std::uint64_t> before = engine::allocationsOnThisThread();
        e.step();
        if (before) frameAllocations = *engine::allocationsOnThisThread() - *before;
        run.afterFrame(e);
        return true;
    }
    // Plays `seconds` of game time, calling `each` after every frame; false if the run ended first.
    bool play(double seconds, const std::function<void()>& each = {}) {
        const double end = e.clock().now() + seconds;
        while (e.clock().now() < end) {
            if (!frame()) return false;
            if (each) each();
        }
        return true;
    }

    engine::Engine e;
    app::AutoplayRun run;
    std::uint64_t frameAllocations = 0;  // made by the engine's last frame, where counted

  private:
    static app::AutoplayOptions options(std::string mode, std::uint64_t seed, int level) {
        app::AutoplayOptions o;
        o.mode = std::move(mode);
        o.seed = seed;
        o.level = level;
        return o;
    }
};

}  // namespace test
