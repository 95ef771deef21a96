// A steady frame of the real "DeathMode 1" scene, with the executable's systems,
// makes no heap allocation on the engine's thread: per-frame paths must not.
// Sound goes to an output that plays nothing, as a device would take it: the
// headless recorder keeps a history of what played for scenario checks.
#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <vector>

#include "app/Registration.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/looks/ShotEffects.h"
#include "platform/engine/AllocationCount.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioOutput.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/console/ConsoleLine.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/fps/WeaponData.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/touch/InputHub.h"
#include "support/GameModes.h"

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

// The real "DeathMode 1" in a mission level of Sand City, run past the start, the first fights
// and every first-use cache (the sequence frame pool grows to the most frames that run at once).
// `beforeWarmUp` runs once the scene has loaded. (A team deathmatch respawns its dead, and
// creating objects allocates; its fighting frames are pinned once soldiers are pooled.)
class SteadyFrameTest : public ::testing::Test {
  protected:
    engine::Engine e{{.quietLog = true}};

    void playSandCity(const std::function<void()>& beforeWarmUp = {}, int gun = 0) {
        ASSERT_TRUE(engine::allocationsOnThisThread()) << "the tests link the counting allocator";
        app::registerAllComponents(e.components());
        e.clips().setDirectory(kAssets / "sounds");
        app::addLayerSystems(e);
        e.addSystem(
            std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromFile(kAssets / "weapons.json")));
        ASSERT_TRUE(e.system<engine::AudioSystem>()->setOutput(std::make_unique<SilentOutput>()));
        engine::registerSceneFiles(
            e, std::make_unique<engine::SceneFileLoader>(kAssets, e.components(), e.clips().lookup()));
        test::addGameModes(e);
        const game::ModeInfo& sandCity = test::gameMode("sand-city");
        game::set(e.prefs(), keys::kMode, sandCity.mode);
        game::set(e.prefs(), *sandCity.levelKey(), 0);
        game::set(e.prefs(), keys::kGunSelect, gun);
        e.loadScene("DeathMode 1");
        e.step();
        if (beforeWarmUp) beforeWarmUp();
        e.stepSeconds(10);
        ASSERT_EQ(e.activeSceneName(), "DeathMode 1");
    }

    void expectNoFrameAllocates(float seconds) {
        e.setStatsEnabled(true);
        e.stepSeconds(seconds);
        const engine::FrameStats& stats = *e.stats();
        EXPECT_EQ(stats.framesThatAllocated(), 0u)
            << stats.report() << "(last log line: " << (e.log().lines().empty() ? "" : e.log().lines().back())
            << ")";
    }
};

TEST_F(SteadyFrameTest, AMissionFrameAllocatesNothing) {
    playSandCity();
    expectNoFrameAllocates(2);
}

constexpr int kAssaultRifle = 4;

// The player holds an assault rifle's fire at the ground before him: shots, their flash, tracers
// and dust puffs, their sounds and the reloads between clips all run from what the first seconds
// made.
TEST_F(SteadyFrameTest, FiringFramesAllocateNothing) {
    playSandCity(
        [&] {
            auto* look = e.findObject("Player/FPS Camera")->getComponent<fps::PlayerLook>();
            look->setAngles(look->yaw, 60);
            // The soldiers hear the shots and fight back; he outlasts the test.
            e.findObject("Player")->getComponent<fps::PlayerCharacter>()->hitPoints = 1e6f;
            e.system<touch::InputHub>()->setHeld(touch::Source::Script, touch::Action::Fire, true);
        },
        kAssaultRifle);
    fps::WeaponController* gun =
        e.findObject("Player/FPS Camera/Main Camera/Weapon")->getComponent<fps::WeaponInventory>()->current();
    ASSERT_NE(gun, nullptr);
    ASSERT_EQ(gun->gunIndex, kAssaultRifle);
    const int shotsBefore = gun->shotsFired;
    ASSERT_GT(shotsBefore, 0) << "the warm-up fired";
    expectNoFrameAllocates(3);
    EXPECT_GT(gun->shotsFired, shotsBefore + 10) << "it kept firing";
    const auto* effects =
        e.findObject("Player/FPS Camera/Main Camera/Weapon")->getComponent<game::ShotEffects>();
    ASSERT_NE(effects, nullptr);
    EXPECT_GT(effects->puffsShown, 0) << "rounds struck the ground";
}

int roundsFiredBySoldiers(const engine::Engine& e) {
    std::vector<fps::NpcWeapon*> guns;
    e.findComponents(guns);
    int rounds = 0;
    for (const fps::NpcWeapon* gun : guns) rounds += gun->roundsFired();
    return rounds;
}

// The nearest living soldier hostile to the player, or nullptr.
const fps::NpcAgent* nearestEnemy(const engine::Engine& e, engine::Vec3 from) {
    std::vector<fps::NpcAgent*> soldiers;
    e.findComponents(soldiers);
    const fps::NpcAgent* nearest = nullptr;
    for (const fps::NpcAgent* s : soldiers) {
        const auto* damage = s->object().getComponent<fps::NpcDamage>();
        if (s->factionNum == 1 || !damage || damage->isDead()) continue;
        if (!nearest || glm::distance(s->transform().position(), from) <
                            glm::distance(nearest->transform().position(), from))
            nearest = s;
    }
    return nearest;
}

// The player stands among the level's soldiers; after a warm-up firing into the ground he turns
// on the nearest and they fight: rounds land on both sides. He outlasts the test (a death opens
// the mission's panels, which is no steady frame).
TEST_F(SteadyFrameTest, FramesOfSoldiersAndThePlayerFightingAllocateNothing) {
    app::registerAllConsoleCommands(e.commands());
    fps::PlayerCharacter* player = nullptr;
    playSandCity(
        [&] {
            player = e.findObject("Player")->getComponent<fps::PlayerCharacter>();
            const fps::NpcAgent* first = nearestEnemy(e, player->transform().position());
            ASSERT_NE(first, nullptr) << "the level has soldiers";
            const float yaw = 0;
            ASSERT_TRUE(fps::PlayerTeleporter::teleportPlayer(
                e, first->transform().position() + engine::Vec3{0, 0.5f, -8}, &yaw));
            player->hitPoints = 1e6f;
            EXPECT_EQ(engine::runConsoleLine(e, "look 0 60"), "ok");
            EXPECT_EQ(engine::runConsoleLine(e, "hold fire"), "ok");
        },
        kAssaultRifle);
    ASSERT_NE(player, nullptr);
    const fps::NpcAgent* target = nearestEnemy(e, player->transform().position());
    ASSERT_NE(target, nullptr);
    const auto& targetDamage = *target->object().getComponent<fps::NpcDamage>();
    const float targetBefore = targetDamage.hitPoints, playerBefore = player->hitPoints;
    const int roundsBefore = roundsFiredBySoldiers(e);
    EXPECT_EQ(engine::runConsoleLine(e, "aim-at \"" + target->object().path() + "\""), "ok");
    expectNoFrameAllocates(2);
    EXPECT_GT(roundsFiredBySoldiers(e), roundsBefore) << "the soldiers fired while the frames were counted";
    EXPECT_LT(player->hitPoints, playerBefore) << "and hit him";
    EXPECT_LT(targetDamage.hitPoints, targetBefore) << "he hit the one he aimed at";
}

}  // namespace
