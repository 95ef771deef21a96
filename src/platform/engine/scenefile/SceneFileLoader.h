#pragma once
// Builds scenes from assets/scenes/NAME.json and prefabs from assets/prefabs/NAME.json.
//
//   {"objects": [
//     {"name": "UI Canvas", "tag": "Untagged", "layer": 5, "active": true,
//      "transform": {"position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1]},
//      "components": [{"type": "Canvas", "fields": {"drawOrder": 1}},
//                     {"type": "Text", "enabled": false, "fields": {"text": "30"}}],
//      "children": [ ...objects... ]},
//     {"prefab": "Soldier", "name": "Soldier (2)", "active": false, "transform": {...},
//      "overrides": [{"object": "Body/Gun", "component": "NpcWeapon", "fields": {"damage": 12}}]}
//   ]}
//
// Every key but "name" is optional. A prefab file is one object (which may itself
// contain prefab instances); its references are paths from its own root ("." is the
// root), or from the roots of the scene the instance is loaded into after a '/'
// ("/Player": a HUD's player, in every scene that holds the HUD); an instance's
// overrides resolve in the file that holds the instance. An override names an object
// of the instance by path, a component type that object holds once, and fields that
// no other override of the instance sets. Field values are read as FieldLoader
// describes.
//
// A bad file is rejected whole with SceneError "FILE: JSON.place: reason"; nothing
// of it reaches the engine. So is a load past its caps: 64 components and 4,096 children an
// object (and objects at a scene's top level), 50,000 objects a load, prefab instances' included. Loads run
// on the engine's loader thread: the loader touches no engine state and keeps its prefab cache behind a lock.
// It also rides on the engine as a system, so game code can spawn prefabs at run time
// (`engine.system<SceneFileLoader>()->instantiatePrefab("Soldier")`).
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/System.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/FieldLoader.h"
#include "platform/engine/scenefile/Json.h"

namespace engine {

class SceneFileLoader final : public System {
  public:
    // Scenes live in assetsDir/scenes, prefabs in assetsDir/prefabs. Sounds are looked
    // up through `clips`; without one, in a library of the loader's own on assetsDir/sounds.
    // An engine's loader takes the engine's library (`engine.clips().lookup()`), so that the
    // clips a scene names are the ones its guns and voices find by name, and the engine's
    // component types (`engine.components()`), which must outlive the loader.
    SceneFileLoader(std::filesystem::path assetsDir, const ComponentRegistry& registry,
                    ClipLookup clips = {});

    const std::filesystem::path& assetsDir() const { return assetsDir_; }
    std::filesystem::path scenesDir() const { return assetsDir_ / "scenes"; }
    std::filesystem::path prefabsDir() const { return assetsDir_ / "prefabs"; }

    // The scene "NAME" from scenes/NAME.json, reporting parse, build and reference
    // steps to `progress`.
    std::unique_ptr<Scene> loadScene(std::string_view name, ProgressReporter& progress) const;
    // The same from text already read; `fileName` names it in errors.
    std::unique_ptr<Scene> parseScene(std::string_view name, std::string_view fileName, std::string_view text,
                                      ProgressReporter& progress) const;
    // A detached copy of prefabs/NAME.json, ready for Engine::addObject.
    std::shared_ptr<SceneObject> instantiatePrefab(std::string_view name) const;

  private:
    friend class SceneBuild;
    // The parsed prefab file, read once; throws SceneError for a bad or missing file.
    std::shared_ptr<const Json> prefabDocument(std::string_view name) const;

    std::filesystem::path assetsDir_;
    std::unique_ptr<AudioClipLibrary> ownClips_;
    ClipLookup clips_;
    const ComponentRegistry& registry_;
    mutable std::mutex prefabsMutex_;
    mutable std::unordered_map<std::string, std::shared_ptr<const Json>> prefabs_;
};

// Parses a whole document, turning any failure (syntax, a number too large, nesting too deep)
// into SceneError "FILE: line L, column C: reason".
Json parseJsonDocument(std::string_view fileName, std::string_view text);
// Reads a file whole; throws SceneError naming it when it cannot be read.
std::string readTextFile(const std::filesystem::path& path);
// Whether `name` can be a file stem under an assets folder: not empty, no path
// separator, not starting with '.'.
bool isPlainAssetName(std::string_view name);

}  // namespace engine
