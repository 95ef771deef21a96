// A steady frame of the real "DeathMode 1" scene, with the executable's systems,
// makes no heap allocation on the engine's thread: per-frame paths must not.
// Sound goes to an output that plays nothing, as a device would take it: the
// headless recorder keeps a history of what played for scenario checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <functional>
#include <vector>

#include "app/Registration.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/looks/ShotEffects.h"
#include "game/missions/Gameplay1.h"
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
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/fps/WeaponData.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/touch/InputHub.h"
#include "support/BotGame.h"
#include "support/GameModes.h"

namespace {
namespace keys = game::keys;

// The real "DeathMode 1" in a mission level of Sand City, run past the start, the first fights
// and every first-use cache (the sequence frame pool grows to the most frames that run at once).
// `beforeWarmUp` runs once the scene has loaded.
class SteadyFrameTest : public ::testing::Test {
  protected:
    engine::Engine e{{.quietLog = true}};

    void playSandCity(const std::function<void()>& beforeWarmUp = {}, int gun = 0) {
        ASSERT_TRUE(engine::allocationsOnThisThread()) << "the tests link the counting allocator";
        test::setUpAsTheGame(e);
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

// Soldiers the spawners made anew, and those of theirs in play now.
std::pair<int, int> spawnersSoldiers(const engine::Engine& e) {
    std::vector<fps::NpcSpawner*> spawners;
    e.findComponents(spawners);
    int made = 0, alive = 0;
    for (const fps::NpcSpawner* s : spawners) {
        made += s->madeCount();
        alive += s->aliveCount();
    }
    return {made, alive};
}

int soldiersFallen(const engine::Engine& e) {
    return game::get(const_cast<engine::Engine&>(e).prefs(), keys::kKillCount);
}

// A result on the screen: the frames from it on (a banner, a panel, the coins paid) are no
// steady play.
bool resultShows(engine::Engine& e) {
    const game::Gameplay1* mission = game::Gameplay1::instance(e);
    if (!mission) return true;
    for (const auto* shown :
         {&mission->TdmWinTag, &mission->TdmLoseTag, &mission->MissionCompletedPanel,
          &mission->MissionFailedPanel, &mission->GreenTeamWinTag, &mission->RedTeamWinTag})
        if (const engine::SceneObject* o = shown->get(); o && o->activeInScene()) return true;
    return false;
}

constexpr double kSettling = 5;  // game seconds

struct ModeCase {
    const char* name;
    const char* mode;  // its word
    int level;
    double warmUp, counted;  // game seconds
    std::uint64_t seed = 3;  // one whose run lasts past both
};

class BotSteadyFrameTest : public ::testing::TestWithParam<ModeCase> {};

// The bot plays each mode (the range's targets fall and never fire back). Once the game is under
// way (the first fights, the first falls and their replacements, every first-use cache), no frame
// of the engine allocates until a result shows, but for the seconds in which a survival wave
// larger than any before it makes the soldiers it has never had and they first come into play
// (their figures, their sequences in the coroutine pool).
TEST_P(BotSteadyFrameTest, NoFrameAllocatesOnceTheGameIsUnderWay) {
    const ModeCase& c = GetParam();
    ASSERT_TRUE(engine::allocationsOnThisThread()) << "the tests link the counting allocator";
    test::BotGame g(c.mode, c.seed, c.level);
    ASSERT_TRUE(g.play(c.warmUp)) << "the run ended in the warm-up";
    const int fallenBefore = soldiersFallen(g.e);
    int made = spawnersSoldiers(g.e).first, mostInPlay = 0;
    double grewAt = -kSettling;
    std::string allocated;
    int frames = 0;
    g.play(c.counted, [&] {
        if (resultShows(g.e)) return;
        ++frames;
        const auto [madeNow, inPlay] = spawnersSoldiers(g.e);
        mostInPlay = std::max(mostInPlay, inPlay);
        // The crowd grew past every one before: none of the fallen could have been taken.
        if (madeNow > made && madeNow <= mostInPlay) grewAt = g.e.clock().now();
        made = madeNow;
        const bool settling = g.e.clock().now() - grewAt < kSettling;
        if (g.frameAllocations > 0 && !settling && allocated.size() < 400)
            allocated += "frame " + std::to_string(frames) + ": " + std::to_string(g.frameAllocations) + "; ";
    });
    EXPECT_EQ(allocated, "") << "(last log line: "
                             << (g.e.log().lines().empty() ? "" : g.e.log().lines().back()) << ")";
    EXPECT_GE(frames, 600) << "ten seconds at least were counted";
    EXPECT_GT(soldiersFallen(g.e), fallenBefore) << "soldiers fell while the frames were counted";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BotSteadyFrameTest,
    ::testing::Values(ModeCase{"TeamDeathmatch", "tdm", 0, 40, 40},
                      ModeCase{"SandCity", "sand-city", 10, 30, 20},
                      ModeCase{"Survival", "survival", 0, 60, 60}, ModeCase{"Tunnel", "tunnel", 10, 30, 20, 5},
                      ModeCase{"Shipment", "shipment", 10, 30, 20, 4}, ModeCase{"Range", "range", 0, 8, 20}),
    [](const ::testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

}  // namespace
