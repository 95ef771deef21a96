// A scene written back through the field descriptions loads into the same scene.
#include <gtest/gtest.h>

#include "platform/engine/scenefile/ObjectPath.h"
#include "support/Probe.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/scenefile/SceneFileWriter.h"
#include "support/TempAssets.h"

namespace engine::test {
namespace {

// Takes scenes from JSON text to objects and back to JSON, then compares the written JSON with
// what is expected or a second load with the first. The fixture's parse() builds a scene,
// describeScene() or describeObject() turns it into JSON, and the temp folder holds the prefabs
// the text names, so assets.prefab() has to run before the parse() that needs them. Without
// options a scene is written in full; leaveOutDefaults and prefabOf give the short form, with
// instances as a prefab name plus overrides. The path test at the end needs neither files nor a
// loader.
struct NoProgress final : ProgressReporter {
    void report(float) override {}
};

class SceneFileWriterTest : public ::testing::Test {
  protected:
    // The caller owns the returned scene, so several loads of the same text can be held side by
    // side and compared.
    std::unique_ptr<Scene> parse(std::string_view text) {
        NoProgress none;
        return loader.parseScene("T", "T.json", text, none);
    }
    TempAssets assets;
    ComponentRegistry types = testComponentTypes();
    // Members are constructed in declaration order, so assets and types have to stay above the
    // loader, whose initialiser reads both.
    SceneFileLoader loader{assets.root(), types, testClips()};
};

TEST_F(SceneFileWriterTest, LoadedSceneWrittenAndLoadedAgainIsTheSame) {
    assets.prefab("Crate",
                  R"({"name": "Crate", "components": [{"type": "Probe", "fields": {"target": "Lid"}}],
                              "children": [{"name": "Lid", "transform": {"rotation": [30, 45, 10]}}]})");
    // Game comes first but refers to objects under UI, which is listed after it, so its references
    // can be filled in only once the later objects exist.
    const std::string source = R"({"objects": [
      {"name": "Game", "tag": "GameController", "layer": 2,
       "transform": {"position": [1.5, 0, -2], "rotation": [0, 90, 0], "scale": [1, 2, 1]},
       "components": [{"type": "Probe", "fields": {
          "flag": true, "count": 12, "speed": 0.1, "label": "x", "tint": [0.2, 0.4, 0.6, 0.8], "mood": 2,
          "layers": ["Props", 31, "World"], "target": "UI/Panel", "sound": "boom", "counts": [3], "weights": [0.3], "names": ["n"],
          "points": [[0.1, 0.2, 0.3]], "targets": ["UI", null], "sounds": ["click"],
          "caption": "UI/Panel/Label", "captions": [{"object": "UI/Panel/Label", "component": "Text"}],
          "onPoke": [{"target": "Game", "component": "Probe", "operation": "Choose", "argument": 2},
                     {"component": "Probe", "operation": "Poke"}]}}]},
      {"name": "UI", "layer": 5, "components": [{"type": "Canvas"}, {"type": "WidgetGroup", "enabled": false}],
       "children": [{"name": "Panel", "active": false,
                     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "hi"}}]}]}]},
      {"prefab": "Crate", "name": "Crate A", "transform": {"position": [0, 1, 0]}}
    ]})";
    auto first = parse(source);
    const Json written = describeScene(*first, types);
    auto second = parse(written.dump(2));
    // Comparing descriptions covers the fields without an equality for scenes. It cannot show a
    // field the writer drops: that would be missing from both sides and still compare equal. The
    // checks against literal values below close that gap.
    EXPECT_EQ(describeScene(*second, types), written);

    // The reloaded scene holds the source's values, references pointing into itself.
    const Probe& p = *second->roots()[0]->getComponent<Probe>();
    EXPECT_EQ(p.mood, Probe::Mood::Angry);
    EXPECT_EQ(p.tint, (Color{0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_EQ(p.points, (std::vector<Vec3>{{0.1f, 0.2f, 0.3f}}));
    EXPECT_EQ(p.sound->name(), "boom");
    ASSERT_EQ(p.captions.size(), 1u);
    // The pointer is compared with an object of the second scene, so a reference left pointing
    // into the first scene would fail even though the paths are the same.
    EXPECT_EQ(p.captions[0].get(), second->findByPath("UI/Panel/Label")->getComponent<Text>());
    EXPECT_EQ(p.onPoke.at(0).target.get(), second->roots()[0].get());
    EXPECT_TRUE(p.onPoke.at(1).targetByType);
    // Three non-zero angles are used because a turn about a single axis, like Game's 90 degrees,
    // comes out the same in any axis order and would not reveal a mix-up.
    const Vec3 lid = second->findByPath("Crate A/Lid")->transform().localEulerAngles();
    EXPECT_NEAR(lid.x, 30, 1e-3);
    EXPECT_NEAR(lid.y, 45, 1e-3);
    EXPECT_NEAR(lid.z, 10, 1e-3);

    // Spot checks that the written file says what the source said.
    const Json& game = written["objects"][0];
    EXPECT_EQ(game["tag"], "GameController");
    EXPECT_EQ(game["layer"], 2) << "a layer without a name is written as its number";
    EXPECT_EQ(written["objects"][1]["layer"], "UI") << "a named layer is written by its name";
    EXPECT_EQ(game["transform"]["rotation"], Json::array({0.0, 90.0, 0.0}));
    const Json& fields = game["components"][0]["fields"];
    // The text is compared, not the number: the float 0.1f widened to double would print as
    // 0.10000000149011612.
    EXPECT_EQ(fields["speed"].dump(), "0.1");
    EXPECT_EQ(fields["layers"], Json::parse(R"(["World", "Props", 31])"))
        << "a mask is written as its layers' names in layer order, a layer without a name by number";
    EXPECT_EQ(fields["target"], "UI/Panel");
    EXPECT_EQ(fields["caption"], "UI/Panel/Label") << "the first Text there is written as the bare path";
    // An empty entry is kept as null; leaving it out would make the reloaded list one shorter.
    EXPECT_EQ(fields["targets"][1], nullptr);
    EXPECT_EQ(fields["sound"], "boom");
    EXPECT_EQ(fields["onPoke"][0]["argument"], 2);
    // Comparing the whole object also catches extra keys, such as a null target or an unused
    // argument.
    EXPECT_EQ(fields["onPoke"][1], (Json{{"component", "Probe"}, {"operation", "Poke"}}))
        << "a binding without target is written without one";
    EXPECT_EQ(written["objects"][1]["components"][1]["enabled"], false);
    // The prefab's own "Lid" has become a path from the scene's roots, because the instance is
    // written out here as ordinary objects.
    EXPECT_EQ(written["objects"][2]["components"][0]["fields"]["target"], "Crate A/Lid");
}

TEST_F(SceneFileWriterTest, AFileWrittenAsAPersonWouldLoadsIntoTheSameScene) {
    assets.prefab("Crate",
                  R"({"name": "Crate", "components": [{"type": "Probe", "fields": {"target": "Lid"}}],
                              "children": [{"name": "Lid", "components": [{"type": "Text"}]}]})");
    auto scene = parse(R"({"objects": [
      {"name": "Game", "components": [{"type": "Probe", "fields": {"count": 4, "label": "probe"}}]},
      {"prefab": "Crate", "name": "Crate A", "transform": {"position": [0, 1, 0]}, "overrides": [
         {"component": "Probe", "fields": {"flag": true, "target": "Game"}},
         {"object": "Lid", "component": "Text", "fields": {"text": "open"}}]},
      {"prefab": "Crate", "name": "Crate B"}]})");
    SceneWriteOptions options;
    options.leaveOutDefaults = true;
    // For an instance this gives the prefab's name and a fresh, unchanged copy to compare with;
    // what differs from the copy becomes an override. An empty PrefabSource marks an ordinary
    // object.
    options.prefabOf = [this](const SceneObject& o) {
        return o.name().starts_with("Crate") ? PrefabSource{"Crate", loader.instantiatePrefab("Crate")}
                                             : PrefabSource{};
    };
    const Json written = describeScene(*scene, types, options);

    EXPECT_EQ(written["objects"][0]["components"][0], (Json{{"type", "Probe"}, {"fields", {{"count", 4}}}}))
        << "a field at its default (\"label\") is left out";
    EXPECT_EQ(written["objects"][1], Json::parse(R"({"prefab": "Crate", "name": "Crate A",
        "transform": {"position": [0, 1, 0]}, "overrides": [
          {"component": "Probe", "fields": {"flag": true, "target": "Game"}},
          {"object": "Lid", "component": "Text", "fields": {"text": "open"}}]})"));
    // Crate B's target is its own Lid and the fresh copy's target is another Lid object, so the
    // two pointers differ. They have to be matched by their place inside the instance, or this
    // would gain a false override.
    EXPECT_EQ(written["objects"][2], (Json{{"prefab", "Crate"}, {"name", "Crate B"}}))
        << "an instance's own reference into itself is the prefab's, no override";
    // Both sides are described without options, so fields left out of the short form are compared
    // too.
    EXPECT_EQ(describeScene(*parse(written.dump()), types), describeScene(*scene, types));
}

