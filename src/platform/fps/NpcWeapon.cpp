/*
 * Fires an NPC's gun in bursts. fire() starts the Burst() sequence, which calls fireRound() for
 * each round: that measures the target's speed, widens or narrows the spread, casts the ray, deals
 * the damage and shows the effects. hasLineOfFire() is a separate query that changes no aim state,
 * but it shares the hit list hits_ with fireRound(), so neither may count on its contents after
 * the other has run. The aim state (aimedTarget_, aimStart_ and the last target position and time)
 * carries over from burst to burst.
 */
#include "platform/fps/NpcWeapon.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/RoundImpacts.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace fps {

namespace {
constexpr engine::Name kBurst{"Burst"};
constexpr float kTracerWidth = 0.03f;

bool belongsTo(const engine::SceneObject& o, const engine::SceneObject& root) {
    return &o == &root || o.isChildOf(root);
}
}  // namespace

// Room for a round's hits from the start: a soldier's first round in the middle of a fight then
// allocates nothing.
NpcWeapon::NpcWeapon() {
    hits_.reserve(physics::kRayHitsKept);
}

// Its source is made as the soldier comes into play, not at his first round in a fight.
void NpcWeapon::onStart() {
    if (fireSound) giveVoice();
}

void NpcWeapon::giveVoice() {
    // Called at the start and again before each round with a sound, so it must add one source at
    // most.
    if (voice_) return;
    auto& source = object().addComponent<engine::AudioSource>();
    source.playsWhenEnabled = false;
    source.spatialMix = 1;
    voice_ = &source;
}

// The gun of a pooled soldier comes back as a new one; it keeps its sources and the capacity of
// its hit list.
void NpcWeapon::onReuse() {
    voice_.renew();
    // With no aimed target the next round counts as the first of an engagement: speed 0 and an
    // unsettled aim.
    aimedTarget_ = nullptr;
    aimStart_ = 0;
    busyUntil_ = effectsUntil_ = lastTargetTime_ = kNever;
    lastTargetPosition_ = engine::Vec3{0};
    lastTargetSpeed_ = lastSpread_ = 0;
    roundsFired_ = 0;
}

void NpcWeapon::describe(engine::FieldVisitor& v) {
    v.field("damage", damage);
    v.field("fireRate", fireRate);
    v.field("burstCount", burstCount);
    v.field("burstRest", burstRest);
    v.field("range", range);
    v.field("baseSpread", baseSpread);
    v.field("rangeSpread", rangeSpread);
    v.field("moveSpread", moveSpread);
    v.field("aimTime", aimTime);
    v.field("aimedFactor", aimedFactor);
    v.field("muzzleHeight", muzzleHeight);
    v.field("muzzleForward", muzzleForward);
    v.field("flashTime", flashTime);
    v.field("hitMask", hitMask);
    v.field("fireSound", fireSound);
    v.field("impactSound", impactSound);
    v.field("fireVolume", fireVolume);
    v.field("muzzleFlash", muzzleFlash);
    v.field("tracer", tracer);
    v.field("weaponClass", weaponClass);
}

bool NpcWeapon::isBusy() const {
    // Both tests are needed. The sequence covers the rounds and the wait for the flash, the time
    // covers the rest after it: with a flash of 0.05 s and a rest of 0.4 s, the last 0.35 s are
    // held by busyUntil_ alone.
    return engine().clock().now() < busyUntil_ || isSequenceRunning(kBurst);
}

bool NpcWeapon::fire() {
    const NpcAgent* shooter = object().getComponent<NpcAgent>();
    if (isBusy() || !shooter || !shooter->target()) return false;
    startSequence(kBurst, Burst());
    return true;
}

float NpcWeapon::spreadFor(float distance, float speed, float secondsOnTarget) const {
    // Settling runs from 0 to 1, and an aimTime of 0 or less means settled at once. With the
    // default fields, distance 20, speed 4 and 1.5 s on target: settle 0.5, aim factor 0.75,
    // spread (1.2 + 1.2 + 2) × 0.75 = 3.3 degrees.
    const float settle = aimTime > 0 ? std::clamp(secondsOnTarget / aimTime, 0.f, 1.f) : 1.f;
    const float aimFactor = 1.f + (aimedFactor - 1.f) * settle;
    return (baseSpread + rangeSpread * std::max(distance, 0.f) + moveSpread * std::max(speed, 0.f)) *
           aimFactor;
}

