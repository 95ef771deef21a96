/*
 * Keeps the navigation mesh of the running game together with the query and the crowd built on it.
 * Level geometry and agent positions are gathered from a scene, then a mesh is read from a file or
 * baked, and setMesh puts it in place. A scene load does the slow part in prepareScene on the
 * loader's thread and leaves the swap to PreparedMesh::apply on the main thread, while rebake does
 * both in one call. Each frame, simulate steps the crowd between two passes over the listed
 * agents.
 */
#include "platform/nav/NavSystem.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshFile.h"
#include "platform/physics/Collider.h"

namespace nav {

using engine::Vec3;

namespace {

// The mesh read or baked on the loader's thread, put in place on the main thread
// before the scene's agents are enabled, with what the log should say about it.
class PreparedMesh final : public engine::ScenePreparation {
  public:
    PreparedMesh(NavSystem& system, std::shared_ptr<NavMesh> mesh, std::string note)
        : system_(system), mesh_(std::move(mesh)), note_(std::move(note)) {}
    // Good for one call, since the mesh is moved out. A null mesh is passed on as well and clears
    // the one in place.
    void apply(engine::Engine& engine) override {
        if (!note_.empty()) engine.log().write(note_);
        system_.setMesh(std::move(mesh_));
    }

  private:
    NavSystem& system_;
    std::shared_ptr<NavMesh> mesh_;
    std::string note_;
};

// Makes a reporter callable as a BakeProgress. std::function copies what it holds, but through the
// reference each copy reports to the same reporter, which must outlive the bake.
class ReporterProgress {
  public:
    explicit ReporterProgress(engine::ProgressReporter& reporter) : reporter_(reporter) {}
    void operator()(float done) const { reporter_.report(done); }

