#pragma once
// The player's character: hit points and death, the zoom, auto-fire and the use and order
// controls. On the player's object, beside the body, aim and input components.
//  - zoomed: the aim action is held with a gun that is ready (the rig and the weapons read it);
//  - auto-fire: in every frame in which "AutoFire" is 1 and the aim ray rests on a collider on
//    the NPCs' hit layer (13) whose agent is not on the player's side (faction 1), fire is held
//    for the player; when in such a frame the slot-1 weapon object is active, two sequences
//    start: one writes 0 to "AutoFire" 1 s later, the other 1 again 1.2 s later. A dead NPC's
//    body is not fired at, and fire is not held while a living friendly NPC of the aimed NPC's
//    registry stands nearer along the aim and inside the gun's spread cone widened by his
//    body's half-width (manual fire is the player's own choice);
//  - use: once per press, the friendly NPC under the aim within `useDistance` whose agent has
//    followOnUse gets CommandNPC;
//  - order: once per press, the NPC registry sends the friendly NPCs to the spot under the aim.
// And what the missions rely on:
//  - when the gameplay scene starts it sets the time scale to 1, so a scene loaded from a
//    frozen result panel runs again;
//  - when its hit points run out it dies once: movement input and the look stop, and, unless
//    the mission controller runs a team deathmatch or survival (those handle the death
//    themselves), the defeat banner shows and 5 s of game time later the failed panel opens and
//    the game freezes. A failed mission pays nothing and changes no key.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

namespace fps {

class NpcAgent;
class PlayerBody;
class PlayerInput;
class PlayerLook;
class WeaponController;
class WeaponInventory;

class PlayerCharacter : public engine::Component {
  public:
    float hitPoints = 100;
    float maxHitPoints = 100;
    engine::Ref<PlayerLook> look;  // stopped while the player is dead
    engine::Ref<engine::SceneObject> weaponObj;  // the weapon object (inventory and sway)
    bool rootRemoved = true;   // the player object is meant to have no parent
    float useDistance = 2.5f;  // farthest NPC the use control reaches
    float orderDistance = 60;  // farthest spot a move order reaches
    float aimRayDistance = 100;  // auto-fire's aim ray

    // --- run-time ------------------------------------------------------------------------
    bool zoomed = false;
    bool autoFiring = false;       // auto-fire held fire this frame
    float lastDamageTime = -100;   // game time of the last hit a shooter dealt
    engine::Vec3 lastDamageFrom{0};  // world position of that shooter
    float lastHurtTime = -100;     // game time of the last damage of any kind (a round, a fall)
    float lastHurtAmount = 0;      // hit points that damage took

    void describe(engine::FieldVisitor& v) override;

    // Takes `amount` hit points; the hit that takes them to 0 or below is the death.
    // A dead player takes no more damage.
    void applyDamage(float amount);
    // The same, from a shooter at `attackerPosition` (the HUD shows where it came from);
    // `attacker`, the shooter's root object, goes to the engine's PlayerDamageFeed.
    void applyDamage(float amount, const engine::Vec3& attackerPosition,
                     const engine::SceneObject* attacker = nullptr);
    // Back in play with `points` as hit points and maximum (a team-deathmatch respawn; the
    // respawn enables the look itself).
    void respawn(float points);

    bool isDead() const { return dead_; }
    // Movement input is ignored (the player is dead).
    bool movementStopped() const { return dead_; }

    // What the view's centre rests on (the use and order controls act on it; debug views pick
    // the NPC under the aim with it).
    struct AimedAt {
        bool hit = false;
        bool onHitLayer = false;      // the NPCs' hit-box layer
        NpcAgent* npc = nullptr;     // the living agent of what was hit, valid this frame
        engine::Vec3 point{0};
        float distance = 0;
        engine::Vec3 origin{0};      // the view's centre line: from the camera along its forward
        engine::Vec3 direction{0};
    };
    AimedAt aimRay() const;

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    bool mateInLineOfFire(const AimedAt& aimed, const WeaponController* gun) const;
    void autoFire(PlayerInput& in, const WeaponInventory* inventory);
    engine::Sequence WriteAutoFire(float afterSeconds, int value);
    void takeDamage(float amount, const engine::SceneObject* attacker);
    void die();
    engine::Sequence ShowFailedPanel();

    engine::Ref<PlayerInput> input_;
    engine::Ref<PlayerBody> body_;

    bool dead_ = false;
};

}  // namespace fps
