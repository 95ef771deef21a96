/*
 * Ties a scene object to one agent of the crowd, passing state both ways around each crowd step.
 * Enabling registers the component with the navigation system and seats an agent on the mesh.
 * beforeStep then carries hand moves and changed fields into the crowd, and afterStep carries the
 * crowd's position and heading back to the transform. The transform version noted after each such
 * write is what tells a hand change from the component's own. Without a crowd, queries give
 * neutral answers and commands do nothing beyond remembering the stopped state.
 */
#include "platform/nav/NavMeshAgent.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/nav/NavSystem.h"

namespace nav {

using engine::Vec3;

namespace {

constexpr float kTurnSpeed = 0.1f;  // m/s: slower than this the heading is left alone
// A hand move shorter than this is no move: a turned object's position read back through its
// parents wobbles in its last bits, and a warp drops the agent's path and speed.
constexpr float kWarpDistance = 1e-3f;

bool sameParams(const AgentParams& a, const AgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.speed == b.speed &&
           a.acceleration == b.acceleration;
}

}  // namespace

void NavMeshAgent::describe(engine::FieldVisitor& v) {
    v.field("speed", speed);
    v.field("acceleration", acceleration);
    v.field("angularSpeed", angularSpeed);
    v.field("radius", radius);
    v.field("height", height);
    v.field("updateRotation", updateRotation);
}

AgentParams NavMeshAgent::params() const {
    return {radius, height, speed, acceleration};
}

Crowd* NavMeshAgent::crowd() const {
    return system_ ? system_->crowd() : nullptr;
}

void NavMeshAgent::onEnable() {
    system_ = engine().system<NavSystem>();
    if (!system_) {
        engine().log().write("NavMeshAgent on '" + object().path() +
                             "': the engine has no NavSystem, so the agent never moves");
        return;
    }
    system_->add(*this);
    seat();
}

// The agent is removed while system_ is still set, because crowd() goes through it. stopped_ is
// left alone, so enabling again seats the agent with the same stopped state.
void NavMeshAgent::onDisable() {
    if (!system_) return;
    if (Crowd* c = crowd()) c->remove(agent_);
    agent_ = {};
    system_->remove(*this);
    system_ = nullptr;
}

void NavMeshAgent::seat() {
    Crowd* c = crowd();
    if (!c) return;
    sentParams_ = params();
    agent_ = c->add(transform().position(), sentParams_);
    if (!agent_) {
        if (c->agentCount() == c->capacity())
            engine().log().write("NavMeshAgent on '" + object().path() + "': the crowd is full (capacity " +
                                 std::to_string(c->capacity()) + "), so it stays off the mesh");
        return;
    }
    // setStopped may have been called while there was no agent, so the remembered state is handed
    // over here.
    c->setStopped(agent_, stopped_);
    // The crowd may have seated the agent up to 0.8 m sideways or 1.8 m up or down from the
    // object, so the object follows it. The version is read after this write, or the next
    // beforeStep would take it for a hand move.
    transform().setPosition(c->position(agent_));
    writtenVersion_ = transform().version();
}

bool NavMeshAgent::isOnNavMesh() const {
    const Crowd* c = crowd();
    return c && c->isValid(agent_);
}

bool NavMeshAgent::setDestination(const Vec3& destination) {
    Crowd* c = crowd();
    return c && c->setDestination(agent_, destination);
}

Vec3 NavMeshAgent::destination() const {
    const Crowd* c = crowd();
    return c && c->isValid(agent_) ? c->destination(agent_) : transform().position();
}

void NavMeshAgent::resetPath() {
    if (Crowd* c = crowd()) c->resetPath(agent_);
}

void NavMeshAgent::setStopped(bool stopped) {
    stopped_ = stopped;
    if (Crowd* c = crowd()) c->setStopped(agent_, stopped);
}

bool NavMeshAgent::hasPath() const {
    const Crowd* c = crowd();
    return c && c->hasPath(agent_);
}

bool NavMeshAgent::pathPending() const {
    const Crowd* c = crowd();
    return c && c->pathPending(agent_);
}

int NavMeshAgent::steeringCorners(Vec3* corners, int maxCorners) const {
    const Crowd* c = crowd();
    return c ? c->steeringCorners(agent_, corners, maxCorners) : 0;
}

float NavMeshAgent::remainingDistance() const {
    const Crowd* c = crowd();
    return c ? c->remainingDistance(agent_) : engine::kInfinity;
}

Vec3 NavMeshAgent::velocity() const {
    const Crowd* c = crowd();
    return c ? c->velocity(agent_) : Vec3{0.f};
}

bool NavMeshAgent::warp(const Vec3& position) {
    Crowd* c = crowd();
    if (!c) return false;
    if (!c->isValid(agent_)) {
        // Off the mesh until now: try to seat it there.
        const Vec3 old = transform().position();
        // seat() reads its position from the transform, so the object has to move first and is put
        // back if no agent results.
        transform().setPosition(position);
        seat();
        if (!agent_) transform().setPosition(old);
        return static_cast<bool>(agent_);
    }
    if (!c->warp(agent_, position)) return false;
    transform().setPosition(c->position(agent_));
    writtenVersion_ = transform().version();
    return true;
}

void NavMeshAgent::beforeStep() {
    Crowd* c = crowd();
    if (!c || !c->isValid(agent_)) return;
    if (transform().version() != writtenVersion_) {
        // Something changed the object by hand. A turn leaves the agent as it is; a move
        // takes it there, or off the mesh when there is none.
        const Vec3 at = transform().position();
        if (glm::length(at - c->position(agent_)) > kWarpDistance && !c->warp(agent_, at)) {
            // The object stays where it was put. With the id cleared, later steps return early
            // until something seats the agent again, such as warp.
            c->remove(agent_);
            agent_ = {};
            return;
        }
        writtenVersion_ = transform().version();
    }
    const AgentParams wanted = params();
    if (!sameParams(wanted, sentParams_)) {
        sentParams_ = wanted;
        c->setParams(agent_, wanted);
    }
}

void NavMeshAgent::afterStep(float frameTime) {
    Crowd* c = crowd();
    if (!c || !c->isValid(agent_)) return;
    engine::Transform& t = transform();
    const Vec3 position = c->position(agent_);
    const Vec3 v = c->velocity(agent_);
    // Only horizontal speed counts, so moving straight up or down gives no heading.
    const bool turning = updateRotation && std::hypot(v.x, v.z) > kTurnSpeed && frameTime > 0.f;
    if (position == t.position() && !turning) return;
    if (turning) {
        const engine::Quat heading = engine::lookRotation({v.x, 0.f, v.z});
        // At 120 degrees per second, a 0.02 s frame turns the object by at most 2.4 degrees.
        t.setPositionAndRotation(position,
                                 engine::rotateTowards(t.rotation(), heading, angularSpeed * frameTime));
    } else {
        t.setPosition(position);
    }
    writtenVersion_ = t.version();
}

}  // namespace nav
