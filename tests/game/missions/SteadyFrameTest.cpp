// A steady frame of the real "DeathMode 1" scene, with the executable's systems,
// makes no heap allocation on the engine's thread: per-frame paths must not.
// Sound goes to an output that plays nothing, as a device would take it: the
// headless recorder keeps a history of what played for scenario checks.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Registration.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "platform/engine/AllocationCount.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/scenefile/SceneCatalog.h"

namespace {
namespace keys = game::keys;

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

class SilentOutput final : public engine::AudioOutput {
  public:
    void voiceStarted(const engine::VoiceStart&) override {}
    void voiceChanged(engine::VoiceId, const engine::VoiceParams&) override {}
    void voiceSeek(engine::VoiceId, float) override {}
    void voiceEnded(engine::VoiceId, engine::VoiceEnd) override {}
    void listenerMoved(const engine::ListenerPlacement&) override {}
};

// A mission level of Sand City. (A team deathmatch respawns its dead, and creating
// objects allocates; its fighting frames are pinned once soldiers are pooled.)
TEST(SteadyFrameTest, AMissionFrameAllocatesNothing) {
    ASSERT_TRUE(engine::allocationsOnThisThread()) << "the tests link the counting allocator";
    app::registerAllComponents();
    engine::Engine e{{.quietLog = true}};
    e.clips().setDirectory(kAssets / "sounds");
    app::addLayerSystems(e);
    ASSERT_TRUE(e.system<engine::AudioSystem>()->setOutput(std::make_unique<SilentOutput>()));
    engine::registerSceneFiles(e, std::make_unique<engine::SceneFileLoader>(kAssets, e.clips().lookup()));
    const int mode = static_cast<int>(game::GameMode::SandCity);
    game::set(e.prefs(), keys::kMode, mode);
    if (const game::ModeInfo* info = game::modeInfo(mode); info->levelKey)
        game::set(e.prefs(), *info->levelKey, 0);
    e.loadScene("DeathMode 1");
    // Past the start, the first fights and every first-use cache (the sequence frame
    // pool grows to the most frames that run at once).
    e.stepSeconds(10);
    ASSERT_EQ(e.activeSceneName(), "DeathMode 1");

    e.setStatsEnabled(true);
    e.stepSeconds(2);
    const engine::FrameStats& stats = *e.stats();
    EXPECT_EQ(stats.framesThatAllocated(), 0u)
        << stats.report() << "(last log line: " << (e.log().lines().empty() ? "" : e.log().lines().back())
        << ")";
}

}  // namespace
