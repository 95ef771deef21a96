// The player's body on the capsule: walking over stairs and slopes, stances and their headroom,
// jumping, falling and landing, sprinting and leaning.
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

struct Terrain {
    const char* name;
    std::function<void(engine::Scene&)> build;
    float reachedZ;  // the player walking 4 s forward from z = 0 gets past this (or stops short)
    bool passes;
    float topY;      // the height he stands at when he passes
};

class PlayerTerrainTest : public PlayerTest, public ::testing::WithParamInterface<Terrain> {};

TEST_P(PlayerTerrainTest, WalksUpWhatIsLowOrGentleEnoughAndStopsAtTheRest) {
    const Terrain& t = GetParam();
    load(t.build);
    stick(0, 1);
    seconds(4);
    if (t.passes) {
        EXPECT_GT(position().z, t.reachedZ);
        EXPECT_NEAR(position().y, t.topY, 0.1f);
    } else {
        EXPECT_LT(position().z, t.reachedZ);
    }
}

// Stairs of 0.3 steps up to 1.5, a single 0.7 ledge, a 25 degree and a 60 degree ramp rising to
// a 1.5 high deck at z = 10.
std::function<void(engine::Scene&)> stairs(float rise) {
    return [rise](engine::Scene& s) {
        for (int i = 0; i < 5; ++i)
            box(s, "Step", {0, rise * (i + 1) * 0.5f, 3.f + i * 0.8f + 10}, {4, rise * (i + 1), 0.8f + 20});
    };
}
std::function<void(engine::Scene&)> ramp(float degrees) {
    return [degrees](engine::Scene& s) {
        const float run = 1.5f / std::tan(glm::radians(degrees));
        const float length = std::sqrt(run * run + 1.5f * 1.5f);
        // A thin board from the floor at z = 3 up to the deck's edge.
        box(s, "Ramp", {0, 0.75f - 0.05f, 3 + run * 0.5f}, {4, 0.1f, length}, {-degrees, 0, 0});
        box(s, "Deck", {0, 0.75f, 3 + run + 10}, {4, 1.5f, 20});
    };
}

