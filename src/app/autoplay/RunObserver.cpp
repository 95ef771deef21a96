/*
 * Gathers two measures of a run. Damage arrives through the player damage feed as it is dealt,
 * while stuck NPCs are found by polling the scene's registry from frame(), which hands each agent
 * to watch(). Both only add to members, and fill() copies the totals as they stand at that moment.
 * The constructor joins the feed and the destructor leaves it.
 */
#include "app/autoplay/RunObserver.h"

#include <cstdio>

#include "app/autoplay/RunReport.h"
#include "platform/engine/Engine.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/nav/NavMeshAgent.h"

namespace app {
namespace {

// A scene without a registry (the menus) is searched again this often, not every frame.
constexpr long long kRegistrySearchFrames = 30;

}  // namespace

RunObserver::RunObserver(engine::Engine& engine) : engine_(engine) {
    fps::PlayerDamageFeed::of(engine).add(*this);
    // Its tally runs inside the game's frames, which allocate nothing once under way.
    damage_.reserve(kAttackersKept);
}

RunObserver::~RunObserver() {
    // The lookup can yield null; then there is no feed left to leave.
    if (auto* feed = engine_.system<fps::PlayerDamageFeed>()) feed->remove(*this);
}

void RunObserver::playerDamaged(float amount, const engine::SceneObject* attacker) {
    if (!attacker) return;
    // Matched by name, so NPCs that share an object name share one tally.
    for (NpcDamageTally& tally : damage_)
        if (tally.name == attacker->name()) {
            tally.damage += amount;
            return;
        }
    damage_.push_back({attacker->name(), amount});
}

std::string RunObserver::topDamage() const {
    const NpcDamageTally* top = nullptr;
    // Strictly greater, so of two tallies at 30 the earlier entry, whose NPC hit first, stays on
    // top.
    for (const NpcDamageTally& tally : damage_)
        if (!top || tally.damage > top->damage) top = &tally;
    return top ? top->name : std::string();
}

void RunObserver::fill(RunReport& report) const {
    report.topDamage = topDamage();
    report.stuck = stuck_;
}

fps::NpcRegistry* RunObserver::registry(engine::Engine& engine) {
    if (fps::NpcRegistry* found = registry_.get()) return found;
    // The search runs at counts 0, 30, 60 and so on, so the first frame looks at once. Finding a
    // registry resets the count, and losing it later starts a new search without delay.
    if (framesWithoutRegistry_++ % kRegistrySearchFrames != 0) return nullptr;
    registry_ = fps::NpcRegistry::inScene(engine);
    if (registry_) framesWithoutRegistry_ = 0;
    return registry_.get();
}

void RunObserver::frame(engine::Engine& engine) {
    fps::NpcRegistry* npcs = registry(engine);
    if (!npcs) return;
    const double now = engine.clock().now();
    for (fps::NpcAgent* npc : npcs->agents())
        if (npc) watch(engine, *npc, now);
}

void RunObserver::watch(engine::Engine& engine, fps::NpcAgent& npc, double now) {
    Watch& w = watches_[&npc];
    const nav::NavMeshAgent* legs = npc.agent().get();
    const engine::Vec3 position = npc.transform().position();
    const float remaining = legs ? legs->remainingDistance() : 0;
    const bool walking = legs && legs->enabled() && legs->isOnNavMesh() && legs->hasPath() &&
                         !legs->isStopped() && !legs->pathPending() && remaining > kArrivedDistance;
    const bool newNpc = w.npc.get() != &npc;
    // Measured from the anchor, not from the last frame, so slow steady walking adds up. With 12
    // left at the anchor, 11 is progress; a path that grows longer is not.
    const bool progressed = glm::distance(position, w.anchor) >= kProgressDistance ||
                            remaining <= w.anchorRemaining - kProgressDistance;
    if (newNpc || !walking || progressed) {
        // Starts a new stretch and clears `counted`, so a later episode can count again.
        w = Watch{.npc = &npc, .anchor = position, .anchorRemaining = remaining, .since = now};
        return;
    }
    if (w.counted || now - w.since <= kStuckSeconds) return;
    w.counted = true;
    ++stuck_;
    char place[96];
    std::snprintf(place, sizeof place, "(%.1f, %.1f, %.1f), %.1f from the end of its path", position.x,
                  position.y, position.z, remaining);
    engine.log().info("Run observer: NPC \"" + npc.object().name() + "\" stuck for " +
                      std::to_string(static_cast<int>(kStuckSeconds)) + " s at " + place);
}

}  // namespace app
