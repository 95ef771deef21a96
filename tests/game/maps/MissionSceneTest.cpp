// The mission scene assembled from its source and the maps of assets/maps: a map added to the
// folder is in the game with no line of code, and a source or a map that cannot make the scene is
// refused, naming the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "game/maps/MissionScene.h"
#include "game/missions/Gameplay1.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/ui/Text.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
// DEATHMODE_SOURCE_DIR has to be defined by the build; with it the assets are found whatever
// directory the tests run from.
const fs::path kAssets = fs::path(DEATHMODE_SOURCE_DIR) / "assets";

// An assets folder of the game's own prefabs and sounds, with the maps and the scene source the
// case gives (the real ones unless it says otherwise).
class Assets {
  public:
    // The shared folders are linked, not copied, so the assembler sees the game's real prefabs and
    // sounds. The maps and sources folders are created empty, because the methods below put files
    // into them. folder_ is declared last but already exists here, as members are initialised
    // before the constructor's body runs.
    Assets() {
        for (const char* shared : {"prefabs", "sounds"})
            fs::create_directory_symlink(kAssets / shared, root() / shared);
        fs::create_directories(root() / "maps");
        fs::create_directories(root() / "scenes" / "sources");
    }
    const fs::path& root() const { return folder_.path(); }
    // Links the game's maps one by one under their own file names. The maps folder itself stays a
    // real one in the temporary folder, so a test can write a further map beside them.
    void realMaps() const {
        for (const auto& entry : fs::directory_iterator(kAssets / "maps"))
            fs::create_symlink(entry.path(), root() / "maps" / entry.path().filename());
    }
    void realSource() const {
        fs::create_symlink(kAssets / "scenes" / "sources" / "DeathMode 1.json",
                           root() / "scenes" / "sources" / "DeathMode 1.json");
    }
    // The path is relative to the temporary assets folder, for example "maps/Yard.json".
    void write(const std::string& relative, const std::string& text) const { folder_.write(relative, text); }

  private:
    test::TempFolder folder_{"mission-scene"};
};

// Stands in where the loader asks for a progress reporter and drops what it is told.
struct NoProgress final : engine::ProgressReporter {
    void report(float) override {}
};

class MissionSceneTest : public ::testing::Test {
  protected:
    // Assembling and loading both look component types up in this registry, so it is filled before
    // a test body runs. GoogleTest builds a new fixture for each test, which gives each one its
    // own registry.
    MissionSceneTest() { app::registerAllComponents(types.components()); }
    // Assembles the scene document, then passes it to the loader as text, so the result must
    // survive being written out and parsed again. An error from either step is not caught here and
    // fails the test.
    std::unique_ptr<engine::Scene> assembleAndLoad(const Assets& assets) {
        const engine::Json document =
            game::maps::assembleMissionScene(assets.root(), "DeathMode 1", types.components());
        const engine::SceneFileLoader loader(assets.root(), types.components());
        NoProgress none;
        return loader.parseScene("DeathMode 1", "DeathMode 1.json", document.dump(), none);
    }
    // Returns the message of the refusal, or a fixed text if assembling succeeds. A case that is
    // wrongly accepted then fails its search with "(no error)" shown as the error. The loader is
    // not involved.
    std::string errorOf(const Assets& assets) {
        try {
            game::maps::assembleMissionScene(assets.root(), "DeathMode 1", types.components());
        } catch (const engine::SceneError& e) {
            return e.what();
        }
        return "(no error)";
    }

    engine::Engine types{{.quietLog = true}};  // the game's component types
};

