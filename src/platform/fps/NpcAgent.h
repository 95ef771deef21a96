#pragma once
// The NPC agent as the package sees it: the tuning that the package reads, the run-time state of
// one NPC that the package's components (the damage component, the hit boxes, the NPC registry,
// the NPC weapon, the spawner) read, and the operations through which they change it.
//
// The run-time state is written by the agent alone. Each field reads under its own name through a
// getter (`agent.target()`, `agent.attackTime()`); the data sits in protected members of the same
// name with a trailing underscore, so the game's agent (AI, which derives from this component)
// writes its own state and nothing else can. Getters rather than public const members: a
// const member would make the agent's own writes casts, and a reference member per field would
// cost memory in every soldier.
//
// A target is one of three things, and the agent's target operations keep its parts together:
// the player's body (aimed at kPlayerAimHeight of his capsule), his lean point (aimed at its
// origin), or another NPC (its object, aimed at its eyes, with `TargetAIComponent` its agent).
// `TargetAIComponent` is set only while `target` is that NPC.
//
// How the game plugs in: the game's agent (AI) derives from this component and adds its tuning
// values and its behaviour. The package finds an NPC's agent as `getComponent<fps::NpcAgent>()`
// and knows nothing else of it. Only `followPlayer` is a scene field (the agent describes it).
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"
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
class WaypointGroup;
class WeaponInventory;
struct Hit;

class NpcAgent : public engine::Component {
  public:
    static constexpr int kPlayersFaction = 1;  // the side the player fights on
    // The player's body is aimed at this fraction of his capsule's height above his feet.
    static constexpr float kPlayerAimHeight = 0.25f;
    // Every voice line is said at a pitch drawn in [kVoicePitchMin, 1].
    static constexpr float kVoicePitchMin = 0.94f;
    // Of a pair of lines, the first is said when a uniform draw is above this.
    static constexpr float kEvenDraw = 0.5f;

    // --- Tuning the package reads (scene fields, described by the game's agent) -------------
    int factionNum = kPlayersFaction;  // 1 friendly to the player; 2 and 3 hostile to him and to each other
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
    // The hit box reads it to score a kill for a team; orders toggle it.
    bool followPlayer = false;  // friendly NPCs follow; decides the team scored at its death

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
    // It heard the player's shots: the registry's query then ignores his stance. An agent that
    // does not listen never has.
    virtual bool heardPlayer() const { return false; }

    // --- Operations the package calls ----------------------------------------------------------
    // Targets: the player's body, or another NPC (aimed at its eyes).
    void targetPlayer();
    void targetNpc(NpcAgent& other);
    // The aim point becomes the target's: what the weapon fires at until the agent looks again.
    void aimAtTarget();
    // The damage component's report of a hit the NPC survived: the time is remembered; unless it
    // was an explosion, the agent already answers a hit or hunts, it turns on the attacker (the
    // player unless ignoreFriendlyFire, or an NPC of another side).
    void retaliate(const Hit& hit);
    // A spawner's set-up, before the NPC is enabled: it spawns when the spawner says, on
    // `route` from `firstWaypoint`, running to it; a hunting spawner makes it hunt.
    void spawnedBy(NpcSpawner& spawner, const engine::Ref<WaypointGroup>& route, int firstWaypoint,
                   bool hunts);
    // The registry lists it (none: the registry is going).
    void listedBy(NpcRegistry* registry);
    // The registry's move order: run to `spot` and stay there, no longer following.
    void obeyMoveOrder(const engine::Vec3& spot);
    // Says `clip` once on the vocal source at a drawn pitch; an unset clip says nothing.
    void say(const engine::AudioClipRef& clip);

