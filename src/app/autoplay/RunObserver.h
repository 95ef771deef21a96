#pragma once
// What an autoplayed run measures besides its result, from outside the game's rules: how much
// damage each NPC dealt to the player, and how often an NPC got stuck on its way. The bot never
// reads it; the run harness calls frame() after each engine frame and fill() at the end.
//
// Stuck: an NPC of the scene's registry whose navigation agent has a path it is walking (not
// stopped, not waiting for the path, farther than kArrivedDistance from its end) and that makes
// no progress (moves less than kProgressDistance and comes no closer to the end by as much) for
// more than kStuckSeconds of game time. Each such episode counts once; it ends when the NPC
// moves on, stops, arrives or loses its path, and a later one counts again. The moment is
// logged with the NPC's name and place, for whoever fixes the level.
//
// Units: world units, game seconds. Main thread only; the engine outlives the observer.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/fps/PlayerDamageFeed.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine
namespace fps {
class NpcAgent;
class NpcRegistry;
}  // namespace fps

namespace app {

struct RunReport;

struct NpcDamageTally {
    std::string name;  // the NPC's object name
    float damage = 0;  // hit points taken from the player
};

class RunObserver : public fps::PlayerDamageListener {
    static constexpr std::size_t kAttackersKept = 64;

  public:
    static constexpr float kStuckSeconds = 10;
    static constexpr float kProgressDistance = 1;
    static constexpr float kArrivedDistance = 1;

    explicit RunObserver(engine::Engine& engine);
    ~RunObserver() override;
    RunObserver(const RunObserver&) = delete;
    RunObserver& operator=(const RunObserver&) = delete;

    void frame(engine::Engine& engine);
    // Writes topDamage and stuck; the rest of the report is the run's.
    void fill(RunReport& report) const;

    // In the order the NPCs first hit the player.
    const std::vector<NpcDamageTally>& damageByNpc() const { return damage_; }
    // Name of the NPC that dealt the most; the first to reach it on a tie; empty: none hit.
    std::string topDamage() const;
    int stuckCount() const { return stuck_; }

    void playerDamaged(float amount, const engine::SceneObject* attacker) override;

  private:
    struct Watch {
        engine::Ref<fps::NpcAgent> npc;  // tells a new NPC at a reused address from the old
        engine::Vec3 anchor{0};          // where the current stretch without progress began
        float anchorRemaining = 0;       // path left to walk there
        double since = 0;
        bool counted = false;
    };

    fps::NpcRegistry* registry(engine::Engine& engine);
    void watch(engine::Engine& engine, fps::NpcAgent& npc, double now);

    engine::Engine& engine_;
    engine::Ref<fps::NpcRegistry> registry_;
    long long framesWithoutRegistry_ = 0;
    std::unordered_map<const fps::NpcAgent*, Watch> watches_;
    std::vector<NpcDamageTally> damage_;
    int stuck_ = 0;
};

}  // namespace app
