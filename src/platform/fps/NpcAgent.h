#pragma once
// The NPC agent as the package sees it: the run-time state that the package's components (the
// damage component, the hit boxes, the NPC registry, the NPC weapon) read and write on one NPC.
//
// How the game plugs in: the game's agent (AI) derives from this component and adds its tuning
// values and its behaviour. The package finds an NPC's agent as `getComponent<fps::NpcAgent>()`
// and knows nothing else of it. Only `followPlayer` is a scene field (the agent describes it).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Layers.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine
namespace nav {
class NavMeshAgent;
}

namespace fps {

class NpcDamage;
class NpcRegistry;
class NpcSpawner;
class NpcWeapon;
class PlayerBody;
class WeaponInventory;

// The sight ray's hit on the target, kept past the frame that cast it: the collider is a weak
// reference, so a body destroyed later reads as none instead of dangling.
struct TargetHit {
    engine::Ref<physics::Collider> collider;
    engine::Vec3 point{0};
    engine::Vec3 normal{0};
    float distance = 0;
};

class WaypointGroup;

class NpcAgent : public engine::Component {
  public:
    // --- Tuning the package reads (scene fields, described by the game's agent) -------------
    int factionNum = 1;  // 1 friendly to the player; 2 and 3 hostile to him and to each other
    bool ignoreFriendlyFire = false;  // false: hurt by the player, it turns on him
    bool huntPlayer = false;          // hunts the player across the map from the start
    bool leadPlayer = false;          // the registry's move order skips it
    bool followOnUse = false;         // the player's use control toggles following
    float eyeHeight = 0.4f;           // eyes above the origin, along the NPC's up
    float sneakRangeMod = 0.4f;       // detection range factor while the player crouches
    engine::AudioClipRef moveToFx1, moveToFx2;  // replies to the registry's move order
    // Set by a spawner too.
    bool walkOnPatrol = true;                     // false: run the route
    engine::Ref<WaypointGroup> patrolGroup;       // none: stand watch
    int firstWaypoint = 1;                        // counted from 1
    bool standWatch = false;                      // never patrol, even with a route

    // --- What the package asks of the agent -------------------------------------------------
    // Makes `position` the home position; `runToPos`: a move order (run there and stay).
    virtual void GoToPosition(const engine::Vec3& position, bool runToPos) = 0;
    // A spawner starts the spawning of the agents it created.
    virtual void startSpawning() = 0;
    // The damage component's word that the NPC died: its behaviour ends for good.
    virtual void died() = 0;
    // The player's use control, once per press while he aims at this agent within reach and it
    // is friendly (faction 1) with followOnUse set.
    virtual void CommandNPC() = 0;
    // A move trigger's turn: face `point`, turning at `rotationSpeed` for at most `turnTime`
    // seconds, in place of any turn under way. Agents that cannot turn ignore it.
    virtual void turnTowards(const engine::Vec3& /*point*/, float /*rotationSpeed*/, float /*turnTime*/) {}

    // The hit box reads it to score a kill for a team.
    bool followPlayer = false;  // friendly NPCs follow; decides the team scored at its death

    bool spawned = false;  // created by a spawner, which starts the spawning itself
    engine::Ref<engine::SceneObject> playerObj;
    engine::Ref<engine::SceneObject> playerTransform;  // the player's body as a target
    engine::Ref<engine::SceneObject> NPCMgrObj;        // "NPC Manager"
    engine::Ref<PlayerBody> BodyComponent;
    engine::Ref<NpcWeapon> WeaponComponent;
    engine::Ref<WeaponInventory> InventoryComponent;
    engine::Ref<NpcDamage> DamageComponent;
    engine::Ref<NpcSpawner> SpawnerComponent;
    engine::Ref<NpcRegistry> RegistryComponent;
    engine::Ref<NpcAgent> TargetAIComponent;  // the target's agent; none when the target is the player
    engine::Ref<nav::NavMeshAgent> agent;
    std::vector<engine::Ref<physics::Collider>> colliders;
    engine::Ref<engine::Animator> AnimatorComponent;
    engine::Ref<engine::SceneObject> myTransform;
    engine::Ref<engine::AudioSource> vocalFx;
    engine::Ref<engine::SceneObject> target;  // player's body or lean point, another NPC, or none
    bool targetVisible = false;
    float targetEyeHeight = 0;
    engine::Vec3 lastVisibleTargetPosition{0};  // where the NPC weapon aims
    double timeout = 0;                         // keeps searching for a lost target until then
    bool heardPlayer = false;
    bool heardTarget = false;
    bool damaged = false;               // the damage component turned it on its attacker
    bool playerAttacked = false;        // the player hurt it and it turned on him
    double attackedTime = 0;            // last hit; -16 after enable
    double attackTime = -16;            // end of the current shot's busy period; others hear it
    float attackRangeAmt = 30;          // attackRange, or six times it for 6 s after a hit
    bool orderedMove = false;           // a move order holds it at its home position
    bool cancelRotate = false;          // asks a running RotateTowards to stop
    bool playerIsBehind = false;        // the player stood in the rear blind spot at the last look
    physics::LayerMask searchMask = 0;  // the agent's sight mask from enable on
    TargetHit attackHit;                // the sight ray's hit on the target

  protected:
    // A destroyed agent leaves its registry's list.
    void onDestroy() override;
};

}  // namespace fps
