#pragma once
// The scene's NPC registry, on the object named "NPC Manager": the list of the agents that exist
// (in the order they registered), the closest-target query the agents run when they see and hear
// nothing, and the player's move order for friendly NPCs.
//
// Closest target, for a caller at `position` with range `range` and side `faction`:
//  1. The player is detectable within `range`, shrunk by the caller's sneakRangeMod while the
//     player crouches (× 0.75 more while prone) unless the caller heard him.
//  2. The nearest hostile NPC strictly inside `range` (the caller excluded; on equal distances
//     the one that registered first). Who is hostile to whom: hostile() below.
//  3. A caller not of faction 1 that has the player nearer than his detection range and nearer
//     than that NPC (or than `range` when there is none) targets the player's body (a hunter
//     always does); faction 1 is never handed the player here.
//  4. Otherwise the NPC found becomes the target; with none, the caller is left as it was.
// No line of sight is tested. The query walks a grid of cells on the ground plane, rebuilt at
// most once per frame from the agents' positions (and after a removal), so its cost grows with
// the agents near the caller, not with all agents of the level.
//
// Units: world units. Main thread only.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/fps/NpcCommands.h"

namespace engine {
class Engine;
}

namespace fps {

class NpcAgent;

// The object the scene's registry lives on; move orders go to it as well.
inline constexpr const char* kNpcManagerName = "NPC Manager";

inline constexpr const char* kMissingRegistryMessage =
    "No NPC registry on \"NPC Manager\" in this scene: NPCs fight the player only";

class NpcRegistry : public engine::Component, public MoveOrderTarget {
  public:
    // Side length of a grid cell on the ground plane, world units (> 0).
    float cellSize = 16;

    void describe(engine::FieldVisitor& v) override;

    // Whether an NPC of side `faction` fights NPCs of side `other`: 1 fights 2 and 3, 2 fights
    // 1 and 3, 3 fights every side but its own, any other side fights none.
    static bool hostile(int faction, int other);

    // The registry on the scene's kNpcManagerName object, or nullptr: a search by name, so a
    // caller keeps what it finds.
    static NpcRegistry* inScene(engine::Engine& engine);

    // Registering twice keeps one entry; removing an agent that is not listed does nothing.
    void add(NpcAgent& agent);
    void remove(NpcAgent& agent);
    bool contains(const NpcAgent& agent) const;
    const std::vector<NpcAgent*>& agents() const { return agents_; }

    // Writes the caller's target as the header says.
    void closestTarget(NpcAgent& caller, const engine::Vec3& position, float range, int faction);

    // Steps 1 and 3 alone, with `rivalDistance` for the nearest NPC's distance: what an agent
    // in a scene without a registry still does. True when the caller now targets the player.
    static bool offerPlayer(NpcAgent& caller, const engine::Vec3& position, float range, int faction,
                            float rivalDistance);

    // Sends every friendly NPC that follows the player (or holds a move order), and does not lead
    // him, running to `spot`; the first of them with a reply says it.
    void moveOrder(const engine::Vec3& spot) override;

    // An agent in a scene without a registry says so once per scene.
    static void reportMissing(engine::Engine& engine);

  protected:
    void onDestroy() override;

  private:
    struct Entry {
        engine::Vec3 position;
        NpcAgent* agent;
        int order;    // place in agents_, for ties
        int faction;  // copied, so that the walk stays in the grid's own memory
    };

    void refreshGrid();
    std::uint32_t bucketOf(std::int32_t cx, std::int32_t cz) const;
    std::int32_t cellOf(float coordinate) const;

    std::vector<NpcAgent*> agents_;  // registration order; each removes itself when it goes
    // The grid: entries sorted by bucket; bucketStart_[b]..bucketStart_[b + 1] are bucket b's.
    std::vector<Entry> entries_;
    std::vector<Entry> scratch_;
    std::vector<std::uint32_t> bucketCursor_;
    std::vector<std::uint32_t> bucketStart_;
    std::uint32_t bucketMask_ = 0;
    std::int32_t minCellX_ = 0, maxCellX_ = -1, minCellZ_ = 0, maxCellZ_ = -1;
    long long gridFrame_ = -1;  // frame the grid was built in; -1: stale
};

}  // namespace fps
