#pragma once
// The NPC agent: one per soldier, enemy or friend, on the NPC's root object. It decides what the
// NPC does through its timed sequences (spawning, standing watch, patrolling, attacking), never
// in a per-frame hook of its own.
//
// This header is the agent's data: the tuning values a level designer sets per NPC (scene
// fields, with their defaults) and the agent's internal state. The run-time state that the
// package's components read (through getters named as the fields) and change through operations
// is the package's NpcAgent, which AI extends. AI owns three parts with their own state and
// delegates to them: its senses with their memory (NpcSenses, a function of explicit inputs),
// its locomotion (NpcLocomotion: travel speed, gait, footstep rhythm, model yaw) and its voice
// lines (NpcSpeech). The fixed rules are in NpcRules.h. The behaviour lives beside it along the
// agent's own seams: AI.cpp (enable, start, the first-pass toggle), AI_Spawning.cpp,
// AI_Perception.cpp, AI_Movement.cpp, AI_Combat.cpp and AI_Orders.cpp.
//
// Everything the agent decides runs in its timed sequences, one pass every 0.3 s; only
// UpdateModelYaw (every frame) and RotateTowards (every frame while it turns) are per frame.
//
// Units: seconds of game time, world units, degrees. Time stamps are game-clock seconds, held as
// the clock holds them (double).
#include <vector>

#include "game/npc/NpcLocomotion.h"
#include "game/npc/NpcSenses.h"
#include "game/npc/NpcSpeech.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Name.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"
#include "platform/fps/NpcAgent.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Layers.h"

namespace engine {
class Animator;
class AudioSource;
class DebugShapes;
}  // namespace engine
namespace nav {
class NavMeshAgent;
}
namespace fps {
class CameraRig;
class NpcDamage;
class NpcRegistry;
class NpcSpawner;
class NpcWeapon;
class PlayerBody;
class WaypointGroup;
class WeaponController;
class WeaponInventory;
}  // namespace fps

namespace physics {
class Collider;
class PhysicsSystem;
}

namespace game {

// The agent's timed sequences, by the names they are started, stopped and queried under.
namespace npcseq {
inline constexpr engine::Name kSpawnNPC{"SpawnNPC"};
inline constexpr engine::Name kStandWatch{"StandWatch"};
inline constexpr engine::Name kPatrol{"Patrol"};
inline constexpr engine::Name kAttackTarget{"AttackTarget"};
inline constexpr engine::Name kShoot{"Shoot"};
inline constexpr engine::Name kRotateTowards{"RotateTowards"};
inline constexpr engine::Name kUpdateModelYaw{"UpdateModelYaw"};
inline constexpr engine::Name kPlayFootSteps{"PlayFootSteps"};
inline constexpr engine::Name kDrawGizmos{"DrawGizmos"};
}  // namespace npcseq

// Logged when an NPC stands off the navigation mesh; level designers search for it.
inline constexpr const char* kNoNavMeshMessage =
    "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or reposition NPC closer to "
    "navmesh.";

// The spawn chance: an NPC is removed only by a draw strictly above its chance, so a chance of 0
// still keeps it on an exact 0.
constexpr bool keptBySpawnChance(float draw, float chance) {
    return !(draw > chance);
}

// The model's animator parameters.
inline constexpr engine::Name kAnimState{"AnimState"};  // 0 idle, 1 walk, 2 run, 3 attack
inline constexpr engine::Name kAttackTrigger{"Attack"};

class AI : public fps::NpcAgent, private SightLine {
  public:
    // What the sight ray tests: the level's solid layers and the NPCs' hit colliders.
    static constexpr physics::LayerMask kSearchMask =
        physics::layerMask({"World", "Terrain", "Buildings", "HitBoxes", "Props"});