// A reference the prefab leaves empty, set on the instance to an object outside it (a soldier's
// patrol route in its level), is an override written from the scene's roots.
TEST_F(SceneFileWriterTest, AnInstancesReferenceOutOfItselfIsAnOverride) {
    assets.prefab("Post", R"({"name": "Post", "components": [{"type": "Probe"}]})");
    auto scene = parse(R"({"objects": [
      {"name": "Route"},
      {"prefab": "Post", "name": "Post A", "overrides": [{"component": "Probe", "fields": {"target": "Route"}}]}]})");
    SceneWriteOptions options;
    options.leaveOutDefaults = true;
    options.prefabOf = [this](const SceneObject& o) {
        return o.name() == "Post A" ? PrefabSource{"Post", loader.instantiatePrefab("Post")} : PrefabSource{};
    };
    const Json written = describeScene(*scene, types, options);
    EXPECT_EQ(written["objects"][1], Json::parse(R"({"prefab": "Post", "name": "Post A", "overrides": [
          {"component": "Probe", "fields": {"target": "Route"}}]})"));
}

// A tree of a scene written as a prefab: paths inside it from its root, paths out of it from the
// scene's roots, so that an instance of it in the same scene points where the tree did.
TEST_F(SceneFileWriterTest, ATreeWrittenAsAPrefabNamesTheSceneFromItsRoots) {
    const std::string_view text = R"({"objects": [
      {"name": "Player"},
      {"name": "Hud", "components": [{"type": "Probe", "fields": {"target": "Player", "targets": ["Hud/Ammo", "Hud"]}}],
       "children": [{"name": "Ammo"}]}]})";
    auto scene = parse(text);
    FieldWriteContext context;
    context.scene = scene.get();
    // The scope root decides what counts as inside: Ammo is below Hud and becomes "Ammo", Hud
    // itself becomes ".", and Player lies outside and gets a leading slash.
    context.scopeRoot = scene->roots()[1].get();
    context.registry = &types;
    const Json prefab = describeObject(*scene->roots()[1], context);
    // Without the slash the path would be read from the prefab's root, as "Lid" is in the Crate
    // prefab, and would look for a Player below Hud.
    EXPECT_EQ(prefab["components"][0]["fields"]["target"], "/Player");
    EXPECT_EQ(prefab["components"][0]["fields"]["targets"], Json::parse(R"(["Ammo", "."])"));

    assets.prefab("Hud", prefab.dump());
    // The instance gives no name and so takes Hud from the prefab, which the comparison with the
    // original text relies on.
    auto again = parse(R"({"objects": [{"name": "Player"}, {"prefab": "Hud"}]})");
    EXPECT_EQ(describeScene(*again, types), describeScene(*parse(text), types));
}

