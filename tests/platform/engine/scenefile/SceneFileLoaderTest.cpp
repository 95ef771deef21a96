// Scene files: what a good file builds, how each kind of bad file is rejected,
// prefab instances, and the load's progress.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Engine.h"
#include "support/Probe.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "support/TempAssets.h"
#include "platform/engine/ui/Button.h"

namespace engine::test {
namespace {

// Drops each report. `parse` and so most tests here hand it to the loader, which takes a reporter
// even when the test has no interest in progress.
struct NoProgress final : ProgressReporter {
    void report(float) override {}
};

// Keeps the reports in the order they arrive, so a test can look at the whole sequence and not
// just the last value.
struct RecordedProgress final : ProgressReporter {
    std::vector<float> values;
    void report(float f) override { values.push_back(f); }
};

// gtest builds a new instance for each test, so the asset folder, the component types and the
// loader start afresh and files written by one test do not show up in another. Helpers here feed
// scene text straight to the loader; only prefabs and engine-driven scenes go through files on
// disk.
class SceneFileTest : public ::testing::Test {
  protected:
    // The file name passed on is the scene name plus ".json", and the loader puts it at the front
    // of its error messages. With the default name "T" that gives the "T.json: " the tables of bad
    // files expect. No such file is written; the loader gets the text itself.
    std::unique_ptr<Scene> parse(std::string_view text, std::string_view name = "T") {
        NoProgress none;
        return loader.parseScene(name, std::string(name) + ".json", text, none);
    }
    // Turns a rejected file into its message so that tables of cases can compare text. Only
    // SceneError is caught: an exception of another type leaves the helper and fails the test,
    // which keeps the rule that bad input is reported as a SceneError.
    std::string errorOf(std::string_view text) {
        try {
            parse(text);
        } catch (const SceneError& e) {
            return e.what();
        }
        // An accepted file gives this text, which contains none of the expected messages, so the
        // case fails and the printout says why.
        return "(no error)";
    }

    // The order of these three members matters. C++ initialises them as declared, and `loader` is
    // built from `assets.root()` and `types`, so both must stand above it; they are also destroyed
    // after it.
    TempAssets assets;
    ComponentRegistry types = testComponentTypes();
    SceneFileLoader loader{assets.root(), types, testClips()};
};

// "Game" stands first and refers to objects under "UI Canvas", which comes later, so the
// references can only be resolved once the later objects are known. The Probe sets every kind of
// field the test below checks, and a change to a value here needs the matching change there.
constexpr std::string_view kGoodScene = R"({"objects": [
  {"name": "Game", "tag": "GameController", "layer": 3,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "Probe", "fields": {
      "flag": true, "count": -7, "speed": 0.25, "label": "Level 3", "size": [4, 5],
      "offset": [1, 0, -1], "tint": [0.5, 0.25, 0], "mood": 2, "layers": ["UI", "Props", 3],
      "target": "UI Canvas/Panel", "sound": "boom",
      "counts": [1, 2, 3], "weights": [0.5, 1], "names": ["a", "b"], "points": [[1, 2, 3]],
      "targets": ["UI Canvas", "UI Canvas/Panel"], "sounds": ["click", null],
      "caption": "UI Canvas/Panel/Caption",
      "captions": ["UI Canvas/Panel/Caption", {"object": "UI Canvas/Panel/Caption", "component": "Text"}],
      "onPoke": [{"target": "Game", "component": "Probe", "operation": "Choose", "argument": 4},
                 {"component": "Probe", "operation": "Poke"}]}}]},
  {"name": "UI Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Panel", "active": false, "components": [{"type": "Image", "enabled": false}],
      "children": [{"name": "Caption", "components": [{"type": "Text", "fields": {"text": "30"}}]},
                   {"name": "Go", "components": [{"type": "Button", "fields": {"onClick": [
                      {"target": "Game", "component": "Probe", "operation": "Poke"}]}}]}]}]}
]})";

