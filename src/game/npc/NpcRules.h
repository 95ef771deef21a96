#pragma once
// The fixed rules of the NPC agent, each defined once. Times are seconds of game time, distances
// world units, angles degrees, speeds world units per second; a plain factor has no unit.
//
// The package's rules for every agent (the player's aim height, the voice pitch, the pair draw)
// sit on fps::NpcAgent, since its registry and damage component apply them too.
namespace game::npcrules {

// --- Perception ------------------------------------------------------------------------------
inline constexpr double kBlindAfterSpawn = 1;  // s: a fresh NPC takes a second to look around
inline constexpr double kAlertWindow = 6;      // s: each sighting or hearing keeps it alert this long
inline constexpr double kHitMemory = 6;        // s after a hit: no blind spot, leaning seen, wide range
inline constexpr double kRecentShot = 2;       // s: a shot is heard this long after the gun started firing
inline constexpr double kDropQuiet = 2.5;      // s: dropping a carried object masks the player's shots
inline constexpr float kLeanDistance = 2;      // units: beyond it a leaning player is aimed at his lean point
inline constexpr float kLeanAmount = 0.1f;     // a lean of more than this counts as leaning
inline constexpr float kRearBlindSpot = -0.45f;  // cosine: a direction below it from the facing is behind

// --- Movement --------------------------------------------------------------------------------
inline constexpr float kPassInterval = 0.3f;  // s between the passes of a posture or the attack
inline constexpr float kHitRangeFactor = 6;   // the working range after a hit, times attackRange
inline constexpr float kFollowRunFactor = 2;  // a follower runs beyond this times pickNextDestDist
inline constexpr double kFollowRunHold = 2;   // s a follower keeps running after it fell behind
inline constexpr float kModelTurnRate = 180;  // degrees/s of the model's yaw offset

// --- Combat ----------------------------------------------------------------------------------
inline constexpr float kSceneWarmUp = 1;       // s: an attack this early after a load first waits as long
inline constexpr float kAttackTurnSpeed = 20;  // turn rate factor of the attack's turns (per second)
inline constexpr float kAttackTurnTime = 2;    // s: the longest attack turn
inline constexpr float kShootAngle = 3;        // degrees: the widest angle between facing and aim that fires
inline constexpr double kShotBusy = 2;         // s after firing that other NPCs hear the shot
inline constexpr float kShotPauseSpread = 0.75f;  // s: the random part of the pause after a shot

// --- Orders ----------------------------------------------------------------------------------
inline constexpr double kCommandDebounce = 0.5;  // s between two accepted use commands
inline constexpr double kJokePressGap = 0.5;     // s: quicker presses count toward the joke
inline constexpr float kCommandTurnSpeed = 10;   // turn rate factor toward the commanding player
inline constexpr float kCommandTurnTime = 2;     // s: the longest such turn
inline constexpr float kLineOfFireReach = 40;     // units ahead of the player's view that a squad mate keeps clear
inline constexpr float kLineOfFireHalfWidth = 1.5f;  // units either side of his aim that count as in it
inline constexpr float kLineOfFireClearance = 3;  // units from his aim where a squad mate steps to

// --- Spawning and enable ---------------------------------------------------------------------
inline constexpr float kSpawnDelay = 0.1f;         // s before a spawning NPC seats itself on the mesh
inline constexpr float kSpawnAcceleration = 60;    // units/s² of the navigation agent
inline constexpr float kHunterAttackRange = 2048;  // units: a hunter's attackRange
inline constexpr double kNoHitYet = -16;           // s: attackedTime after enable, long before any memory
inline constexpr float kSoundMaxDistance = 10;     // units: the voice and footsteps fade out by here

}  // namespace game::npcrules
