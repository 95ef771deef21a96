#pragma once
// Survival in waves: every spawner sends its share of a wave at once, hunting the player; once
// the whole wave is down the HUD counts a short pause, then the next wave comes, larger and with
// more hit points. The spawners keep no NPCs of their own between waves (maxAlive 0 in the scene).
// The raiders may carry guns of the arena's own numbers (gunDamage, gunSpread).
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Text;
}
namespace fps {
class NpcSpawner;
}

namespace game {

class SurvivalWaves : public engine::Component {
  public:
    std::vector<engine::Ref<fps::NpcSpawner>> spawners;
    int firstWaveSize = 4;        // NPCs in wave 1, shared out over the spawners
    int waveGrowth = 2;           // NPCs more in each later wave
    float hitPointsGrowth = 20;   // hit points more per NPC in each later wave
    float pauseSeconds = 5;       // between the last death of a wave and the next
    // The raiders' guns, so that an arena can be tuned apart from the soldiers of the missions.
    float gunDamage = 0;  // hit points per round; 0: the soldier's own
    float gunSpread = 0;  // base spread, degrees; 0: the soldier's own
    engine::Ref<engine::Text> waveText;  // "WAVE 2" while fighting, "WAVE 3 IN 4" in a pause

    void describe(engine::FieldVisitor& v) override;

    int wave() const { return wave_; }
    bool pausing() const { return pausing_; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void startWave();
    bool waveIsDown() const;
    void showText(const std::string& text);

    int wave_ = 0;
    bool pausing_ = false;
    double nextWaveTime_ = 0;
};

}  // namespace game
