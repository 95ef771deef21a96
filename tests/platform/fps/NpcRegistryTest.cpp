// The NPC registry: its list, the closest-target query (factions, strict range, ties, the
// player), the grid against a plain scan, and the move order.
#include "platform/fps/NpcRegistry.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/Hit.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/PlayerBody.h"
#include "platform/physics/CharacterController.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

// The smallest agent: it knows the player, and only records the orders it is given.
class TestAgent : public fps::NpcAgent {
  public:
    // Stores the order without moving anything, so an agent's transform stays where the test put
    // it and distances remain predictable.
    void GoToPosition(const Vec3& position, bool runToPos) override {
        home = position;
        orderedMove_ = runToPos;
        ++orders;
    }
    void startSpawning() override {}
    void died() override {}
    void CommandNPC() override {}
    // Fills the base class's player references by hand. The object and the transform reference
    // both point at the same scene object.
    void knowPlayer(SceneObject& player, fps::PlayerBody& body) {
        playerObj_ = playerTransform_ = &player;
        BodyComponent_ = &body;
    }
    void speakThrough(engine::AudioSource& voice) { vocalFx_ = &voice; }
    using NpcAgent::dropTarget;
    Vec3 home{0};
    int orders = 0;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own engine, an
// empty registry and a player parked far away. Tests add agents with agent(), then call query(),
// and read the answer from the caller.
class Registry : public ::testing::Test {
  protected:
    engine::Engine e{{.quietLog = true}};
    fps::NpcRegistry* registry = nullptr;
    SceneObject* player = nullptr;
    fps::PlayerBody* body = nullptr;

    Registry() {
        e.registerScene("Arena", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Arena");
            s->createRoot("NPC Manager").addComponent<fps::NpcRegistry>();
            auto& p = s->createRoot("Player");
            p.addComponent<physics::CharacterController>().height = 2;
            p.addComponent<fps::PlayerBody>();
            return s;
        });
        e.loadScene("Arena");
        // The step lets the loaded scene take over. Only then can the lookups below find its
        // objects.
        e.step();
        registry = e.findObject("NPC Manager")->getComponent<fps::NpcRegistry>();
        player = e.findObject("Player");
        body = player->getComponent<fps::PlayerBody>();
        player->transform().setPosition({0, 0, -1000});  // out of the way unless a test moves it
    }

    // Position, faction and player references are all set before the agent is registered, so the
    // registry does not meet a half-prepared one. Registration order is the order of these calls,
    // which the tie tests rely on.
    TestAgent& agent(const std::string& name, Vec3 at, int faction) {
        SceneObject& o = e.createObject(name);
        o.transform().setPosition(at);
        auto& a = o.addComponent<TestAgent>();
        a.factionNum = faction;
        a.knowPlayer(*player, *body);
        registry->add(a);
        return a;
    }
    // The answer is not returned: closestTarget writes it into the caller, and leaves the caller's
    // old target alone when nothing qualifies.
    void query(TestAgent& caller, float range = 30) {
        e.step();  // a new frame: the grid sees where everyone is now
        registry->closestTarget(caller, caller.transform().position(), range, caller.factionNum);
    }
};

TEST(Factions, WhoFightsWhom) {
    // The relation is not symmetric. Sides 1, 2 and 3 fight each other both ways, but side 3 also
    // attacks 0 and 4, which attack nobody, so the order of the arguments to hostile() matters.
    const int sides[] = {0, 1, 2, 3, 4};
    // Rows: the caller's side 0..4; columns: the other's side 0..4.
    const bool table[5][5] = {{false, false, false, false, false},
                              {false, false, true, true, false},
                              {false, true, false, true, false},
                              {true, true, true, false, true},
                              {false, false, false, false, false}};
    for (int a : sides)
        for (int b : sides) EXPECT_EQ(fps::NpcRegistry::hostile(a, b), table[a][b]) << a << " against " << b;
}

