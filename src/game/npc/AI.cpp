#include "game/npc/AI.h"

#include "platform/fps/WaypointGroup.h"

namespace game {

// The tuning values only: the run-time and internal state is the agent's own and no scene sets it.
void AI::describe(engine::FieldVisitor& v) {
    v.field("objectWithAnims", objectWithAnims);
    v.field("randomSpawnChance", randomSpawnChance);
    v.field("runSpeed", runSpeed);
    v.field("walkSpeed", walkSpeed);
    v.field("idleYaw", idleYaw);
    v.field("movingYaw", movingYaw);
    v.field("factionNum", factionNum);
    v.field("ignoreFriendlyFire", ignoreFriendlyFire);
    v.field("huntPlayer", huntPlayer);
    v.field("patrolOnce", patrolOnce);
    v.field("walkOnPatrol", walkOnPatrol);
    v.field("patrolGroup", patrolGroup);
    v.field("firstWaypoint", firstWaypoint);
    v.field("standWatch", standWatch);
    v.field("followPlayer", followPlayer);
    v.field("followOnUse", followOnUse);
    v.field("leadPlayer", leadPlayer);
    v.field("pickNextDestDist", pickNextDestDist);
    v.field("vocalVol", vocalVol);
    v.field("stayFx1", stayFx1);
    v.field("stayFx2", stayFx2);
    v.field("followFx1", followFx1);
    v.field("followFx2", followFx2);
    v.field("moveToFx1", moveToFx1);
    v.field("moveToFx2", moveToFx2);
    v.field("jokeFx", jokeFx);
    v.field("jokeFx2", jokeFx2);
    v.field("jokeActivate", jokeActivate);
    v.field("tauntSnds", tauntSnds);
    v.field("cancelAttackTaunt", cancelAttackTaunt);
    v.field("tauntDelay", tauntDelay);
    v.field("tauntChance", tauntChance);
    v.field("tauntVol", tauntVol);
    v.field("alertSnds", alertSnds);
    v.field("alertVol", alertVol);
    v.field("footSteps", footSteps);
    v.field("footStepVol", footStepVol);
    v.field("walkStepTime", walkStepTime);
    v.field("runStepTime", runStepTime);
    v.field("shootRange", shootRange);
    v.field("attackRange", attackRange);
    v.field("listenRange", listenRange);
    v.field("shotDuration", shotDuration);
    v.field("sneakRangeMod", sneakRangeMod);
    v.field("delayShootTime", delayShootTime);
    v.field("eyeHeight", eyeHeight);
    v.field("drawDebugGizmos", drawDebugGizmos);
}

}  // namespace game
