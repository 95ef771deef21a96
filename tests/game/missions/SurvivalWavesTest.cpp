// Survival waves: each wave comes from all the spawners at once, larger and with more hit points
// than the one before; the next comes only after the whole wave is down and a pause that the HUD
// counts down; a fallen raider is not replaced within its wave.
#include <gtest/gtest.h>

#include <vector>

#include "game/missions/SurvivalWaves.h"
#include "game/npc/NpcWorld.h"
#include "platform/engine/ui/Text.h"

namespace {
using namespace npctest;

class Waves : public NpcWorld {
  protected:
    Waves() {
        placePlayer({0, 0, -30});
        SceneObject& mode = e.createObject("SurvivalMode");
        waveText = &e.createObject("Wave", &mode).addComponent<engine::Text>();
        for (float x : {-10.f, 10.f}) {
            SceneObject& at = e.createObject("Wave Spawner", &mode);
            at.transform().setPosition({x, 0, 20});
            auto& spawner = at.addComponent<fps::NpcSpawner>();
            spawner.maxAlive = 0;  // as in the scene: nothing of its own between waves
            spawner.respawnDelay = 1;
            spawner.huntPlayer = true;
            spawner.makeNpc = [] {
                auto npc = std::make_shared<SceneObject>("Raider");
                npc->addComponent<nav::NavMeshAgent>();
                npc->addComponent<game::AI>().factionNum = 2;
                npc->addComponent<fps::NpcDamage>().hitPoints = 100;
                npc->addComponent<fps::NpcWeapon>();
                return npc;
            };
            spawners.push_back(&spawner);
        }
        waves = &mode.addComponent<game::SurvivalWaves>();
        waves->firstWaveSize = 3;
        waves->waveGrowth = 2;
        waves->hitPointsGrowth = 20;
        waves->pauseSeconds = 4;
        waves->waveText = waveText;
        for (fps::NpcSpawner* s : spawners) waves->spawners.emplace_back(s);
        e.step();
    }

    // The raiders alive now, with their hit points.
    std::vector<fps::NpcDamage*> raiders() {
        std::vector<fps::NpcDamage*> all, alive;
        e.findComponents(all);
        for (fps::NpcDamage* d : all)
            if (d->hitPoints > 0) alive.push_back(d);
        return alive;
    }
    int aliveInSpawners() {
        int n = 0;
        for (fps::NpcSpawner* s : spawners) n += s->aliveCount();
        return n;
    }
    void killAll() {
        for (fps::NpcDamage* d : raiders()) d->applyDamage({.damage = 100000});
    }

    engine::Text* waveText = nullptr;
    std::vector<fps::NpcSpawner*> spawners;
    game::SurvivalWaves* waves = nullptr;
};

TEST_F(Waves, EachWaveIsLargerAndTougherAndSharedOverTheSpawners) {
    struct Expect {
        int size;
        float hitPoints;
    };
    for (const Expect expect : {Expect{3, 100}, Expect{5, 120}, Expect{7, 140}}) {
        SCOPED_TRACE("wave " + std::to_string(waves->wave()));
        EXPECT_EQ(waveText->text, "WAVE " + std::to_string(waves->wave()));
        const auto alive = raiders();
        ASSERT_EQ(static_cast<int>(alive.size()), expect.size);
        for (const fps::NpcDamage* d : alive) EXPECT_FLOAT_EQ(d->hitPoints, expect.hitPoints);
        // Shared out: the first spawner takes the odd one.
        EXPECT_EQ(spawners[0]->aliveCount(), (expect.size + 1) / 2);
        EXPECT_EQ(spawners[1]->aliveCount(), expect.size / 2);
        killAll();
        seconds(4.1f);
    }
    EXPECT_EQ(waves->wave(), 4);
}

TEST_F(Waves, TheNextWaveWaitsForTheLastRaiderAndACountedPause) {
    // One raider left standing: no pause, no replacement for the fallen ones.
    auto alive = raiders();
    ASSERT_EQ(alive.size(), 3u);
    alive[0]->applyDamage({.damage = 100000});
    alive[1]->applyDamage({.damage = 100000});
    seconds(6);
    EXPECT_EQ(waves->wave(), 1);
    EXPECT_FALSE(waves->pausing());
    EXPECT_EQ(aliveInSpawners(), 1);
    EXPECT_EQ(waveText->text, "WAVE 1");

    // The last one down: the HUD counts the pause to the next wave, and nobody comes meanwhile.
    alive[2]->applyDamage({.damage = 100000});
    e.step();
    EXPECT_TRUE(waves->pausing());
    std::vector<std::string> shown;
    for (int frame = 0; frame < 4 * 60 - 10; ++frame) {
        e.step();
        if (shown.empty() || shown.back() != waveText->text) shown.push_back(waveText->text);
        ASSERT_EQ(aliveInSpawners(), 0) << "a raider came during the pause";
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"WAVE 2 IN 4", "WAVE 2 IN 3", "WAVE 2 IN 2", "WAVE 2 IN 1"}));
    seconds(0.3f);
    EXPECT_EQ(waves->wave(), 2);
    EXPECT_EQ(waveText->text, "WAVE 2");
    EXPECT_EQ(aliveInSpawners(), 5);
}

// An arena tunes its raiders' guns apart from the soldiers of the missions; unset, they keep their own.
TEST_F(Waves, RaidersCarryTheArenasGunNumbers) {
    const fps::NpcWeapon stock;
    auto guns = [&] {
        std::vector<fps::NpcWeapon*> all, alive;
        e.findComponents(all);
        for (fps::NpcWeapon* g : all)
            if (g->object().getComponent<fps::NpcDamage>()->hitPoints > 0) alive.push_back(g);
        return alive;
    };
    for (const fps::NpcWeapon* g : guns()) EXPECT_FLOAT_EQ(g->damage, stock.damage);
    waves->gunDamage = 1.5f;
    waves->gunSpread = 3;
    killAll();
    seconds(4.3f);
    ASSERT_EQ(waves->wave(), 2);
    ASSERT_EQ(guns().size(), 5u);
    for (const fps::NpcWeapon* g : guns()) {
        EXPECT_FLOAT_EQ(g->damage, 1.5f);
        EXPECT_FLOAT_EQ(g->baseSpread, 3);
    }
}

}  // namespace
