// Move triggers: the player stepping into the volume sends the listed soldiers to the spot with
// the trigger's run flag and may turn them; the trigger loads from a scene file.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "NpcWorld.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/FpsComponents.h"
#include "platform/fps/NpcMoveTrigger.h"

namespace {
using namespace npctest;

class MoveTrigger : public NpcWorld {
  protected:
    // The box reaches one unit each way from its centre: at {-10, 1, -10} it spans x and z from
    // -11 to -9 and y from 0 to 2. A player at {-10, 0.1, -10} is inside and one at {-20, 0, -20}
    // is outside. The list of soldiers starts empty, and the caller fills it.
    fps::NpcMoveTrigger& addTrigger(Vec3 at, SceneObject& destination) {
        SceneObject& volume = e.createObject("Move Trigger");
        volume.transform().setPosition(at);
        auto& box = volume.addComponent<physics::BoxCollider>();
        box.size = {2, 2, 2};
        box.isTrigger = true;
        auto& trigger = volume.addComponent<fps::NpcMoveTrigger>();
        trigger.destination = &destination;
        return trigger;
    }
    SceneObject& marker(const char* name, Vec3 at) {
        SceneObject& m = e.createObject(name);
        m.transform().setPosition(at);
        return m;
    }
};

TEST_F(MoveTrigger, StepsInSendTheListedSoldiersWithTheTriggersRunFlag) {
    struct Case {
        bool runToPos;
        int travelAnim;  // 2 running, 1 walking
    };
    // Both rounds share one world, so each must remove what it built before the next begins.
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.runToPos ? "running" : "walking");
        placePlayer({-20, 0, -20});
        game::AI& sent = addSoldier("Sent", {0, 0, 0}, {.faction = 1});
        game::AI& other = addSoldier("Not listed", {4, 0, 0}, {.faction = 1});
        SceneObject& spot = marker("Spot", {0, 0, 20});
        fps::NpcMoveTrigger& trigger = addTrigger({-10, 1, -10}, spot);
        trigger.runToPos = c.runToPos;
        trigger.npcs.emplace_back(&sent.object());
        seconds(1.2f);
        EXPECT_FALSE(trigger.fired()) << "the player is outside";
        // Read after the 1.2 s, once the soldier has settled, so that a later difference could
        // only come from the trigger.
        const Vec3 otherHome = other.homePosition();

        placePlayer({-10, 0.1f, -10});
        // One frame is enough for the trigger to notice the player and hand out the new home; the
        // walk itself takes longer.
        e.step();
        EXPECT_TRUE(trigger.fired());
        EXPECT_EQ(sent.homePosition(), spot.transform().position());
        EXPECT_EQ(sent.orderedMove(), c.runToPos);
        EXPECT_EQ(other.homePosition(), otherHome);
        seconds(0.7f);
        EXPECT_EQ(animState(sent), c.travelAnim);
        // The spot is 20 units away. With the 0.7 s above, a runner gets 5.7 s and a walker 22.7 s
        // to come within reach of it.
        seconds(c.runToPos ? 5.f : 22.f);
        EXPECT_LT(glm::distance(position(sent), spot.transform().position()), sent.pickNextDestDist + 0.5f);

        // Leaving and stepping in again does not fire a second time by default.
        sent.GoToPosition({0, 0, 0}, false);
        placePlayer({-20, 0, -20});
        // This frame lets the trigger see the player outside. Without it the two placements would
        // merge and there would be no second entry to test.
        e.step();
        placePlayer({-10, 0.1f, -10});
        e.step();
        // The order just above moved home to the origin, so a second firing would show as home
        // jumping back to the spot at z = 20. In the walking round this is the telling check,
        // since the run flag is false either way.
        EXPECT_EQ(sent.homePosition(), Vec3(0, 0, 0));
        EXPECT_FALSE(sent.orderedMove());

        e.destroy(sent.object());
        e.destroy(other.object());
        e.destroy(spot);
        e.destroy(trigger.object());
        // Destroyed objects go at the end of a frame, so one more step clears them before the next
        // round.
        e.step();
    }
}

TEST_F(MoveTrigger, ItTurnsTheSoldiersTowardItsFacePointAndSkipsTheDead) {
    placePlayer({-20, 0, -20});
    game::AI& sent = addSoldier("Sent", {0, 0, 0}, {.faction = 1});  // faces +z
    game::AI& dead = addSoldier("Dead", {5, 0, 0}, {.faction = 1});
    SceneObject& spot = marker("Spot", {0, 0, 0.5f});  // where it stands: no walk
    SceneObject& face = marker("Face", {0, 0, -10});   // straight behind it
    fps::NpcMoveTrigger& trigger = addTrigger({-10, 1, -10}, spot);
    trigger.faceTowards = &face;
    trigger.npcs.emplace_back(&sent.object());
    trigger.npcs.emplace_back(&dead.object());
    trigger.npcs.emplace_back(nullptr);  // a listed object that is gone
    seconds(1.2f);
    const Vec3 deadHome = dead.homePosition();
    // Disabling the agent is what makes it count as dead here. It stays in the trigger's list, and
    // had it been sent, its home would have moved from x = 5 to the spot at x = 0.
    dead.setEnabled(false);

    placePlayer({-10, 0.1f, -10});
    seconds(2);
    // The face point starts 180 degrees off, so an error under 3 degrees means nearly the whole
    // turn was made within the 2 s.
    EXPECT_LT(angleTo(sent, face.transform().position()), 3.f);
    EXPECT_EQ(dead.homePosition(), deadHome);
}

TEST(MoveTriggerFile, ATriggerLoadsFromASceneFileAndKeepsItsDefaults) {
    struct NoProgress final : engine::ProgressReporter {
        void report(float) override {}
    } none;
    engine::Engine types({.quietLog = true});
    // The component types must be registered before parsing, since the loader looks up
    // NpcMoveTrigger by its name in this registry.
    fps::registerFpsComponents(types.components());
    constexpr std::string_view kScene = R"({"objects": [
      {"name": "Soldier A"}, {"name": "Soldier B"}, {"name": "Spot"}, {"name": "Door"},
      {"name": "Gate", "components": [
        {"type": "NpcMoveTrigger", "fields": {"npcs": ["Soldier A", "Soldier B"], "destination": "Spot",
                                              "runToPos": false, "faceTowards": "Door"}}]}
    ]})";
    const engine::SceneFileLoader loader(".", types.components());
    const auto scene = loader.parseScene("T", "T.json", kScene, none);
    const auto& trigger = *scene->findByPath("Gate")->getComponent<fps::NpcMoveTrigger>();
    // The file gives plain object names; after loading, each reference must lead to the object of
    // that name in the same scene.
    ASSERT_EQ(trigger.npcs.size(), 2u);
    EXPECT_EQ(trigger.npcs[1].get(), scene->findByPath("Soldier B"));
    EXPECT_EQ(trigger.destination.get(), scene->findByPath("Spot"));
    EXPECT_FALSE(trigger.runToPos);
    EXPECT_EQ(trigger.faceTowards.get(), scene->findByPath("Door"));
    // The JSON leaves out turnTime and everyEntry, so these two show the defaults: a turn time of
    // 2 and a single firing.
    EXPECT_FLOAT_EQ(trigger.turnTime, 2);
    EXPECT_FALSE(trigger.everyEntry);
}

}  // namespace
