// Map files as a level designer writes them: what is read, and a broken file refused with the
// file and the place named.
#include <gtest/gtest.h>

#include "game/maps/MapFile.h"
#include "platform/engine/Scene.h"
#include "support/TempFolder.h"

namespace {

using game::maps::parseMapPlan;

// Turns a JSON literal into the engine's Json value, so a test can hand parseMapPlan a document
// straight from its own source. No map file is involved: the file name passed as parseMapPlan's
// second argument is free text that turns up at the start of its error messages.
engine::Json doc(const char* text) {
    return engine::parseJsonText(text);
}

TEST(MapFileTest, ReadsPiecesLevelsRoutesAndNpcFields) {
    // The document carries both required keys and optional ones, and the three NPCs differ in
    // which optional keys they leave out. The checks below therefore cover values that were read
    // as well as the defaults that stand in for missing ones.
    const auto plan = parseMapPlan(doc(R"({
        "root": "Town", "order": 0, "levelsParent": "Levels", "origin": [200, 0, 0],
        "playerStart": {"position": [1, 0, 2], "yaw": 90},
        "pieces": [{"piece": "House", "position": [5, 0, 5], "yaw": 90, "color": [1, 0, 0, 1]}],
        "levels": [{"target": 1,
                    "routes": {"Street": [[0, 0, 0], [0, 0, 10]]},
                    "npcs": [{"name": "Guard", "position": [3, 0, 3], "route": "Street", "hitPoints": 150},
                             {"name": "Maybe", "spawnChance": 0.5},
                             {"name": "Friend", "faction": 1, "follow": true, "voice": "delta", "gun": "sniper"}],
                    "moveTriggers": [{"name": "Alarm", "position": [0, 0, 8], "size": [6, 3, 2],
                                      "npcs": ["Guard", "Maybe"], "destination": [4, 0, 12],
                                      "runToPos": false}]}]})"),
                                   "town.json");
    EXPECT_EQ(plan.root, "Town");
    EXPECT_EQ(plan.origin, engine::Vec3(200, 0, 0));
    EXPECT_FLOAT_EQ(plan.playerYaw, 90);
    // ASSERT rather than EXPECT, because the next lines index the vector: with a wrong size the
    // test has to stop here instead of reading past the end.
    ASSERT_EQ(plan.pieces.size(), 1u);
    EXPECT_EQ(plan.pieces[0].name, "House");  // a piece without a name takes its prefab's
    // The colour is optional in the plan; this checks that one was stored, not which one.
    ASSERT_TRUE(plan.pieces[0].color);
    ASSERT_EQ(plan.levels.size(), 1u);
    const auto& level = plan.levels[0];
    // Routes are an object keyed by name in the JSON but an indexed list in the plan. "Street" is
    // the only one, so it sits at index 0, and its two points are the least a route may have.
    EXPECT_EQ(level.routes[0].points.size(), 2u);
    // An NPC refers to its route by name. That the name exists in the same level is checked while
    // parsing, as the "Nowhere" case further down shows.
    EXPECT_EQ(level.npcs[0].route, "Street");
    EXPECT_FLOAT_EQ(level.npcs[0].hitPoints, 150);
    EXPECT_EQ(level.npcs[2].voice, "delta");
    EXPECT_EQ(level.npcs[0].voice, "") << "no voice named: the prefab draws one";
    EXPECT_EQ(level.npcs[2].gun, "sniper");
    EXPECT_EQ(level.npcs[0].gun, "") << "no gun named: the prefab's";
    ASSERT_EQ(level.moveTriggers.size(), 1u);
    const auto& alarm = level.moveTriggers[0];
    EXPECT_EQ(alarm.npcs, (std::vector<std::string>{"Guard", "Maybe"}));
    // Positions stay as written in the file: the map's origin of (200, 0, 0) is not added,
    // otherwise x would be 204 here.
    EXPECT_EQ(alarm.destination, engine::Vec3(4, 0, 12));
    EXPECT_EQ(alarm.size, engine::Vec3(6, 3, 2));
    EXPECT_FALSE(alarm.runToPos);
    // everyEntry and faceTowards are absent from the JSON, so these two lines pin their defaults,
    // while runToPos above was written as false explicitly.
    EXPECT_FALSE(alarm.everyEntry);
    EXPECT_FALSE(alarm.faceTowards);
    // Only the guard is sure: the extra may not come and the friend is on the player's side.
    EXPECT_EQ(level.sureEnemies(), 1);
}

