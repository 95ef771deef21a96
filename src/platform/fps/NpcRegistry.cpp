#include "platform/fps/NpcRegistry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/PlayerBody.h"

namespace fps {

namespace {
constexpr float kProneFactor = 0.75f;  // of the crouch factor
constexpr std::uint32_t kMinBuckets = 64;

std::uint32_t nextPowerOfTwo(std::size_t n) {
    return std::bit_ceil(static_cast<std::uint32_t>(std::max<std::size_t>(n, kMinBuckets)));
}
}  // namespace

void NpcRegistry::describe(engine::FieldVisitor& v) {
    v.field("cellSize", cellSize);
}

bool NpcRegistry::hostile(int faction, int other) {
    switch (faction) {
        case 1: return other == 2 || other == 3;
        case 2: return other == 1 || other == 3;
        case 3: return other != 3;
        default: return false;
    }
}

NpcRegistry* NpcRegistry::inScene(engine::Engine& engine) {
    engine::SceneObject* manager = engine.findObject(kNpcManagerName);
    return manager ? manager->getComponent<NpcRegistry>() : nullptr;
}

void NpcRegistry::add(NpcAgent& agent) {
    agent.listedBy(this);
    if (contains(agent)) return;
    agents_.push_back(&agent);
    gridFrame_ = -1;
}

void NpcRegistry::remove(NpcAgent& agent) {
    const auto it = std::find(agents_.begin(), agents_.end(), &agent);
    if (it == agents_.end()) return;
    agents_.erase(it);
    gridFrame_ = -1;  // the grid may hold it: no query of this frame may hand it out
}

bool NpcRegistry::contains(const NpcAgent& agent) const {
    return std::find(agents_.begin(), agents_.end(), &agent) != agents_.end();
}

void NpcRegistry::onDestroy() {
    // Agents still pointing here read none from now on; they must not be written through it.
    for (NpcAgent* agent : agents_) agent->listedBy(nullptr);
    agents_.clear();
    entries_.clear();
}

std::int32_t NpcRegistry::cellOf(float coordinate) const {
    return static_cast<std::int32_t>(std::floor(coordinate / cellSize));
}

std::uint32_t NpcRegistry::bucketOf(std::int32_t cx, std::int32_t cz) const {
    const std::uint32_t h = static_cast<std::uint32_t>(cx) * 73856093u ^ static_cast<std::uint32_t>(cz) * 19349663u;
    return h & bucketMask_;
}

// Counting sort of the living agents into buckets: two passes, no allocation once the vectors
// have grown to the level's size.
void NpcRegistry::refreshGrid() {
    const long long frame = engine().clock().frameCount();
    if (gridFrame_ == frame) return;
    gridFrame_ = frame;
    if (!(cellSize > 0)) cellSize = 16;

    scratch_.clear();
    minCellX_ = minCellZ_ = 0;
    maxCellX_ = maxCellZ_ = -1;
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NpcAgent* agent = agents_[i];
        if (!agent->isInPlay()) continue;
        const engine::Vec3 p = agent->transform().position();
        scratch_.push_back({p, agent, static_cast<int>(i), agent->factionNum});
        const std::int32_t cx = cellOf(p.x), cz = cellOf(p.z);
        if (scratch_.size() == 1) {
            minCellX_ = maxCellX_ = cx;
            minCellZ_ = maxCellZ_ = cz;
        } else {
            minCellX_ = std::min(minCellX_, cx);
            maxCellX_ = std::max(maxCellX_, cx);
            minCellZ_ = std::min(minCellZ_, cz);
            maxCellZ_ = std::max(maxCellZ_, cz);
        }
    }

    const std::uint32_t buckets = nextPowerOfTwo(2 * scratch_.size());
    bucketMask_ = buckets - 1;
    bucketStart_.assign(buckets + 1, 0);
    for (const Entry& e : scratch_) ++bucketStart_[bucketOf(cellOf(e.position.x), cellOf(e.position.z)) + 1];
    for (std::uint32_t b = 0; b < buckets; ++b) bucketStart_[b + 1] += bucketStart_[b];
    entries_.resize(scratch_.size());
    // Filled in registration order, so a bucket lists its agents in that order too.
    std::vector<std::uint32_t>& next = bucketCursor_;
    next.assign(bucketStart_.begin(), bucketStart_.end() - 1);
    for (const Entry& e : scratch_) entries_[next[bucketOf(cellOf(e.position.x), cellOf(e.position.z))]++] = e;
}

