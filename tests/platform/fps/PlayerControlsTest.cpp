// The player character's own controls: aiming, auto-fire at enemies under the aim, the use
// command on a friend and the move order.
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerControlsTest : public PlayerTest {
  protected:
    void play(int gunSelect = 0) {
        setInt(fps::keys::kGunSelect, gunSelect);
        load([](engine::Scene& s) {
            soldier(s, "Enemy", {0, 0, 10}, 2);
            soldier(s, "Friend", {-6, 0, 1.5f}, 1);
            s.createRoot("NPC Manager").addComponent<OrderBook>();
        });
        seconds(1);  // the gun is ready
    }
    struct OrderBook : engine::Component, fps::MoveOrderTarget {
        std::vector<Vec3> spots;
        void moveOrder(const Vec3& spot) override { spots.push_back(spot); }
    };
    test::FakeAgent& npc(const char* name) { return *e.findObject(name)->getComponent<test::FakeAgent>(); }
    Vec3 at(const char* path) { return e.findObject(path)->transform().position(); }
    int autoFire() { return getInt(fps::keys::kAutoFire); }
};

TEST_F(PlayerControlsTest, AutoFireHoldsFireOnAnEnemyAndSwitchesItselfOffAndOnWithTheFirstGun) {
    play(0);  // gun 0: slot 1 in hand
    setInt(fps::keys::kAutoFire, 1);
    aimAt(at("Friend/Body"));
    e.stepFrames(3);
    EXPECT_FALSE(character().autoFiring) << "a friend under the aim is never fired at";
    aimAt(at("Enemy/Body"));
    e.step();
    EXPECT_TRUE(character().autoFiring);
    EXPECT_TRUE(input().fireHeld);
    EXPECT_GT(gun().shotsFired, 0);
    // Every frame that fired by itself started its own pair: off after 1 s, on after 1.2 s.
    // So the switch goes off a second after the first such frame, stays off while the later
    // frames' offs come due, and is on again once the last frame's pair has played out.
    seconds(0.9f);
    EXPECT_EQ(autoFire(), 1);
    seconds(0.15f);
    EXPECT_EQ(autoFire(), 0) << "switched off a second after it first fired by itself";
    EXPECT_FALSE(character().autoFiring);
    seconds(0.8f);
    EXPECT_EQ(autoFire(), 0);
    seconds(0.4f);
    EXPECT_EQ(autoFire(), 1) << "on again 1.2 s after the last frame that fired by itself";
}

TEST_F(PlayerControlsTest, AutoFireLeavesTheKeyAloneWithAnotherGunAndDoesNothingWhenOff) {
    play(1);  // gun 1: slot 2
    e.findObject("Enemy")->getComponent<fps::NpcDamage>()->hitPoints = 1e6f;  // stands the whole time
    setInt(fps::keys::kAutoFire, 1);
    aimAt(at("Enemy/Body"));
    seconds(2);
    EXPECT_TRUE(character().autoFiring);
    EXPECT_GT(gun().shotsFired, 2) << "a gun fired by pulls keeps firing while auto-fire holds it";
    EXPECT_EQ(autoFire(), 1);
    setInt(fps::keys::kAutoFire, 0);
    const int fired = gun().shotsFired;
    seconds(1);
    EXPECT_FALSE(character().autoFiring);
    EXPECT_EQ(gun().shotsFired, fired);
}

TEST_F(PlayerControlsTest, AutoFireIgnoresADeadSoldiersBody) {
    play(0);
    e.findObject("Enemy")->getComponent<fps::NpcDamage>()->hitPoints = 0;
    setInt(fps::keys::kAutoFire, 1);
    aimAt(at("Enemy/Body"));
    seconds(0.5f);
    EXPECT_FALSE(character().autoFiring);
    EXPECT_EQ(gun().shotsFired, 0);
}

TEST_F(PlayerControlsTest, AimingAndSprintingExcludeEachOtherAndAimingNeedsAReadyGun) {
    play(0);
    hold(Action::Aim);
    e.step();
    EXPECT_TRUE(character().zoomed);
    hold(Action::Sprint);
    stick(0, 1);
    e.stepFrames(3);
    EXPECT_TRUE(character().zoomed) << "the first of the two holds";
    EXPECT_FALSE(body().sprinting);
    hold(Action::Aim, false);
    e.stepFrames(3);
    EXPECT_TRUE(body().sprinting);
    hold(Action::Aim);
    e.stepFrames(3);
    EXPECT_FALSE(character().zoomed);
    hold(Action::Sprint, false);
    stick(0, 0);
    e.stepFrames(2);
    EXPECT_TRUE(character().zoomed);
    hold(Action::Aim, false);
    tap(Action::NextWeapon);
    hold(Action::Aim);
    e.stepFrames(2);
    EXPECT_FALSE(character().zoomed) << "the new gun is not ready yet";
    seconds(gun().readyTime);
    EXPECT_TRUE(character().zoomed);
}

TEST_F(PlayerControlsTest, UseCommandsAFriendlyNpcWithinReachOncePerPress) {
    play();
    npc("Friend").followOnUse = true;
    aimAt(at("Friend/Body"));
    tap(Action::Use);
    e.stepFrames(3);
    EXPECT_EQ(npc("Friend").commanded, 0) << "6 units away: out of reach";
    e.findObject("Friend")->transform().setPosition({-1.5f, 0, 1});
    e.step();
    aimAt(at("Friend/Body"));
    hold(Action::Use);
    e.stepFrames(5);
    EXPECT_EQ(npc("Friend").commanded, 1);
    npc("Friend").followOnUse = false;
    hold(Action::Use, false);
    tap(Action::Use);
    e.stepFrames(2);
    EXPECT_EQ(npc("Friend").commanded, 1) << "one that does not take the command is left alone";
}

TEST_F(PlayerControlsTest, TheOrderControlSendsTheSpotUnderTheAimToTheRegistry) {
    play();
    aimAt({3, 0, 12});
    tap(Action::Order);
    e.stepFrames(2);
    const auto& spots = e.findObject("NPC Manager")->getComponent<OrderBook>()->spots;
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_NEAR(spots[0].x, 3, 0.05f);
    EXPECT_NEAR(spots[0].y, 0, 0.05f);
    EXPECT_NEAR(spots[0].z, 12, 0.05f);
}

}  // namespace