// Team deathmatch and survival spawn points are the map's data too; left-out wave numbers keep
// the wave rules' defaults.
TEST(MapFileTest, ReadsTeamAndWaveSpawnPoints) {
    // An empty "levels" list is accepted, so a map can consist of its other modes alone. The
    // second spawner of the team section and the survival section leave keys out to bring the
    // defaults into play.
    const auto plan = parseMapPlan(doc(R"({
        "root": "Port", "order": 0, "levelsParent": "Levels", "levels": [],
        "teamDeathmatch": {"root": "TDM", "playerSpawnPoint": [0, 0, -6], "respawnDelay": 4,
                           "redTeamHunts": false,
                           "spawners": [{"name": "G", "team": "green", "position": [1, 0, 0], "alive": 3},
                                        {"name": "R", "team": "red", "position": [2, 0, 40]}]},
        "survival": {"waveGrowth": 3, "damage": 2, "spawners": [{"name": "W", "position": [5, 0, 5]}]}})"),
                                   "port.json");
    // Both mode sections are optional in the plan, so their presence is asserted before anything
    // is read through them.
    ASSERT_TRUE(plan.teamDeathmatch);
    EXPECT_EQ(plan.teamDeathmatch->playerSpawnPoint, engine::Vec3(0, 0, -6));
    EXPECT_FLOAT_EQ(plan.teamDeathmatch->respawnDelay, 4);
    EXPECT_FALSE(plan.teamDeathmatch->redTeamHunts);
    ASSERT_EQ(plan.teamDeathmatch->spawners.size(), 2u);
    // The team's word becomes a flag: "green" gives true and "red" gives false. Another word is
    // refused, as the "blue" case below shows.
    EXPECT_TRUE(plan.teamDeathmatch->spawners[0].greenTeam);
    EXPECT_EQ(plan.teamDeathmatch->spawners[0].alive, 3);
    EXPECT_FALSE(plan.teamDeathmatch->spawners[1].greenTeam);
    // The red spawner names no "alive" count, so it gets the default of 1, against the 3 written
    // for the green one.
    EXPECT_EQ(plan.teamDeathmatch->spawners[1].alive, 1);
    ASSERT_TRUE(plan.survival);
    EXPECT_EQ(plan.survival->waveGrowth, 3);
    // Only waveGrowth and damage are given in the file. The first wave of 4 and the pause of 5
    // seconds are defaults, so changing those in the wave rules means changing them here too.
    EXPECT_EQ(plan.survival->firstWaveSize, 4);
    EXPECT_FLOAT_EQ(plan.survival->pauseSeconds, 5);
    EXPECT_FLOAT_EQ(plan.survival->damage, 2);
    EXPECT_FLOAT_EQ(plan.survival->spread, 0);  // the soldier's own
    EXPECT_EQ(plan.survival->spawners[0].position, engine::Vec3(5, 0, 5));
}

