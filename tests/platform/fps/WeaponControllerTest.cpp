// The player's guns in a level: rate of fire, bursts, reloads, readiness after a switch, the
// spread cone, and rays that stop on the level or hand their hit to a hit box.
#include "support/PlayerFixture.h"

#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/RecordingAudioOutput.h"
#include "platform/fps/ImpactSurface.h"

namespace {
using namespace playertest;

// Gun 0 fires twice a second by pulls (and has sounds of its own); gun 1 ten times a second while held; gun 2 throws six
// pellets; gun 3 fires bursts of three. None blooms or kicks, so every cone is the base one.
constexpr std::string_view kGuns = R"({"guns": [
  {"name": "Semi", "fireSound": "t_shot", "reloadSound": "t_reload", "emptySound": "t_empty",
   "impactSound": "t_wall", "damage": 30, "fireRate": 2, "clipSize": 3, "reserveAmmo": 4, "reloadTime": 1,
   "hipSpread": 4, "aimSpread": 0.5, "spreadPerShot": 0, "recoilPitch": 0, "recoilYaw": 0, "readyTime": 0.5},
  {"name": "Auto", "damage": 10, "fireRate": 10, "automatic": true, "clipSize": 30, "reserveAmmo": 0,
   "hipSpread": 0, "spreadPerShot": 0, "recoilPitch": 0, "recoilYaw": 0, "readyTime": 0.5},
  {"name": "Pellets", "damage": 5, "pellets": 6, "hipSpread": 3, "spreadPerShot": 0, "recoilPitch": 0,
   "readyTime": 0},
  {"name": "Burst", "damage": 5, "fireRate": 1, "burstCount": 3, "burstInterval": 0.1, "clipSize": 9,
   "hipSpread": 0, "spreadPerShot": 0, "recoilPitch": 0, "readyTime": 0}
]})";

class WeaponTest : public PlayerTest {
  protected:
    void play(int gunSelect, std::function<void(engine::Scene&)> extra = {}) {
        e.addSystem(std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromText("guns", kGuns)));
        setInt(fps::keys::kGunSelect, gunSelect);
        load(std::move(extra));
        e.stepFrames(2);
    }
    void ready() { seconds(gun().readyTime + 0.05f); }
    // Shots fired by holding fire for `s` seconds.
    int holdFire(float s) {
        const int before = gun().shotsFired;
        hold(Action::Fire);
        seconds(s);
        hold(Action::Fire, false);
        e.step();
        return gun().shotsFired - before;
    }
};

TEST_F(WeaponTest, AGunWaitsForItsReadyTimeThenFiresAtItsRate) {
    play(1);
    EXPECT_EQ(gun().stats.name, "Auto");
    EXPECT_EQ(holdFire(0.3f), 0) << "not ready yet";
    ready();
    EXPECT_NEAR(holdFire(1), 10, 1);
    EXPECT_GT(gun().releaseTime, gun().fireStartTime);
    EXPECT_EQ(gun().ammo + gun().shotsFired, 30);
}

TEST_F(WeaponTest, ASemiAutomaticGunFiresOncePerPullAndABurstGunThreeTimes) {
    play(0);
    ready();
    EXPECT_EQ(holdFire(1), 1);
    tap(Action::Fire);
    e.step();
    tap(Action::Fire);  // too soon after the last: the pull is lost
    e.step();
    EXPECT_EQ(gun().shotsFired, 2);

    setInt(fps::keys::kBoughtGun[3], 1);  // the burst gun, bought; ready at once
    e.step();
    ASSERT_TRUE(inventory().selectSlot(4));
    e.stepFrames(2);
    tap(Action::Fire);
    seconds(0.5f);
    EXPECT_EQ(gun().shotsFired, 3);
}

TEST_F(WeaponTest, AnEmptyClipReloadsFromTheReserveAndTheReloadControlTopsUp) {
    play(0);
    ready();
    for (int i = 0; i < 3; ++i) tap(Action::Fire), seconds(i < 2 ? 0.55f : 0.05f);
    EXPECT_EQ(gun().ammo, 0);
    EXPECT_TRUE(gun().reloading) << "empty: it reloads by itself";
    EXPECT_FALSE(gun().canFire());
    seconds(0.5f);
    EXPECT_NEAR(gun().reloadProgress(), 0.5f, 0.1f);
    seconds(0.6f);
    EXPECT_FALSE(gun().reloading);
    EXPECT_EQ(gun().ammo, 3);
    EXPECT_EQ(gun().reserveAmmo, 1);

    tap(Action::Fire);
    seconds(0.6f);
    tap(Action::Reload);
    seconds(1.1f);
    EXPECT_EQ(gun().ammo, 3);
    EXPECT_EQ(gun().reserveAmmo, 0);
    tap(Action::Reload);  // a full clip, and nothing left beside it: nothing to do
    e.stepFrames(2);
    EXPECT_FALSE(gun().reloading);
}

