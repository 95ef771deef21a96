/*
 * Finds the scenes in a folder, fixes their order and registers them with the engine.
 * sceneBuildOrder puts the scenes listed in build.json first and appends the other files by name.
 * registerSceneFiles then hands the loader to the engine and gives each name a callback that loads
 * through it.
 */
#include "platform/engine/scenefile/SceneCatalog.h"

#include <algorithm>
#include <set>

#include "platform/engine/Engine.h"

namespace engine {

std::vector<std::string> sceneBuildOrder(const std::filesystem::path& scenesDir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(scenesDir, ec))
        throw SceneError("no scenes folder at " + scenesDir.string());
    // A sorted set, which supplies the name order of the unlisted scenes.
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(scenesDir, ec)) {
        const auto& path = entry.path();
        // build.json lies in the same folder but holds the order, so it is not a scene.
        if (path.extension() == ".json" && path.filename() != "build.json" &&
            isPlainAssetName(path.stem().string()))
            files.insert(path.stem().string());
    }
    // Set when the folder could not be opened, in which case the loop above ran zero times.
    if (ec) throw SceneError("cannot list " + scenesDir.string() + ": " + ec.message());

    std::vector<std::string> order;
    const auto buildFile = scenesDir / "build.json";
    // Without build.json the order is simply by name.
    if (std::filesystem::exists(buildFile)) {
        const Json build = parseJsonDocument("build.json", readTextFile(buildFile));
        const JsonPlace top;
        try {
            // "scenes" must be the one and only key, so a misspelled or extra key is reported.
            if (!build.is_object() || !build.contains("scenes") || build.size() != 1)
                top.fail("expected {\"scenes\": [scene names, start-up scene first]}");
            const Json& list = build["scenes"];
            const JsonPlace scenes = top.key("scenes");
            if (!list.is_array()) scenes.fail("expected a list, found " + describeJson(list));
            for (std::size_t i = 0; i < list.size(); ++i) {
                const JsonPlace place = scenes.index(i);
                if (!list[i].is_string()) place.fail("expected a scene name, found " + describeJson(list[i]));
                const std::string name = list[i].get<std::string>();
                if (!files.count(name)) place.fail("no scene file '" + name + ".json'");
                if (std::find(order.begin(), order.end(), name) != order.end())
                    place.fail("scene '" + name + "' is listed twice");
                order.push_back(name);
            }
        } catch (const DataError& e) {
            // A bad second entry reads "build.json: scenes[1]: no scene file 'X.json'".
            throw SceneError(std::string("build.json: ") + e.what());
        }
    }
    for (const auto& name : files)
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name);
    return order;
}

std::vector<std::string> registerSceneFiles(Engine& engine, std::unique_ptr<SceneFileLoader> loader) {
    // Must come before the move below, which empties `loader`.
    std::vector<std::string> order = sceneBuildOrder(loader->scenesDir());
    // The engine outlives its loader thread, and the loader is one of its systems.
    const SceneFileLoader* files = &engine.addSystem(std::move(loader));
    // The callback copies the pointer and the name, since it may run after this function has
    // returned.
    for (const auto& name : order)
        engine.registerScene(
            name, [files, name](ProgressReporter& progress) { return files->loadScene(name, progress); });
    return order;
}

}  // namespace engine
