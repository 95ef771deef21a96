#pragma once
// Places NPCs at run time: a level puts one where soldiers should keep coming. When it starts it
// creates `maxAlive` NPCs at its own position (from the prefab `npcPrefab`, or from `makeNpc`
// when code sets it), and each time one of them dies it creates a replacement `respawnDelay`
// seconds later, until `totalToSpawn` have been created (0: without end).
//
// Each NPC is handed over set up as a spawned agent before it is enabled: `spawned` (so it does
// not start its own spawning), `SpawnerComponent` (this spawner, told of its death), the
// spawner's route and first waypoint, running to its first waypoint (`walkOnPatrol` false; it
// walks from its first arrival on), never standing watch by choice, and hunting the player
// when `huntPlayer` is set. The spawner then starts the agent's spawning.
//
// A prefab that cannot be made is logged once and the spawner stops.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

namespace fps {

class NpcAgent;
class WaypointGroup;

class NpcSpawner : public engine::Component {
  public:
    std::string npcPrefab = "Soldier";
    int maxAlive = 1;          // NPCs of this spawner alive at once (>= 0)
    int totalToSpawn = 0;      // NPCs it creates in all; 0: without end
    float respawnDelay = 3;    // seconds from a death to its replacement
    bool huntPlayer = false;   // its NPCs hunt the player across the map
    engine::Ref<WaypointGroup> patrolGroup;  // none: its NPCs stand watch where they appear
    int firstWaypoint = 1;                   // counted from 1

    // Code may build the NPC instead of the prefab (tests, generated levels).
    std::function<std::shared_ptr<engine::SceneObject>()> makeNpc;

    void describe(engine::FieldVisitor& v) override;

    // Creates one NPC now (if the totals allow); its agent, or nullptr.
    NpcAgent* spawnOne();
    // The damage component's word that `agent` died; a replacement follows after the delay.
    void npcDied(NpcAgent& agent);

    int spawnedCount() const { return spawnedCount_; }
    int aliveCount() const;

  protected:
    void onStart() override;

  private:
    engine::Sequence Respawn();
    bool canSpawn() const;

    std::vector<engine::Ref<NpcAgent>> alive_;
    int spawnedCount_ = 0;
    bool broken_ = false;  // its prefab cannot be made
};

}  // namespace fps