engine::Sequence NpcWeapon::Burst() {
    const int rounds = std::max(burstCount, 1);
    const float gap = fireRate > 0 ? 1.f / fireRate : 0.f;
    for (int i = 0; i < rounds; ++i) {
        // Looked up and tested anew for each round, because the NPC can fall or lose its target
        // during the wait. fireRound() and targetSpeed() use the target without a null test and
        // rely on this one.
        NpcAgent* shooter = object().getComponent<NpcAgent>();
        if (!shooter || !shooter->isInPlay() || !shooter->target()) break;
        fireRound(*shooter);
        if (i + 1 < rounds) co_await engine::Wait{gap};
    }
    // The rest counts from the end of the loop, also when the burst was cut short. By default
    // rounds go at about 0, 0.125 and 0.25 s, and the gun is free again at about 0.65 s.
    busyUntil_ = engine().clock().now() + burstRest;
    if (flashTime > 0) co_await engine::Wait{std::min(flashTime, burstRest)};
    if (engine().clock().now() >= effectsUntil_) {
        if (engine::SceneObject* flash = muzzleFlash.get()) flash->setActive(false);
        if (engine::SceneObject* line = tracer.get()) line->setActive(false);
    }
}

bool NpcWeapon::hasLineOfFire(const engine::Vec3& point, const engine::SceneObject& target) {
    auto* physics = engine().system<physics::PhysicsSystem>();
    if (!physics) return true;
    // From the muzzle as it will be once the NPC faces the point, as it does before it fires.
    const engine::Transform& t = transform();
    engine::Vec3 facing = point - t.position();
    // Only the part across the NPC's up counts, since it turns to face the point but does not
    // tilt. A point straight above or below leaves no direction, so the present forward is used.
    facing -= t.up() * glm::dot(facing, t.up());
    const float flat = glm::length(facing);
    facing = flat > 0 ? facing / flat : t.forward();
    const engine::Vec3 from = t.position() + t.up() * muzzleHeight + facing * muzzleForward;
    const engine::Vec3 along = point - from;
    const float distance = glm::length(along);
    // The muzzle is at the point already; going on would divide by zero below.
    if (distance <= 0) return true;
    const physics::QueryFilter filter{hitMask, physics::TriggerHits::Ignore, {}};
    physics->world().raycastAll(from, along / distance, distance, filter, hits_);
    const engine::SceneObject& self = object();
    for (const physics::RayHit& hit : hits_) {
        if (!hit.collider) continue;
        const engine::SceneObject& struck = hit.collider->object();
        // The first collider that is not the NPC's own decides, so this loop, like the one in
        // fireRound(), relies on hits_ being ordered from near to far.
        if (belongsTo(struck, self)) continue;
        // The target's own colliders (an NPC's hit boxes), or the body a lean point belongs to.
        return belongsTo(struck, target) || belongsTo(target, struck);
    }
    return true;  // nothing before the point: the round gets there
}

engine::Vec3 NpcWeapon::muzzle() const {
    const engine::Transform& t = transform();
    return t.position() + t.up() * muzzleHeight + t.forward() * muzzleForward;
}

float NpcWeapon::targetSpeed(const NpcAgent& shooter) {
    const engine::SceneObject* target = shooter.target().get();
    const double now = engine().clock().now();
    const engine::Vec3 at = target->transform().position();
    // Average speed since the previous round: 0.5 units in 0.125 s gives 4 units/s. Two rounds at
    // the same clock time keep the last value instead of dividing by zero, and a new target starts
    // at 0.
    if (target == aimedTarget_.get() && now > lastTargetTime_ && lastTargetTime_ >= 0)
        lastTargetSpeed_ = glm::distance(at, lastTargetPosition_) / static_cast<float>(now - lastTargetTime_);
    else if (target != aimedTarget_.get())
        lastTargetSpeed_ = 0;
    lastTargetPosition_ = at;
    lastTargetTime_ = now;
    return lastTargetSpeed_;
}