// A range's targets are the map's one group of NPCs, with patrol routes of their own; the
// round's clock left out keeps the range rules' minute.
TEST(MapFileTest, AShootingRangeIsItsGroupOfTargetsAgainstAClock) {
    // Here "routes" and "npcs" stand at the top of the document, with no "levels" key at all. The
    // order of 4 needs no neighbours, because gaps between orders are looked for when a whole
    // folder is read, not when one map is parsed.
    const auto plan = parseMapPlan(doc(R"({
        "root": "Range", "order": 4, "levelsParent": "RangeMode", "range": {"clockText": "UI/Range/Clock"},
        "routes": {"Lane": [[-5, 0, 20], [5, 0, 20]]},
        "npcs": [{"name": "T1", "position": [0, 0, 10]}, {"name": "T2", "route": "Lane"}]})"),
                                   "range.json");
    ASSERT_TRUE(plan.range);
    EXPECT_FLOAT_EQ(plan.range->seconds, 60);
    EXPECT_EQ(plan.range->clockText, "UI/Range/Clock");
    EXPECT_EQ(plan.range->panel, "") << "a HUD left out is none";
    // The top-level NPCs and routes are gathered into a single level, so later code can walk
    // plan.levels for a range as for other maps.
    ASSERT_EQ(plan.levels.size(), 1u);
    EXPECT_EQ(plan.levels[0].npcs[1].route, "Lane");
    ASSERT_EQ(plan.levels[0].routes.size(), 1u);
    // The second point of "Lane" is checked, which shows that the points keep the order in which
    // they were written.
    EXPECT_EQ(plan.levels[0].routes[0].points[1], engine::Vec3(5, 0, 20));

    // Pairs of a broken document and the beginning of its error. A clock of 0 seconds is refused.
    // An NPC of faction 1 is on the player's side and so does not count as a target. NPCs placed
    // inside "levels" do not count either, since a range's targets belong at the top of the
    // document.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"root": "R", "order": 0, "levelsParent": "L", "range": {"seconds": 0}, "npcs": [{"name": "T"}]})",
         "range.json: range.seconds: expected 1"},
        {R"({"root": "R", "order": 0, "levelsParent": "L", "range": {}, "npcs": [{"name": "T", "faction": 1}]})",
         "range.json: range: a range needs its targets"},
        {R"({"root": "R", "order": 0, "levelsParent": "L", "range": {},
           "levels": [{"target": 1, "npcs": [{"name": "T"}]}]})",
         "range.json: range: a range needs its targets"},
    };
    for (const auto& [text, message] : broken) {
        try {
            parseMapPlan(doc(text), "range.json");
            // Reached only when parsing did not throw. ADD_FAILURE marks the test as failed but
            // lets the loop go on, so one run reports every document that was wrongly accepted.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const engine::SceneError& e) {
            // rfind with position 0 can match only at the very start, so this is a "starts with"
            // check: it yields 0 on a match and npos otherwise. The expected text may thus stop
            // early, as "expected 1" does, and leave the rest of the message open.
            EXPECT_EQ(std::string(e.what()).rfind(message, 0), 0u) << e.what();
        }
    }
}

