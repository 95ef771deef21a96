// Movement: a guard going home, a follower's run and walk, routes walked back and forth, a
// spawner's NPC, the hold after a shot, footsteps.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <optional>

#include "NpcWorld.h"
#include "game/npc/NpcLocomotion.h"

namespace {
using namespace npctest;
namespace seq = game::npcseq;

// Steps a simulated world through fixed spans of time and checks how far soldiers get, which
// animation state they show and when their steps sound. Each test adds an agent, gives it a home,
// a leader or a route, lets several passes run and then reads the result back. The states compared
// are 0 idle, 1 walking, 2 running and 3 the attack pose. Routes builds on the same fixture with a
// row of waypoints and a recorder of the patrol's headings. Fields that decide how an agent begins
// must be set before its first step, hence the soldiers added with start off.
class Movement : public NpcWorld {
  protected:
    Movement() { placePlayer({0, 0, -39}); }  // out of every soldier's range
};

// One new home, `away` units along x from the guard. The arrival radius is 2.5, so 3 lies just
// outside it and 2.4 just inside.
struct HomeCase {
    float away;
    int animState;  // after a pass
    bool travels;
};

TEST_F(Movement, AGuardBeyondTheArrivalRadiusWalksHomeAndWithinItStandsIdle) {
    for (const HomeCase c : {HomeCase{3, 1, true}, HomeCase{2.4f, 0, false}}) {
        game::AI& guard = addSoldier("Guard " + std::to_string(c.away), {0, 0, 10});
        // Slow enough to be caught on the way: in 0.7 s the guard covers at most 0.35 units, so
        // from 3 it is still 2.65 away, beyond the radius.
        guard.walkSpeed = 0.5f;
        seconds(0.5f);
        const Vec3 home = position(guard) + Vec3{c.away, 0, 0};
        guard.GoToPosition(home, false);  // a plain change of home: walk there
        seconds(0.7f);  // two passes: the first one's path is still being solved
        EXPECT_EQ(animState(guard), c.animState) << c.away;
        EXPECT_EQ(guard.footstepInterval() > 0, c.travels) << c.away;
        if (c.travels) {
            seconds(3);
            EXPECT_LE(glm::distance(position(guard), home), 2.5f);
            EXPECT_EQ(animState(guard), 0);
        }
        // The next case adds its guard at the same spot, so this one has to be gone first; the
        // step lets the destruction take effect.
        e.destroy(guard.object());
        e.step();
    }
}

// The phases build on each other and can't be reordered: the run at 6 units starts the two seconds
// that the holds at 4 units then use up, 1.5 s (still running) and 2.5 s (walking).
TEST_F(Movement, AFollowerRunsBeyondTwiceTheRadiusKeepsRunningForTwoSecondsThenWalksAndStopsClose) {
    game::AI& mate = addSoldier("Mate", {0, 0, 0}, {.faction = 1});
    mate.followPlayer = true;
    seconds(0.5f);
    holdPlayerAhead(mate, 6, 0.7f);
    EXPECT_EQ(animState(mate), 2);  // run
    holdPlayerAhead(mate, 4, 1.5f);
    EXPECT_EQ(animState(mate), 2);  // still running: less than 2 s since it was last beyond 5
    holdPlayerAhead(mate, 4, 1.0f);
    EXPECT_EQ(animState(mate), 1);  // walk
    holdPlayerAhead(mate, 2, 0.7f);
    EXPECT_EQ(animState(mate), 0);  // within 2.5: stop
}

// Where a squad mate steps to out of the player's aim: the player's eye at the origin looking
// along +z (or along +x), the mate somewhere on the ground.
TEST(LineOfFire, ASquadMateInThePlayersAimStepsBesideItOnItsOwnSide) {
    struct Case {
        Vec3 aim, mate;
        std::optional<Vec3> spot;
    } cases[] = {
        {{0, 0, 1}, {0.5f, 0, 10}, Vec3{3, 0, 10}},     // in the line, a little right: further right
        {{0, 0, 1}, {-1, 0, 20}, Vec3{-3, 0, 20}},      // a little left: left
        {{0, 0, 1}, {0, 0, 5}, Vec3{3, 0, 5}},          // dead on it: to the right
        {{1, 0, 0}, {12, 0, 0.2f}, Vec3{12, 0, 3}},     // looking along +x: his left is +z
        {{0, -0.5f, 1}, {0, 0, 6}, Vec3{3, 0, 6}},      // looking down at the ground ahead
        {{0, 0, 1}, {0, 0, -4}, std::nullopt},           // behind him
        {{0, 0, 1}, {2, 0, 10}, std::nullopt},           // beside the line already
        {{0, 0, 1}, {0, 0, 45}, std::nullopt},           // beyond the reach
        {{0, 1, 0}, {0, 0, 5}, std::nullopt},            // looking straight up: no line on the ground
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mate at " << c.mate.x << ", " << c.mate.z);
        const std::optional<Vec3> spot = game::NpcLocomotion::outOfLineOfFire({0, 1.6f, 0}, c.aim, c.mate);
        ASSERT_EQ(spot.has_value(), c.spot.has_value());
        if (spot) {
            EXPECT_LT(glm::distance(*spot, *c.spot), 1e-4f);
        }
    }
}

// The squad mate that follows the player into his aim while he shoots does not stay there: it
// runs aside, and a mate the player turned against him keeps no such care.
TEST_F(Movement, AFollowerInThePlayersLineOfFireRunsOutOfIt) {
    for (const bool attacked : {false, true}) {
        placePlayer({0, 0, -10});  // looking down +z, at the mate
        game::AI& mate = addSoldier(attacked ? "Turned" : "Mate", {0, 0, 0}, {.faction = 1});
        if (attacked) Arrange::attackedByPlayer(mate);
        mate.followPlayer = true;
        playerFires();
        seconds(1);
        playerFires();
        seconds(1);
        EXPECT_EQ(std::abs(position(mate).x) >= 1.5f, !attacked) << "at " << position(mate).x;
        e.destroy(mate.object());
        e.step();
    }
}

// A squad mate fighting an enemy ahead of the player, right in his aim, moves out of it to fight
// from beside it, whether or not he shoots.
TEST_F(Movement, ASquadMateFightingInThePlayersLineOfFireMovesOutOfIt) {
    placePlayer({0, 0, -8});  // looking down +z, past the mate at the enemy
    game::AI& mate = addSoldier("Mate", {0, 0, 0}, {.faction = 1});
    game::AI& enemy = addSoldier("Enemy", {0, 0, 12}, {.yaw = 180});
    seconds(2.5f);
    EXPECT_EQ(mate.target().get(), &enemy.object());
    EXPECT_GE(std::abs(position(mate).x), 1.5f) << "at " << position(mate).x;
}

class Routes : public Movement {
  protected:
    fps::WaypointGroup& route(int count) {
        SceneObject& o = e.createObject("Route");
        auto& group = o.addComponent<fps::WaypointGroup>();
        for (int i = 0; i < count; ++i) {
            SceneObject& w = e.createObject("W" + std::to_string(i), &o);
            // Six units apart along x from -9: four waypoints stand at -9, -3, 3 and 9, a single
            // one at -9.
            w.transform().setPosition({static_cast<float>(i) * 6 - 9, 0, 10});
            group.waypoints.emplace_back(&w);
        }
        return group;
    }
    // The waypoints the patrol heads for, in order, over `s` seconds.
    std::vector<std::string> walk(game::AI& npc, float s) {
        std::vector<std::string> order;
        for (int frames = static_cast<int>(s * 60); frames > 0; --frames) {
            e.step();
            const SceneObject* w = npc.currentWaypoint().get();
            // Records changes of heading only: frames without a waypoint are skipped and repeats
            // collapse, so W0, W0, W1 gives W0, W1.
            if (w && (order.empty() || order.back() != w->name())) order.push_back(w->name());
        }
        return order;
    }
    // Starts 4 units short of W0, outside the arrival radius, so even the first waypoint has to be
    // walked to.
    game::AI& patroller(fps::WaypointGroup& group, bool once = false) {
        game::AI& npc = addSoldier("Patroller", {-9, 0, 6}, {.start = false});
        npc.patrolGroup = &group;
        npc.patrolOnce = once;
        npc.walkSpeed = 5;
        return npc;
    }
};

TEST_F(Routes, FourWaypointsAreWalkedBackAndForthNeverWrapping) {
    game::AI& npc = patroller(route(4));
    // The eighth heading begins after about 40 units, some 8 s at speed 5, so 20 s leaves ample
    // room; the surplus is cut off below.
    std::vector<std::string> order = walk(npc, 20);
    ASSERT_GE(order.size(), 8u);
    order.resize(8);
    EXPECT_EQ(order, (std::vector<std::string>{"W0", "W1", "W2", "W3", "W2", "W1", "W0", "W1"}));
}

TEST_F(Routes, PatrolOnceStopsAtTheLastWaypointAndGuardsIt) {
    fps::WaypointGroup& group = route(4);
    game::AI& npc = patroller(group, true);
    // The whole list is compared: a turn back after W3 within the 12 s would add a fifth entry and
    // fail.
    EXPECT_EQ(walk(npc, 12), (std::vector<std::string>{"W0", "W1", "W2", "W3"}));
    EXPECT_TRUE(npc.isSequenceRunning(seq::kStandWatch));
    EXPECT_FALSE(npc.isSequenceRunning(seq::kPatrol));
    EXPECT_EQ(npc.homePosition(), group.waypoints[3]->transform().position());
}

TEST_F(Routes, AOneWaypointRouteIsWalkedToAndThenGuarded) {
    fps::WaypointGroup& group = route(1);
    game::AI& npc = patroller(group);
    seconds(4);
    EXPECT_TRUE(npc.isSequenceRunning(seq::kStandWatch));
    EXPECT_LT(glm::distance(position(npc), group.waypoints[0]->transform().position()), 2.5f);
    EXPECT_EQ(animState(npc), 0);
}

TEST_F(Routes, ASpawnersNpcRunsToItsFirstWaypointAndWalksFromThenOn) {
    fps::WaypointGroup& group = route(3);
    SceneObject& spawnPoint = e.createObject("Spawner");
    spawnPoint.transform().setPosition({-9, 0, -6});
    auto& spawner = spawnPoint.addComponent<fps::NpcSpawner>();
    spawner.patrolGroup = &group;
    spawner.makeNpc = [] {
        auto npc = std::make_shared<SceneObject>("Spawned");
        npc->addComponent<nav::NavMeshAgent>();
        npc->addComponent<game::AI>().factionNum = 2;
        npc->addComponent<engine::Animator>();
        return npc;
    };
    e.step();
    game::AI* npc = e.findObject("Spawned")->getComponent<game::AI>();
    ASSERT_NE(npc, nullptr);
    EXPECT_TRUE(npc->spawned());
    EXPECT_EQ(npc->SpawnerComponent().get(), &spawner);
    seconds(0.7f);
    EXPECT_EQ(animState(*npc), 2);  // running to W0 although routes are walked by default
    EXPECT_FALSE(npc->walkOnPatrol);
    seconds(3);
    EXPECT_TRUE(npc->walkOnPatrol);
    EXPECT_EQ(animState(*npc), 1);
}

TEST_F(Movement, DuringTheTwoSecondsAfterAShotTheNpcNeitherTravelsNorGoesIdle) {
    game::AI& guard = addSoldier("Guard", {0, 0, 10});
    seconds(0.5f);
    const Vec3 at = position(guard);
    guard.object().getComponent<engine::Animator>()->setInteger(game::kAnimState, 3);
    Arrange::shotRingsUntil(guard, now() + 2);  // as a shot leaves it
    guard.GoToPosition(at + Vec3{6, 0, 0}, false);
    seconds(1.8f);
    EXPECT_LT(glm::distance(position(guard), at), 0.1f);
    EXPECT_EQ(animState(guard), 3);
    seconds(0.6f);
    EXPECT_EQ(animState(guard), 1);  // on its way home
}

TEST_F(Movement, FootstepsSoundOncePerSecondWhileWalkingAndNeverWhileStanding) {
    game::AI& npc = addSoldier("Walker", {0, 0, 0}, {.start = false});
    npc.footSteps = {engine::AudioClip::silent("step", 0.2f)};
    seconds(1);
    EXPECT_EQ(plays("step"), 0);  // standing at home
    npc.GoToPosition(position(npc) + Vec3{0, 0, 30}, false);  // walkSpeed 1: a long walk
    seconds(0.5f);
    // Counting starts half a second into the walk, so steps made while setting off don't matter
    // and a 4 s window holds exactly four.
    const int before = plays("step");
    seconds(4);
    EXPECT_EQ(plays("step") - before, 4);
}

}  // namespace
