#pragma once
// An NPC's gun, on the NPC's root object beside its agent. fire() starts a burst at once when
// the gun is not busy: `burstCount` rounds, `1 / fireRate` seconds apart, then the gun rests
// `burstRest` seconds. Each round is a ray through the collision world from the muzzle toward
// the agent's `lastVisibleTargetPosition`, turned off line by a random spread (so cover
// protects and a shot can miss):
//
//   spread (degrees) = (baseSpread + rangeSpread × distance + moveSpread × target speed)
//                      × aim factor
//   aim factor       = 1 at the first round of an engagement, falling linearly to `aimedFactor`
//                      after `aimTime` seconds on the same target
//
// The round stops at the first collider it meets that is not the shooter's own. It hurts the
// player's character when it meets him and the shooter is hostile to him (another side, or a
// friend he attacked), and an NPC through its hit box when the NPC's side is hostile to the
// shooter's; the shooter's own side, the player included while he is a friend, takes nothing
// (the round stops). Each
// round plays the shot sound (other NPCs hear the agent fighting through its `attackTime`,
// which the agent sets) and shows the muzzle flash and a tracer to where the round ended; a round
// that strikes anything but the player sounds there like its ImpactSurface, else `impactSound`.
//
// Units: world units, seconds, degrees, hit points.
#include "platform/engine/Component.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/fps/ImpactSurface.h"
#include "platform/fps/WeaponData.h"
#include "platform/physics/CollisionWorld.h"

namespace engine {
class AudioSource;
}

namespace fps {

class NpcAgent;

class NpcWeapon : public engine::Component {
  public:
    // Layers a round can meet: the level and its cover, the player's capsule and the hit boxes.
    static constexpr physics::LayerMask kDefaultHitMask =
        physics::layerMask({"World", "Player", "Terrain", "Buildings", "HitBoxes", "Props"});

    float damage = 4;         // hit points per round, before the hit box's multiplier
    float fireRate = 8;       // rounds per second within a burst (> 0)
    int burstCount = 3;       // rounds per fire() (>= 1)
    float burstRest = 0.4f;   // seconds after a burst before the gun fires again
    float range = 150;        // longest round
    float baseSpread = 1.2f;  // degrees at point-blank range on a still target
    float rangeSpread = 0.06f;  // degrees more per unit of distance
    float moveSpread = 0.5f;    // degrees more per unit/s of the target's speed
    float aimTime = 3;          // seconds on one target until the aim has settled
    float aimedFactor = 0.5f;   // spread factor once settled
    float muzzleHeight = 1.4f;  // above the NPC's origin, along its up
    float muzzleForward = 0.5f;  // ahead of the NPC's origin
    float flashTime = 0.05f;     // how long the flash and tracer show
    engine::LayerMask hitMask = kDefaultHitMask;
    engine::AudioClipRef fireSound;
    float fireVolume = 1;
    engine::AudioClipRef impactSound;  // a round striking what carries no ImpactSurface
    engine::Ref<engine::SceneObject> muzzleFlash;  // shown at each round; optional
    engine::Ref<engine::SceneObject> tracer;       // a unit box stretched along each round; optional
    // The kind of gun it is: what the NPC's figure carries and the kit it wears with it.
    WeaponClass weaponClass = WeaponClass::Rifle;

    NpcWeapon();
    void describe(engine::FieldVisitor& v) override;

    // Starts a burst at the agent's target; false when the gun is busy or has no agent or target.
    bool fire();
    bool isBusy() const;
    int roundsFired() const { return roundsFired_; }
    float lastSpread() const { return lastSpread_; }  // degrees, of the last round

    // Whether a round fired at `point`, from the muzzle as it stands once the NPC faces the point,
    // would reach `target` (an NPC, the player's body or his lean point) before anything else:
    // cover, or another soldier, in the way says no. The agent sees from its eyes and shoots from here; it asks
    // this before it fires, so a soldier whose eyes see under a rail does not shoot into it.
    bool hasLineOfFire(const engine::Vec3& point, const engine::SceneObject& target);

    // The spread of a round, from the formula above.
    float spreadFor(float distance, float targetSpeed, float secondsOnTarget) const;

  protected:
    void onStart() override;
    void onReuse() override;

  private:
    engine::Sequence Burst();
    void fireRound(NpcAgent& shooter);
    void giveVoice();
    engine::Vec3 muzzle() const;
    void showEffects(const engine::Vec3& from, const engine::Vec3& to);
    float targetSpeed(const NpcAgent& shooter);

    engine::Ref<engine::AudioSource> voice_;
    engine::Ref<engine::SceneObject> aimedTarget_;  // the target the aim has settled on
    static constexpr double kNever = -1;
    double aimStart_ = 0;
    double busyUntil_ = kNever;
    double effectsUntil_ = kNever;
    engine::Vec3 lastTargetPosition_{0};
    double lastTargetTime_ = kNever;
    float lastTargetSpeed_ = 0;
    float lastSpread_ = 0;
    int roundsFired_ = 0;
    std::vector<physics::RayHit> hits_;
};

}  // namespace fps