TEST_F(SceneFileTest, GoodFileBuildsTheTreeWithEveryKindOfField) {
    auto scene = parse(kGoodScene);
    // The ASSERT forms in this test guard an index or a dereference that follows. A failed EXPECT
    // would carry on and read past the end or through null.
    ASSERT_EQ(scene->roots().size(), 2u);
    SceneObject& game = *scene->roots()[0];
    EXPECT_EQ(game.tag(), "GameController");
    EXPECT_EQ(game.layer(), 3);
    EXPECT_EQ(game.transform().localPosition(), Vec3(1, 2, 3));
    // The angle is compared within 0.001, unlike position and scale, which must come back exactly.
    EXPECT_NEAR(game.transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_EQ(game.transform().localScale(), Vec3(2));

    SceneObject* panel = scene->findByPath("UI Canvas/Panel");
    SceneObject* caption = scene->findByPath("UI Canvas/Panel/Caption");
    ASSERT_TRUE(panel && caption);
    // Both the object's own active flag and the component's enabled flag are false in the file, on
    // the same object. They are checked apart because they are written by different keys, "active"
    // on the object and "enabled" on the component.
    EXPECT_FALSE(panel->ownActive());
    EXPECT_FALSE(panel->getComponent<Image>()->enabled());
    EXPECT_EQ(caption->getComponent<Text>()->text, "30");

    const Probe& p = *game.getComponent<Probe>();
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    EXPECT_FLOAT_EQ(p.speed, 0.25f);
    EXPECT_EQ(p.label, "Level 3");
    EXPECT_EQ(p.size, Vec2(4, 5));
    EXPECT_EQ(p.offset, Vec3(1, 0, -1));
    EXPECT_EQ(p.tint, (Color{0.5f, 0.25f, 0, 1})) << "alpha defaults to 1";
    // The file holds the number 2, so enum fields are read from the enumerator's integer value.
    EXPECT_EQ(p.mood, Probe::Mood::Angry);
    // The list becomes one bit per layer: "UI" is layer 5, "Props" is layer 20, and 3 stands for
    // itself, giving 32 + 1048576 + 8 = 1048616. A number is accepted here because layer 3 has no
    // name; a named layer given by number is refused, as the bad-file cases show.
    EXPECT_EQ(p.layers.bits, (1u << 5) | (1u << 20) | (1u << 3)) << "named layers, and one without a name";
    EXPECT_EQ(p.target.get(), panel) << "references reach objects later in the file";
    ASSERT_TRUE(p.sound);
    EXPECT_EQ(p.sound->name(), "boom");
    EXPECT_EQ(p.counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(p.weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.points, (std::vector<Vec3>{{1, 2, 3}}));
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(p.targets[0].get(), scene->roots()[1].get());
    EXPECT_EQ(p.targets[1].get(), panel);
    ASSERT_EQ(p.sounds.size(), 2u);
    EXPECT_EQ(p.sounds[0]->name(), "click");
    // A null in a list of sounds keeps its slot as an empty entry, so the list still has two
    // elements and later indices do not shift.
    EXPECT_EQ(p.sounds[1], nullptr);
    // The file gives only an object path. The field's own type decides which component is taken
    // from that object, here its Text.
    EXPECT_EQ(p.caption.get(), caption->getComponent<Text>());
    ASSERT_EQ(p.captions.size(), 2u);
    EXPECT_EQ(p.captions[0].get(), caption->getComponent<Text>());
    // The long form, with "object" and "component", ends at the same component as the plain path
    // before it. Mixing both forms in one list is allowed.
    EXPECT_EQ(p.captions[1].get(), caption->getComponent<Text>());
    ASSERT_EQ(p.onPoke.size(), 2u);
    // This binding names its target, so it is resolved to an object during the load and
    // `targetByType` stays false. The next one has no "target" key, so its pointer is null and the
    // component type name is what remains to find it by.
    EXPECT_EQ(p.onPoke[0].target.get(), &game);
    EXPECT_FALSE(p.onPoke[0].targetByType);
    EXPECT_TRUE(p.onPoke[0].hasArgument);
    EXPECT_EQ(p.onPoke[0].argument, 4);
    EXPECT_TRUE(p.onPoke[1].targetByType) << "no target: found by type when pressed";
    EXPECT_EQ(p.onPoke[1].target.get(), nullptr);
    EXPECT_EQ(p.onPoke[1].operation, "Poke");

    const Button& go = *scene->findByPath("UI Canvas/Panel/Go")->getComponent<Button>();
    ASSERT_EQ(go.onClick.size(), 1u);
    EXPECT_EQ(go.onClick[0].component, "Probe");
    EXPECT_EQ(go.onClick[0].operation, "Poke");
    // Poke takes no argument and the file gives none. `hasArgument` tells that apart from an
    // argument of 0.
    EXPECT_FALSE(go.onClick[0].hasArgument);
}

// A list of objects written as an object's children holds them all in order, inactive ones too,
// however many the file gives it.
TEST_F(SceneFileTest, AListOfObjectsCanBeTheChildrenOfAnObject) {
    // "childrenOf" takes direct children only. "Levels" has three, and "Not a level" sits one
    // generation further down, so the expected size is 3 and not 4. The Probe is also written
    // before "Levels", so the list is filled from an object later in the file.
    auto scene = parse(R"({"objects": [
      {"name": "A", "components": [{"type": "Probe", "fields": {"targets": {"childrenOf": "Levels"}}}]},
      {"name": "Levels", "children": [{"name": "Level 0"}, {"name": "Level 1", "active": false},
                                      {"name": "Level 2", "children": [{"name": "Not a level"}]}]}]})");
    const Probe& p = *scene->roots()[0]->getComponent<Probe>();
    const SceneObject& levels = *scene->roots()[1];
    ASSERT_EQ(p.targets.size(), 3u);
    // Comparing by index checks the order as well as the membership; the trailing `i` names the
    // failing position.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(p.targets[i].get(), levels.child(i)) << i;
}