TEST_F(Registry, TheNearestHostileStrictlyInsideTheRangeWinsTiesGoToTheEarlier) {
    TestAgent& caller = agent("Caller", {0, 0, 0}, 2);
    agent("Friend", {0, 0, 2}, 2);               // same side: never
    TestAgent& first = agent("First", {5, 0, 0}, 1);
    TestAgent& tie = agent("Tie", {-5, 0, 0}, 3);  // as near, registered later
    agent("AtTheRange", {0, 0, -30}, 1);
    query(caller);
    EXPECT_EQ(caller.TargetAIComponent().get(), &first);
    EXPECT_EQ(caller.target().get(), &first.object());
    EXPECT_FLOAT_EQ(caller.targetEyeHeight(), first.eyeHeight);
    // The target's transform is at y 0, so the remembered position is a point 0.4 above it, not
    // the transform itself.
    EXPECT_EQ(caller.lastVisibleTargetPosition(), Vec3(5, 0.4f, 0));

    registry->remove(first);
    query(caller);
    EXPECT_EQ(caller.TargetAIComponent().get(), &tie);

    registry->remove(tie);
    // An empty query keeps the previous target, so without this the caller would still hold the
    // removed agent and the null check would prove nothing.
    caller.dropTarget();
    query(caller);  // only the one exactly at 30 is left: not strictly inside
    EXPECT_EQ(caller.target().get(), nullptr);
}

TEST_F(Registry, ThePlayerWinsWhenNearerThanTheNearestNpcButNeverForFactionOne) {
    TestAgent& enemy = agent("Enemy", {0, 0, 0}, 2);
    TestAgent& ally = agent("Ally", {0, 0, 1}, 1);
    agent("Far Enemy", {0, 0, 12}, 3);
    player->transform().setPosition({0, 0, 3});
    query(enemy);  // the ally at 1 is nearer than the player at 3
    EXPECT_EQ(enemy.TargetAIComponent().get(), &ally);
    // Now the player is 0.5 away and the ally 1, so the choice flips from the ally to the player.
    player->transform().setPosition({0, 0, 0.5f});
    query(enemy);
    EXPECT_EQ(enemy.target().get(), player);
    EXPECT_EQ(enemy.TargetAIComponent().get(), nullptr);
    // The player has no agent to supply an eye height, so it comes from the capsule: a quarter of
    // 2, which is 0.5.
    EXPECT_FLOAT_EQ(enemy.targetEyeHeight(),
                    0.25f * player->getComponent<physics::CharacterController>()->height);

    ally.retaliate({.fromPlayer = true});  // even a friend the player shot is not handed him here
    ASSERT_TRUE(ally.playerAttacked());
    query(ally);
    // From the ally at z 1 the player is 0.5 away and the enemy 1, yet the enemy is chosen, so
    // nearness is not what decides here.
    EXPECT_EQ(ally.target().get(), e.findObject("Enemy"));
}

TEST_F(Registry, AHunterAlwaysGetsThePlayerAndAnEmptyQueryChangesNothing) {
    TestAgent& hunter = agent("Hunter", {0, 0, 0}, 2);
    hunter.huntPlayer = true;
    // Far outside the query's range of 30, so the hunt flag alone can explain the player being
    // chosen.
    player->transform().setPosition({0, 0, 500});
    query(hunter);
    EXPECT_EQ(hunter.target().get(), player);

    TestAgent& loner = agent("Loner", {200, 0, 0}, 1);
    TestAgent& kept = agent("Far Away", {400, 0, 0}, 2);
    // The kept target stands 200 away, and so does the hunter, both beyond the range of 30. The
    // query finds nobody and must leave this target in place.
    loner.targetNpc(kept);
    query(loner);
    EXPECT_EQ(loner.target().get(), &kept.object());
}

// Two NPCs as near as each other, in cells the grid visits in either order.
TEST_F(Registry, OnEqualDistancesTheEarlierRegistrationWinsWhereverItStands) {
    for (float side : {5.f, -5.f}) {
        // The two rounds stand at z 200 and z -200, so the agents left from the first round are
        // out of range in the second.
        TestAgent& caller = agent("Caller", {0, 0, 40 * side}, 2);
        TestAgent& earlier = agent("Earlier", {side, 0, 40 * side}, 1);
        agent("Later", {-side, 0, 40 * side}, 3);
        query(caller);
        EXPECT_EQ(caller.TargetAIComponent().get(), &earlier) << "earlier one at x " << side;
    }
}

TEST_F(Registry, AnNpcRemovedInTheFrameIsNotHandedOut) {
    TestAgent& caller = agent("Caller", {0, 0, 0}, 2);
    TestAgent& prey = agent("Prey", {3, 0, 0}, 1);
    query(caller);
    ASSERT_EQ(caller.TargetAIComponent().get(), &prey);
    caller.dropTarget();
    registry->remove(prey);
    // Called directly because query() would step the engine first, and the grid would then be
    // rebuilt without the removed agent.
    registry->closestTarget(caller, {0, 0, 0}, 30, 2);  // same frame as the grid's build
    EXPECT_EQ(caller.target().get(), nullptr);
}

