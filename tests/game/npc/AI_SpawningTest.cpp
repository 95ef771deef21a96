// The agent's enable, start and spawning: the spawn chance, seating on the navigation mesh (and
// the log line when there is none), hunters, spawned agents and first waypoints.
#include <gtest/gtest.h>

#include "NpcWorld.h"
#include "platform/engine/audio/AudioSource.h"

namespace {
using namespace npctest;
namespace seq = game::npcseq;

// One row of the spawn draw: kept is the expected answer for that draw against that chance.
struct ChanceCase {
    float draw, chance;
    bool kept;
};

// The comparison is strict: a draw equal to the chance keeps the NPC and only a larger one removes
// it. So 0 against 0 is kept while 0.0000001 against 0 is removed, and chance 1 keeps even a draw
// of 1.
TEST(SpawnChance, OnlyADrawAboveTheChanceRemovesTheNpc) {
    for (const ChanceCase c : {ChanceCase{0, 0, true}, ChanceCase{1e-7f, 0, false}, ChanceCase{1, 1, true},
                               ChanceCase{0.5f, 0.5f, true}, ChanceCase{0.51f, 0.5f, false}})
        EXPECT_EQ(game::keptBySpawnChance(c.draw, c.chance), c.kept) << c.draw << " against " << c.chance;
}

class Spawning : public NpcWorld {};

TEST_F(Spawning, ChanceOneAlwaysKeepsTheNpcAndChanceZeroRemovesItBeforeItRegisters) {
    game::AI& kept = addSoldier("Kept", {0, 0, 10});
    SoldierOptions later{.start = false};
    game::AI& doomed = addSoldier("Doomed", {4, 0, 10}, later);
    // Set before the first step, because the draw happens when the object starts; a change after
    // that would come too late for it.
    doomed.randomSpawnChance = 0;
    e.step();  // starts: the draw
    e.step();  // the end of the frame destroyed it
    EXPECT_EQ(e.findObject("Doomed"), nullptr);
    ASSERT_NE(e.findObject("Kept"), nullptr);
    // Exactly one agent means the removed NPC left no entry behind. The size is asserted first so
    // that reading index 0 below is valid.
    ASSERT_EQ(registry->agents().size(), 1u);
    EXPECT_EQ(registry->agents()[0], &kept);
}

TEST_F(Spawning, AnNpcOffTheMeshSaysSoAfterATenthAndAFrameAndStaysInert) {
    // Twelve units up, so there is no mesh to be seated on. Four frames at 60 a second are about
    // 0.07 s, still short of the tenth the agent waits; the 0.1 s after them carries it past.
    game::AI& lost = addSoldier("Lost", {0, 12, 10});
    e.stepFrames(4);
    EXPECT_FALSE(e.log().contains(game::kNoNavMeshMessage));
    seconds(0.1f);
    EXPECT_TRUE(e.log().contains(game::kNoNavMeshMessage));
    EXPECT_EQ(std::count(e.log().lines().begin(), e.log().lines().end(), std::string(game::kNoNavMeshMessage)), 1);

    // The shot comes from about 13 units away, closer than the 20 at which the hearing tests
    // expect it to be heard, and the 3 s outlast the blind second. Distance and spawn blindness
    // therefore cannot explain the silence.
    placePlayer({0, 0, 5});
    playerFires();
    seconds(3);
    for (engine::Name s : {seq::kSpawnNPC, seq::kStandWatch, seq::kPatrol, seq::kAttackTarget, seq::kPlayFootSteps,
                           seq::kUpdateModelYaw})
        EXPECT_FALSE(lost.isSequenceRunning(s));
    EXPECT_FALSE(lost.heardPlayer());
    EXPECT_EQ(position(lost), Vec3(0, 12, 10));
}

TEST_F(Spawning, ASeatedNpcStandsWatchAtHomeAndRegistersOnce) {
    game::AI& guard = addSoldier("Guard", {3, 0, 10});
    seconds(0.2f);
    EXPECT_TRUE(guard.isSequenceRunning(seq::kStandWatch));
    EXPECT_FALSE(guard.isSequenceRunning(seq::kPlayFootSteps));  // steps run only while it moves
    EXPECT_FALSE(guard.isSequenceRunning(seq::kUpdateModelYaw));  // no model object of its own
    // Seating has already registered the guard, so this second add must leave the registry at one
    // entry.
    registry->add(guard);
    EXPECT_EQ(registry->agents().size(), 1u);
}

// The player is 30 units behind the hunter, which faces +z, and 0.3 s is still inside the blind
// second. The attack therefore follows from huntPlayer and not from sight or hearing.
TEST_F(Spawning, AHunterSetUpAsAFriendBecomesFactionTwoAndAttacksThePlayer) {
    SoldierOptions friendly{.faction = 1, .start = false};
    game::AI& hunter = addSoldier("Hunter", {0, 0, 30}, friendly);
    hunter.huntPlayer = true;
    placePlayer({0, 0, 0});
    seconds(0.3f);
    EXPECT_EQ(hunter.factionNum, 2);
    EXPECT_EQ(hunter.target().get(), player);
    EXPECT_FLOAT_EQ(hunter.targetEyeHeight(), 0.45f);  // a quarter of the 1.8 capsule
    EXPECT_TRUE(hunter.isSequenceRunning(seq::kAttackTarget));
    EXPECT_FALSE(hunter.isSequenceRunning(seq::kStandWatch));
}

TEST_F(Spawning, AnAgentMadeByASpawnerDoesNotRespawnItselfWhenEnabledAgain) {
    game::AI& made = addSoldier("Made", {0, 0, 10}, {.spawned = true});
    seconds(0.5f);
    EXPECT_FALSE(made.isSequenceRunning(seq::kSpawnNPC));
    EXPECT_FALSE(made.isSequenceRunning(seq::kStandWatch));

    // A spawned agent stays idle until this call; from here it goes through the same spawning as
    // any other and ends up standing watch.
    made.startSpawning();
    seconds(0.5f);
    ASSERT_TRUE(made.isSequenceRunning(seq::kStandWatch));
    made.object().setActive(false);
    e.step();
    made.object().setActive(true);
    seconds(0.5f);
    EXPECT_FALSE(made.isSequenceRunning(seq::kStandWatch));  // deactivating ended it; nothing restarted it
    EXPECT_FALSE(made.isSequenceRunning(seq::kSpawnNPC));
}

TEST_F(Spawning, ASecondEnableKeepsTheTwoAudioSourcesOfTheFirst) {
    game::AI& npc = addSoldier("Npc", {0, 0, 10});
    std::vector<engine::AudioSource*> sources;
    npc.object().getComponents(sources);
    ASSERT_EQ(sources.size(), 2u);
    npc.object().setActive(false);
    e.step();
    npc.object().setActive(true);
    e.step();
    // Emptied first, so the second count covers only what the object holds now.
    sources.clear();
    npc.object().getComponents(sources);
    EXPECT_EQ(sources.size(), 2u);
    // Index 1 is the voice, so the order in which the two sources are added matters to these
    // checks.
    EXPECT_FLOAT_EQ(sources[0]->spatialMix, 1);
    EXPECT_FLOAT_EQ(sources[0]->maxDistance, 10);
    EXPECT_FLOAT_EQ(sources[1]->volume, 0.7f);  // the voice at vocalVol
}

struct WaypointCase {
    const char* name;
    // Counted from 1: with three waypoints, 1 is waypoints[0], 3 is the last one, and 0 and 4 name
    // none.
    int firstWaypoint;
    bool standWatch, removeWaypoint;
    bool patrols;
};

class FirstWaypoint : public NpcWorld, public ::testing::WithParamInterface<WaypointCase> {};

TEST_P(FirstWaypoint, OnlyAUsableFirstWaypointStartsAPatrol) {
    const WaypointCase& c = GetParam();
    SceneObject& routeObject = e.createObject("Route");
    auto& route = routeObject.addComponent<fps::WaypointGroup>();
    // Puts the waypoints at x = -6, 0 and 6, all at z = 20.
    for (int i = 0; i < 3; ++i) {
        SceneObject& w = e.createObject("W" + std::to_string(i), &routeObject);
        w.transform().setPosition({static_cast<float>(i) * 6 - 6, 0, 20});
        route.waypoints.emplace_back(&w);
    }
    // The list keeps its three entries, so waypoint 1 is still in range but its object is gone.
    // That separates this case from a number outside the list.
    if (c.removeWaypoint) e.destroy(*route.waypoints[0]);
    SoldierOptions later{.start = false};
    game::AI& npc = addSoldier("Npc", {0, 0, 5}, later);
    npc.patrolGroup = &route;
    npc.firstWaypoint = c.firstWaypoint;
    npc.standWatch = c.standWatch;
    seconds(0.3f);
    EXPECT_EQ(npc.isSequenceRunning(game::npcseq::kPatrol), c.patrols);
    EXPECT_EQ(npc.isSequenceRunning(game::npcseq::kStandWatch), !c.patrols);
    // Without a patrol the NPC falls back to guarding the place where it was put, not any point of
    // the route.
    if (!c.patrols) {
        EXPECT_FLOAT_EQ(npc.homePosition().x, 0);
        EXPECT_FLOAT_EQ(npc.homePosition().z, 5);
    }
}

// The last row uses the same valid waypoint as the first, so standWatch alone decides it and takes
// precedence over the route.
INSTANTIATE_TEST_SUITE_P(Routes, FirstWaypoint,
                         ::testing::Values(WaypointCase{"First", 1, false, false, true},
                                           WaypointCase{"Last", 3, false, false, true},
                                           WaypointCase{"PastTheEnd", 4, false, false, false},
                                           WaypointCase{"Zero", 0, false, false, false},
                                           WaypointCase{"MissingObject", 1, false, true, false},
                                           WaypointCase{"ToldToStandWatch", 1, true, false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