// A small practice map dropped into the folder beside the game's five: the scene holds it after
// them, as the controller's sixth map, with its level, its soldiers and its kill canvas.
TEST_F(MissionSceneTest, AMapAddedToTheFolderIsTheControllersNextMap) {
    Assets assets;
    assets.realMaps();
    assets.realSource();
    // The orders of a folder's maps must run from 0 without a gap, so after the game's five maps,
    // 0 to 4, this one has to be 5. A sixth real map would take that number and this test would
    // need the next. The origin at x = 1000 keeps its ground clear of the others.
    assets.write("maps/Practice Yard.json", R"({
        "root": "Practice Yard Map", "order": 5, "levelsParent": "Practice Levels", "origin": [1000, 0, 0],
        "ambience": ["wind"],
        "pieces": [{"piece": "Crate", "name": "Cover", "position": [0, 0, 8]}],
        "levels": [{"target": 1, "npcs": [{"name": "Target Soldier", "position": [0, 0, 16], "hitPoints": 40}]}]})");
    const auto scene = assembleAndLoad(assets);

    // Looks at root objects only and keeps the first Gameplay1 it meets.
    const game::Gameplay1* mission = nullptr;
    for (const auto& root : scene->roots())
        if (!mission) mission = root->getComponent<game::Gameplay1>();
    ASSERT_TRUE(mission);
    // The controller's Map refers to scene objects, so their names are collected to compare both
    // the set of maps and its order in one check.
    std::vector<std::string> maps;
    for (const auto& map : mission->Map) maps.push_back(map->name());
    EXPECT_EQ(maps, (std::vector<std::string>{"Sand City Map", "Tunnel Map", "Shipment Map", "Survival Map",
                                              "Range Map", "Practice Yard Map"}));
    // The path is made of the map's root, its levelsParent and the level's index, counted from 0.
    const engine::SceneObject* level = scene->findByPath("Practice Yard Map/Practice Levels/Level 0");
    ASSERT_TRUE(level);
    // The text on the canvas is the level's target of 1, as a string.
    EXPECT_EQ(level->findChild("KillCanvas")->child(0)->getComponent<engine::Text>()->text, "1");
    const engine::SceneObject* soldier = level->findChild("Target Soldier");
    ASSERT_TRUE(soldier && soldier->getComponent<game::AI>());
    EXPECT_TRUE(scene->findByPath("Practice Yard Map/Pieces/Cover"));
    // The count depends on the game's real source and maps, so editing those can change it.
    EXPECT_EQ(mission->Levels.size(), 11u) << "the other maps' wiring is as it was";
}

TEST_F(MissionSceneTest, WhatCannotMakeTheSceneIsNamedWithItsFileAndPlace) {
    // The map's closing brace is left off, so that a case can add further members; the loop below
    // supplies it.
    const std::string yard = R"({"root": "Yard Map", "order": 0, "levelsParent": "Yard Levels",
                                 "levels": [{"target": 1, "npcs": [{"name": "Guard"}]}])";
    const std::string mission = R"({"name": "Gameplay", "components": [{"type": "Gameplay1"}]})";
    const std::string maps = R"({"maps": "assets/maps"})";
    // The scene source, an optional addition to the yard map, and a part of the expected error.
    struct Case {
        std::string source;
        std::string map;  // after the yard's levels
        std::string message;
    };
    // Indices in the messages are places in the source's "objects": with the controller at 0 and
    // the maps entry at 1, the repeated entry is objects[2]. The LevelParent case points into Sand
    // City, which is not in this folder, and its error speaks of the assembled scene because such
    // a path can only be looked up once the maps are in place. "wnid" must stay misspelt.
    const std::vector<Case> cases = {
        {R"({"objects": [)" + mission + "]}", "",
         "sources/DeathMode 1.json: objects: no entry {\"maps\": \"assets/maps\"} where the maps go"},
        {R"({"objects": [)" + mission + ", " + maps + ", " + maps + "]}", "",
         "sources/DeathMode 1.json: objects[2]: a second entry for the maps"},
        {R"({"objects": [)" + mission + R"(, {"maps": "assets/levels"}]})", "",
         "sources/DeathMode 1.json: objects[1]: expected {\"maps\": \"assets/maps\"}"},
        {R"({"objects": [)" + maps + "]}", "",
         "sources/DeathMode 1.json: objects: no Gameplay1, whose Map lists"},
        {R"({"objects": [{"name": "Gameplay", "components": [{"type": "Gameplay1", "fields": {"Map": []}}]}, )" +
             maps + "]}",
         "",
         "sources/DeathMode 1.json: objects[0].components[0].fields.Map: the list of maps comes from "
         "assets/maps"},
        {R"({"objects": [{"name": "Gameplay", "components": [{"type": "Gameplay1", "fields": {
             "LevelParent": "Sand City Map/Sand City Levels"}}]}, )" +
             maps + "]}",
         "",
         "DeathMode 1.json (as assembled): objects[0].components[0].fields.LevelParent: no object 'Sand City "
         "Map"},
        {R"({"objects": [)" + mission + ", " + maps + "]}", R"(, "ambience": ["wnid"])",
         "Yard.json: ambience: no sound 'wnid'"},
        {R"({"objects": [)" + mission + ", " + maps + "]}", R"(, "pieces": [{"piece": "Shed"}])",
         "Yard.json: piece \"Shed\": "},
    };
    for (const Case& c : cases) {
        // Neither realMaps nor realSource is called, so the yard is the only map and the case's
        // text is the only source.
        Assets assets;
        assets.write("scenes/sources/DeathMode 1.json", c.source);
        assets.write("maps/Yard.json", yard + c.map + "}");
        const std::string error = errorOf(assets);
        // The text is searched for anywhere in the error, since the messages start with a path
        // inside a temporary folder.
        EXPECT_NE(error.find(c.message), std::string::npos)
            << "expected: " << c.message << "\nerror: " << error;
    }
}

}  // namespace