// Many agents spread over a wide level, far beyond one cell: the grid answers as a plain scan.
TEST_F(Registry, TheGridAnswersAsAScanOfEveryAgentWould) {
    // A fixed seed gives the same layout on each run, so a failure can be repeated.
    engine::Random r(7);
    std::vector<TestAgent*> all;
    for (int i = 0; i < 300; ++i)
        all.push_back(&agent("N" + std::to_string(i), {r.range(-300.f, 300.f), 0, r.range(-300.f, 300.f)},
                             1 + r.range(0, 3)));
    // One step serves all 1200 queries, since no agent moves between them.
    e.step();
    for (TestAgent* caller : all) {
        // The level is 600 wide, about 849 across its diagonal, so 2048 reaches every agent while
        // 8 reaches only close neighbours.
        for (float range : {8.f, 30.f, 180.f, 2048.f}) {
            // Clears the answer for the previous range, which an empty query would otherwise leave
            // standing.
            caller->dropTarget();
            registry->closestTarget(*caller, caller->transform().position(), range, caller->factionNum);
            const fps::NpcAgent* expected = nullptr;
            float best = range;
            for (TestAgent* other : all) {
                if (other == caller || !fps::NpcRegistry::hostile(caller->factionNum, other->factionNum)) continue;
                const float d = glm::distance(caller->transform().position(), other->transform().position());
                // Starting from `range` with a strict comparison excludes anyone exactly at the
                // range. It also keeps the earlier agent on a tie, because `all` is in
                // registration order.
                if (d < best) best = d, expected = other;
            }
            ASSERT_EQ(caller->TargetAIComponent().get(), expected)
                << caller->object().name() << " range " << range;
        }
    }
}

TEST_F(Registry, TheMoveOrderSendsFollowersButNotLeadersAndOneOfThemReplies) {
    TestAgent& follower = agent("Follower", {0, 0, 0}, 1);
    follower.followPlayer = true;
    follower.moveToFx1 = engine::AudioClip::silent("move out", 1);
    // Both clips are the same one, so the check on the voice holds whichever of the two is picked.
    follower.moveToFx2 = follower.moveToFx1;
    auto& voice = follower.object().addComponent<engine::AudioSource>();
    follower.speakThrough(voice);
    TestAgent& holding = agent("Holding", {2, 0, 0}, 1);
    // This agent does not follow the player. Having already been sent somewhere is what sets it
    // apart from Idle, which gets no order below. The counter is then reset so that only the
    // registry's order is counted.
    holding.GoToPosition(holding.transform().position(), true);
    holding.orders = 0;
    holding.moveToFx1 = follower.moveToFx1;
    holding.moveToFx2 = follower.moveToFx1;
    TestAgent& leader = agent("Leader", {4, 0, 0}, 1);
    leader.followPlayer = true;
    leader.leadPlayer = true;
    TestAgent& idle = agent("Idle", {6, 0, 0}, 1);
    TestAgent& enemy = agent("Enemy", {8, 0, 0}, 2);
    enemy.followPlayer = true;

    registry->moveOrder({10, 0, 10});
    EXPECT_EQ(follower.orders, 1);
    EXPECT_EQ(follower.home, Vec3(10, 0, 10));
    EXPECT_TRUE(follower.orderedMove());
    // The order also ends the following, so the agent stays at its new place instead of returning
    // to the player.
    EXPECT_FALSE(follower.followPlayer);
    EXPECT_EQ(holding.orders, 1);
    EXPECT_EQ(leader.orders, 0);
    EXPECT_EQ(idle.orders, 0);
    EXPECT_EQ(enemy.orders, 0);
    EXPECT_EQ(voice.clip, follower.moveToFx1);
    EXPECT_GE(voice.pitch, 0.94f);
    EXPECT_LE(voice.pitch, 1.f);
}

TEST_F(Registry, AnAgentIsListedOnceAndDestroyingTheRegistryLetsGoOfItsAgents) {
    TestAgent& a = agent("A", {0, 0, 0}, 2);
    // agent() has already registered it, so this second call is the duplicate that must not
    // lengthen the list.
    registry->add(a);
    EXPECT_EQ(registry->agents().size(), 1u);
    EXPECT_EQ(a.RegistryComponent().get(), registry);
    e.destroy(registry->object());
    // The destruction is complete after this step. The raw registry pointer is not used again, and
    // the agent's own reference must test as empty.
    e.step();
    EXPECT_FALSE(a.RegistryComponent());
}

}  // namespace