INSTANTIATE_TEST_SUITE_P(
    Ground, PlayerTerrainTest,
    ::testing::Values(Terrain{"Stairs", stairs(0.3f), 8, true, 1.5f},
                      Terrain{"HighLedge", [](engine::Scene& s) { box(s, "Ledge", {0, 0.35f, 13}, {4, 0.7f, 20}); },
                              2.9f, false, 0},
                      Terrain{"GentleRamp", ramp(25), 7, true, 1.5f},
                      Terrain{"SteepRamp", ramp(60), 3.5f, false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerTest, StancesChangeHeightsSmoothlyAndNeedHeadroomToRise) {
    // A low roof over the far half of the floor: 1.4 clear, room to crouch but not to stand.
    load([](engine::Scene& s) { box(s, "Roof", {0, 1.4f + 0.5f, 15}, {40, 1, 20}); });
    tap(Action::Crouch);
    e.stepFrames(2);
    EXPECT_TRUE(body().crouched);
    EXPECT_GT(body().capsuleHeight, body().crouchHeight) << "the capsule shrinks over time";
    seconds(1);
    EXPECT_FLOAT_EQ(capsule().height, body().crouchHeight);
    EXPECT_FLOAT_EQ(body().camHeight, body().crouchCamHeight);

    stick(0, 1);
    seconds(3);  // crouched under the roof
    stick(0, 0);
    EXPECT_GT(position().z, 6);
    tap(Action::Crouch);  // asks to stand: refused
    seconds(0.5f);
    EXPECT_TRUE(body().crouched);
    EXPECT_FLOAT_EQ(capsule().height, body().crouchHeight);
    EXPECT_FALSE(body().setStance(fps::Stance::Stand));
    tap(Action::Jump);  // a jump stands him up first: refused too, and no jump
    seconds(0.3f);
    EXPECT_TRUE(body().crouched);
    EXPECT_NEAR(position().y, 0, 0.05f);

    stick(0, -1);
    seconds(4);  // back out under the open sky
    stick(0, 0);
    tap(Action::Crouch);
    seconds(1);
    EXPECT_FALSE(body().crouched);
    EXPECT_FLOAT_EQ(capsule().height, body().standHeight);
}

TEST_F(PlayerTest, ProneIsATogglePronePressedAgainStandsUp) {
    load();
    tap(Action::Prone);
    seconds(1);
    EXPECT_TRUE(body().prone);
    EXPECT_FLOAT_EQ(capsule().height, body().proneHeight);
    stick(0, 1);
    seconds(1);
    EXPECT_NEAR(position().z, body().proneSpeed, 0.1f);
    tap(Action::Prone);
    seconds(1);
    EXPECT_FALSE(body().prone);
    EXPECT_FLOAT_EQ(capsule().height, body().standHeight);
}

struct Pace {
    const char* name;
    Action held;   // Count: none
    Action toggle;  // Count: none
    float fps::PlayerBody::*speed;
    bool sprinting;
};

class PlayerPaceTest : public PlayerTest, public ::testing::WithParamInterface<Pace> {};

TEST_P(PlayerPaceTest, EachStanceMovesAtItsOwnSpeed) {
    const Pace& p = GetParam();
    load();
    if (p.toggle != Action::Count) tap(p.toggle), seconds(1);
    if (p.held != Action::Count) hold(p.held);
    stick(0, 1);
    seconds(0.5f);
    const float z = position().z;
    seconds(1);
    EXPECT_NEAR(position().z - z, body().*p.speed, 0.05f);
    EXPECT_EQ(body().sprinting, p.sprinting);
    EXPECT_TRUE(body().moving);
}

INSTANTIATE_TEST_SUITE_P(
    Stances, PlayerPaceTest,
    ::testing::Values(Pace{"Walk", Action::Count, Action::Count, &fps::PlayerBody::walkSpeed, false},
                      Pace{"Sprint", Action::Sprint, Action::Count, &fps::PlayerBody::sprintSpeed, true},
                      Pace{"Crouch", Action::Count, Action::Crouch, &fps::PlayerBody::crouchSpeed, false},
                      // Sprinting from a crouch stands him up and runs.
                      Pace{"SprintFromCrouch", Action::Sprint, Action::Crouch, &fps::PlayerBody::sprintSpeed,
                           true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PlayerTest, AJumpRisesAndLandsAndALongFallHurts) {
    load([](engine::Scene& s) { box(s, "Tower", {0, 5, 30}, {6, 10, 6}); });
    tap(Action::Jump);
    e.stepFrames(10);
    EXPECT_TRUE(body().jumping);
    EXPECT_FALSE(body().grounded);
    EXPECT_GT(position().y, 0.5f);
    seconds(1);
    EXPECT_FALSE(body().jumping);
    EXPECT_TRUE(body().grounded);
    EXPECT_FLOAT_EQ(body().fallingDistance, 0);
    EXPECT_FLOAT_EQ(character().hitPoints, 100) << "a jump's fall does not hurt";
    const float firstLanding = body().landTime;
    EXPECT_GT(firstLanding, 0);

    // Walk off a 10 high tower: the fall is counted while it lasts and hurts at the end.
    e.findObject("Player")->transform().setPosition({0, 10, 27.5f});
    e.step();
    stick(0, -1);
    e.stepFrames(45);
    stick(0, 0);
    EXPECT_GT(body().fallingDistance, 1.25f);
    seconds(2);
    EXPECT_TRUE(body().grounded);
    EXPECT_GT(body().landTime, firstLanding);
    // About 10 units (the feet leave the edge a little below its top).
    const float hurt = (10 - body().fallDamageHeight) * body().fallDamagePerUnit;
    EXPECT_NEAR(character().hitPoints, 100 - hurt, 0.5f * body().fallDamagePerUnit);
}

TEST_F(PlayerTest, LeaningShiftsTheHeadSidewaysButNotWhileSprinting) {
    load();
    hold(Action::LeanRight);
    seconds(1);
    EXPECT_FLOAT_EQ(body().leanAmt, 1);
    EXPECT_FLOAT_EQ(body().leanPos, body().leanDistance);
    const Vec3 head = body().leanObj.get()->transform().position();
    EXPECT_NEAR(head.x, body().leanDistance, 1e-4f);
    EXPECT_NEAR(head.y, body().camHeight, 1e-4f);
    hold(Action::LeanRight, false);
    hold(Action::LeanLeft);
    seconds(1);
    EXPECT_FLOAT_EQ(body().leanAmt, -1);
    hold(Action::Sprint);
    stick(0, 1);
    seconds(1);
    EXPECT_TRUE(body().sprinting) << "sprinting wins over leaning";
    EXPECT_FLOAT_EQ(body().leanAmt, 0);
}

}  // namespace
