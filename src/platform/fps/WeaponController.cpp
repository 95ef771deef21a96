/*
 * Runs one gun from trigger to hit. Each update finishes a due reload, lets bloom recover, reads
 * the trigger, fires the shots that are due and reloads an empty clip, in that order. Shots are
 * paced by two clocks, nextShotTime_ between pulls or bursts and nextBurstShot_ inside a burst,
 * and each goes through fireShot, which casts its pellets with castRay. The stats must be applied
 * before the first update; onStart does it if nobody has.
 */
#include "platform/fps/WeaponController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/FpsLayers.h"
#include "platform/fps/Hit.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/ImpactSurface.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/RoundImpacts.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace fps {
namespace {

// Spread while moving, and how crouching and lying steady the aim.
constexpr float kMovingSpreadFactor = 1.5f;
constexpr float kCrouchSpreadFactor = 0.8f;
constexpr float kProneSpreadFactor = 0.6f;
// At most this many shots in one frame, whatever the fire rate, so a long stall cannot empty a
// magazine at once.
constexpr int kMaxShotsPerFrame = 4;

// `forward` turned by a random angle within a cone of `halfAngle` degrees, spread evenly over
// the cone's disc.
engine::Vec3 withinCone(const engine::Vec3& forward, float halfAngle, engine::Random& random) {
    if (halfAngle <= 0) return forward;
    // The square root evens out the disc, whose area grows with the square of the radius: a random
    // 0.25 gives half of halfAngle, so a quarter of the rays fall in the inner half, which is a
    // quarter of the area.
    const float off = halfAngle * std::sqrt(random.value());
    const float around = random.range(0.f, 360.f);
    // Looking almost straight up or down, the cross product with up shrinks towards zero and
    // cannot be normalized, so a fixed axis stands in.
    const engine::Vec3 side =
        std::abs(forward.y) < 0.99f ? glm::normalize(glm::cross(engine::kUp, forward)) : engine::kRight;
    const engine::Quat tilt = engine::angleAxis(off, side);
    // The tilt alone would push every ray the same way; turning it about `forward` picks the
    // direction on the disc.
    const engine::Quat spin = engine::angleAxis(around, forward);
    return glm::normalize(spin * (tilt * forward));
}

}  // namespace

void WeaponController::describe(engine::FieldVisitor& v) {
    v.field("gunIndex", gunIndex);
    v.field("silent", silent);
    v.field("fpWhenZoomed", fpWhenZoomed);
    v.field("readyTime", readyTime);
    v.field("meleeSwingDelay", meleeSwingDelay);
    v.field("ammo", ammo);
    v.field("reserveAmmo", reserveAmmo);
    v.field("reloading", reloading);
    v.field("reloadStartTime", reloadStartTime);
    v.field("fireStartTime", fireStartTime);
    v.field("releaseTime", releaseTime);
    v.field("bloom", bloom);
    v.field("currentSpread", currentSpread);
    v.field("lastHitTime", lastHitTime);
    v.field("lastHitKilled", lastHitKilled);
    v.field("lastKillTime", lastKillTime);
    v.field("lastKillHead", lastKillHead);
    v.field("shotsFired", shotsFired);
}

void WeaponController::applyStats(const WeaponStats& gun) {
    // Copied before the sounds are looked up, because soundNamed puts stats.name in its log lines.
    stats = gun;
    silent = gun.silenced;
    fpWhenZoomed = gun.fpWhenZoomed;
    readyTime = gun.readyTime;
    meleeSwingDelay = gun.meleeSwingDelay;
    ammo = gun.clipSize;
    reserveAmmo = gun.reserveAmmo;
    reloading = false;
    // Keeps onStart from replacing these stats with those of gunIndex when they are applied before
    // the start.
    statsApplied_ = true;
    fireClip_ = soundNamed(gun.fireSound);
    reloadClip_ = soundNamed(gun.reloadSound);
    emptyClip_ = soundNamed(gun.emptySound);
    impactClip_ = soundNamed(gun.impactSound);
}

// A gun whose clip is missing or broken stays silent and says so once, in the log.
engine::AudioClipRef WeaponController::soundNamed(const std::string& name) {
    // No name means no sound was asked for, so nothing is logged.
    if (name.empty()) return nullptr;
    try {
        if (engine::AudioClipRef clip = engine().clips().find(name)) return clip;
        engine().log().write("weapon " + stats.name + ": no sound clip \"" + name + "\"");
    } catch (const engine::AudioClipError& e) {
        engine().log().write("weapon " + stats.name + ": " + e.what());
    }
    return nullptr;
}

