// The player character's own controls: aiming, auto-fire at enemies under the aim, the use
// command on a friend and the move order.
#include "platform/fps/NpcRegistry.h"
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

class PlayerControlsTest : public PlayerTest {
  protected:
    // `listed`: both soldiers are on the scene's NPC registry.
    void play(int gunSelect = 0, bool listed = true) {
        setInt(fps::keys::kGunSelect, gunSelect);
        setInt(fps::keys::kAutoFire, 0);  // off until a test switches it on, as at a mission's start
        load([listed](engine::Scene& s) {
            SceneObject& enemy = soldier(s, "Enemy", {0, 0, 10}, 2);
            SceneObject& friendly = soldier(s, "Friend", {-6, 0, 1.5f}, 1);
            s.createRoot("NPC Manager").addComponent<OrderBook>();
            if (!listed) return;
            auto& registry = s.createRoot("Registry").addComponent<fps::NpcRegistry>();
            registry.add(*enemy.getComponent<test::FakeAgent>());
            registry.add(*friendly.getComponent<test::FakeAgent>());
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
    // This brings the time to about 1.85 s after the first shot. The last frame that fired by
    // itself was near 1 s, so its switch back on is due near 2.2 s: still off here, on again at
    // the next check, near 2.25 s.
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
    // Emptied directly instead of by shots, so the body is still there to aim at and only the hit
    // points tell that the soldier is dead.
    e.findObject("Enemy")->getComponent<fps::NpcDamage>()->hitPoints = 0;
    setInt(fps::keys::kAutoFire, 1);
    aimAt(at("Enemy/Body"));
    seconds(0.5f);
    EXPECT_FALSE(character().autoFiring);
    EXPECT_EQ(gun().shotsFired, 0);
}

// The pistol's hip cone is 2.2 degrees: at 5 units it reaches 0.19 off the line, and a soldier's
// half-width of 0.4 widens it to 0.59. The aim line passes 0.15 clear of a friend at x 0.5.
TEST_F(PlayerControlsTest, AutoFireHoldsWhileALivingFriendStandsInTheSpreadShortOfTheEnemy) {
    struct Case {
        const char* what;
        Vec3 friendAt;
        bool listed;
        bool friendDead;
        bool holds;
    };
    const Case cases[] = {
        {"just off the line in front of the enemy", {0.5f, 0, 5}, true, false, true},
        {"close beside the line near the player", {0.42f, 0, 2}, true, false, true},
        {"beyond the enemy", {0.5f, 0, 14}, true, false, false},
        {"well outside the cone", {1.5f, 0, 5}, true, false, false},
        {"behind the player", {0, 0, -2}, true, false, false},
        {"dead in front of the enemy", {0.5f, 0, 5}, true, true, false},
        {"in front, in a scene without a registry", {0.5f, 0, 5}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        play(0, c.listed);
        e.findObject("Friend")->transform().setPosition(c.friendAt);
        if (c.friendDead) e.findObject("Friend")->getComponent<fps::NpcDamage>()->hitPoints = 0;
        setInt(fps::keys::kAutoFire, 1);
        aimAt(at("Enemy/Body"));
        seconds(0.5f);
        EXPECT_EQ(character().autoFiring, !c.holds);
        EXPECT_EQ(gun().shotsFired > 0, !c.holds);
        if (!c.holds) continue;
        EXPECT_EQ(e.findObject("Friend")->getComponent<fps::NpcDamage>()->hitPoints, 100);
        hold(Action::Fire);
        seconds(0.5f);
        hold(Action::Fire, false);
        EXPECT_GT(gun().shotsFired, 0) << "the player's own trigger is his to pull";
    }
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
    // With aim let go the sprint, still held, takes over. Pressing aim again below must then lose
    // to the running sprint, the same rule seen from the other side.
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
    // Aim is let go before the gun change and pressed again after it, so the zoom has to be won
    // anew by the new gun. From here gun() is that new gun, and its own readyTime is what must
    // pass.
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
    // About 1.8 units from the origin, against about 6.2 at the start. The aim has to be set again
    // afterwards, because the body has moved with its soldier.
    e.findObject("Friend")->transform().setPosition({-1.5f, 0, 1});
    e.step();
    aimAt(at("Friend/Body"));
    // Held over five frames, yet the count must stay at 1: the command belongs to the press, not
    // to the hold.
    hold(Action::Use);
    e.stepFrames(5);
    EXPECT_EQ(npc("Friend").commanded, 1);
    npc("Friend").followOnUse = false;
    // Use has to be let go first, or the tap below would not count as a new press and the check
    // would prove nothing.
    hold(Action::Use, false);
    tap(Action::Use);
    e.stepFrames(2);
    EXPECT_EQ(npc("Friend").commanded, 1) << "one that does not take the command is left alone";
}

TEST_F(PlayerControlsTest, TheOrderControlSendsTheSpotUnderTheAimToTheRegistry) {
    play();
    // A spot on the ground beside the enemy: a line from x 0 to here passes x 2.5 at his z of 10,
    // so he is not what the aim meets.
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
