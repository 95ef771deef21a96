#pragma once
// A steering agent on the scene's navigation mesh (the NPCs' legs). Enabling it
// seats it on the mesh at its object's position, or leaves it off the mesh when
// none is near (isOnNavMesh() is then false and nothing moves it). Each frame the
// navigation system steps the crowd and writes the agent's position (and, with
// `updateRotation`, its heading) to the transform; moving the transform by hand
// warps the agent there (dropping its path), turning it by hand does not.
//
// Scene fields: speed (m/s), acceleration (m/s²), angularSpeed (degrees/s),
// radius and height (m), updateRotation. Changes to them take effect at the next
// crowd step.
//
// Paths are solved by the crowd within a per-frame budget: right after the first
// setDestination hasPath() is false; once solved it stays true while later
// destinations are solved.
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/IndexedList.h"
#include "platform/nav/Crowd.h"

namespace nav {

class NavSystem;

class NavMeshAgent : public engine::Component {
  public:
    float speed = 3.5f;
    float acceleration = 8.f;
    float angularSpeed = 120.f;
    float radius = 0.4f;
    float height = 1.8f;
    bool updateRotation = true;

    void describe(engine::FieldVisitor& v) override;

    bool isOnNavMesh() const;
    // False (and no destination) when the agent is off the mesh or no mesh point
    // is near `destination`.
    bool setDestination(const engine::Vec3& destination);
    engine::Vec3 destination() const;
    void resetPath();
    // A stopped agent brakes and stands, keeping its destination; unstopped it walks on.
    void setStopped(bool stopped);
    bool isStopped() const { return stopped_; }
    bool hasPath() const;
    bool pathPending() const;
    float remainingDistance() const;
    engine::Vec3 velocity() const;
    // The next corners of its path it steers for (at most `maxCorners`), for debug views; 0 off the mesh.
    int steeringCorners(engine::Vec3* corners, int maxCorners) const;
    // Puts the agent on the mesh near `position` (dropping its path); false when
    // there is no mesh near, and then nothing changes.
    bool warp(const engine::Vec3& position);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onReuse() override { stopped_ = false; }

  private:
    friend class NavSystem;
    Crowd* crowd() const;
    void seat();
    AgentParams params() const;
    void beforeStep();
    void afterStep(float frameTime);

    NavSystem* system_ = nullptr;
    std::size_t systemPlace_ = engine::IndexedList<NavMeshAgent>::kNotListed;
    AgentId agent_;
    AgentParams sentParams_;
    bool stopped_ = false;
    std::uint64_t writtenVersion_ = 0;
};

}  // namespace nav