    // --- Tuning, set in the scene -----------------------------------------------------------
    engine::Ref<engine::SceneObject> objectWithAnims;  // animated model; none: this object
    float randomSpawnChance = 1;                       // 0..1, tested once at start
    float runSpeed = 6;                                // also the navigation agent's speed
    float walkSpeed = 1;                               // faster travel animates as running
    float idleYaw = 0;                                 // model yaw offset while standing
    float movingYaw = 0;                               // model yaw offset while moving
    bool patrolOnce = false;          // walk the route once and stay at its end
    float pickNextDestDist = 2.5f;  // arrival radius at waypoints, home and the followed player
    float vocalVol = 0.7f;
    engine::AudioClipRef stayFx1, stayFx2;
    engine::AudioClipRef followFx1, followFx2;
    engine::AudioClipRef jokeFx, jokeFx2;
    int jokeActivate = 33;  // quick use presses before a joke
    std::vector<engine::AudioClipRef> tauntSnds;
    bool cancelAttackTaunt = false;  // cut the voice off when firing
    float tauntDelay = 2;            // quiet time after a taunt or alert
    float tauntChance = 0.5f;
    float tauntVol = 0.7f;
    std::vector<engine::AudioClipRef> alertSnds;
    float alertVol = 0.7f;
    std::vector<engine::AudioClipRef> footSteps;
    float footStepVol = 0.5f;
    float walkStepTime = 1;
    float runStepTime = 1;
    float shootRange = 15;         // inside it the NPC stops and shoots
    float attackRange = 30;        // sight and chase range
    float listenRange = 30;        // hearing range for shots and fights
    float shotDuration = 0;        // least random pause after a shot
    float delayShootTime = 0.35f;  // wind-up before a shot, added again after it
    bool drawDebugGizmos = false;  // read when it spawns; setDrawDebugGizmos switches it later

    AI();
    void describe(engine::FieldVisitor& v) override;

    // --- Operations ------------------------------------------------------------------------
    // Timed sequences (start them with startSequence under their npcseq name).
    engine::Sequence SpawnNPC();
    engine::Sequence StandWatch();
    engine::Sequence Patrol();
    engine::Sequence AttackTarget();
    engine::Sequence Shoot();
    engine::Sequence RotateTowards(engine::Vec3 position, float rotationSpeed, float turnTimer, bool attacking);
    engine::Sequence UpdateModelYaw();
    engine::Sequence PlayFootSteps();
    engine::Sequence DrawGizmos();  // every frame while drawDebugGizmos is set

    void InitializeAnim();  // the first-pass toggle
    void CanSeeTarget();
    void SearchTarget(const engine::Vec3& position);  // runs at the target's current position
    void TravelToPoint(const engine::Vec3& position);
    // The waypoint after the one at `curWaypointNumber`, back and forth along the route.
    engine::Ref<engine::SceneObject> PickNextWaypoint(const engine::Ref<engine::SceneObject>& currentWaypoint,
                                                      int curWaypointNumber);
    void SetSpeed(float speed);

    // Orders and factions.
    void CommandNPC() override;
    void GoToPosition(const engine::Vec3& position, bool runToPos) override;
    void startSpawning() override;
    void died() override;
    void ChangeFaction(int factionChange);
    void turnTowards(const engine::Vec3& point, float rotationSpeed, float turnTime) override;

    // Starts a turn unless one is turning (stopping any earlier turn sequence first).
    void startTurn(const engine::Vec3& position, float rotationSpeed, float turnTimer, bool attacking);

    // Read-outs for the package, the console and tests.
    const engine::Vec3& homePosition() const { return startPosition; }
    float footstepInterval() const { return locomotion.stepInterval(); }
    bool isTurning() const { return turning; }
    bool isShooting() const { return !attackFinished; }
    bool sightWasBlocked() const { return senses.sightBlocked(); }
    bool aimsAtLeanPoint() const { return senses.pursueTarget(); }
    const engine::Ref<engine::SceneObject>& currentWaypoint() const { return curWayPoint; }
    long long sightRaysCast() const { return sightRays; }  // frame statistics

    // The senses' memory, under the agent's field names.
    bool targetVisible() const { return senses.targetVisible(); }
    bool heardPlayer() const override { return senses.heardPlayer(); }
    bool heardTarget() const { return senses.heardTarget(); }
    double timeout() const { return senses.timeout(); }
    bool playerIsBehind() const { return senses.playerIsBehind(); }
    const TargetHit& attackHit() const { return senses.attackHit(); }

    // What a pass was doing, as the trace and the live view name it.
    enum class Mind : unsigned char { Watching, Patrolling, Attacking, Hunting, Dead };
    static const char* mindName(Mind mind);
    Mind mind() const { return passMind; }  // of the last pass
    engine::Vec3 eyePosition() const { return eye(); }

