#pragma once
// What shots leave in the world, for the player's rounds and the NPCs' alike (it listens to the
// package's RoundImpacts): where a round strikes, a puff of what it struck (dust off sand and
// ground, a haze off steel, dust of plaster, brick or stone, a dark red spray off a soldier),
// growing and fading; bits thrown out of the face (chips, splinters, sparks off steel, Debris);
// and a hole or dent that stays a while and fades back into the surface (ImpactMarks). For the
// player's shots: a tracer from the muzzle to where each round ended, the spent case thrown out
// of the gun (Shells), in third person the flash at the drawn body's rifle, lighting what is round
// it. The player's rounds come from the current gun of `weapons` (its last shot's rays); the
// muzzle is the gun in view in first person, the drawn body's rifle in third person.
//
// What shows follows the look quality: low, the puffs and tracers alone; medium, marks (for half
// as long) and chips and splinters too; high, everything, sparks and cases included.
//
// Everything is made once, when it starts: rings of tracers, puffs, marks, bits and cases under
// one root object that shots take in turn (EffectRing), so a shot allocates nothing.
#include <vector>

#include "game/looks/Debris.h"
#include "game/looks/EffectRing.h"
#include "game/looks/ImpactMarks.h"
#include "game/looks/Shells.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/fps/RoundImpacts.h"

namespace engine {
class MeshRenderer;
}
namespace fps {
class CameraRig;
class WeaponController;
class WeaponInventory;
}  // namespace fps

namespace game {

class SoldierModel;
class WeaponModel;

class ShotEffects : public engine::Component, public fps::RoundImpactListener {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<fps::WeaponInventory> weapons;  // whose shots
    engine::Ref<WeaponModel> viewModel;         // the gun in view (first person)
    engine::Ref<SoldierModel> bodyModel;        // the drawn body (third person)
    engine::Ref<fps::CameraRig> rig;            // which of the two shows; none: first person
    int tracerCount = 16;                       // a shotgun's pellets take one each
    int puffCount = 32;                         // the player's and every NPC's rounds share them
    int markCount = 48;
    int debrisCount = 48;
    int shellCount = 24;
    float markSeconds = 20;  // a mark stays this long (at high quality) before it fades
    float tracerSeconds = 0.05f;
    float tracerWidth = 0.012f;
    float tracerGap = 0.4f;  // the tracer starts this far past the muzzle, clear of the flash
    float puffSeconds = 0.45f;
    float puffSize = 0.6f;  // across, when it has grown
    float flashSeconds = 0.05f;
    engine::Color tracerColor{1, 0.9f, 0.55f, 1};
    // Puffs are unlit, so a puff on a wall in shade shows as well as one in the sun.
    engine::Color dustColor{0.78f, 0.71f, 0.58f, 0.8f};
    engine::Color fleshColor{0.45f, 0.05f, 0.04f, 0.85f};

    // --- run-time ------------------------------------------------------------------------
    int tracersShown = 0;  // live this frame
    int puffsShown = 0;
    int marksShown = 0;
    int debrisShown = 0;
    int shellsShown = 0;

    void describe(engine::FieldVisitor& v) override;
    void roundStruck(const fps::RoundImpact& impact) override;

  protected:
    void onEnable() override;
    void onStart() override;
    void onLateUpdate() override;
    void onDisable() override;

  private:
    struct Effect {
        engine::Ref<engine::SceneObject> object;
        engine::Ref<engine::MeshRenderer> mesh;
        engine::Color color{1};
        engine::Vec3 at{0};  // where it started
    };
    void build();
    engine::Color puffColorOf(const ImpactLook& look) const;
    void showShot(const fps::WeaponController& gun, double now);
    void throwCase(const fps::WeaponController& gun, bool thirdPerson, double now);
    engine::Vec3 muzzle(bool thirdPerson) const;
    void fade(double now);

    std::vector<Effect> tracers_, puffs_;
    EffectRing tracerRing_, puffRing_;
    ImpactMarks marks_;
    Debris debris_;
    Shells shells_;
    Effect flash_;
    double flashStart_ = -1e9;
    engine::Ref<fps::WeaponController> seenGun_;
    int seenShots_ = 0;
};

}  // namespace game