    // --- Run-time state, written by the agent --------------------------------------------------
    bool spawned() const { return spawned_; }
    const engine::Ref<engine::SceneObject>& playerObj() const { return playerObj_; }
    const engine::Ref<engine::SceneObject>& playerTransform() const { return playerTransform_; }
    const engine::Ref<engine::SceneObject>& NPCMgrObj() const { return NPCMgrObj_; }
    const engine::Ref<PlayerBody>& BodyComponent() const { return BodyComponent_; }
    const engine::Ref<NpcWeapon>& WeaponComponent() const { return WeaponComponent_; }
    const engine::Ref<WeaponInventory>& InventoryComponent() const { return InventoryComponent_; }
    const engine::Ref<NpcDamage>& DamageComponent() const { return DamageComponent_; }
    const engine::Ref<NpcSpawner>& SpawnerComponent() const { return SpawnerComponent_; }
    const engine::Ref<NpcRegistry>& RegistryComponent() const { return RegistryComponent_; }
    const engine::Ref<NpcAgent>& TargetAIComponent() const { return TargetAIComponent_; }
    const engine::Ref<nav::NavMeshAgent>& agent() const { return agent_; }
    const std::vector<engine::Ref<physics::Collider>>& colliders() const { return colliders_; }
    const engine::Ref<engine::Animator>& AnimatorComponent() const { return AnimatorComponent_; }
    const engine::Ref<engine::SceneObject>& myTransform() const { return myTransform_; }
    const engine::Ref<engine::AudioSource>& vocalFx() const { return vocalFx_; }
    const engine::Ref<engine::SceneObject>& target() const { return target_; }
    float targetEyeHeight() const { return targetEyeHeight_; }
    const engine::Vec3& lastVisibleTargetPosition() const { return lastVisibleTargetPosition_; }
    bool damaged() const { return damaged_; }
    bool playerAttacked() const { return playerAttacked_; }
    // Every side but the player's own fights him, and so does a friend he attacked.
    bool hostileToPlayer() const { return factionNum != kPlayersFaction || playerAttacked_; }
    double attackedTime() const { return attackedTime_; }
    double attackTime() const { return attackTime_; }
    float attackRangeAmt() const { return attackRangeAmt_; }
    bool orderedMove() const { return orderedMove_; }
    bool cancelRotate() const { return cancelRotate_; }
    physics::LayerMask searchMask() const { return searchMask_; }

    // The point the NPC aims and looks at on its target: the target's position raised along its
    // up by targetEyeHeight; with no target, where it last aimed.
    engine::Vec3 aimPoint() const;
    // kPlayerAimHeight of the player's capsule; 0 without one.
    float playerAimHeight() const;

  protected:
    // A destroyed agent leaves its registry's list.
    void onDestroy() override;
    // The run-time state as construction leaves it; the vocal source is kept.
    void onReuse() override;

    // The parts of a target move together (see the header).
    void targetLeanPoint();
    void dropTarget();

    bool spawned_ = false;  // created by a spawner, which starts the spawning itself
    engine::Ref<engine::SceneObject> playerObj_;
    engine::Ref<engine::SceneObject> playerTransform_;  // the player's body as a target
    engine::Ref<engine::SceneObject> NPCMgrObj_;        // "NPC Manager"
    engine::Ref<PlayerBody> BodyComponent_;
    engine::Ref<NpcWeapon> WeaponComponent_;
    engine::Ref<WeaponInventory> InventoryComponent_;
    engine::Ref<NpcDamage> DamageComponent_;
    engine::Ref<NpcSpawner> SpawnerComponent_;
    engine::Ref<NpcRegistry> RegistryComponent_;
    engine::Ref<NpcAgent> TargetAIComponent_;  // the target's agent; none unless the target is an NPC
    engine::Ref<nav::NavMeshAgent> agent_;
    std::vector<engine::Ref<physics::Collider>> colliders_;
    engine::Ref<engine::Animator> AnimatorComponent_;
    engine::Ref<engine::SceneObject> myTransform_;
    engine::Ref<engine::AudioSource> vocalFx_;
    engine::Ref<engine::SceneObject> target_;  // player's body or lean point, another NPC, or none
    float targetEyeHeight_ = 0;
    engine::Vec3 lastVisibleTargetPosition_{0};  // where the NPC weapon aims
    bool damaged_ = false;                       // turned on its attacker by a hit
    bool playerAttacked_ = false;                // the player hurt it and it turned on him
    static constexpr double kNoAttackYet = -16;
    static constexpr float kAttackRangeAsMade = 30;
    double attackedTime_ = 0;                    // last hit; -16 after enable
    double attackTime_ = kNoAttackYet;           // end of the current shot's busy period; others hear it
    float attackRangeAmt_ = kAttackRangeAsMade;  // attackRange, or six times it for 6 s after a hit
    bool orderedMove_ = false;                   // a move order holds it at its home position
    bool cancelRotate_ = false;                  // asks a running RotateTowards to stop
    physics::LayerMask searchMask_ = 0;          // the agent's sight mask from enable on
};

}  // namespace fps
