// The NPC gun and an NPC's death: spread, cover, who a round hurts, bursts; what dying stops.
#include <gtest/gtest.h>

#include "NpcWorld.h"
#include "platform/fps/RoundImpacts.h"

namespace {
using namespace npctest;
namespace seq = game::npcseq;

TEST(NpcSpread, WiderFarAndOnAMovingTargetNarrowerOnceTheAimHasSettled) {
    fps::NpcWeapon gun;
    // The baseline is a still target at range 5 with no aiming time; each check below changes one
    // argument against it.
    const float near = gun.spreadFor(5, 0, 0);
    EXPECT_GT(gun.spreadFor(40, 0, 0), near);
    EXPECT_GT(gun.spreadFor(5, 6, 0), near);
    EXPECT_LT(gun.spreadFor(5, 0, 1.5f), near);
    EXPECT_FLOAT_EQ(gun.spreadFor(5, 0, gun.aimTime), near * gun.aimedFactor);
    EXPECT_FLOAT_EQ(gun.spreadFor(5, 0, 100), near * gun.aimedFactor);  // settled stays settled
}

class NpcGun : public NpcWorld {
  protected:
    // A still soldier aiming at `target`; its own behaviour is off so only the gun acts.
    game::AI& gunner(Vec3 at, SceneObject& target, int faction = 2) {
        game::AI& npc = addSoldier("Gunner", at, {.faction = faction});
        npc.stopAllSequences();
        // The aim is given as a position, so a test that moves or changes the target must call
        // aimAt again.
        Arrange::aimAt(npc, target, target.transform().position() + Vec3{0, 1, 0});
        return npc;
    }
    // The component is dereferenced unchecked, so this is only for soldiers that carry a gun.
    fps::NpcWeapon& gunOf(game::AI& npc) { return *npc.object().getComponent<fps::NpcWeapon>(); }
};

TEST_F(NpcGun, ABurstHurtsThePlayerInTheOpenAndCoverStopsIt) {
    placePlayer({0, 0, 10});
    game::AI& npc = gunner({0, 0, 0}, *player);
    fps::NpcWeapon& weapon = gunOf(npc);
    weapon.baseSpread = weapon.rangeSpread = 0;  // every round on the line
    ASSERT_TRUE(weapon.fire());
    // The refused call must not add rounds either, or the count after the burst would exceed
    // burstCount.
    EXPECT_FALSE(weapon.fire());  // busy with its burst
    seconds(1);
    EXPECT_EQ(weapon.roundsFired(), weapon.burstCount);
    EXPECT_FLOAT_EQ(character->hitPoints, 100 - weapon.damage * static_cast<float>(weapon.burstCount));

    // The wall covers x -2 to 2 and y 0 to 2 at z 5, so it stands across the whole line of fire at
    // the player's height of 1.
    addWall("Cover", {0, 1, 5}, {4, 2, 0.3f});
    e.step();
    const float before = character->hitPoints;
    // The burst must really start, or unchanged health would prove nothing about the cover.
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    EXPECT_FLOAT_EQ(character->hitPoints, before);
}

// Rounds that strike cover sound there; rounds into the player hurt him and make no impact.
TEST_F(NpcGun, RoundsStrikingCoverSoundWhereTheyLandAndThePlayerIsNoWall) {
    placePlayer({0, 0, 10});
    game::AI& npc = gunner({0, 0, 0}, *player);
    fps::NpcWeapon& weapon = gunOf(npc);
    weapon.baseSpread = weapon.rangeSpread = 0;
    weapon.impactSound = engine::AudioClip::silent("t_stone", 0.1f);
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    // This zero also makes the later count exact: every play counted from here on belongs to the
    // burst into the wall.
    EXPECT_EQ(plays("t_stone"), 0);

    addWall("Cover", {0, 1, 5}, {4, 2, 0.3f});
    e.step();
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    EXPECT_EQ(plays("t_stone"), weapon.burstCount);
    const engine::PlayedSound* last = audio->recording()->last("t_stone");
    ASSERT_TRUE(last);
    // A mix of 1 is fully positional, so the sound comes from the place of impact.
    EXPECT_EQ(last->spatialMix, 1);
}

// What shows where rounds strike hears of each: cover as cover, a soldier's hit box as flesh,
// nothing for the player himself.
TEST_F(NpcGun, RoundsStrikingCoverOrASoldierAreReportedWhereTheyStruck) {
    struct Impacts final : fps::RoundImpactListener {
        // The feed refers to this listener, so it is registered once its members exist and removed
        // before they go. As a local of the test it is destroyed before the fixture's engine.
        explicit Impacts(engine::Engine& engine) : feed(fps::RoundImpacts::of(engine)) { feed.add(*this); }
        ~Impacts() override { feed.remove(*this); }
        void roundStruck(const fps::RoundImpact& impact) override { seen.push_back(impact); }
        fps::RoundImpacts& feed;
        std::vector<fps::RoundImpact> seen;
    } impacts{e};
    placePlayer({0, 0, 10});
    game::AI& npc = gunner({0, 0, 0}, *player);
    fps::NpcWeapon& weapon = gunOf(npc);
    weapon.baseSpread = weapon.rangeSpread = 0;
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    EXPECT_TRUE(impacts.seen.empty()) << "rounds into the player strike no surface";

    addWall("Cover", {0, 1, 5}, {4, 2, 0.3f});
    e.step();
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    ASSERT_EQ(impacts.seen.size(), static_cast<std::size_t>(weapon.burstCount));
    // The wall is 0.3 thick, so its near face is at 4.85; the tolerance of 0.05 excludes both its
    // centre at 5 and its far face at 5.15.
    EXPECT_NEAR(impacts.seen[0].point.z, 5 - 0.15f, 0.05f);
    EXPECT_FALSE(impacts.seen[0].flesh);
    EXPECT_LT(glm::distance(impacts.seen[0].from, npc.transform().position()), 2);

    impacts.seen.clear();
    // At z 3 the enemy stands in front of the wall, so the cover cannot take the rounds meant for
    // him.
    game::AI& enemy = addSoldier("Enemy", {2, 0, 3}, {.faction = 1, .yaw = 180});
    Arrange::aimAt(npc, enemy.object(), enemy.transform().position() + Vec3{0, 1, 0});
    seconds(0.5f);
    ASSERT_TRUE(weapon.fire());
    seconds(1);
    // Guards the access to the first impact below.
    ASSERT_FALSE(impacts.seen.empty());
    EXPECT_TRUE(impacts.seen[0].flesh);
}

TEST_F(NpcGun, RoundsHurtNpcsOfAHostileSideOnlyAndTurnThemOnTheShooter) {
    // The player is far behind the gunner, away from the line of fire and from the enemy's
    // attention.
    placePlayer({0, 0, -39});
    game::AI& enemy = addSoldier("Enemy", {0, 0, 10}, {.faction = 1, .yaw = 180});
    game::AI& npc = gunner({0, 0, 0}, enemy.object());
    fps::NpcWeapon& weapon = gunOf(npc);
    weapon.baseSpread = weapon.rangeSpread = 0;
    weapon.fire();
    seconds(1);
    auto* enemyHealth = enemy.object().getComponent<fps::NpcDamage>();
    EXPECT_LT(enemyHealth->hitPoints, 100);
    // The victim takes the shooter as its target, and the target's object and its AI component
    // must name the same NPC.
    EXPECT_EQ(enemy.target().get(), &npc.object());
    EXPECT_EQ(enemy.TargetAIComponent().get(), &npc);
    EXPECT_TRUE(enemy.damaged());

    game::AI& buddy = addSoldier("Buddy", {3, 0, 10}, {.yaw = 180});
    // Buddy is aimed at directly with no spread, so his full health comes from his side and not
    // from a miss.
    Arrange::aimAt(npc, buddy.object(), buddy.transform().position() + Vec3{0, 1, 0});
    seconds(0.5f);
    weapon.fire();
    seconds(1);
    EXPECT_FLOAT_EQ(buddy.object().getComponent<fps::NpcDamage>()->hitPoints, 100);
    EXPECT_FALSE(buddy.damaged());
}

// A squad mate firing past the player at an enemy: its rounds stop at him and hurt neither. A
// squad mate he shot has turned on him: its rounds hurt him as an enemy's do.
TEST_F(NpcGun, ThePlayersOwnSideNeverHurtsHimUnlessHeTurnedItAgainstHim) {
    placePlayer({0, 0, 5});
    // With its sequences stopped the enemy cannot shoot, so any loss of the player's health comes
    // from the gunner.
    game::AI& enemy = addSoldier("Enemy", {0, 0, 10}, {.yaw = 180});
    enemy.stopAllSequences();
    // Only the first case spares the player: a squad mate he has not attacked. The same side after
    // his attack hurts him, and so does side 2 without any.
    const struct {
        int side;
        bool attackedByPlayer;
        bool hurts;
    } cases[] = {{1, false, false}, {1, true, true}, {2, false, true}};
    for (const auto& c : cases) {
        game::AI& npc = gunner({0, 0, 0}, enemy.object(), c.side);
        if (c.attackedByPlayer) Arrange::attackedByPlayer(npc);
        fps::NpcWeapon& weapon = gunOf(npc);
        weapon.baseSpread = weapon.rangeSpread = 0;
        // Health is restored for each case, since the check only asks whether it fell below 100.
        character->hitPoints = 100;
        ASSERT_TRUE(weapon.fire());
        seconds(1);
        EXPECT_EQ(character->hitPoints < 100, c.hurts) << "side " << c.side << ", attacked " << c.attackedByPlayer;
        // The player at z 5 stands between the gunner at 0 and the enemy at 10, so the rounds end
        // at him even when they do not hurt him.
        EXPECT_FLOAT_EQ(enemy.object().getComponent<fps::NpcDamage>()->hitPoints, 100);
        // The gunner is removed before the next one is placed on the same spot, so that only one
        // gun acts in each case.
        e.destroy(npc.object());
        e.step();
    }
}

TEST_F(NpcGun, RoundsMissMoreOftenFarAway) {
    placePlayer({0, 0, 35});
    game::AI& npc = gunner({0, 0, 0}, *player);
    fps::NpcWeapon& weapon = gunOf(npc);
    // With no rest between bursts, the gun can fire again as soon as the last burst ends. The
    // result of fire() is ignored below, because a call made during a burst starts nothing.
    weapon.burstRest = 0;
    weapon.aimTime = 0;  // no settling: the spread of the range alone
    character->respawn(100000);  // counts the rounds that land
    for (int i = 0; i < 20; ++i) {
        weapon.fire();
        seconds(0.4f);
    }
    // Each round does the same damage, so the health lost stands for the number of hits, and the
    // large pool keeps the player alive throughout.
    const float far = 100000 - character->hitPoints;
    character->hitPoints = 100000;
    placePlayer({0, 0, 6});
    // The player has moved from z 35 to z 6, so the gun is aimed afresh before the second series.
    Arrange::aimAt(npc, *player, player->transform().position() + Vec3{0, 1, 0});
    for (int i = 0; i < 20; ++i) {
        weapon.fire();
        seconds(0.4f);
    }
    const float near = 100000 - character->hitPoints;
    EXPECT_GT(near, far);
    EXPECT_GT(far, 0);  // but not never
}

TEST_F(NpcGun, ABurstShowsTheMuzzleFlashAndATracerToWhereTheRoundEnded) {
    placePlayer({0, 0, 10});
    game::AI& npc = gunner({0, 0, 0}, *player);
    fps::NpcWeapon& weapon = gunOf(npc);
    SceneObject& flash = e.createObject("Flash", &npc.object());
    SceneObject& tracer = e.createObject("Tracer", &npc.object());
    flash.setActive(false);
    tracer.setActive(false);
    weapon.muzzleFlash = &flash;
    weapon.tracer = &tracer;
    weapon.fire();
    // No frame has passed since fire(), so the first round, its flash and its tracer must all
    // appear within that call.
    EXPECT_TRUE(flash.ownActive());
    EXPECT_TRUE(tracer.ownActive());
    // The player is 10 away; the path is somewhat shorter, as it begins at the gun and ends at his
    // body.
    EXPECT_GT(tracer.transform().localScale().z, 8);  // stretched over the round's path
    seconds(1);
    EXPECT_FALSE(flash.ownActive());
    EXPECT_FALSE(tracer.ownActive());
}

TEST_F(NpcGun, DeathStopsTheAgentTakesItOffTheListsAndSwitchesTheBodyOff) {
    placePlayer({0, 0, 10});
    game::AI& npc = addSoldier("Victim", {0, 0, 0}, {.yaw = 180});
    seconds(1.5f);
    // Being listed beforehand is what makes the absence after death meaningful.
    ASSERT_TRUE(registry->contains(npc));
    // The hit enters through the body's hit box, so the way from the box to the NPC's health is
    // tested too. The checks that follow run without a step: death must take effect within this
    // call.
    npc.object().findChild("Body")->getComponent<fps::HitBox>()->applyHit({.damage = 1000, .fromPlayer = true});

    EXPECT_FALSE(npc.isInPlay());
    for (engine::Name s : {seq::kStandWatch, seq::kAttackTarget, seq::kPlayFootSteps, seq::kShoot})
        EXPECT_FALSE(npc.isSequenceRunning(s));
    EXPECT_FALSE(npc.agent()->enabled());
    EXPECT_FALSE(registry->contains(npc));
    std::vector<physics::Collider*> colliders;
    npc.object().collectInTree(colliders, true);
    for (physics::Collider* c : colliders) EXPECT_FALSE(c->enabled()) << c->object().name();
    const Vec3 at = position(npc);
    seconds(2);
    // The comparison is exact, so even a slight drift of the body would fail.
    EXPECT_EQ(position(npc), at);  // nothing moves a dead body
}

TEST_F(NpcGun, ASpawnerReplacesEachDeathAfterItsDelayUpToItsTotal) {
    placePlayer({0, 0, -39});
    SceneObject& spawnPoint = e.createObject("Spawner");
    spawnPoint.transform().setPosition({0, 0, 10});
    auto& spawner = spawnPoint.addComponent<fps::NpcSpawner>();
    spawner.maxAlive = 2;
    spawner.totalToSpawn = 3;
    spawner.respawnDelay = 1;
    // Called for each soldier spawned, so it must build a new object every time.
    spawner.makeNpc = [] {
        auto npc = std::make_shared<SceneObject>("Spawned");
        npc->addComponent<nav::NavMeshAgent>();
        npc->addComponent<game::AI>().factionNum = 2;
        npc->addComponent<fps::NpcDamage>();
        return npc;
    };
    e.step();
    // The first frame fills the field to maxAlive, which leaves one of the three still to spawn.
    EXPECT_EQ(spawner.aliveCount(), 2);
    std::vector<fps::NpcDamage*> bodies;
    e.findComponents(bodies);
    ASSERT_EQ(bodies.size(), 2u);
    bodies[0]->applyDamage({.damage = 1000});
    bodies[1]->applyDamage({.damage = 1000});
    // The deaths are counted at once, before another frame runs.
    EXPECT_EQ(spawner.aliveCount(), 0);
    // At 0.8 seconds the delay of 1 has not passed; the next 0.4 brings it to 1.2, and the third
    // soldier appears.
    seconds(0.8f);
    EXPECT_EQ(spawner.spawnedCount(), 2);
    seconds(0.4f);
    EXPECT_EQ(spawner.spawnedCount(), 3);  // the total: the second death is not replaced
    EXPECT_EQ(spawner.aliveCount(), 1);
}

}  // namespace