void NpcRegistry::closestTarget(NpcAgent& caller, const engine::Vec3& position, float range, int faction) {
    refreshGrid();

    // The nearest hostile NPC strictly inside the range; ties go to the earlier registration.
    const NpcAgent* nearest = nullptr;
    float nearestDistance = range;
    int nearestOrder = 0;
    if (range > 0 && !entries_.empty()) {
        auto consider = [&](std::uint32_t bucket) {
            for (std::uint32_t i = bucketStart_[bucket]; i < bucketStart_[bucket + 1]; ++i) {
                const Entry& e = entries_[i];
                if (e.agent == &caller || !hostile(faction, e.faction)) continue;
                const float d = glm::distance(position, e.position);
                if (d < nearestDistance || (nearest && d == nearestDistance && e.order < nearestOrder)) {
                    nearest = e.agent;
                    nearestDistance = d;
                    nearestOrder = e.order;
                }
            }
        };
        const std::int32_t cx = cellOf(position.x), cz = cellOf(position.z);
        const std::int32_t x0 = std::max(cellOf(position.x - range), minCellX_);
        const std::int32_t x1 = std::min(cellOf(position.x + range), maxCellX_);
        const std::int32_t z0 = std::max(cellOf(position.z - range), minCellZ_);
        const std::int32_t z1 = std::min(cellOf(position.z + range), maxCellZ_);
        const std::int64_t cells = static_cast<std::int64_t>(std::max(x1 - x0 + 1, 0)) * std::max(z1 - z0 + 1, 0);
        if (cells > static_cast<std::int64_t>(bucketMask_) + 1) {
            // A huge range over a sparse level would visit more cells than there are buckets:
            // every bucket once is then the whole list, and cheaper.
            for (std::uint32_t b = 0; b <= bucketMask_; ++b) consider(b);
        } else {
            // Rings of cells outward from the caller's. Every point of ring r + 1 is at least
            // r cells away, so once the nearest found is closer than that, no ring beyond can
            // hold a nearer one (or an equally near one that registered earlier).
            const std::int32_t rings = std::max({cx - x0, x1 - cx, cz - z0, z1 - cz, 0});
            for (std::int32_t r = 0; r <= rings; ++r) {
                for (std::int32_t x = cx - r; x <= cx + r; ++x) {
                    if (x < x0 || x > x1) continue;
                    const bool edge = x == cx - r || x == cx + r;
                    for (std::int32_t z = cz - r; z <= cz + r; z += edge ? 1 : std::max(2 * r, 1)) {
                        if (z >= z0 && z <= z1) consider(bucketOf(x, z));
                    }
                }
                if (nearest && nearestDistance < static_cast<float>(r) * cellSize) break;
            }
        }
    }

    if (offerPlayer(caller, position, range, faction, nearest ? nearestDistance : range)) return;
    if (!nearest) return;
    caller.targetNpc(*const_cast<NpcAgent*>(nearest));
    caller.aimAtTarget();
}

bool NpcRegistry::offerPlayer(NpcAgent& caller, const engine::Vec3& position, float range, int faction,
                              float rivalDistance) {
    const engine::SceneObject* player = caller.playerTransform().get();
    if (faction == 1 || !player) return false;
    const PlayerBody* body = caller.BodyComponent().get();
    float detection = range;
    if (!caller.heardPlayer() && body) {
        if (body->prone)
            detection *= kProneFactor * caller.sneakRangeMod;
        else if (body->crouched)
            detection *= caller.sneakRangeMod;
    }
    const float playerDistance = glm::distance(position, player->transform().position());
    if (!caller.huntPlayer && !(playerDistance < detection && playerDistance < rivalDistance)) return false;
    caller.targetPlayer();
    return true;
}

void NpcRegistry::moveOrder(const engine::Vec3& spot) {
    bool replied = false;
    // A move order changes no registration, so the list is not changed while it is walked.
    for (NpcAgent* agent : agents_) {
        if (agent->factionNum != 1 || agent->leadPlayer || !(agent->followPlayer || agent->orderedMove()))
            continue;
        agent->obeyMoveOrder(spot);
        if (replied || !(agent->moveToFx1 || agent->moveToFx2)) continue;
        replied = true;
        if (!agent->vocalFx()) continue;
        // An unset clip of the pair picked by the draw says nothing.
        agent->say(engine().random().value() > NpcAgent::kEvenDraw ? agent->moveToFx1 : agent->moveToFx2);
    }
}

namespace {
// The scene of a run already told it has no registry.
struct MissingRegistryReport {
    std::weak_ptr<engine::SceneObject> scene;
};
}  // namespace

void NpcRegistry::reportMissing(engine::Engine& engine) {
    // One line per scene. A scene is told apart by its first root object: a weak reference to
    // it expires with the scene, so a later scene never passes for the one already reported.
    std::weak_ptr<engine::SceneObject>& reportedScene = engine.runState<MissingRegistryReport>().scene;
    const engine::Scene* scene = engine.activeScene();
    if (!scene || scene->roots().empty()) return;
    const std::shared_ptr<engine::SceneObject>& firstRoot = scene->roots().front();
    if (reportedScene.lock() == firstRoot) return;
    reportedScene = firstRoot;
    engine.log().write(kMissingRegistryMessage);
}

}  // namespace fps
