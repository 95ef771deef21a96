#include "platform/nav/Crowd.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cassert>
#include <cmath>

// How agents are set up in Detour's crowd: every agent anticipates turns, keeps
// its corridor short (visibility and topology optimisation), avoids the others
// with the adaptive velocity sampler at medium quality and keeps apart by
// separation. A stopped agent is given a zero velocity target rather than losing
// its destination, so that it brakes with its own acceleration and resumes to
// the same place.
//
// Avoidance steers round others, but in a way one agent wide (a catwalk between
// rails, a lane beside a truck) an agent standing in it leaves no way round, and
// the best velocity the sampler finds is none: the walker would wait behind him
// for good. A walker that has made no way for kBlockedSeconds walks on without
// avoidance for kShoulderSeconds; the crowd's collision handling then shoulders
// the one in the way along (both move on the mesh) until there is room.
//
// Nor does an agent that stands (stopped, without a destination, or at a top
// speed of 0, as a soldier who shoots) sample velocities of its own: that sampling
// is most of the crowd's step, and a standing agent's wanted velocity is 0 anyway;
// the walkers still steer round it, and separation and the crowd's collision pass
// still push it aside.

namespace nav {

using engine::Vec3;

namespace {

constexpr int kAvoidanceMedium = 0;
constexpr float kMinSpeed = 1e-3f;  // the crowd's avoidance divides by top speed
constexpr int kMaxRemainingCorners = 256;
constexpr float kBlockedSeconds = 1.f;   // on a path with no way made: blocked
constexpr float kShoulderSeconds = 2.f;  // then without avoidance this long
constexpr float kWayMade = 0.3f;         // m: what counts as way made
// Separation pushes an agent off its neighbours by up to its weight (m/s, over the
// query range); a push as strong as a walk would hold a walking agent still in
// front of one standing near his way, so it is kept to a share of the agent's speed.
constexpr float kSeparationWeight = 2.f;
constexpr float kSeparationShare = 0.5f;

dtCrowdAgentParams toDetour(const AgentParams& p, bool avoiding) {
    dtCrowdAgentParams d{};
    d.radius = p.radius;
    d.height = p.height;
    d.maxAcceleration = std::max(p.acceleration, 0.f);
    d.maxSpeed = std::max(p.speed, kMinSpeed);
    d.collisionQueryRange = p.radius * 12.f;
    d.pathOptimizationRange = p.radius * 30.f;
    d.separationWeight = std::min(kSeparationWeight, kSeparationShare * d.maxSpeed);
    d.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_SEPARATION | (avoiding ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    d.obstacleAvoidanceType = kAvoidanceMedium;
    d.queryFilterType = 0;
    return d;
}

bool isRequesting(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

Vec3 toVec(const float* v) {
    return {v[0], v[1], v[2]};
}

}  // namespace

// query_ is built from mesh_, so the class must declare mesh_ first. Detour keeps a bare pointer
// to the mesh, and the shared pointer in mesh_ keeps it alive.
Crowd::Crowd(std::shared_ptr<const NavMesh> mesh, int maxAgents, float maxAgentRadius)
    : mesh_(std::move(mesh)), query_(mesh_), crowd_(dtAllocCrowd()) {
    assert(maxAgents > 0 && "a crowd holds at least one agent");
    crowd_->init(maxAgents, maxAgentRadius, &mesh_->detour());
    // init has filled this set with Detour's defaults; copying it first keeps the values that are
    // not changed here.
    dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(kAvoidanceMedium);
    avoidance.velBias = 0.5f;
    avoidance.adaptiveDivs = 5;
    avoidance.adaptiveRings = 2;
    avoidance.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(kAvoidanceMedium, &avoidance);
    dtQueryFilter* filter = crowd_->getEditableFilter(0);
    filter->setIncludeFlags(kPolyWalk);
    filter->setExcludeFlags(0);
    slots_.resize(static_cast<std::size_t>(maxAgents));
}

Crowd::~Crowd() {
    dtFreeCrowd(crowd_);
}

// Null for an empty id, an index out of range or a generation that has passed: once the agent in
// slot 2 of generation 5 is removed, the slot holds 6 and the id {2, 5} finds nothing.
Crowd::Slot* Crowd::find(AgentId agent) {
    if (!agent || agent.index >= slots_.size()) return nullptr;
    Slot& slot = slots_[agent.index];
    return slot.live && slot.generation == agent.generation ? &slot : nullptr;
}

const Crowd::Slot* Crowd::find(AgentId agent) const {
    return const_cast<Crowd*>(this)->find(agent);
}

bool Crowd::isValid(AgentId agent) const {
    return find(agent) != nullptr;
}

AgentId Crowd::add(const Vec3& position, const AgentParams& params) {
    const auto seat = query_.nearestPoint(position, kSeatSearch);
    if (!seat) return {};
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.live; });
    if (free == slots_.end()) return {};
    // A new agent has no destination yet: it stands.
    const dtCrowdAgentParams detourParams = toDetour(params, false);
    const int index = crowd_->addAgent(&seat->position.x, &detourParams);
    if (index < 0) return {};
    Slot& slot = *free;
    const std::uint32_t generation = slot.generation;
    slot = Slot{};
    slot.generation = generation;
    slot.live = true;
    slot.crowdIndex = index;
    slot.params = params;
    const auto slotIndex = static_cast<std::uint32_t>(free - slots_.begin());
    ++agentCount_;
    return {slotIndex, generation};
}

void Crowd::remove(AgentId agent) {
    Slot* slot = find(agent);
    if (!slot) return;
    crowd_->removeAgent(slot->crowdIndex);
    slot->live = false;
    // Ends the ids given out for this slot so far; a counter that wraps skips 0.
    if (++slot->generation == 0) slot->generation = 1;
    --agentCount_;
}

// Does nothing for a stopped agent: the destination waits in the slot until setStopped(false)
// calls this again.
void Crowd::requestMove(Slot& slot) {
    if (!slot.hasDestination || slot.stopped) return;
    crowd_->requestMoveTarget(slot.crowdIndex, slot.destinationPoly, &slot.destination.x);
}

bool Crowd::setDestination(AgentId agent, const Vec3& destination) {
    Slot* slot = find(agent);
    if (!slot) return false;
    const auto target = query_.nearestPoint(destination, kPathEndSearch);
    if (!target) {
        resetPath(agent);
        return false;
    }
    // A stopped agent asks for its path when it resumes; a moving one keeps its
    // old path until the new one is solved.
    if (slot->stopped) slot->pathKnown = false;
    slot->destination = target->position;
    slot->destinationPoly = target->polygon;
    slot->hasDestination = true;
    requestMove(*slot);
    applyAvoidance(*slot);
    return true;
}

void Crowd::resetPath(AgentId agent) {
    Slot* slot = find(agent);
    if (!slot) return;
    crowd_->resetMoveTarget(slot->crowdIndex);
    slot->hasDestination = false;
    slot->pathKnown = false;
    applyAvoidance(*slot);
}

void Crowd::setStopped(AgentId agent, bool stopped) {
    Slot* slot = find(agent);
    if (!slot || slot->stopped == stopped) return;
    slot->stopped = stopped;
    if (stopped) {
        const float zero[3] = {0.f, 0.f, 0.f};
        crowd_->requestMoveVelocity(slot->crowdIndex, zero);
    } else {
        requestMove(*slot);
    }
    applyAvoidance(*slot);
}

bool Crowd::warp(AgentId agent, const Vec3& position) {
    Slot* slot = find(agent);
    if (!slot) return false;
    const auto seat = query_.nearestPoint(position, kSeatSearch);
    if (!seat) return false;
    // Detour has no teleport: the agent leaves the crowd and joins again there.
    crowd_->removeAgent(slot->crowdIndex);
    slot->hasDestination = false;  // it stands where it lands
    slot->pathKnown = false;
    slot->blockedFor = slot->shoulderFor = 0.f;
    slot->avoiding = false;
    const dtCrowdAgentParams detourParams = toDetour(slot->params, false);
    const int index = crowd_->addAgent(&seat->position.x, &detourParams);
    assert(index >= 0 && "the slot just freed is there to take");
    slot->crowdIndex = index;
    if (slot->stopped) {
        const float zero[3] = {0.f, 0.f, 0.f};
        crowd_->requestMoveVelocity(index, zero);
    }
    return true;
}

void Crowd::setParams(AgentId agent, const AgentParams& params) {
    Slot* slot = find(agent);
    if (!slot) return;
    slot->params = params;
    slot->avoiding = avoids(*slot);
    const dtCrowdAgentParams detourParams = toDetour(params, slot->avoiding);
    crowd_->updateAgentParameters(slot->crowdIndex, &detourParams);
}

bool Crowd::avoids(const Slot& slot) {
    const bool standing = slot.stopped || !slot.hasDestination || slot.params.speed < kMinSpeed;
    return !standing && slot.shoulderFor <= 0.f;
}

void Crowd::applyAvoidance(Slot& slot) {
    const bool wanted = avoids(slot);
    if (wanted == slot.avoiding) return;
    slot.avoiding = wanted;
    const dtCrowdAgentParams detourParams = toDetour(slot.params, wanted);
    crowd_->updateAgentParameters(slot.crowdIndex, &detourParams);
}

bool Crowd::avoidsOthers(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot &&
           (crowd_->getAgent(slot->crowdIndex)->params.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0;
}

const AgentParams& Crowd::params(AgentId agent) const {
    static const AgentParams none{};
    const Slot* slot = find(agent);
    return slot ? slot->params : none;
}

Vec3 Crowd::position(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot ? toVec(crowd_->getAgent(slot->crowdIndex)->npos) : Vec3{0.f};
}

Vec3 Crowd::velocity(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot ? toVec(crowd_->getAgent(slot->crowdIndex)->vel) : Vec3{0.f};
}

Vec3 Crowd::destination(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot && slot->hasDestination ? slot->destination : position(agent);
}

bool Crowd::hasDestination(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot && slot->hasDestination;
}

bool Crowd::isStopped(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot && slot->stopped;
}

bool Crowd::hasPath(AgentId agent) const {
    const Slot* slot = find(agent);
    return slot && slot->hasDestination && slot->pathKnown;
}

bool Crowd::pathPending(AgentId agent) const {
    const Slot* slot = find(agent);
    if (!slot || !slot->hasDestination) return false;
    // While stopped, Detour's state says only that a velocity is being followed, so pathKnown
    // decides: a destination set during the stop stays pending until the agent resumes and its
    // path is found.
    if (slot->stopped) return !slot->pathKnown;
    return isRequesting(crowd_->getAgent(slot->crowdIndex)->targetState);
}

bool Crowd::isPathPartial(AgentId agent) const {
    const Slot* slot = find(agent);
    if (!slot || !hasPath(agent)) return false;
    const dtCrowdAgent* ag = crowd_->getAgent(slot->crowdIndex);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return false;
    // A path can fall short in two ways: Detour marks it partial, or the corridor ends on a
    // polygon other than the destination's.
    return ag->partial || ag->corridor.getLastPoly() != slot->destinationPoly;
}

float Crowd::remainingDistance(AgentId agent) const {
    const Slot* slot = find(agent);
    if (!slot || !hasPath(agent)) return engine::kInfinity;
    const dtCrowdAgent* ag = crowd_->getAgent(slot->crowdIndex);
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->corridor.getPathCount() > 0) {
        Vec3 corners[kMaxRemainingCorners];
        int count = 0;
        crowd_->getNavMeshQuery()->findStraightPath(
            ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
            &corners[0].x, nullptr, nullptr, &count, kMaxRemainingCorners);
        float length = 0.f;
        Vec3 from = toVec(ag->npos);
        for (int i = 0; i < count; ++i) {
            length += glm::length(corners[i] - from);
            from = corners[i];
        }
        // Adds zero when the last corner is the target; if the corner array ran full first, the
        // rest is counted as one straight line.
        return length + glm::length(toVec(ag->corridor.getTarget()) - from);
    }
    // Stopped or replanning: the crowd has let go of the corridor; measure afresh.
    std::vector<Vec3>& path = pathBuffer_;
    // The path goes into pathBuffer_, a member shared by all calls, so calls on one crowd must not
    // overlap in time.
    if (query_.findPath(position(agent), slot->destination, path) == PathStatus::None)
        return engine::kInfinity;
    float length = 0.f;
    for (std::size_t i = 1; i < path.size(); ++i) length += glm::length(path[i] - path[i - 1]);
    return length;
}

void Crowd::update(float frameTime) {
    if (frameTime <= 0.f || agentCount_ == 0) return;
    crowd_->update(frameTime, nullptr);
    for (Slot& slot : slots_) {
        if (!slot.live) continue;
        const bool walking = slot.hasDestination && !slot.stopped;
        if (walking) {
            const unsigned char state = crowd_->getAgent(slot.crowdIndex)->targetState;
            if (state == DT_CROWDAGENT_TARGET_VALID) slot.pathKnown = true;
            if (state == DT_CROWDAGENT_TARGET_FAILED) slot.pathKnown = false;
        }
        watchWay(slot, walking && slot.pathKnown, frameTime);
    }
}

// See the notes at the top: a blocked walker shoulders through for a while.
void Crowd::watchWay(Slot& slot, bool walking, float frameTime) {
    const Vec3 at = toVec(crowd_->getAgent(slot.crowdIndex)->npos);
    if (slot.shoulderFor > 0.f) {
        slot.shoulderFor -= frameTime;
        if (slot.shoulderFor > 0.f && walking) return;
        slot.shoulderFor = 0.f;
        applyAvoidance(slot);
    }
    if (!walking || glm::length(at - slot.wayFrom) > kWayMade) {
        slot.wayFrom = at;
        slot.blockedFor = 0.f;
        return;
    }
    slot.blockedFor += frameTime;
    if (slot.blockedFor < kBlockedSeconds) return;
    slot.blockedFor = 0.f;
    slot.shoulderFor = kShoulderSeconds;
    applyAvoidance(slot);
}

int Crowd::steeringCorners(AgentId agent, Vec3* corners, int maxCorners) const {
    const Slot* slot = find(agent);
    if (!slot) return 0;
    const dtCrowdAgent* ag = crowd_->getAgent(slot->crowdIndex);
    const int n = std::min(ag->ncorners, maxCorners);
    // Detour packs corners as x, y, z triples, so corner 2 starts at index 6.
    for (int i = 0; i < n; ++i) corners[i] = toVec(&ag->cornerVerts[i * 3]);
    return n;
}

}  // namespace nav
