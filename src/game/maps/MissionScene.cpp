/*
 * Builds every map of the folder into a scene in memory, describes that scene back as JSON, and
 * puts the described objects into the source's list in place of its one maps entry. The HUD paths
 * and the mission controller's list of roots are edits of the JSON, made before the two lists are
 * joined. The joined document then goes through the same loader that supplied the maps' prefabs,
 * and is returned only if that parse does not throw.
 */
#include "game/maps/MissionScene.h"

#include <string>

#include "game/maps/MapObjects.h"
#include "platform/engine/Scene.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/scenefile/SceneFileWriter.h"

namespace game::maps {
namespace {

using engine::Json;
using engine::JsonPlace;

// Compared as a whole value, so an entry with another path or an extra key is refused.
const Json kMapsEntry = {{"maps", "assets/maps"}};

// The entry of `objects` where the maps go; exactly one.
std::size_t mapsEntry(const Json& objects, const JsonPlace& place) {
    // The list's size stands for "none yet": the loop uses it to notice a second entry, and the
    // check after it to notice that there was none, also in an empty list.
    std::size_t found = objects.size();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i].is_object() || !objects[i].contains("maps")) continue;
        if (objects[i] != kMapsEntry) place.index(i).fail("expected {\"maps\": \"assets/maps\"}");
        if (found != objects.size()) place.index(i).fail("a second entry for the maps");
        found = i;
    }
    if (found == objects.size()) place.fail("no entry {\"maps\": \"assets/maps\"} where the maps go");
    return found;
}

// The fields of the first component of `type` in the tree of `objects` (at `at`), or nullptr;
// `place` is set to the component's place.
Json* fieldsOfFirst(Json& objects, std::string_view type, const std::string& at, std::string& place) {
    // Depth first: an object's own components, then its children, then its next sibling. A match
    // two levels down gives a place such as "objects[2].children[0].components[1]".
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Json& o = objects[i];
        if (!o.is_object()) continue;
        const std::string here = at + "[" + std::to_string(i) + "]";
        if (o.contains("components"))
            for (std::size_t c = 0; c < o["components"].size(); ++c)
                if (Json& component = o["components"][c]; component.value("type", "") == type) {
                    place = here + ".components[" + std::to_string(c) + "]";
                    // The caller writes through the returned pointer, so a component without
                    // fields gets an empty object to point at.
                    if (!component.contains("fields")) component["fields"] = Json::object();
                    return &component["fields"];
                }
        if (o.contains("children"))
            if (Json* found = fieldsOfFirst(o["children"], type, here + ".children", place)) return found;
    }
    return nullptr;
}

// The described object at `path` (names from the roots of `objects`); it was just built there.
Json& describedAt(Json& objects, std::string_view path) {
    // Each pass takes one name off the path: "Sand City Map/Sand City Levels" looks for the first
    // name among the roots, then for the second among that root's children. Of equal names in one
    // list the first is taken.
    Json* list = &objects;
    Json* found = nullptr;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        found = nullptr;
        for (Json& o : *list)
            if (o.value("name", "") == name) {
                found = &o;
                break;
            }
        if (!found) throw engine::SceneError("no described object '" + std::string(name) + "'");
        // The last name has no slash after it and needs its own case: npos + 1 wraps to 0, which
        // would keep the whole path and never end the loop.
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (!path.empty()) list = &(*found)["children"];
    }
    return *found;
}

// The HUD of a map's rules lives in the scene, out of the map (survival's wave counter, the range's
// clock): the map file names it by path, which the scene's load then checks.
void wireHudPaths(Json& described, const std::vector<MapPlan>& maps) {
    const auto wire = [&described](const MapPlan& m, std::string_view type, const char* field,
                                   const std::string& path) {
        // A path the map file leaves empty writes nothing, so the field stays as the builder
        // described it.
        if (path.empty()) return;
        for (Json& component : describedAt(described, m.root + "/" + m.levelsParent)["components"])
            if (component["type"] == type) component["fields"][field] = path;
    };
    for (const MapPlan& m : maps) {
        if (m.survival) wire(m, "SurvivalWaves", "waveText", m.survival->waveText);
        if (m.range) {
            wire(m, "RangeRound", "panel", m.range->panel);
            wire(m, "RangeRound", "clockText", m.range->clockText);
            wire(m, "RangeRound", "targetsText", m.range->targetsText);
        }
    }
}

}  // namespace

Json assembleMissionScene(const std::filesystem::path& assets, std::string_view name,
                          const engine::ComponentRegistry& registry) {
    const std::string sourceFile = "sources/" + std::string(name) + ".json";
    Json document =
        engine::parseJsonDocument(sourceFile, engine::readTextFile(assets / "scenes" / sourceFile));
    const std::vector<MapPlan> maps = readMapFolder(assets / "maps");

    // The builder keeps references to the loader and the sounds, so both are declared before it
    // and outlive it.
    engine::SceneFileLoader loader(assets, registry);
    engine::AudioClipLibrary sounds(assets / "sounds");
    engine::Scene built{std::string(name)};
    MapBuilder builder(loader, sounds);
    builder.build(maps, built);
    engine::SceneWriteOptions options;
    options.leaveOutDefaults = true;
    // Prefabs are looked up by object address, so the scene has to be described while the builder
    // and the built objects are alive.
    options.prefabOf = [&builder](const engine::SceneObject& o) { return builder.prefabOf(o); };
    Json described = engine::describeScene(built, registry, options)["objects"];
    wireHudPaths(described, maps);

    // Places such as "objects[3]" do not say which file they belong to, so errors of this block
    // get the source's name in front.
    try {
        const JsonPlace top;
        if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array())
            top.fail("expected {\"objects\": [...]}");
        Json& objects = document["objects"];
        const JsonPlace objectsPlace = top.key("objects");
        const std::size_t at = mapsEntry(objects, objectsPlace);

        std::string controller;
        Json* mission = fieldsOfFirst(objects, "Gameplay1", "objects", controller);
        if (!mission) objectsPlace.fail("no Gameplay1, whose Map lists the maps");
        if (mission->contains("Map"))
            JsonPlace(controller + ".fields.Map")
                .fail("the list of maps comes from assets/maps: leave it out");
        // Filled in before the loop below moves the objects out, because `mission` points into
        // them. The team-deathmatch roots that the builder adds are not in this list.
        Json roots = Json::array();
        for (const MapPlan& m : maps) roots.push_back(m.root);
        (*mission)["Map"] = std::move(roots);

        Json assembled = Json::array();
        // With five source entries, the maps entry at 2 and four described roots, the result has
        // eight objects, the described ones at 2 to 5. The order of the others is kept.
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i != at) assembled.push_back(std::move(objects[i]));
            if (i == at)
                for (Json& o : described) assembled.push_back(std::move(o));
        }
        objects = std::move(assembled);
    } catch (const engine::DataError& e) {
        throw engine::SceneError(sourceFile + ": " + e.what());
    }

    // Loaded as the game will load it, so a broken reference or prefab stops the assembly.
    struct NoProgress final : engine::ProgressReporter {
        void report(float) override {}
    } none;
    // The parsed scene is dropped; only a throw matters here. The label sets this text apart from
    // the source, whose indices differ once the maps are in.
    loader.parseScene(name, std::string(name) + ".json (as assembled)", document.dump(), none);
    return document;
}

}  // namespace game::maps