TEST_F(SceneFileTest, FieldsLeftOutKeepTheirDefaults) {
    auto scene =
        parse(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "fields": {"count": 2}}]}]})");
    // Only "count" is in the file. The other expected values are those a new Probe starts with, so
    // they must follow any change to its defaults.
    const Probe& p = *scene->roots()[0]->getComponent<Probe>();
    EXPECT_EQ(p.count, 2);
    EXPECT_FLOAT_EQ(p.speed, 1.5f);
    EXPECT_EQ(p.label, "probe");
    EXPECT_EQ(scene->roots()[0]->tag(), "Untagged");
}

// One line per kind of fault: the file, the place in it, and why.
// An object with `depth` generations of one child each below it.
std::string nestedChildren(int depth) {
    // With a depth of 1 this gives {"objects": [{"name": "A", "children": [{"name": "leaf"}]}]}.
    // Each generation opens two levels of JSON, an object and a list, on top of the two the file
    // itself opens. The second loop closes as many pairs as the first one opened, so the text is
    // well formed at any depth and only the nesting can be at fault.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "A", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
}

TEST_F(SceneFileTest, ALayerIsReadByItsNameOrByItsNumber) {
    auto scene = parse(R"({"objects": [{"name": "Hud", "layer": "UI"}, {"name": "Head", "layer": "HitBoxes"},
                                       {"name": "Old", "layer": 13}]})");
    EXPECT_EQ(scene->roots()[0]->layer(), 5);
    // "HitBoxes" and the plain number 13 mean the same layer. An object's "layer" accepts the
    // number of a named layer, while a list of layers in a component field insists on the name.
    EXPECT_EQ(scene->roots()[1]->layer(), 13);
    EXPECT_EQ(scene->roots()[2]->layer(), 13);
}

