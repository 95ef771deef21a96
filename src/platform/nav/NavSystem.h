#pragma once
// The engine system for navigation: the active scene's navigation mesh, a query
// and the crowd of agents on it.
//
// Baking: while a scene loads, on the loader's thread, the mesh is baked from the
// scene's static level geometry: every enabled box or mesh collider marked
// `navigationStatic` that is no trigger and does not belong to an agent's object
// (or its children), whether or not its object is active in the scene file, so
// maps and levels switched on at start are covered; keep such maps apart in
// space. The positions of the scene's agents are seeds: the piece of mesh under
// each is kept. A scene without such geometry has no mesh; a failed bake is
// logged and leaves the scene without one.
//
// Baked ahead: with a folder of baked meshes (setBakedMeshFolder), the scene's
// mesh is read from its file there (NavMeshFile.h) when that file was baked with
// this system's settings from the same geometry and seeds; only a missing,
// damaged or stale file is baked at load, and the log says which and why. The
// file is never changed. Either way the mesh is the same, byte for byte.
//
// Each frame, in the simulation phase, the crowd steps by the game's frame time
// (agents stand still while the game is frozen) and agents write their positions
// to their transforms. Add this system before the physics system.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/IndexedList.h"
#include "platform/engine/System.h"
#include "platform/nav/Crowd.h"
#include "platform/nav/NavDebugLines.h"
#include "platform/nav/NavMeshBaker.h"

namespace engine {
class ComponentRegistry;
class ConsoleCommands;
}  // namespace engine

namespace nav {

class NavMeshAgent;

class NavSystem final : public engine::System {
  public:
    explicit NavSystem(BakeSettings settings = {}, int maxAgents = 256);

    const BakeSettings& settings() const { return settings_; }
    // Where scenes' meshes are baked ahead (assets/navmeshes); empty: bake every one.
    void setBakedMeshFolder(std::filesystem::path folder) { bakedMeshFolder_ = std::move(folder); }

    // Null while the scene has no mesh.
    const NavMesh* mesh() const { return mesh_.get(); }
    const NavQuery* query() const { return query_.get(); }
    Crowd* crowd() const { return crowd_.get(); }

    // The console's answer to "is this point on the navigation mesh?".
    std::string describePoint(const engine::Vec3& point) const;
    // The mesh outline and every agent, appended to `lines`.
    void appendDebugLines(std::vector<DebugLine>& lines) const;

    // Uses `mesh` from now on (null: none) and seats the enabled agents on it again.
    void setMesh(std::shared_ptr<NavMesh> mesh);
    // Bakes the loaded scenes now, on this thread; false (with the reason logged)
    // when the bake failed.
    bool rebake(engine::Engine& engine);

    void simulate(engine::Engine& engine) override;
    // Reading a mesh baked ahead takes about a tenth of what building the scene does.
    float preparationWeight() const override { return bakedMeshFolder_.empty() ? 1.f : 0.1f; }
    std::unique_ptr<engine::ScenePreparation> prepareScene(const engine::Scene& scene,
                                                           engine::ProgressReporter& progress) override;

  private:
    friend class NavMeshAgent;
    void add(NavMeshAgent& agent);
    void remove(NavMeshAgent& agent);

    BakeSettings settings_;
    int maxAgents_;
    std::filesystem::path bakedMeshFolder_;
    std::shared_ptr<NavMesh> mesh_;
    std::unique_ptr<NavQuery> query_;
    std::unique_ptr<Crowd> crowd_;
    engine::IndexedList<NavMeshAgent> agents_;  // enabled ones; each removes itself when disabled
};

// What a bake of `scene` starts from: its static level geometry and its agents'
// positions (see NavSystem).
void collectBakeInput(const engine::Scene& scene, NavGeometry& geometry, std::vector<engine::Vec3>& seeds);

// Registers NavMeshAgent with an engine's component types.
void registerNavComponents(engine::ComponentRegistry& registry);
// Adds "nav-point X Y Z": whether a level designer's point is on the navigation mesh.
void registerNavCommands(engine::ConsoleCommands& commands);

}  // namespace nav