void WeaponController::play(const engine::AudioClipRef& clip) {
    if (!clip) return;
    // The audio source is added at the first sound, so a gun that never makes one gets none.
    if (!voice_) {
        auto& source = object().addComponent<engine::AudioSource>();
        source.playsWhenEnabled = false;
        voice_ = &source;
    }
    if (engine::AudioSource* source = voice_.get()) source->playOnce(clip);
}

void WeaponController::onStart() {
    if (!statsApplied_) applyStats(weaponStats(engine(), gunIndex));
    findPlayer();
}

void WeaponController::findPlayer() {
    // Looked up once, at the start. Each of these may be absent, so every use checks for null.
    input_ = object().findInAncestry<PlayerInput>();
    look_ = object().findInAncestry<PlayerLook>();
    character_ = object().findInAncestry<PlayerCharacter>();
    body_ = object().findInAncestry<PlayerBody>();
    inventory_ = object().findInAncestry<WeaponInventory>();
}

bool WeaponController::isReady() const {
    const WeaponInventory* inventory = inventory_.get();
    // A gun outside any inventory has no switch to wait for and is ready at once.
    return !inventory || engine().clock().now() >= inventory->lastSwitchTime + readyTime;
}

bool WeaponController::canFire() const {
    return ammo > 0 && !reloading && isReady();
}

bool WeaponController::startReload() {
    if (reloading || ammo >= stats.clipSize || reserveAmmo <= 0) return false;
    reloading = true;
    reloadStartTime = static_cast<float>(engine().clock().now());
    // A reload drops the rest of a burst, so it does not go on with the new clip.
    burstLeft_ = 0;
    play(reloadClip_);
    return true;
}

void WeaponController::finishReload() {
    // Rounds still in the clip are kept: with a clip of 30, 12 loaded and 10 in reserve, min(18,
    // 10) moves 10, leaving 22 and 0.
    const int taken = std::min(stats.clipSize - ammo, reserveAmmo);
    ammo += taken;
    reserveAmmo -= taken;
    reloading = false;
}

float WeaponController::reloadProgress() const {
    if (!reloading) return 0;
    // A reload without duration counts as complete, which also avoids dividing by zero.
    if (stats.reloadTime <= 0) return 1;
    return std::clamp(static_cast<float>(engine().clock().now() - reloadStartTime) / stats.reloadTime, 0.f,
                      1.f);
}

float WeaponController::spreadNow() const {
    const PlayerCharacter* character = character_.get();
    const PlayerBody* body = body_.get();
    float cone = character && character->zoomed ? stats.aimSpread : stats.hipSpread;
    if (body) {
        // The factors multiply, so moving while crouched gives 1.5 * 0.8 = 1.2 times the cone.
        // Bloom is added afterwards and is not scaled by stance.
        if (body->moving) cone *= kMovingSpreadFactor;
        if (body->crouched) cone *= kCrouchSpreadFactor;
        if (body->prone) cone *= kProneSpreadFactor;
    }
    return cone + bloom;
}

void WeaponController::onUpdate() {
    const engine::Clock& clock = engine().clock();
    const double now = clock.now();
    const float dt = clock.frameTime();
    // Done before the trigger is read, so a gun whose reload ends this frame can fire in it.
    if (reloading && now >= reloadStartTime + stats.reloadTime) finishReload();
    bloom = std::max(0.f, bloom - stats.spreadRecovery * dt);

    const PlayerInput* in = input_.get();
    const bool held = in && in->fireHeld;
    const bool pulled = held && !wasFireHeld_;
    if (!held && wasFireHeld_) releaseTime = static_cast<float>(now);
    wasFireHeld_ = held;
    if (in && in->pressed(touch::Action::Reload)) startReload();
    if (pulled && ammo == 0 && reserveAmmo == 0 && !reloading) play(emptyClip_);

    // A gun that has not fired for a while fires at once; then no faster than its rate.
    const double interval = 1.0 / stats.fireRate;
    // Lag of up to one interval is kept, so frame times do not lower the rate: at 10 shots a
    // second, a shot due at 5.00 and fired at 5.03 leaves the next due at 5.10. A longer pause
    // starts afresh from now, so idle time does not build up shots.
    if (nextShotTime_ < now - interval) nextShotTime_ = now;
    // Auto-fire holds the trigger for the player: a gun that fires by pulls then fires at its
    // rate as if pulled each time, or it would fire once and stand there.
    const PlayerCharacter* character = character_.get();
    const bool triggerHeldByAutoFire = character && character->autoFiring;
    // The condition covers both terms before the question mark: automatic or auto-firing guns
    // follow the held trigger, others only the frame of the pull.
    const bool wants = stats.automatic || triggerHeldByAutoFire ? held : pulled;
    int shots = 0;
    // The shots of a burst that are due, the first one at the pull.
    const auto fireDueBurst = [&] {
        while (burstLeft_ > 0 && now >= nextBurstShot_ && canFire() && shots < kMaxShotsPerFrame) {
            fireShot();
            ++shots;
            nextBurstShot_ += stats.burstInterval;
        }
    };
    // A burst already begun goes on here even if the trigger has been let go.
    fireDueBurst();
    // A new shot or burst waits until the last burst is spent, even if nextShotTime_ has passed.
    while (burstLeft_ == 0 && wants && now >= nextShotTime_ && canFire() && shots < kMaxShotsPerFrame) {
        burstLeft_ = stats.burstCount;
        // Makes the first round due at once. With a burstInterval of 0 the others are due too, up
        // to the frame's limit: of a burst of 6, four leave now and two next frame.
        nextBurstShot_ = now;
        nextShotTime_ += interval;
        fireDueBurst();
        if (!stats.automatic) break;  // one pull, one shot (or one burst)
    }
    if (ammo == 0 && !reloading) {
        // Cleared here as well because startReload leaves it alone when there is no reserve, and a
        // leftover count would block the next pull.
        burstLeft_ = 0;
        startReload();  // an empty gun reloads by itself while rounds remain
    }
    // Worked out last, so it includes the bloom of the shots just fired.
    currentSpread = spreadNow();
}

