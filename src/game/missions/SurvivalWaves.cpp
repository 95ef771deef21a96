/*
 * Runs endless waves of NPCs as a loop between fighting and pausing. The start hook sends the
 * first wave; after it, the per-frame update either waits until the spawners report nobody alive,
 * or counts a pause down and then sends the next wave. pausing_ picks the branch and nextWaveTime_
 * holds the end of the pause in game-clock seconds. Only startWave() raises the wave number, and
 * it also ends the pause.
 */
#include "game/missions/SurvivalWaves.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"

namespace game {

void SurvivalWaves::describe(engine::FieldVisitor& v) {
    v.field("spawners", spawners);
    v.field("firstWaveSize", firstWaveSize);
    v.field("waveGrowth", waveGrowth);
    v.field("hitPointsGrowth", hitPointsGrowth);
    v.field("pauseSeconds", pauseSeconds);
    v.field("gunDamage", gunDamage);
    v.field("gunSpread", gunSpread);
    v.field("waveText", waveText);
    // Run-time state, for the console and scripts.
    v.field("wave", wave_);
    v.field("pausing", pausing_);
}

void SurvivalWaves::onStart() {
    startWave();
}

void SurvivalWaves::onUpdate() {
    const double now = engine().clock().now();
    if (pausing_) {
        if (now >= nextWaveTime_) {
            startWave();
            return;
        }
        // wave_ still names the wave just beaten, hence the + 1. Rounding up shows 3.8 s left as
        // 4, and the count never reaches 0 because the branch above has taken that case.
        showText("WAVE " + std::to_string(wave_ + 1) + " IN " +
                 std::to_string(static_cast<int>(std::ceil(nextWaveTime_ - now))));
        return;
    }
    if (waveIsDown()) {
        pausing_ = true;
        nextWaveTime_ = now + pauseSeconds;
    }
}

void SurvivalWaves::startWave() {
    pausing_ = false;
    ++wave_;
    // With the defaults, wave 3 has 4 + 2 * 2 = 8 NPCs, each with 20 * 2 = 40 extra hit points.
    const int size = firstWaveSize + waveGrowth * (wave_ - 1);
    const float extraHitPoints = hitPointsGrowth * static_cast<float>(wave_ - 1);
    const int count = static_cast<int>(spawners.size());
    for (int i = 0; i < count; ++i) {
        fps::NpcSpawner* spawner = spawners[i].get();
        // A wave of 8 over 3 spawners splits into 3, 3 and 2. An empty reference still counts in
        // the division, so the others do not take over its share.
        if (!spawner) continue;
        // An even share, the remainder going to the first spawners.
        const int share = size / count + (i < size % count ? 1 : 0);
        spawner->maxAlive = share;
        // The total is raised from what the spawner has already sent, since spawnedCount() carries
        // over from earlier waves.
        spawner->totalToSpawn = spawner->spawnedCount() + share;
        for (int n = 0; n < share; ++n) {
            fps::NpcAgent* agent = spawner->spawnOne();
            // Ends this spawner's share only; the next spawner still sends its own.
            if (!agent) break;
            if (auto* damage = agent->object().getComponent<fps::NpcDamage>()) damage->hitPoints += extraHitPoints;
            if (auto* gun = agent->object().getComponent<fps::NpcWeapon>()) {
                if (gunDamage > 0) gun->damage = gunDamage;
                if (gunSpread > 0) gun->baseSpread = gunSpread;
            }
        }
    }
    showText("WAVE " + std::to_string(wave_));
}

bool SurvivalWaves::waveIsDown() const {
    // Empty references are passed over, so a list without a usable spawner counts as a beaten
    // wave.
    for (const auto& ref : spawners)
        if (const fps::NpcSpawner* spawner = ref.get(); spawner && spawner->aliveCount() > 0) return false;
    return true;
}

void SurvivalWaves::showText(const std::string& text) {
    // The pause calls this every frame, so the text is written only when it differs.
    if (engine::Text* t = waveText.get(); t && t->text != text) t->text = text;
}

}  // namespace game
