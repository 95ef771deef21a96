#pragma once
// The NPC agent: one per soldier, enemy or friend, on the NPC's root object. It decides what the
// NPC does through its timed sequences (spawning, standing watch, patrolling, attacking), never
// in a per-frame hook of its own.
//
// This header is the agent's data: the tuning values a level designer sets per NPC (scene
// fields, with their defaults) and the agent's internal state. The run-time state that the
// package's components read and write (the damage component's retaliation fields, the hit box's
// `followPlayer`, the NPC registry's queries) is the package's NpcAgent, which AI extends. The
// behaviour lands beside it in AI_Perception.cpp, AI_Movement.cpp, AI_Combat.cpp and
// AI_Orders.cpp.
//
// Units: seconds of game time, world units, degrees. Time stamps are game-clock seconds, held as
// the clock holds them (double).
#include <vector>

#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/fps/NpcAgent.h"
#include "platform/physics/CollisionWorld.h"
#include "platform/physics/Layers.h"

namespace engine {
class AudioSource;
}
namespace fps {
class WaypointGroup;
class WeaponController;
}  // namespace fps

namespace game {

class AI : public fps::NpcAgent {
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
    int factionNum = 1;               // 1 friendly to the player; 2 and 3 hostile to him and to each other
    bool ignoreFriendlyFire = false;  // false: hurt by the player, it turns on him
    bool huntPlayer = false;          // hunts the player across the map from the start
    bool patrolOnce = false;          // walk the route once and stay at its end
    bool walkOnPatrol = true;         // false: run the route
    engine::Ref<fps::WaypointGroup> patrolGroup;  // none: stand watch
    int firstWaypoint = 1;                        // counted from 1
    bool standWatch = false;                      // never patrol, even with a route
    // followPlayer (friendly NPCs follow; decides the team scored at its death) is the package's.
    bool followOnUse = false;       // the player's use action toggles following
    bool leadPlayer = false;        // the registry's move order skips it
    float pickNextDestDist = 2.5f;  // arrival radius at waypoints, home and the followed player
    float vocalVol = 0.7f;
    engine::AudioClipRef stayFx1, stayFx2;
    engine::AudioClipRef followFx1, followFx2;
    engine::AudioClipRef moveToFx1, moveToFx2;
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
    float sneakRangeMod = 0.4f;    // detection range factor while the player crouches
    float delayShootTime = 0.35f;  // wind-up before a shot, added again after it
    float eyeHeight = 0.4f;        // eyes above the origin, along the NPC's up
    bool drawDebugGizmos = false;

    void describe(engine::FieldVisitor& v) override;

  private:
    // --- Internal state ---------------------------------------------------------------------
    engine::Ref<fps::WeaponController> CurrentWeaponComponent;
    bool collisionState = false;  // colliders already ignore the player's capsule
    float speedAmt = 1;           // speed of the next travel order
    double lastRunTime = 0;
    float yawAmt = 0;
    engine::Vec3 upVec{0};
    engine::Vec3 startPosition{0};  // home position
    engine::Ref<engine::SceneObject> curWayPoint;
    bool countBackwards = false;
    bool animInit = false;
    bool animInitialized = false;
    double commandedTime = 0;
    double talkedTime = 0;
    int jokeCount = 0;
    double jokePlaying = 0;
    double spawnTime = 0;  // perception stays off for 1 s after it
    double lastTauntTime = 0;
    bool alertTaunt = false;
    engine::Ref<engine::AudioSource> footstepsFx;
    float stepInterval = 0;  // -1 while standing
    float shootAngle = 3;    // fixed: the widest angle between facing and aim point that fires
    engine::Vec3 targetPos{0};
    float targetDistance = 0;
    engine::Vec3 targetDirection{0};
    std::vector<physics::RayHit> hits;
    bool sightBlocked = false;
    bool pursueTarget = false;   // aim at the player's lean point itself
    bool attackFinished = true;  // no Shoot is running
    bool turning = false;        // a RotateTowards is turning the NPC
};

}  // namespace game