TEST_F(SceneFileTest, BadFilesAreRejectedWithFilePlaceAndReason) {
    // Stops right after "fields": so that each case supplies the fields and then the closing
    // }]}]}, which ends the component, its list, object A, the list of objects and the file.
    const std::string probeObject = R"({"name": "A", "components": [{"type": "Probe", "fields": )";
    const std::string probe = "{\"objects\": [" + probeObject;
    // Has a Text but no Probe. The case that uses it puts it first, which moves the Probe's object
    // to index 1, so that message says objects[1] where the others say objects[0].
    const std::string text = R"({"name": "T", "components": [{"type": "Text"}]})";
    // `message` need only occur somewhere in the error. Some cases therefore begin at "fields."
    // and leave out the file and the path leading to it, which other cases check in full.
    struct Case {
        std::string text, message;
    };
    // The columns in the nesting cases follow from the limit of 100 levels. In the list of
    // brackets, the file opens 3 levels in its first 22 characters, so the bracket in column 119
    // is level 100 and column 120 is one too many. In nestedChildren, 13 characters open 2 levels
    // and each generation adds 27 characters and 2 levels: 49 generations reach level 100 at
    // column 1336, and column 1337 opens the next. Changing the spacing of those strings changes
    // the columns.
    const std::vector<Case> cases = {
        {R"({"objects": [)", "T.json: line 1, column 14: syntax error"},
        {R"({"objects": {}})", "T.json: objects: expected a list, found object {}"},
        {R"({"things": []})", "T.json: things: unknown key 'things' in a scene file"},
        {R"({"objects": [{"name": "A", "colour": 1}]})",
         "T.json: objects[0].colour: unknown key 'colour' in an object"},
        {R"({"objects": [{"name": "A", "layer": 40}]})",
         "T.json: objects[0].layer: layer 40 is not in 0..31"},
        {R"({"objects": [{"name": "A", "layer": "Sky"}]})",
         "T.json: objects[0].layer: no layer is called \"Sky\""},
        {R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})",
         "T.json: objects[0].transform.position: expected [x, y, z], found list [1,2]"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
         "T.json: objects[0].components[0].type: no component type 'Nope'"},
        {probe + R"({"nope": 1}}]}]})",
         "T.json: objects[0].components[0].fields.nope: Probe has no field 'nope'"},
        {probe + R"({"count": "x"}}]}]})",
         "T.json: objects[0].components[0].fields.count: expected a whole number, found string \"x\""},
        {probe + R"({"count": 1.5}}]}]})", "fields.count: expected a whole number, found number 1.5"},
        {probe + R"({"count": 3000000000}}]}]})",
         "fields.count: number 3000000000 is out of the 32-bit range"},
        {probe + R"({"tint": [1, 2]}}]}]})",
         "fields.tint: expected a list of 3 or 4 numbers, found list [1,2]"},
        {probe + R"({"layers": 1051649}}]}]})",
         "fields.layers: expected a list of layer names, found number 1051649"},
        {probe + R"({"layers": ["World", "Wrold"]}}]}]})",
         "T.json: objects[0].components[0].fields.layers[1]: no layer is called \"Wrold\""},
        {probe + R"({"layers": [5]}}]}]})", "fields.layers[0]: layer 5 has a name: write \"UI\""},
        {probe + R"({"layers": [32]}}]}]})", "fields.layers[0]: layer 32 is not in 0..31"},
        {probe + R"({"points": [[1, 2, "x"]]}}]}]})",
         "fields.points[0][2]: expected a number, found string \"x\""},
        {probe + R"({"target": "Nowhere"}}]}]})",
         "T.json: objects[0].components[0].fields.target: no object 'Nowhere'"},
        {probe + R"({"target": ""}}]}]})", "fields.target: empty object path (write null for none)"},
        {probe + R"({"targets": ["A", "Level 3"]}}]}]})",
         "T.json: objects[0].components[0].fields.targets[1]: no object 'Level 3'"},
        {probe + R"({"targets": {"childrenOf": "Levels"}}}]}]})",
         "T.json: objects[0].components[0].fields.targets.childrenOf: no object 'Levels'"},
        {probe + R"({"targets": {"childrenOf": null}}}]}]})",
         "fields.targets.childrenOf: the children of no object: write [] for an empty list"},
        {probe + R"({"targets": {"children": "A"}}}]}]})",
         "fields.targets.children: unknown key 'children' in a list of objects"},
        {probe + R"({"targets": {}}}]}]})",
         "fields.targets: expected a list of objects or {\"childrenOf\": path}"},
        {probe + R"({"counts": {"childrenOf": "A"}}}]}]})", "fields.counts: expected a list, found object"},
        {probe + R"({"sound": "bang"}}]}]})", "fields.sound: no sound 'bang'"},
        {probe + R"({"caption": "A"}}]}]})", "fields.caption: object 'A' has no Text"},
        {probe + R"({"caption": {"object": "A", "component": "Probe"}}}]}]})",
         "fields.caption: Probe on 'A' is not a Text"},
        {probe + R"({"caption": {"object": "A", "kind": "Text"}}}]}]})",
         "fields.caption.kind: unknown key 'kind' in a component reference"},
        {probe + R"({"onPoke": [{"target": "A", "component": "Nope", "operation": "Poke"}]}}]}]})",
         "fields.onPoke[0].component: no component type 'Nope'"},
        {probe + R"({"onPoke": [{"target": "A", "component": "Probe", "operation": "Kick"}]}}]}]})",
         "fields.onPoke[0].operation: Probe has no bindable operation 'Kick'"},
        {probe + R"({"onPoke": [{"target": "A", "component": "Probe", "operation": "Choose"}]}}]}]})",
         "fields.onPoke[0]: Probe.Choose takes an integer argument; none is given"},
        {probe + R"({"onPoke": [{"component": "Nope", "operation": "Poke"}]}}]}]})",
         "fields.onPoke[0].component: no component type 'Nope'"},
        {probe + R"({"onPoke": [{"component": "Probe", "operation": "Kick"}]}}]}]})",
         "fields.onPoke[0].operation: Probe has no bindable operation 'Kick'"},
        {probe + R"({"onPoke": [{"component": "Probe", "operation": "Choose"}]}}]}]})",
         "fields.onPoke[0]: Probe.Choose takes an integer argument; none is given"},
        {probe + R"({"onPoke": [{"target": "A", "operation": "Poke"}]}}]}]})",
         "fields.onPoke[0]: button binding without \"component\""},
        {probe + R"({"onPoke": [{"target": null, "component": "Probe", "operation": "Poke"}]}}]}]})",
         "fields.onPoke[0].target: a button binding needs a target object (leave \"target\" out"},
        {probe +
             R"({"onPoke": [{"target": "A", "component": "Probe", "operation": "Poke", "argument": 1}]}}]}]})",
         "fields.onPoke[0].argument: Probe.Poke takes no argument"},
        {"{\"objects\": [" + text + ", " + probeObject +
             R"({"onPoke": [{"target": "T", "component": "Probe", "operation": "Poke"}]}}]}]})",
         "T.json: objects[1].components[0].fields.onPoke[0].target: object 'T' has no Probe"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Text", "fields": {"text": 3}}]}]}]})",
         "T.json: objects[0].children[0].components[0].fields.text: expected a string, found number 3"},
        {R"({"objects": [{"prefab": "Ghost"}]})", "T.json: objects[0].prefab: no prefab 'Ghost'"},
        {R"({"objects": [{"prefab": "../scenes/T"}]})",
         "T.json: objects[0].prefab: '../scenes/T' is not a prefab name"},
        // Hostile files: refused with a place before anything walks them.
        {probe + "{\"count\": 1e999}}]}]}", "T.json: line 1, column 81: number 1e999 is beyond the range"},
        {R"({"objects": [{"name": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}",
         "T.json: line 1, column 120: nested more than 100 levels deep"},
        {nestedChildren(200000), "T.json: line 1, column 1337: nested more than 100 levels deep"},
    };
    // EXPECT rather than ASSERT, so one wrong message does not hide the cases after it.
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << "file: " << c.text << "\nerror: " << error;
    }
}