TEST_F(WeaponTest, ShotsLeaveWithinTheConeNarrowerWhenAimed) {
    // A wall 10 ahead: every ray ends on it.
    play(0, [](engine::Scene& s) { box(s, "Wall", {0, 1.6f, 10.5f}, {60, 20, 1}); });
    ready();
    const Vec3 eye = e.mainCamera()->transform().position();
    for (const bool aimed : {false, true}) {
        hold(Action::Aim, aimed);
        seconds(0.3f);
        EXPECT_EQ(character().zoomed, aimed);
        const float cone = aimed ? gun().stats.aimSpread : gun().stats.hipSpread;
        EXPECT_FLOAT_EQ(gun().currentSpread, cone);
        float widest = 0;
        for (int shot = 0; shot < 40; ++shot) {
            gun().ammo = 3;
            tap(Action::Fire);
            seconds(0.55f);
            ASSERT_TRUE(gun().lastShot().at(0).hitSomething);
            widest = std::max(widest, engine::angleBetween(Vec3{0, 0, 1}, gun().lastShot()[0].point - eye));
        }
        EXPECT_LE(widest, cone + 0.01f) << (aimed ? "aimed" : "hip");
        EXPECT_GT(widest, cone * 0.5f) << "the shots spread over the cone";
    }
}

TEST_F(WeaponTest, RaysHandTheirHitToTheHitBoxTheyStrikeAndAHeadTakesDouble) {
    play(2, [](engine::Scene& s) {
        soldier(s, "Near", {0, 0, 8});
        soldier(s, "Hidden", {0, 0, 20});  // behind the first
    });
    seconds(0.1f);
    auto hitPoints = [this](const char* name) {
        return e.findObject(name)->getComponent<fps::NpcDamage>()->hitPoints;
    };
    aimAt(e.findObject("Near/Body")->transform().position());
    tap(Action::Fire);
    e.stepFrames(2);
    int onBody = 0;
    for (const fps::ShotResult& ray : gun().lastShot()) onBody += ray.hitNpc && !ray.headBox;
    EXPECT_GT(onBody, 0);
    EXPECT_FLOAT_EQ(hitPoints("Near"), 100 - 5.f * onBody);
    EXPECT_FLOAT_EQ(hitPoints("Hidden"), 100) << "a ray stops at the first thing it meets";

    const float before = hitPoints("Near");
    aimAt(e.findObject("Near/Head")->transform().position());
    gun().stats.hipSpread = 0;  // every pellet on the head
    seconds(1.1f);
    tap(Action::Fire);
    e.stepFrames(2);
    for (const fps::ShotResult& ray : gun().lastShot()) EXPECT_TRUE(ray.headBox);
    EXPECT_FLOAT_EQ(hitPoints("Near"), before - 6 * 5 * 2);
    EXPECT_GT(gun().lastHitTime, 0);
}

// What the player hears: the gun's shot, a reload, the dry click of an empty gun with nothing to
// reload, and each round where it struck: stone on a plain wall, the surface's own sound on
// anything carrying one (the NPC's flesh), whichever part of it was hit.
TEST_F(WeaponTest, ShotsReloadsAndEmptyPullsSoundAndRoundsSoundLikeWhatTheyStrike) {
    auto& audio = e.addSystem(std::make_unique<engine::AudioSystem>());
    for (const char* n : {"t_shot", "t_reload", "t_empty", "t_wall", "t_flesh"})
        e.clips().add(engine::AudioClip::silent(n, 0.1f));
    play(0, [this](engine::Scene& s) {
        box(s, "Wall", {0, 1.6f, 10.5f}, {60, 20, 1});
        soldier(s, "Target", {6, 0, 6}).addComponent<fps::ImpactSurface>().impactSound =
            e.clips().find("t_flesh");
    });
    const engine::RecordingAudioOutput& heard = *audio.recording();
    gun().stats.hipSpread = 0;  // every round where it is aimed
    ready();
    aimAt({0, 1.6f, 10});
    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_EQ(heard.playCount("t_shot"), 1);
    ASSERT_EQ(heard.playCount("t_wall"), 1);
    EXPECT_EQ(heard.last("t_wall")->spatialMix, 1) << "heard where the round struck";
    EXPECT_EQ(heard.playCount("t_flesh"), 0);

    aimAt(e.findObject("Target/Head")->transform().position());
    seconds(0.6f);
    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_EQ(heard.playCount("t_flesh"), 1) << "the head is a child of the surface";
    EXPECT_EQ(heard.playCount("t_wall"), 1);

    seconds(0.6f);
    tap(Action::Fire);  // the last round: the gun reloads by itself
    e.stepFrames(2);
    EXPECT_EQ(heard.playCount("t_reload"), 1);
    EXPECT_EQ(heard.playCount("t_empty"), 0);
    seconds(1.1f);
    gun().ammo = 0;
    gun().reserveAmmo = 0;
    tap(Action::Fire);
    e.stepFrames(2);
    EXPECT_EQ(heard.playCount("t_empty"), 1) << "nothing to fire and nothing to reload";
    EXPECT_EQ(heard.playCount("t_shot"), 3);
}

}  // namespace