  private:
    engine::ProgressReporter& reporter_;
};

}  // namespace

// Adds to `seeds` without clearing it, so rebake can gather several scenes into one bake. The
// order of visiting objects matters: bakeInputHash depends on it, so a file made from the same
// scene in another order would count as stale.
void collectBakeInput(const engine::Scene& scene, NavGeometry& geometry, std::vector<Vec3>& seeds) {
    std::vector<physics::Collider*> colliders;
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    scene.forEachObject([&](engine::SceneObject& o) {
        if (auto* agent = o.getComponent<NavMeshAgent>()) seeds.push_back(agent->transform().position());
        // Emptied for each object so that no collider of the one before is taken again, while
        // `vertices` and `indices` keep growing over the whole scene.
        colliders.clear();
        o.getComponents(colliders);
        for (physics::Collider* collider : colliders) {
            if (!collider->enabled() || !collider->isNavigationStatic()) continue;
            if (o.findInAncestry<NavMeshAgent>()) continue;  // it walks: not level geometry
            collider->appendWorldTriangles(vertices, indices);
        }
    });
    // The triangles were collected in world space, so the identity matrix leaves them where they
    // are.
    geometry.addMesh(vertices, indices, engine::Mat4{1.f});
}

// maxAgents is only kept here; setMesh uses it each time it builds a crowd.
NavSystem::NavSystem(BakeSettings settings, int maxAgents) : settings_(settings), maxAgents_(maxAgents) {}

std::string NavSystem::describePoint(const Vec3& point) const {
    return describeNavPoint(query_.get(), point);
}

void NavSystem::appendDebugLines(std::vector<DebugLine>& lines) const {
    if (mesh_) appendMeshLines(*mesh_, lines);
    if (crowd_) appendAgentLines(*crowd_, lines);
}

// The one place where the mesh changes, so mesh_, query_ and crowd_ are replaced together. With
// null, query_ and crowd_ stay empty and simulate does nothing.
void NavSystem::setMesh(std::shared_ptr<NavMesh> mesh) {
    // Agents of the old crowd (those kept across the scene change) join the new one.
    for (NavMeshAgent* agent : agents_) agent->agent_ = {};
    // The crowd and the query work on the old mesh, so they go before it is let go. The agents'
    // handles into the crowd were cleared first, so none is left pointing into a crowd that is
    // gone.
    crowd_.reset();
    query_.reset();
    mesh_ = std::move(mesh);
    if (mesh_) {
        query_ = std::make_unique<NavQuery>(mesh_);
        crowd_ = std::make_unique<Crowd>(mesh_, maxAgents_, 2.f);
    }
    // Comes last because the agents need the new crowd to join.
    for (NavMeshAgent* agent : agents_) agent->seat();
}

// Bakes on the calling thread, which waits for it. A failed bake returns false and also drops the
// old mesh, since result.mesh is then null; having no geometry counts as success.
bool NavSystem::rebake(engine::Engine& engine) {
    NavGeometry geometry;
    std::vector<Vec3> seeds;
    for (engine::Scene* scene : {&engine.keptScene(), engine.activeScene()})
        if (scene) collectBakeInput(*scene, geometry, seeds);
    if (geometry.empty()) {
        setMesh(nullptr);
        return true;
    }
    BakeResult result = bakeNavMesh(geometry, settings_, seeds);
    if (!result) engine.log().write(result.error);
    setMesh(result.mesh);
    return static_cast<bool>(result);
}

// Leaves mesh_, query_ and crowd_ alone, as the main thread may be using them during the load; the
// result reaches them only through apply.
std::unique_ptr<engine::ScenePreparation> NavSystem::prepareScene(const engine::Scene& scene,
                                                                  engine::ProgressReporter& progress) {
    NavGeometry geometry;
    std::vector<Vec3> seeds;
    collectBakeInput(scene, geometry, seeds);
    if (geometry.empty()) return std::make_unique<PreparedMesh>(*this, nullptr, std::string());
    const std::string where = "scene '" + scene.name() + "': ";
    std::string note;
    // Only a name that can be a file's (as every scene file's is) is looked for in the folder.
    if (!bakedMeshFolder_.empty() && engine::isPlainAssetName(scene.name())) {
        BakedMeshRead read = readNavMeshFile(bakedMeshPath(bakedMeshFolder_, scene.name()), settings_,
                                             bakeInputHash(geometry, seeds));
        if (read.mesh) return std::make_unique<PreparedMesh>(*this, std::move(read.mesh), std::string());
        note = where + read.why + "; baking it now";
    }
    BakeResult result = bakeNavMesh(geometry, settings_, seeds, ReporterProgress(progress));
    // The scene is named once: the error follows "; baking it now" after a "; " if a file was
    // refused, or stands right after the scene's name if none was looked for.
    if (!result) note = (note.empty() ? where : note + "; ") + result.error;
    return std::make_unique<PreparedMesh>(*this, std::move(result.mesh), std::move(note));
}

// Only lists the agent for the loops in setMesh and simulate; it gets no place in the crowd here.
void NavSystem::add(NavMeshAgent& agent) {
    agents_.add(agent, agent.systemPlace_);
}

// The list holds plain pointers that those loops follow, so an agent must be taken off before it
// is destroyed.
void NavSystem::remove(NavMeshAgent& agent) {
    agents_.remove(agent, agent.systemPlace_);
}

void NavSystem::simulate(engine::Engine& engine) {
    if (!crowd_) return;
    const float frameTime = engine.clock().frameTime();
    // A pass of its own, so that every agent has done its part before the crowd moves any of them;
    // afterStep likewise waits until the whole crowd has moved.
    for (NavMeshAgent* agent : agents_) agent->beforeStep();
    crowd_->update(frameTime);
    for (NavMeshAgent* agent : agents_) agent->afterStep(frameTime);
}

void registerNavComponents(engine::ComponentRegistry& registry) {
    registry.add<NavMeshAgent>("NavMeshAgent");
}

// "nav-point 12 0 -4".
void registerNavCommands(engine::ConsoleCommands& commands) {
    commands.add(
        {"nav-point",
         {{"X", engine::ArgKind::Float}, {"Y", engine::ArgKind::Float}, {"Z", engine::ArgKind::Float}},
         "prints whether a world point is on the navigation mesh, and the nearest point that is",
         [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
             // Looked up on each call and not captured, so the command can be registered before
             // the system exists, or in a run without one.
             const NavSystem* nav = c.engine.system<NavSystem>();
             if (!nav) return engine::CommandOutcome::failed("no navigation system in this run");
             c.print("print: " + nav->describePoint({a[0].number, a[1].number, a[2].number}));
             return engine::CommandOutcome::done();
         }});
}

}  // namespace nav