    // The agent's debug shapes: its position and eye, the line to where it last saw its target
    // (red when something stands in the way now, else green), the line to its target, its
    // facing, and its width. Drawn each frame into the engine's debug shapes while
    // drawDebugGizmos is set; nothing runs while it is not.
    void setDrawDebugGizmos(bool on);
    void drawGizmos(engine::DebugShapes& shapes);
    // The decision trace ("npc-trace TARGET on|off"): each pass logs its decision as one line.
    // Off, a pass only tests a flag; the reasons are string literals kept by pointer.
    void setTracing(bool on) {
        traceDecisions = on;
        traceStarted = false;
    }
    bool tracing() const { return traceDecisions; }

  protected:
    void onEnable() override;
    void onStart() override;
    void onReuse() override;

  private:
    // Helpers shared by the seams.
    double now() const;
    bool targetIsPlayerBody() const;
    bool targetIsLeanPoint() const;
    bool targetIsPlayer() const { return targetIsPlayerBody() || targetIsLeanPoint(); }
    bool targetHasEnabledAgent() const;
    engine::Vec3 eye() const;
    engine::Vec3 position() const;
    void setAnimState(int state);
    bool shotOver() const;       // no shot runs and its busy period has passed
    void stopMoving();           // the stopping of a posture pass
    void travelAt(float speed, const engine::Vec3& destination);  // speedAmt, then TravelToPoint
    void followPlayerStep(const engine::Vec3& playerAt, double t, bool startAnimation);
    bool clearPlayersLineOfFire(bool fighting);  // a friend in the player's aim runs aside; true: it does
    bool playerIsShooting();  // his gun fired within kRecentShot
    void haltAgent();            // stop the navigation agent
    bool hasLineOfFire();        // a round fired now would reach the target (no gun: yes)
    bool beginPosturePass();     // common start of a pass; true: attack now
    void updateWorkingRange();
    void ignorePlayerCapsule();
    // The senses: what the pass gives them, the sight ray, and what they chose for the target.
    TargetKind targetKind() const;
    SenseInput senseInput(TargetKind kind);
    engine::Vec3 aimPointFor(TargetChoice choice) override;
    SightLook look(const engine::Vec3& from, const engine::Vec3& direction, float distance,
                   TargetKind aimedAt) override;
    void carryOut(TargetChoice choice);
    void setUpAudioSource(engine::AudioSource& source, float volume) const;
    void findPlayer();
    void findPlayerWeapons();
    // The end of a pass: one trace line when tracing (callers test traceDecisions first).
    void tracePass(Mind mind);
    // Every pass ends here: the live view reads what it was doing, a trace logs it.
    void endPass(Mind mind) {
        passMind = mind;
        if (traceDecisions) tracePass(mind);
    }
    void startGizmos();
    bool sightLineBlocked(const engine::Vec3& from, const engine::Vec3& to);
    void because(const char* reason) { traceWhy = reason; }

    // --- The parts ---------------------------------------------------------------------------
    NpcSenses senses;
    NpcLocomotion locomotion;
    NpcSpeech speech;

    // --- Internal state ---------------------------------------------------------------------
    engine::Ref<fps::CameraRig> cameraRig;  // where the player and his weapons are found
    physics::PhysicsSystem* physicsSystem = nullptr;  // found at enable; the engine keeps it for good
    engine::Ref<fps::WeaponController> CurrentWeaponComponent;
    bool collisionState = false;  // colliders already ignore the player's capsule
    engine::Vec3 upVec{0};
    engine::Vec3 startPosition{0};  // home position
    engine::Ref<engine::SceneObject> curWayPoint;
    bool countBackwards = false;
    bool animInit = false;
    bool animInitialized = false;
    double commandedTime = 0;
    double spawnTime = 0;  // perception stays off for 1 s after it
    engine::Ref<engine::AudioSource> footstepsFx;
    std::vector<physics::RayHit> hits;  // the sight ray's, kept for its capacity
    bool attackFinished = true;  // no Shoot is running
    bool turning = false;        // a RotateTowards is turning the NPC
    long long sightRays = 0;     // sight rays cast so far (frame statistics)
    bool footstepsLive = false;  // spawned: footsteps sound whenever the NPC moves
    // The decision trace: why the state is about to change, and what the last traced pass saw.
    bool traceDecisions = false;
    const char* traceWhy = nullptr;
    Mind tracedMind = Mind::Watching;
    const engine::SceneObject* tracedTarget = nullptr;
    bool tracedVisible = false;
    bool traceStarted = false;
    Mind passMind = Mind::Watching;
    std::vector<physics::RayHit> gizmoHits;  // the debug shapes' sight test, kept for its capacity
};

}  // namespace game