void NpcWeapon::fireRound(NpcAgent& shooter) {
    engine::Engine& e = engine();
    const double now = e.clock().now();
    // Must come before aimedTarget_ is updated below: targetSpeed() compares against the old
    // target to notice a change, and would otherwise measure the distance between two different
    // targets as movement.
    const float speed = targetSpeed(shooter);
    if (shooter.target().get() != aimedTarget_.get()) {
        aimedTarget_ = shooter.target();
        aimStart_ = now;
    }

    const engine::Vec3 from = muzzle();
    engine::Vec3 aim = shooter.lastVisibleTargetPosition() - from;
    const float distance = glm::length(aim);
    aim = distance > 0 ? aim / distance : transform().forward();

    // Off the line by up to the spread, evenly over the cone's disc.
    lastSpread_ = spreadFor(distance, speed, static_cast<float>(now - aimStart_));
    // The square root makes the hits even over the disc's area; without it they would crowd the
    // centre. A random value of 0.25 gives half the spread, so a quarter of the rounds fall in the
    // inner half, which is a quarter of the area.
    const float off = lastSpread_ * std::sqrt(e.random().value());
    const float around = 360.f * e.random().value();
    const engine::Vec3 side =
        std::abs(aim.y) < 0.99f ? glm::normalize(glm::cross(aim, engine::kUp)) : engine::kRight;
    const engine::Vec3 tilted = engine::angleAxis(off, side) * aim;
    // The first rotation tips the shot off the aim line by `off` degrees, the second spins it
    // around that line, which leaves the angle as it was.
    const engine::Vec3 direction = engine::angleAxis(around, aim) * tilted;

    ++roundsFired_;
    if (fireSound) {
        giveVoice();  // a sound given after the start
        if (engine::AudioSource* source = voice_.get()) source->playOnce(fireSound, fireVolume);
    }

    // Stays at full range when nothing is struck, so the tracer of a miss is drawn to its whole
    // length.
    engine::Vec3 end = from + direction * range;
    auto* physics = e.system<physics::PhysicsSystem>();
    if (physics) {
        const physics::QueryFilter filter{hitMask, physics::TriggerHits::Ignore, {}};
        physics->world().raycastAll(from, direction, range, filter, hits_);
        const engine::SceneObject& self = object();
        for (const physics::RayHit& hit : hits_) {
            if (!hit.collider) continue;
            engine::SceneObject& struck = hit.collider->object();
            if (belongsTo(struck, self)) continue;  // its own body never stops its rounds
            end = hit.point;
            // Tested before the impact sound and report, so a round that meets the player makes
            // neither.
            if (auto* player = struck.findInAncestry<PlayerCharacter>()) {
                // A friend's rounds stop at him unhurt, as they stop at its own NPCs; a friend
                // he turned against him hurts as any enemy does.
                if (shooter.hostileToPlayer())
                    player->applyDamage(damage, from, &self);
                break;
            }
            ImpactSounds::play(e, *hit.collider, hit.point, impactSound);
            auto* box = struck.getComponent<HitBox>();
            RoundImpacts::report(
                e, {.point = hit.point, .from = from, .flesh = box != nullptr, .normal = hit.normal, .struck = &struck});
            if (box) {
                const NpcAgent* victim = struck.findInAncestry<NpcAgent>();
                // A hit box with no agent above it belongs to no side and takes the damage from
                // any shooter.
                if (!victim || NpcRegistry::hostile(shooter.factionNum, victim->factionNum))
                    box->applyHit({.damage = damage, .attackerPosition = from, .attacker = &shooter});
            }
            break;
        }
    }
    showEffects(from, end);
}

void NpcWeapon::showEffects(const engine::Vec3& from, const engine::Vec3& to) {
    effectsUntil_ = engine().clock().now() + flashTime;
    if (engine::SceneObject* flash = muzzleFlash.get()) {
        flash->transform().setPosition(from);
        flash->setActive(true);
    }
    if (engine::SceneObject* line = tracer.get()) {
        const engine::Vec3 along = to - from;
        const float length = glm::length(along);
        if (length > 0) {
            line->transform().setPositionAndRotation(from + along * 0.5f, engine::lookRotation(along));
            // The size is meant in world units, so the parent's scale is divided out: under a
            // parent scaled by 2, a 10-unit tracer gets a local length of 5.
            const engine::Vec3 parentScale =
                line->parent() ? line->parent()->transform().worldScale() : engine::Vec3{1};
            line->transform().setLocalScale(engine::Vec3{kTracerWidth, kTracerWidth, length} / parentScale);
            line->setActive(true);
        }
    }
}

}  // namespace fps