// A file whose good part comes first still builds nothing: no component is created.
TEST_F(SceneFileTest, ABrokenSceneLoadsNothingAndTheEngineKeepsTheOldOne) {
    // Both scene files are on disk before the loader is registered with the engine. "Broken" has a
    // valid object first and an unresolvable reference in the second, so a loader that built
    // objects as it read them would create A's Probe before finding the fault.
    assets.scene("Good", R"({"objects": [{"name": "Here"}]})");
    assets.scene("Broken", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                                           {"name": "B", "components": [{"type": "Probe", "fields": {"target": "Z"}}]}]})");
    Engine e({.quietLog = true});
    // The engine has its own component registry, separate from the `types` member. The loader made
    // on the next line uses that registry, so the test types are added to it first.
    registerTestComponents(e.components());
    registerSceneFiles(e, std::make_unique<SceneFileLoader>(assets.root(), e.components(), testClips()));
    e.loadScene("Good");
    // Loading and stepping go together: the test looks at the active scene only after a step has
    // followed the request.
    e.step();
    // The counter belongs to the class and other tests create Probes too, so the test compares it
    // with this starting value and not with zero.
    const int createdBefore = Probe::created;

    e.loadScene("Broken");
    e.step();
    EXPECT_EQ(e.activeSceneName(), "Good");
    EXPECT_NE(e.findObject("Here"), nullptr);
    EXPECT_EQ(Probe::created, createdBefore);
    // The failed load does not throw out of `loadScene` or `step`. The engine log is where the
    // message arrives, with the same file, place and reason as a direct parse gives.
    EXPECT_TRUE(e.log().contains("Broken.json: objects[1].components[0].fields.target: no object 'Z'"));
}

class PrefabTest : public SceneFileTest {
  protected:
    // Runs after the loader member is built, so the tests rely on the loader finding prefab files
    // written later than its own construction. The prefab holds two Probes, one on the root and
    // one on Body/Gun, which lets tests tell an override on the root from one on an inner object.
    void SetUp() override {
        // Its references are paths from its own root, so every instance points into itself.
        assets.prefab("Soldier", R"({"name": "Soldier", "tag": "Enemy",
            "components": [{"type": "Probe", "fields": {"count": 100, "target": "Body/Gun", "caption": "Body",
                                                        "targets": ["."]}}],
            "children": [{"name": "Body", "components": [{"type": "Text", "fields": {"text": "body"}}],
                          "children": [{"name": "Gun", "components": [{"type": "Probe", "fields": {"speed": 3}}]}]}]})");
    }
};

TEST_F(PrefabTest, InstancesAreFreshCopiesWithTheirOwnReferencesAndOverrides) {
    // The raw string needs the "json" delimiter because the name "Soldier (2)" contains a closing
    // parenthesis followed by a quote, which would end a plain R"( string early.
    auto scene = parse(R"json({"objects": [
      {"name": "Waypoint"},
      {"prefab": "Soldier"},
      {"prefab": "Soldier", "name": "Soldier (2)", "active": false, "transform": {"position": [5, 0, 0]},
       "overrides": [{"component": "Probe", "fields": {"count": 7, "target": "Waypoint"}},
                     {"object": "Body/Gun", "component": "Probe", "fields": {"speed": 9}}]}]})json");
    ASSERT_EQ(scene->roots().size(), 3u);
    // Index 0 is "Waypoint", so the two instances are roots 1 and 2.
    SceneObject& first = *scene->roots()[1];
    SceneObject& second = *scene->roots()[2];
    EXPECT_EQ(first.name(), "Soldier");
    EXPECT_EQ(first.tag(), "Enemy");
    // The name, active flag and position written on the instance replace the prefab's, while the
    // first instance, which sets none of them, keeps "Soldier".
    EXPECT_EQ(second.name(), "Soldier (2)");
    EXPECT_FALSE(second.ownActive());
    EXPECT_EQ(second.transform().localPosition(), Vec3(5, 0, 0));

    const Probe& a = *first.getComponent<Probe>();
    const Probe& b = *second.getComponent<Probe>();
    EXPECT_EQ(a.count, 100);
    EXPECT_EQ(a.target.get(), first.findChild("Body/Gun"));
    EXPECT_EQ(a.caption.get(), first.findChild("Body")->getComponent<Text>());
    ASSERT_EQ(a.targets.size(), 1u);
    EXPECT_EQ(a.targets[0].get(), &first) << "\".\" is the prefab's root";
    EXPECT_EQ(b.count, 7);
    EXPECT_EQ(b.target.get(), scene->roots()[0].get()) << "overrides resolve in the scene";
    // The second instance overrides `target` but not `caption`, so its caption still follows the
    // prefab's path and must land on its own Body, not on the first instance's.
    EXPECT_EQ(b.caption.get(), second.findChild("Body")->getComponent<Text>());
    EXPECT_FLOAT_EQ(first.findChild("Body/Gun")->getComponent<Probe>()->speed, 3);
    // The first gun keeps the prefab's 3 while the second has 9. Instances that shared parsed data
    // which an override wrote into would fail here.
    EXPECT_FLOAT_EQ(second.findChild("Body/Gun")->getComponent<Probe>()->speed, 9);
}

