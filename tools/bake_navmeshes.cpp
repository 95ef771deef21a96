// Bakes the navigation mesh of every scene with level geometry ahead, as the game would bake it at
// load, into assets/navmeshes:
//   bake_navmeshes ASSETS_FOLDER            writes assets/navmeshes/NAME.navmesh for each scene
//   bake_navmeshes --check ASSETS_FOLDER    fails when a file is missing, damaged or stale, when a
//                                           bake now makes another mesh than the file holds, or
//                                           when a file has no scene with geometry to belong to
// Run it after changing a map, a piece, a soldier's place or the bake settings; the tests run the
// check. The game reads a current file instead of baking; a missing, damaged or stale one it bakes
// at load, saying so, and plays the same either way.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/Registration.h"
#include "platform/engine/Engine.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavMeshFile.h"
#include "platform/nav/NavSystem.h"

namespace {

struct Quiet : engine::ProgressReporter {
    void report(float) override {}
};

// The settings the game bakes with: its own navigation system's.
nav::BakeSettings gameSettings() {
    engine::Engine engine({.quietLog = true});
    app::addLayerSystems(engine);
    return engine.system<nav::NavSystem>()->settings();
}

bool sameBytes(std::span<const unsigned char> a, std::span<const unsigned char> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Bakes or checks one scene; false when its file is not as it should be.
bool bakeScene(const engine::SceneFileLoader& loader, const std::string& name, const std::filesystem::path& folder,
               const nav::BakeSettings& settings, bool check) {
    Quiet progress;
    const std::unique_ptr<engine::Scene> scene = loader.loadScene(name, progress);
    nav::NavGeometry geometry;
    std::vector<engine::Vec3> seeds;
    nav::collectBakeInput(*scene, geometry, seeds);
    const std::filesystem::path file = nav::bakedMeshPath(folder, name);
    if (geometry.empty()) {
        if (!std::filesystem::exists(file)) return true;
        std::fprintf(stderr, "%s: scene '%s' has no level geometry to walk on; remove the file\n",
                     file.string().c_str(), name.c_str());
        return false;
    }
    const std::uint64_t input = nav::bakeInputHash(geometry, seeds);
    nav::BakedMeshRead read;
    if (check) {
        read = nav::readNavMeshFile(file, settings, input);
        if (!read.mesh) {
            std::fprintf(stderr, "%s; run scripts/tool bake_navmeshes assets to bake it again\n", read.why.c_str());
            return false;
        }
    }
    const nav::BakeResult baked = nav::bakeNavMesh(geometry, settings, seeds);
    if (!baked) throw std::runtime_error("scene '" + name + "': " + baked.error);
    if (check) {
        if (sameBytes(read.mesh->tileData(), baked.mesh->tileData())) return true;
        std::fprintf(stderr,
                     "%s: a bake now makes another mesh from the same level (was the navigation library "
                     "updated?); run scripts/tool bake_navmeshes assets to bake it again\n",
                     file.string().c_str());
        return false;
    }
    std::filesystem::create_directories(folder);
    if (const std::string error = nav::writeNavMeshFile(file, *baked.mesh, input); !error.empty())
        throw std::runtime_error(error);
    std::printf("wrote %s: %d polygons, %ju bytes\n", file.string().c_str(), baked.mesh->polygonCount(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: bake_navmeshes [--check] ASSETS_FOLDER\n");
        return 2;
    }
    try {
        // The component types of a run of the game, in an engine's table.
        engine::Engine types({.quietLog = true});
        app::registerAllComponents(types.components());
        const std::filesystem::path assets = argv[argc - 1];
        const std::filesystem::path folder = assets / "navmeshes";
        const engine::SceneFileLoader loader(assets, types.components());
        const nav::BakeSettings settings = gameSettings();
        const std::vector<std::string> scenes = engine::sceneBuildOrder(loader.scenesDir());
        int faults = 0;
        for (const std::string& name : scenes)
            if (!bakeScene(loader, name, folder, settings, check)) ++faults;
        // A file left behind by a scene that is gone.
        const std::set<std::string> known(scenes.begin(), scenes.end());
        if (std::filesystem::is_directory(folder))
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().extension() == ".navmesh" && !known.count(entry.path().stem().string())) {
                    std::fprintf(stderr, "%s: there is no scene '%s'; remove the file\n",
                                 entry.path().string().c_str(), entry.path().stem().string().c_str());
                    ++faults;
                }
        return faults == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake_navmeshes: %s\n", e.what());
        return 1;
    }
}
