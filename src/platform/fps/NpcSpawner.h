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
// The fallen are its pool: a replacement is the oldest body of this spawner, taken off the
// ground and handed out as a fresh NPC (Engine::recycle puts back every field the prefab gave it
// and each component forgets what it lived through), so a long team deathmatch or survival run
// makes no new soldiers once each spawner has made as many as it keeps alive. With `reuseFallen`
// off, every replacement is made anew and the bodies stay where they fell.
//
// A prefab that cannot be made is logged once and the spawner stops.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ObjectSnapshot.h"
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
    bool reuseFallen = true;                 // a replacement is a fallen NPC of this spawner

    // Code may build the NPC instead of the prefab (tests, generated levels).
    std::function<std::shared_ptr<engine::SceneObject>()> makeNpc;

    void describe(engine::FieldVisitor& v) override;

    // Creates one NPC now (if the totals allow); its agent, or nullptr.
    NpcAgent* spawnOne();
    // The damage component's word that `agent` died; a replacement follows after the delay.
    void npcDied(NpcAgent& agent);

    int spawnedCount() const { return spawnedCount_; }  // brought into play, the fallen taken back included
    int madeCount() const { return madeCount_; }        // made anew
    int aliveCount() const;

  protected:
    void onStart() override;

  private:
    // One NPC this spawner made, and its tree as made.
    struct Made {
        std::shared_ptr<engine::SceneObject> root;  // held, so that the snapshot stays valid
        std::unique_ptr<engine::ObjectSnapshot> asMade;
        long long fell = 0;  // the order of its fall; 0 while it stands
    };

    engine::Sequence Respawn();
    bool canSpawn() const;
    // A new NPC, or nullptr (logged) when none can be made.
    std::shared_ptr<engine::SceneObject> makeNew();
    // The oldest fallen NPC, recycled; nullptr when none lies.
    std::shared_ptr<engine::SceneObject> takeFallen();

    std::vector<engine::Ref<NpcAgent>> alive_;
    std::vector<Made> made_;
    long long falls_ = 0;
    int spawnedCount_ = 0;
    int madeCount_ = 0;
    bool broken_ = false;  // its prefab cannot be made
};

}  // namespace fps
