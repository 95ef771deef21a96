/*
 * Keeps up to maxAlive NPCs in play. The start and each reported death lead to spawnOne(), which
 * asks canSpawn(), takes a fallen body or makes a new NPC, sets it up and only then adds it to the
 * engine. alive_ refers to the NPCs now standing, while made_ owns the reusable ones together with
 * the snapshots that recycling needs.
 */
#include "platform/fps/NpcSpawner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/WaypointGroup.h"

namespace fps {

void NpcSpawner::describe(engine::FieldVisitor& v) {
    v.field("npcPrefab", npcPrefab);
    v.field("maxAlive", maxAlive);
    v.field("totalToSpawn", totalToSpawn);
    v.field("respawnDelay", respawnDelay);
    v.field("huntPlayer", huntPlayer);
    v.field("patrolGroup", patrolGroup);
    v.field("firstWaypoint", firstWaypoint);
    v.field("reuseFallen", reuseFallen);
}

void NpcSpawner::onStart() {
    // Stops at the first refusal: with maxAlive 5 and totalToSpawn 2 the third call returns
    // nullptr and ends the loop.
    for (int i = 0; i < maxAlive; ++i)
        if (!spawnOne()) break;
}

int NpcSpawner::aliveCount() const {
    return static_cast<int>(std::count_if(alive_.begin(), alive_.end(), [](const auto& a) { return bool(a); }));
}

bool NpcSpawner::canSpawn() const {
    return !broken_ && aliveCount() < maxAlive && (totalToSpawn <= 0 || spawnedCount_ < totalToSpawn);
}

std::shared_ptr<engine::SceneObject> NpcSpawner::makeNew() {
    std::shared_ptr<engine::SceneObject> npc;
    try {
        if (makeNpc) {
            npc = makeNpc();
        } else if (const auto* loader = engine().system<engine::SceneFileLoader>()) {
            npc = loader->instantiatePrefab(npcPrefab);
        }
    } catch (const std::exception& e) {
        engine().log().write("NpcSpawner " + object().path() + ": cannot make \"" + npcPrefab + "\": " + e.what());
        broken_ = true;
        return nullptr;
    }
    // With neither makeNpc nor a scene loader npc is still null and ends here too. broken_ is not
    // cleared again, so canSpawn() refuses from then on, even when bodies lie ready.
    if (!npc || !npc->getComponent<NpcAgent>()) {
        engine().log().write("NpcSpawner " + object().path() + ": \"" + npcPrefab + "\" makes no NPC agent");
        broken_ = true;
        return nullptr;
    }
    // Taken before spawnOne() calls spawnedBy(), so the snapshot holds the NPC as made, without
    // this spawner's settings.
    if (reuseFallen) made_.push_back({npc, std::make_unique<engine::ObjectSnapshot>(*npc)});
    ++madeCount_;
    return npc;
}

std::shared_ptr<engine::SceneObject> NpcSpawner::takeFallen() {
    // A body destroyed by other means is no longer this spawner's.
    std::erase_if(made_, [](const Made& m) { return m.root->isDestroyed(); });
    Made* oldest = nullptr;
    // Falls are numbered from 1, so 0 marks one still standing; with falls 4, 2 and 0 the body
    // numbered 2 is taken.
    for (Made& m : made_)
        if (m.fell > 0 && (!oldest || m.fell < oldest->fell)) oldest = &m;
    if (!oldest) return nullptr;
    oldest->fell = 0;
    return engine().recycle(*oldest->asMade);
}

NpcAgent* NpcSpawner::spawnOne() {
    if (!canSpawn()) return nullptr;
    std::shared_ptr<engine::SceneObject> npc = reuseFallen ? takeFallen() : nullptr;
    if (!npc) npc = makeNew();
    if (!npc) return nullptr;
    NpcAgent* agent = npc->getComponent<NpcAgent>();
    // Set up before the NPC is enabled, so that it does not start its own spawning.
    agent->spawnedBy(*this, patrolGroup, firstWaypoint, huntPlayer);
    npc->transform().setPositionAndRotation(transform().position(), transform().rotation());

    engine().addObject(std::move(npc));
    ++spawnedCount_;
    alive_.erase(std::remove_if(alive_.begin(), alive_.end(), [](const auto& a) { return !a; }), alive_.end());
    alive_.emplace_back(agent);
    agent->startSpawning();
    return agent;
}

void NpcSpawner::npcDied(NpcAgent& agent) {
    const auto it = std::find_if(alive_.begin(), alive_.end(), [&](const auto& a) { return a.get() == &agent; });
    // A second report of the same death, or another spawner's NPC, stops here and starts no extra
    // replacement.
    if (it == alive_.end()) return;
    alive_.erase(it);
    for (Made& m : made_)
        if (m.root.get() == &agent.object()) m.fell = ++falls_;
    // One replacement per death, each on its own clock.
    startSequence("Respawn", Respawn());
}

engine::Sequence NpcSpawner::Respawn() {
    co_await engine::Wait{respawnDelay};
    // The limits are tested again after the delay; a replacement refused now is not retried.
    spawnOne();
}

}  // namespace fps