// What a level designer wires across an instance's edge, by path: the scene into an instance, an
// instance's prefab out to the scene ("/..." from the scene's roots, however deep the instance
// sits), and an override on a component inside an instance nested in another.
TEST_F(PrefabTest, PathsReachIntoAnInstanceAndOutOfItToTheScene) {
    // The leading slash decides where a path starts: "/Player" is looked up from the scene's
    // roots, while "." is the prefab's own root. Both kinds may stand in one list, as in
    // "targets".
    assets.prefab("Sight", R"({"name": "Sight", "components": [{"type": "Probe", "fields": {
        "target": "/Player", "caption": "/Aim/Cross", "targets": [".", "/Aim"]}}]})");
    // Nests Sight in a second prefab, so its "/..." paths have to leave two instances to reach the
    // scene.
    assets.prefab("Hud", R"({"name": "Hud", "children": [{"prefab": "Sight"}, {"name": "Ammo",
        "components": [{"type": "Text", "fields": {"text": "30"}}]}]})");
    // "Game" comes before the instances it points into, and "Player" and "Aim" come after the
    // instance that points at them, so references run forwards in the file in both directions
    // across the edge. An override's "object" path is relative to the instance: "Sight" is found
    // as Hud/Sight.
    auto scene = parse(R"json({"objects": [
      {"name": "Game", "components": [{"type": "Probe", "fields": {
          "target": "Hud/Sight", "caption": "Hud/Ammo", "targets": ["Soldier (2)/Body/Gun"]}}]},
      {"prefab": "Soldier", "name": "Soldier (2)"},
      {"prefab": "Hud", "overrides": [
          {"object": "Sight", "component": "Probe", "fields": {"label": "scoped", "sound": "boom"}},
          {"object": "Ammo", "component": "Text", "fields": {"text": "12"}}]},
      {"name": "Player"},
      {"name": "Aim", "children": [{"name": "Cross", "components": [{"type": "Text"}]}]}]})json");
    const SceneObject& hud = *scene->findByPath("Hud");
    const SceneObject& sight = *scene->findByPath("Hud/Sight");
    const Probe& game = *scene->findByPath("Game")->getComponent<Probe>();
    EXPECT_EQ(game.target.get(), &sight) << "the scene into an instance";
    EXPECT_EQ(game.caption.get(), hud.findChild("Ammo")->getComponent<Text>());
    ASSERT_EQ(game.targets.size(), 1u);
    EXPECT_EQ(game.targets[0].get(), scene->findByPath("Soldier (2)/Body/Gun"));

    const Probe& p = *sight.getComponent<Probe>();
    EXPECT_EQ(p.target.get(), scene->findByPath("Player")) << "an instance out to the scene, from two deep";
    EXPECT_EQ(p.caption.get(), scene->findByPath("Aim/Cross")->getComponent<Text>());
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(p.targets[0].get(), &sight) << "\".\" is still the prefab's own root";
    EXPECT_EQ(p.targets[1].get(), scene->findByPath("Aim"));
    EXPECT_EQ(p.label, "scoped") << "an override inside a nested instance";
    // The prefab's Probe sets no sound at all, so an override can fill a field the prefab left out
    // and not only replace one it gave.
    ASSERT_TRUE(p.sound);
    EXPECT_EQ(hud.findChild("Ammo")->getComponent<Text>()->text, "12");
}