// Each broken file names itself and the place of the fault.
TEST(MapFileTest, ABrokenFileNamesTheFileAndThePlace) {
    // A row holds just the value of "levels"; the loop below wraps it in a valid map. Indices in
    // the messages count from 0, so the second NPC named "A" is reported at npcs[1]. In the first
    // row the target is 2, but "B" comes with a chance of 0.5 and is not sure, which leaves 1 sure
    // enemy for 2 kills. The misspelt "positon" has to stay misspelt: it shows that an unknown key
    // is refused instead of being ignored.
    struct Case {
        const char* levels;
        const char* message;
    } cases[] = {
        {R"([{"target": 2, "npcs": [{"name": "A"}, {"name": "B", "spawnChance": 0.5}]}])",
         "town.json: levels[0].target: target 2 asks more kills than the 1 hostile NPCs sure to be there"},
        {R"([{"target": 1, "npcs": [{"name": "A", "route": "Nowhere"}]}])",
         "town.json: levels[0].npcs[0].route: no route \"Nowhere\" in this level"},
        {R"([{"target": 1, "npcs": [{"name": "A", "positon": [0, 0, 0]}]}])",
         "town.json: levels[0].npcs[0].positon: not a key of this object"},
        {R"([{"target": 1, "npcs": [{"name": "A", "position": [0, 0]}]}])",
         "town.json: levels[0].npcs[0].position: expected 3 numbers"},
        {R"([{"target": 1, "npcs": [{"name": "A"}, {"name": "A"}]}])",
         "town.json: levels[0].npcs[1].name: a second NPC named \"A\""},
        {R"([{"target": 1, "routes": {"R": [[0, 0, 0]]}, "npcs": [{"name": "A"}]}])",
         "town.json: levels[0].routes.R: a route needs at least two points"},
        {R"([{"npcs": [{"name": "A"}]}])", "town.json: levels[0]: missing \"target\""},
        {R"([{"target": 1, "npcs": [{"name": "A", "faction": 2, "follow": true}]}])",
         "town.json: levels[0].npcs[0].follow: only the player's side (faction 1) follows him"},
        {R"([{"target": 1, "npcs": [{"name": "A"}],
              "moveTriggers": [{"name": "T", "npcs": ["B"], "destination": [0, 0, 0]}]}])",
         "town.json: levels[0].moveTriggers[0].npcs[0]: no NPC \"B\" in this level"},
        {R"([{"target": 1, "npcs": [{"name": "A"}], "moveTriggers": [{"name": "T", "npcs": ["A"]}]}])",
         "town.json: levels[0].moveTriggers[0]: missing \"destination\""},
        {R"([{"target": 1, "npcs": [{"name": "A"}], "moveTriggers": [{"name": "T", "destination": [0, 0, 0]}]}])",
         "town.json: levels[0].moveTriggers[0].npcs: a move trigger needs at least one NPC to send"},
        {R"([{"target": 1, "npcs": [{"name": "A", "gun": "../../x"}]}])",
         "town.json: levels[0].npcs[0].gun: expected a gun class (letters, digits, '_' and '-')"},
        {R"([{"target": 1, "npcs": [{"name": "A", "voice": "../alpha"}]}])",
         "town.json: levels[0].npcs[0].voice: expected a voice's name (letters, digits, '_' and '-')"},
    };
    for (const Case& c : cases) {
        // The valid head, the row's array and a closing brace make one document, so the fault can
        // only come from the row.
        const std::string text =
            std::string(R"({"root": "Town", "order": 0, "levelsParent": "Levels", "levels": )") + c.levels +
            "}";
        try {
            parseMapPlan(doc(text.c_str()), "town.json");
            ADD_FAILURE() << "accepted: " << c.levels;
        } catch (const engine::SceneError& e) {
            // The same "starts with" check as for the ranges, with the whole error printed when it
            // fails.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // Unlike the rows above, the text here is a complete top-level member, key included, added
    // after an empty "levels" list. The last row repeats "order", which the head has already set
    // to 0, so it relies on the later value, 1.5, being the one that is checked.
    struct Section {
        const char* text;
        const char* message;
    } sections[] = {
        {R"("teamDeathmatch": {"root": "TDM", "spawners": [{"name": "G", "team": "blue"}]})",
         "town.json: teamDeathmatch.spawners[0].team: expected \"green\" or \"red\", found \"blue\""},
        {R"("teamDeathmatch": {"root": "TDM", "spawners": [{"name": "G", "team": "green"}]})",
         "town.json: teamDeathmatch.spawners: both teams need a spawner, green and red"},
        {R"("survival": {"spawners": []})", "town.json: survival.spawners: at least one spawner is needed"},
        {R"("survival": {"spawners": [{"name": "W"}, {"name": "W"}]})",
         "town.json: survival.spawners[1].name: a second spawner named \"W\""},
        {R"("order": 1.5)", "town.json: order: expected a whole number"},
    };
    for (const Section& c : sections) {
        // The head ends in a comma, so a row's text must begin directly with its key.
        const std::string text =
            std::string(R"({"root": "Town", "order": 0, "levelsParent": "Levels", "levels": [], )") + c.text +
            "}";
        try {
            parseMapPlan(doc(text.c_str()), "town.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const engine::SceneError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // Only the type of the exception is checked here, not its message.
    EXPECT_THROW(parseMapPlan(doc(R"({"root": "T", "order": 0, "levelsParent": "L",
                                      "pieces": [{"piece": "../House"}], "npcs": []})"),
                              "town.json"),
                 engine::SceneError);
}

// The maps of a folder: every file one, listed by order however their files are named.
TEST(MapFolderTest, ListsEveryMapByItsOrder) {
    // A folder of its own for the test, because readMapFolder looks at whatever the folder holds.
    const test::TempFolder folder("maps");
    // Harbour is written first and also comes first by alphabet, yet has order 1. Only sorting by
    // "order" can put it behind Yard. Its origin moves its ground away from Yard's, since maps
    // whose grounds overlap are refused.
    folder.write("Harbour.json",
                 R"({"root": "Harbour Map", "order": 1, "levelsParent": "L", "origin": [200, 0, 0],
                                     "levels": [], "teamDeathmatch": {"root": "TDM", "spawners": [
                                       {"name": "G", "team": "green"}, {"name": "R", "team": "red"}]}})");
    folder.write("Yard.json", R"({"root": "Yard Map", "order": 0, "levelsParent": "L", "levels": []})");
    // A file that is not .json is passed over without an error, so the count below stays at 2.
    folder.write("notes.txt", "not a map");
    const auto maps = game::maps::readMapFolder(folder.path());
    ASSERT_EQ(maps.size(), 2u);
    // The map's name is its file name without the extension, whereas root is the name written
    // inside the file; Harbour shows the two differing.
    EXPECT_EQ(maps[0].name, "Yard");
    EXPECT_EQ(maps[1].name, "Harbour");
    EXPECT_EQ(maps[1].root, "Harbour Map");
}

// Maps that cannot share the mission scene are refused, naming the file and why.
TEST(MapFolderTest, MapsThatCannotShareTheSceneAreRefused) {
    // Builds the smallest map these cases need, with its origin at x. Whatever is passed as "more"
    // goes in just before the closing brace, so it must start with a comma.
    const auto map = [](const char* root, int order, int x, const char* more = "") {
        return std::string(R"({"root": ")") + root + R"(", "order": )" + std::to_string(order) +
               R"(, "levelsParent": "L", "levels": [], "origin": [)" + std::to_string(x) + ", 0, 0]" + more +
               "}";
    };
    // The mode's root is "A Map" on purpose of the case that uses it: added to B.json, it clashes
    // with the root of A.json, which shows that roots of modes and of maps share one set of names.
    const std::string tdm =
        R"(, "teamDeathmatch": {"root": "A Map", "spawners": [{"name": "G", "team": "green"},
                                                                                    {"name": "R", "team": "red"}]})";
    // The files to write, as name and text, and the part of the error that can be known
    // beforehand; the temporary folder's path is only known at run time.
    struct Case {
        std::vector<std::pair<const char*, std::string>> files;
        std::string message;  // after the folder's path
    };
    // A case breaks one rule and keeps to the others. Maps stand 200 apart where ground is not the
    // point, and 79 apart where it is, which is too close. Orders 0 and 2 leave 1 missing, and a
    // single map of order 1 leaves 0 missing, so the list must start at 0.
    const std::vector<Case> cases = {
        {{}, ": no maps (NAME.json files)"},
        {{{"A.json", map("A Map", 0, 0)}, {"B.json", map("B Map", 0, 200)}},
         "/B.json: order: 0 is the order of "},
        {{{"A.json", map("A Map", 0, 0)}, {"B.json", map("B Map", 2, 200)}},
         ": no map has order 1 (the maps' orders run 0, 1, 2, ... without a gap)"},
        {{{"A.json", map("A Map", 1, 0)}}, ": no map has order 0"},
        {{{"A.json", map("Town", 0, 0)}, {"B.json", map("Town", 1, 200)}},
         "/B.json: root: \"Town\" is a root of "},
        {{{"A.json", map("A Map", 0, 0)}, {"B.json", map("B Map", 1, 200, tdm.c_str())}},
         "/B.json: teamDeathmatch.root: \"A Map\" is a root of "},
        {{{"A.json", map("A Map", 0, 0)}, {"B.json", map("B Map", 1, 79)}},
         "/B.json: ground: it overlaps the ground of "},
        {{{"A.json", map("A Map", 0, 0)},
          {"B.json", R"({"root": "B Map", "levelsParent": "L", "levels": []})"}},
         "/B.json: missing \"order\" (the map's entry in the mission's list of maps)"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that the files of one case cannot clash with those of the
        // next.
        const test::TempFolder folder("maps");
        for (const auto& [name, text] : c.files) folder.write(name, text);
        try {
            game::maps::readMapFolder(folder.path());
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const engine::SceneError& e) {
            const std::string error = e.what();
            // The path is put in front of the expected text here. A search is used instead of a
            // "starts with" check, and messages such as "is the order of " stop before the other
            // map's file is named.
            EXPECT_NE(error.find(folder.path().string() + c.message), std::string::npos)
                << error << "\nexpected: " << c.message;
        }
    }
}

}  // namespace
