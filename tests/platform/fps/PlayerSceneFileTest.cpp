// The player's components as a level designer writes them: a scene file names each of them with
// its fields, and what the file leaves out keeps the component's default.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/FpsComponents.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WaterZone.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/fps/WorldRecenter.h"

namespace {

// Parses one JSON scene held in memory and checks the objects and components that come out,
// without stepping the engine or playing the scene. The engine is there for its component
// registry: the fps types are registered in it, the loader is built on the same registry, and the
// parsed scene is then searched by path. The reporter below does nothing and only fills the
// progress argument that parseScene takes.
struct NoProgress final : engine::ProgressReporter {
    void report(float) override {}
};

// References to objects are written as paths from a root object. weaponObj and leanObj name
// objects that stand further down in the text than the component pointing at them, so a reference
// has to resolve whatever the order of declaration.
constexpr std::string_view kPlayerScene = R"({"objects": [
  {"name": "Player", "components": [
     {"type": "PlayerCharacter", "fields": {"weaponObj": "Player/Pivot/Camera/Weapon", "useDistance": 3}},
     {"type": "PlayerBody", "fields": {"crouchSpeed": 2, "leanObj": "Player/Lean Point"}},
     {"type": "PlayerAim", "fields": {"walkPosBob": [0.1, 0.2]}},
     {"type": "PlayerInput"},
     {"type": "WorldRecenter", "fields": {"recenterDistance": 500}}],
   "children": [
     {"name": "Lean Point"},
     {"name": "Model", "components": [{"type": "PlayerModel"}]},
     {"name": "Pivot", "components": [{"type": "PlayerLook", "fields": {"maxPitch": 70}},
                                      {"type": "ViewAnimation"}],
      "children": [{"name": "Camera", "children": [
        {"name": "Weapon", "components": [{"type": "WeaponSway"}, {"type": "WeaponInventory"}]}]}]}]},
  {"name": "Pad", "components": [{"type": "PlayerTeleporter", "fields": {"destination": "Player"}}]},
  {"name": "Pool", "components": [{"type": "WaterZone", "fields": {"surfaceOffset": 0.2}}]}
]})";

TEST(PlayerSceneFileTest, EveryPlayerComponentLoadsItsFieldsAndKeepsItsDefaults) {
    engine::Engine types({.quietLog = true});
    fps::registerFpsComponents(types.components());
    // Has to come before parseScene, which finds each "type" name of the text in this registry.
    NoProgress none;
    const engine::SceneFileLoader loader(".", types.components());
    const auto scene = loader.parseScene("T", "T.json", kPlayerScene, none);
    engine::SceneObject& player = *scene->findByPath("Player");
    engine::SceneObject& weapon = *scene->findByPath("Player/Pivot/Camera/Weapon");

    const auto& character = *player.getComponent<fps::PlayerCharacter>();
    // Compares addresses, so the path must lead to this very object and not to a copy or a
    // namesake.
    EXPECT_EQ(character.weaponObj.get(), &weapon);
    EXPECT_FLOAT_EQ(character.useDistance, 3);
    const auto& body = *player.getComponent<fps::PlayerBody>();
    EXPECT_FLOAT_EQ(body.crouchSpeed, 2);
    // The text sets no walkSpeed. The expected value is read from a fresh PlayerBody, so tuning
    // the default does not break the test.
    EXPECT_FLOAT_EQ(body.walkSpeed, fps::PlayerBody{}.walkSpeed);
    EXPECT_EQ(body.leanObj.get(), scene->findByPath("Player/Lean Point"));
    EXPECT_EQ(player.getComponent<fps::PlayerAim>()->walkPosBob, engine::Vec2(0.1f, 0.2f));
    // The entry has no "fields" at all and must still create its component.
    EXPECT_NE(player.getComponent<fps::PlayerInput>(), nullptr);
    EXPECT_FLOAT_EQ(player.getComponent<fps::WorldRecenter>()->recenterDistance, 500);
    EXPECT_NE(scene->findByPath("Player/Model")->getComponent<fps::PlayerModel>(), nullptr);
    engine::SceneObject& pivot = *scene->findByPath("Player/Pivot");
    EXPECT_FLOAT_EQ(pivot.getComponent<fps::PlayerLook>()->maxPitch, 70);
    EXPECT_NE(pivot.getComponent<fps::ViewAnimation>(), nullptr);
    EXPECT_NE(weapon.getComponent<fps::WeaponSway>(), nullptr);
    EXPECT_NE(weapon.getComponent<fps::WeaponInventory>(), nullptr);
    // A reference may cross from one root object's tree to another's.
    EXPECT_EQ(scene->findByPath("Pad")->getComponent<fps::PlayerTeleporter>()->destination.get(), &player);
    EXPECT_FLOAT_EQ(scene->findByPath("Pool")->getComponent<fps::WaterZone>()->surfaceOffset, 0.2f);
}

}  // namespace