TEST_F(PrefabTest, PrefabFaultsNameTheFileTheyAreIn) {
    // The valid Soldier child comes first and the prefab then names itself. The loader has to
    // follow the chain of open prefabs to stop here, and it prints that chain in the message.
    assets.prefab("Squad", R"({"name": "Squad", "children": [{"prefab": "Soldier"}, {"prefab": "Squad"}]})");
    assets.prefab("Broken",
                  R"({"name": "Broken", "components": [{"type": "Probe", "fields": {"target": "Nope"}}]})");
    assets.prefab("Huge",
                  R"({"name": "Huge", "components": [{"type": "Probe", "fields": {"count": -1e400}}]})");
    // Puts a Soldier one level down, so that an override reaches a Probe at Soldier/Body/Gun
    // through two prefabs. The fault is still reported against T.json, where the override is
    // written.
    assets.prefab("Team", R"({"name": "Team", "children": [{"prefab": "Soldier"}]})");
    // Two components of one type on one object. An override picks its component by type name
    // alone, so it has nothing to choose between them with.
    assets.prefab("Pair", R"({"name": "Pair", "components": [{"type": "Probe"}, {"type": "Probe"}]})");
    assets.prefab("Lost",
                  R"({"name": "Lost", "components": [{"type": "Probe", "fields": {"target": "/Nobody"}}]})");
    // Hostile files repeat what a few lines hold until the load would take minutes and gigabytes.
    auto repeated = [](const std::string& item, int times) {
        std::string list;
        // The separator goes before every item but the first: repeated("x", 3) gives "x, x, x". A
        // leading or trailing comma would make a syntax error and hide the limit being tested.
        for (int i = 0; i < times; ++i) list += (i ? ", " : "") + item;
        return list;
    };
    // 65 is one more than the 64 components an object may hold.
    assets.prefab("Crowd",
                  R"({"name": "Crowd", "components": [)" + repeated(R"({"type": "Probe"})", 65) + "]}");
    // 4000 children stay under the limit of 4096 for one object, so Street is valid alone and only
    // many instances of it go over the total for a load.
    assets.prefab("Street",
                  R"({"name": "Street", "children": [)" + repeated(R"({"name": "House"})", 4000) + "]}");
    struct Case {
        std::string text, message;
    };
    // The file named is the one holding the fault: a bad reference inside a prefab gives the
    // prefab's file and a place counted from its root, while a bad override gives T.json. The
    // index in the Street case fits a count in which each of the 13 instances adds one to the 4001
    // objects of its prefab: 12 * 4001 + 13 + 1 for the last root makes 48026, and children 0 to
    // 1974 bring it to 50001. Altering the 4000 or the 13 moves that index.
    const std::vector<Case> cases = {
        {R"({"objects": [{"prefab": "Squad"}]})",
         "Squad.json: prefab 'Squad' contains itself (Squad -> Squad)"},
        {R"({"objects": [{"prefab": "Broken"}]})",
         "Broken.json: components[0].fields.target: no object 'Nope'"},
        {R"({"objects": [{"prefab": "Huge"}]})",
         "Huge.json: line 1, column 71: number -1e400 is beyond the range of a double"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"component": "Probe", "fields": {"cnt": 1}}]}]})",
         "T.json: objects[0].overrides[0].fields.cnt: Probe has no field 'cnt'"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"object": "Arm", "component": "Probe", "fields": {}}]}]})",
         "T.json: objects[0].overrides[0].object: the prefab has no object 'Arm'"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"object": "Body", "component": "Probe", "fields": {}}]}]})",
         "T.json: objects[0].overrides[0].component: object 'Body' of the prefab has no Probe"},
        {R"({"objects": [{"prefab": "Soldier", "components": []}]})",
         "T.json: objects[0].components: unknown key 'components' in a prefab instance"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"component": "Probe", "fields": {"target": "Nope"}}]}]})",
         "T.json: objects[0].overrides[0].fields.target: no object 'Nope'"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"component": "Probe", "fields": 3}]}]})",
         "T.json: objects[0].overrides[0].fields: expected an object of fields, found number 3"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"object": "/Body", "component": "Probe", "fields": {}}]}]})",
         "T.json: objects[0].overrides[0].object: the prefab has no object '/Body'"},
        {R"({"objects": [{"prefab": "Soldier", "overrides": [{"component": "Probe", "fields": {"count": 1}},
                                                           {"component": "Probe", "fields": {"speed": 2, "count": 2}}]}]})",
         "T.json: objects[0].overrides[1].fields.count: Probe.count on 'Soldier' is overridden already, by "
         "overrides[0]"},
        {R"({"objects": [{"prefab": "Pair", "overrides": [{"component": "Probe", "fields": {"count": 1}}]}]})",
         "T.json: objects[0].overrides[0].component: object 'Pair' of the prefab has 2 Probe, and an "
         "override "
         "cannot tell which it means"},
        {R"({"objects": [{"prefab": "Lost"}]})",
         "Lost.json: components[0].fields.target: no object '/Nobody'"},
        {R"({"objects": [{"prefab": "Team", "overrides": [{"object": "Soldier/Body/Gun", "component": "Probe", "fields": {"cnt": 1}}]}]})",
         "T.json: objects[0].overrides[0].fields.cnt: Probe has no field 'cnt'"},
        {R"({"objects": [{"prefab": "Crowd"}]})",
         "Crowd.json: components: 65 components; an object holds at most 64"},
        {R"({"objects": [{"name": "Town", "children": [)" + repeated(R"({"name": "House"})", 4097) + "]}]}",
         "T.json: objects[0].children: 4097 children; an object holds at most 4096"},
        {R"({"objects": [)" + repeated(R"({"name": "House"})", 4097) + "]}",
         "T.json: objects: 4097 objects; a scene's top level holds at most 4096"},
        {R"({"objects": [)" + repeated(R"({"prefab": "Street"})", 13) + "]}",
         "Street.json: children[1974]: the load builds more than 50000 objects, the most a scene holds"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << "file: " << c.text << "\nerror: " << error;
    }
}

