#pragma once
// An NPC's senses and their memory: the sight and hearing test of one pass as a function of
// explicit inputs, with no engine behind it. The agent gathers a SenseInput, lets the senses look
// along a SightLine (the one ray of the pass), and applies the target the senses chose; a test
// hands in an input and a fake sight line and reads the memory.
//
// The rules (times in seconds of game time, distances in world units; npcrules.h names them):
//   - nothing is sensed until kBlindAfterSpawn after spawning;
//   - a target that is gone (destroyed, inactive, a dead NPC) is dropped unseen;
//   - an NPC hostile to the player hears his shots within listenRange while his gun started
//     firing less than kRecentShot ago and is not silenced, unless he dropped a carried object
//     within kDropQuiet; it is then alert for kAlertWindow, turns on him and looks no further;
//   - it aims at a leaning player's lean point beyond kLeanDistance once it was hit within
//     kHitMemory or heard him, and at his body again when he is close or upright;
//   - the target is seen along a clear ray within the working range, unless it is the player
//     standing in the rear blind spot (not sprinting, the NPC calm, unhurt and not hunting);
//   - an NPC target out of sight is heard while its shot rings, within listenRange.
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/physics/CollisionWorld.h"

namespace engine {
class FieldVisitor;
}

namespace game {

// What the agent's target is, as the senses tell targets apart.
enum class TargetKind : unsigned char {
    None,
    PlayerBody,
    LeanPoint,
    Npc,    // an NPC whose agent is in play
    Gone,   // destroyed, inactive, or an NPC whose agent was disabled (dead)
    Other,  // anything else: never looked at
};

// What the senses chose for the target; the agent carries it out.
enum class TargetChoice : unsigned char { Keep, Drop, PlayerBody, LeanPoint };

// The sight ray's hit on the target, kept past the frame that cast it: the collider is a weak
// reference, so a body destroyed later reads as none instead of dangling.
struct TargetHit {
    engine::Ref<physics::Collider> collider;
    engine::Vec3 point{0};
    engine::Vec3 normal{0};
    float distance = 0;
};

// What the one ray of a pass met, nearest first: a hit on the target, or something else first.
struct SightLook {
    bool blocked = false;
    bool struckTarget = false;  // `hit` holds the first hit on the target
    TargetHit hit;
};

// What the senses ask of the world, once each at most per test: the point the NPC aims at on
// its target as `choice` leaves it, and the sight ray toward it (the NPC's own colliders never
// block it). Asked lazily, so that a test that stops early costs no transform or ray.
class SightLine {
  public:
    virtual ~SightLine() = default;
    virtual engine::Vec3 aimPointFor(TargetChoice choice) = 0;
    virtual SightLook look(const engine::Vec3& from, const engine::Vec3& direction, float distance,
                           TargetKind aimedAt) = 0;
};

struct SenseInput {
    double now = 0;
    double spawnTime = 0;
    double attackedTime = 0;  // the last hit
    bool huntPlayer = false;
    float listenRange = 30;
    float attackRangeAmt = 30;
    engine::Vec3 eye{0};
    engine::Vec3 position{0};
    engine::Vec3 forward{0, 0, 1};

    TargetKind target = TargetKind::None;

    // The player, when the NPC is hostile to him and his capsule exists.
    bool playerInReach = false;
    float playerDistance = 0;  // from the eye to his body's aim point raised along world up
    float leanAmount = 0;      // signed
    bool sprinting = false;
    double dropTime = 0;
    bool weaponInHand = false;  // he holds a current weapon (looked up only while it could be heard)
    double fireStartTime = 0;   // when it last started firing
    bool silenced = false;

    // An NPC target: when its shot stops ringing, and how far it stands from the NPC.
    double targetAttackTime = 0;
    float targetNpcDistance = 0;
};

class NpcSenses {
  public:
    // One sight and hearing test; updates the memory and says what becomes of the target.
    TargetChoice sense(const SenseInput& in, SightLine& sight);

    // The memory, under the agent's names.
    bool targetVisible() const { return targetVisible_; }
    bool heardPlayer() const { return heardPlayer_; }
    bool heardTarget() const { return heardTarget_; }
    double timeout() const { return timeout_; }
    bool playerIsBehind() const { return playerIsBehind_; }
    bool sightBlocked() const { return sightBlocked_; }
    bool pursueTarget() const { return pursueTarget_; }
    const TargetHit& attackHit() const { return attackHit_; }
    const engine::Vec3& targetPos() const { return targetPos_; }
    float targetDistance() const { return targetDistance_; }
    const engine::Vec3& targetDirection() const { return targetDirection_; }

    // The memory that the console and tests watch, under the agent's field names.
    void describe(engine::FieldVisitor& v);

    // What the attack tells the memory.
    void alert(double now);  // it sees its target: alert for kAlertWindow from now
    void endAlert() { timeout_ = 0; }
    void forgetHearing() { heardPlayer_ = heardTarget_ = false; }

  private:
    void hearPlayer(double now);

    bool targetVisible_ = false;
    bool heardPlayer_ = false;
    bool heardTarget_ = false;
    double timeout_ = 0;  // alert until then: it searches for a lost target
    bool playerIsBehind_ = false;
    bool sightBlocked_ = false;
    bool pursueTarget_ = false;  // aim at the player's lean point itself
    TargetHit attackHit_;
    engine::Vec3 targetPos_{0};
    float targetDistance_ = 0;
    engine::Vec3 targetDirection_{0};
};

}  // namespace game