TEST_F(SceneFileWriterTest, AnInstanceThatGrewAnObjectCannotBeWrittenAsThePrefab) {
    assets.prefab("Crate", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    auto scene = parse(R"({"objects": [{"prefab": "Crate", "name": "Crate A"}]})");
    // The instance now has two children and the prefab one. Overrides can carry field values but
    // not a new object, so writing has to fail instead of losing Handle.
    scene->roots()[0]->addChild(std::make_shared<SceneObject>("Handle"));
    SceneWriteOptions options;
    options.prefabOf = [this](const SceneObject& o) {
        return o.name() == "Crate A" ? PrefabSource{"Crate", loader.instantiatePrefab("Crate")}
                                     : PrefabSource{};
    };
    // The exception is caught by hand because its text is checked as well; the line after the call
    // is reached only when nothing was thrown.
    try {
        describeScene(*scene, types, options);
        ADD_FAILURE() << "written";
    } catch (const SceneError& e) {
        EXPECT_STREQ(e.what(),
                     "cannot describe 'Crate A' as an instance of prefab 'Crate': its components or children "
                     "differ (a scene file overrides fields only)");
    }
}

TEST_F(SceneFileWriterTest, SiblingsWithTheSameNameAreWrittenByPosition) {
    auto scene = parse(R"({"objects": [
      {"name": "Probe", "components": [{"type": "Probe", "fields": {"targets": ["Levels/Level", "Levels/#1", "Levels/#2"]}}]},
      {"name": "Levels", "children": [{"name": "Level"}, {"name": "Level"}, {"name": "a/b"}]}]})");
    const Probe& p = *scene->roots()[0]->getComponent<Probe>();
    SceneObject& levels = *scene->roots()[1];
    ASSERT_EQ(p.targets.size(), 3u);
    EXPECT_EQ(p.targets[1].get(), levels.child(1));
    // The name is used where it leads back to the object. For the second Level it would find the
    // first one, so the zero-based position among all siblings is written instead.
    EXPECT_EQ(objectPathOf(*levels.child(0)), "Levels/Level");
    EXPECT_EQ(objectPathOf(*levels.child(1)), "Levels/#1");
    EXPECT_EQ(objectPathOf(*levels.child(2)), "Levels/#2") << "a name with '/' cannot be a path segment";

    auto again = parse(describeScene(*scene, types).dump());
    const Probe& q = *again->roots()[0]->getComponent<Probe>();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(q.targets[i].get(), again->roots()[1]->child(i));
}

TEST(ObjectPathTest, NameSegmentsTryEverySiblingOfThatName) {
    auto a = std::make_shared<SceneObject>("Level");
    auto b = std::make_shared<SceneObject>("Level");
    b->addChild(std::make_shared<SceneObject>("Spawn"));
    std::vector<std::shared_ptr<SceneObject>> roots{a, b};
    // The first Level has no Spawn, so the search has to go on to the next sibling of that name
    // instead of giving up.
    EXPECT_EQ(findObjectByPath(roots, "Level/Spawn"), b->child(0));
    EXPECT_EQ(findObjectByPath(roots, "#1/#0"), b->child(0));
    EXPECT_EQ(findObjectByPath(roots, "Level"), a.get());
    // Empty segments, a position past the end (two roots are #0 and #1) and a position that is no
    // number all find nothing. A leading slash is refused here too, although a reference field in
    // a prefab may have one.
    for (std::string_view bad : {"", "Level/", "/Level", "#2", "#x", "Level//Spawn"})
        EXPECT_EQ(findObjectByPath(roots, bad), nullptr) << bad;
}

}  // namespace
}  // namespace engine::test