// One shot: a round from the clip, `pellets` rays within the spread cone, bloom and kick.
void WeaponController::fireShot() {
    engine::Engine& e = engine();
    const double now = e.clock().now();
    // Callers check canFire first, which guarantees a round in the clip.
    --ammo;
    --burstLeft_;
    ++shotsFired;
    fireStartTime = static_cast<float>(now);
    play(fireClip_);

    const engine::SceneObject* camera = e.mainCamera();
    const engine::Transform& view = camera ? camera->transform() : transform();
    const engine::Vec3 origin = view.position();
    const engine::Vec3 forward = view.forward();
    // Read once before this shot's bloom is added, so all pellets share one cone and a shot does
    // not widen itself.
    const float cone = spreadNow();
    // With several shots in a frame, only the rays of the last one remain.
    lastShot_.clear();
    for (int i = 0; i < stats.pellets; ++i) {
        const ShotResult ray = castRay(origin, withinCone(forward, cone, e.random()));
        lastShot_.push_back(ray);
        if (ray.hitNpc) {
            lastHitTime = static_cast<float>(now);
            lastHitKilled = ray.killed;
            if (ray.killed) {
                lastKillTime = static_cast<float>(now);
                lastKillHead = ray.headBox;
            }
        }
    }
    bloom = std::min(stats.maxBloom, bloom + stats.spreadPerShot);
    if (PlayerLook* look = look_.get())
        look->addRecoil(stats.recoilPitch, e.random().range(-stats.recoilYaw, stats.recoilYaw));
}

ShotResult WeaponController::castRay(const engine::Vec3& origin, const engine::Vec3& direction) {
    ShotResult result;
    // Set before the early returns, so a miss still gives a point to draw to.
    result.point = origin + direction * stats.range;
    auto* physicsSystem = engine().system<physics::PhysicsSystem>();
    if (!physicsSystem) return result;
    physics::RayHit hit;
    const physics::QueryFilter filter{kPlayerShotMask, physics::TriggerHits::Ignore, {}};
    if (!physicsSystem->world().raycast(origin, direction, stats.range, filter, &hit) || !hit.collider)
        return result;
    result.hitSomething = true;
    result.point = hit.point;
    // Played before the hit box test, so walls and NPCs both sound.
    ImpactSounds::play(engine(), *hit.collider, hit.point, impactClip_);
    HitBox* box = hit.collider->object().getComponent<HitBox>();
    // Reported before applyHit, so listeners hear of the strike before the damage takes effect.
    RoundImpacts::report(engine(), {.point = hit.point,
                                    .from = origin,
                                    .flesh = box != nullptr,
                                    .normal = hit.normal,
                                    .struck = &hit.collider->object()});
    if (!box) return result;
    result.hitNpc = true;
    // A head box is recognised by having a head shot sound set.
    result.headBox = static_cast<bool>(box->headShotSound);
    const HitResult outcome = box->applyHit(
        {.damage = stats.damage, .attackerPosition = origin, .fromPlayer = true, .explosion = false});
    result.killed = outcome == HitResult::Killed;
    return result;
}

}  // namespace fps
