// Orders and factions: the player's use command on a friendly NPC, move orders and changes of
// side.
#include "game/npc/AI.h"
#include "game/npc/NpcRules.h"
#include "platform/engine/Engine.h"

namespace game {

using namespace npcrules;

void AI::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    const double t = now();
    if (t > commandedTime + kCommandDebounce) {
        orderedMove_ = false;
        cancelRotate_ = false;
        commandedTime = t;
        if (attackFinished && !turning)
            if (const engine::SceneObject* player = playerObj_.get())
                startTurn(player->transform().position(), kCommandTurnSpeed, kCommandTurnTime, false);
        if (followPlayer) {
            if ((stayFx1 || stayFx2) && speech.lineFree(t, jokeFx))
                say(engine().random().value() > kEvenDraw ? stayFx1 : stayFx2);
            startPosition = position();
            followPlayer = false;
        } else {
            if ((followFx1 || followFx2) && speech.lineFree(t, jokeFx))
                say(engine().random().value() > kEvenDraw ? followFx1 : followFx2);
            followPlayer = true;
        }
    }
    if (jokeFx && speech.jokePress(t, jokeActivate))
        say(jokeFx2 && engine().random().value() <= kEvenDraw ? jokeFx2 : jokeFx);
}

void AI::GoToPosition(const engine::Vec3& destination, bool runToPos) {
    startPosition = destination;
    orderedMove_ = runToPos;
    cancelRotate_ = true;  // a running turn stops at its next frame
}

// Called after GoToPosition, whose cancelRotate would stop this turn at its first frame.
void AI::turnTowards(const engine::Vec3& point, float rotationSpeed, float turnTime) {
    stopSequence(npcseq::kRotateTowards);
    turning = false;
    cancelRotate_ = false;
    startTurn(point, rotationSpeed, turnTime, false);
}

void AI::ChangeFaction(int factionChange) {
    dropTarget();
    factionNum = factionChange;
}

}  // namespace game
