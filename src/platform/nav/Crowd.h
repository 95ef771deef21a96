#pragma once
// Steering agents on a baked mesh, on Detour's crowd: each agent follows a path
// to its destination at its speed and acceleration, steering around the others.
// Path requests are queued and solved within a per-update budget, so a new
// agent's first path arrives an update or a few later; an agent that already
// had a path keeps it while a new one is solved. Main thread only.
//
// Units: metres, seconds. Positions are on the mesh surface.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/nav/NavQuery.h"

class dtCrowd;

namespace nav {

struct AgentId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: none
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(AgentId, AgentId) = default;
};

struct AgentParams {
    float radius = 0.4f;  // up to the crowd's maximum agent radius
    float height = 1.8f;
    float speed = 3.5f;        // top speed, m/s
    float acceleration = 8.f;  // m/s²
};

// How far from an agent's position the mesh is looked for when it is placed or
// warped (half extents): within a body width sideways, a body height up or down.
inline constexpr engine::Vec3 kSeatSearch{0.8f, 1.8f, 0.8f};

class Crowd {
  public:
    Crowd(std::shared_ptr<const NavMesh> mesh, int maxAgents = 256, float maxAgentRadius = 1.f);
    ~Crowd();
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    // Places an agent on the mesh near `position` (kSeatSearch); none when there
    // is no mesh near or the crowd is full.
    AgentId add(const engine::Vec3& position, const AgentParams& params);
    void remove(AgentId agent);
    bool isValid(AgentId agent) const;
    int agentCount() const { return agentCount_; }
    int capacity() const { return static_cast<int>(slots_.size()); }

    // Moves the agent to its destination's nearest mesh point (within
    // kPathEndSearch). False, and the destination cleared, when there is none.
    bool setDestination(AgentId agent, const engine::Vec3& destination);
    // Forgets the destination and the path; the agent slows to a halt.
    void resetPath(AgentId agent);
    // A stopped agent keeps its destination and path but slows to a halt;
    // resuming asks for a fresh path to the same destination.
    void setStopped(AgentId agent, bool stopped);
    // Teleports the agent onto the mesh near `position`, dropping its path and
    // destination. False (and the agent left where it was) when no mesh is near.
    bool warp(AgentId agent, const engine::Vec3& position);

    // Speed 0 makes the agent stand where it is, keeping its destination and path.
    void setParams(AgentId agent, const AgentParams& params);
    const AgentParams& params(AgentId agent) const;

    engine::Vec3 position(AgentId agent) const;
    engine::Vec3 velocity(AgentId agent) const;
    engine::Vec3 destination(AgentId agent) const;
    bool hasDestination(AgentId agent) const;
    bool isStopped(AgentId agent) const;
    // A valid destination and a path to it (a partial one counts).
    bool hasPath(AgentId agent) const;
    // A path has been asked for and not yet found.
    bool pathPending(AgentId agent) const;
    // The path cannot reach the destination; it ends as close as it gets.
    bool isPathPartial(AgentId agent) const;
    // Along the path to its end; infinity without a path.
    float remainingDistance(AgentId agent) const;
    // Whether the agent steers round the others on its own: a walking one does, one that
    // stands (stopped, without a destination, or at a top speed of 0) does not, nor one
    // shouldering through a narrow way.
    bool avoidsOthers(AgentId agent) const;

    // One step of the whole crowd: path requests, steering, avoidance, moving.
    void update(float frameTime);

    const NavMesh& mesh() const { return *mesh_; }
    const NavQuery& query() const { return query_; }
    // Agents currently in the crowd, for debug drawing.
    template <class F>
    void forEachAgent(F&& f) const {
        for (std::uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].live) f(AgentId{i, slots_[i].generation});
    }
    // The next corners the agent steers for (at most four), for debug drawing.
    int steeringCorners(AgentId agent, engine::Vec3* corners, int maxCorners) const;

  private:
    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        int crowdIndex = -1;
        AgentParams params;
        engine::Vec3 destination{0.f};
        PolyRef destinationPoly = 0;
        bool hasDestination = false;
        bool stopped = false;
        bool pathKnown = false;  // a path has been solved since the destination was set
        engine::Vec3 wayFrom{0.f};  // where the walker last made way
        float blockedFor = 0.f;     // seconds on its path since then
        float shoulderFor = 0.f;    // seconds left without avoidance
        bool avoiding = false;      // as Detour was last told
    };

    Slot* find(AgentId agent);
    const Slot* find(AgentId agent) const;
    void requestMove(Slot& slot);
    void watchWay(Slot& slot, bool walking, float frameTime);
    // Whether the agent should sample velocities now: walking, and not shouldering through.
    static bool avoids(const Slot& slot);
    // Tells Detour when that changed.
    void applyAvoidance(Slot& slot);

    std::shared_ptr<const NavMesh> mesh_;
    NavQuery query_;
    dtCrowd* crowd_;
    std::vector<Slot> slots_;
    mutable std::vector<engine::Vec3> pathBuffer_;  // remainingDistance of a stopped agent
    int agentCount_ = 0;
};

}  // namespace nav