TEST_F(PrefabTest, PrefabsSpawnAtRunTime) {
    // Scene files are not registered with this engine. The prefab comes from the fixture's own
    // loader, with the component types of its `types` registry, and the engine only receives the
    // finished object.
    Engine e({.quietLog = true});
    e.registerScene("Empty", [](ProgressReporter&) { return std::make_unique<Scene>("Empty"); });
    e.loadScene("Empty");
    e.step();
    SceneObject& soldier = e.addObject(loader.instantiatePrefab("Soldier"));
    // A step runs between adding the object and looking it up by tag.
    e.step();
    EXPECT_EQ(e.findTagged("Enemy"), &soldier);
    // References inside the prefab are already resolved although it was built outside any scene
    // load.
    EXPECT_EQ(soldier.getComponent<Probe>()->target.get(), soldier.findChild("Body/Gun"));
    // An unknown prefab name throws; the caller does not get a null object to check for.
    EXPECT_THROW(loader.instantiatePrefab("Nobody"), SceneError);

    // A prefab that names the scene's objects cannot be made outside a scene's load.
    assets.prefab("Hud",
                  R"({"name": "Hud", "components": [{"type": "Probe", "fields": {"target": "/Player"}}]})");
    try {
        loader.instantiatePrefab("Hud");
        // Reached only if the call above returned, so a missing exception counts as a failure and
        // does not pass unnoticed.
        ADD_FAILURE() << "made";
    } catch (const SceneError& error) {
        // Compares the whole message, unlike the tables of cases, so any change to its wording has
        // to be made here too.
        EXPECT_STREQ(error.what(),
                     "Hud.json: components[0].fields.target: '/Player' names an object of the "
                     "scene, and this prefab is made on its own, in none");
    }
}

TEST_F(SceneFileTest, ProgressMovesForwardThroughParseBuildAndReferences) {
    RecordedProgress progress;
    // Calls the loader directly because `parse` supplies a reporter that throws the values away.
    // The scene returned is not needed.
    loader.parseScene("T", "T.json", kGoodScene, progress);
    ASSERT_GE(progress.values.size(), 4u);
    // is_sorted accepts equal neighbours, so a value may be repeated but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
    // The first report has to come early in the load yet already show some progress: above 0 and
    // below one half. Together with the final value of exactly 1, this rules out a loader that
    // reports only at the end.
    EXPECT_GT(progress.values.front(), 0.f);
    EXPECT_LT(progress.values.front(), 0.5f);
    EXPECT_FLOAT_EQ(progress.values.back(), 1.f);
}

TEST_F(SceneFileTest, BuildOrderComesFromBuildJsonThenTheOtherFiles) {
    assets.scene("Start", R"({"objects": []})");
    assets.scene("Main Menu", R"({"objects": [{"name": "Menu"}]})");
    // Left out of build.json on purpose, so it must still be listed, after the scenes that file
    // names.
    assets.scene("Arena", R"({"objects": []})");
    assets.write("scenes/build.json", R"({"scenes": ["Start", "Main Menu"]})");
    EXPECT_EQ(sceneBuildOrder(assets.root() / "scenes"),
              (std::vector<std::string>{"Start", "Main Menu", "Arena"}));

    // With `deterministicLoads` on, the asynchronous load below is expected to be complete after a
    // single step, so the test needs no waiting loop.
    Engine e({.quietLog = true, .deterministicLoads = true});
    registerTestComponents(e.components());
    registerSceneFiles(e, std::make_unique<SceneFileLoader>(assets.root(), e.components(), testClips()));
    EXPECT_EQ(e.sceneNames().front(), "Start");
    // Ownership of the loader passed to the engine as a unique_ptr, and this is how it is reached
    // afterwards, by its type.
    ASSERT_NE(e.system<SceneFileLoader>(), nullptr);
    auto load = e.loadSceneAsync("Main Menu");
    e.step();
    EXPECT_TRUE(load->isDone());
    EXPECT_EQ(e.activeSceneName(), "Main Menu");
    EXPECT_NE(e.findObject("Menu"), nullptr);

    // The same rewritten file is read again by the next call, so the order is not kept from the
    // earlier one. A number beyond a double's range must come out as a SceneError here as it does
    // in scene files.
    assets.write("scenes/build.json", R"({"scenes": ["Start", 1e999]})");
    EXPECT_THROW(sceneBuildOrder(assets.root() / "scenes"), SceneError);
    assets.write("scenes/build.json", R"({"scenes": ["Start", "Credits"]})");
    // EXPECT_THROW checks the type of an exception but gives no access to its text, so the inner
    // try compares the message and then rethrows. Without the `throw`, the outer check would see
    // no exception and fail.
    EXPECT_THROW(
        {
            try {
                sceneBuildOrder(assets.root() / "scenes");
            } catch (const SceneError& err) {
                // "Start" has a file, so the fault is at index 1, the entry for "Credits".
                EXPECT_STREQ(err.what(), "build.json: scenes[1]: no scene file 'Credits.json'");
                throw;
            }
        },
        SceneError);
}

}  // namespace
}  // namespace engine::test
