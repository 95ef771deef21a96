// Orders and factions: the player's use command on a friendly NPC, move orders and changes of
// side.
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"

namespace game {

namespace {
constexpr double kCommandDebounce = 0.5;
constexpr double kJokePressGap = 0.5;
constexpr float kCommandTurnSpeed = 10;
constexpr float kCommandTurnTime = 2;
constexpr float kVoicePitchMin = 0.94f;
constexpr float kEvenDraw = 0.5f;
}  // namespace

// While a joke plays, order replies wait their turn.
bool AI::lineFree() const {
    return !jokeFx || now() - jokePlaying > jokeFx->length();
}

void AI::sayLine(const engine::AudioClipRef& clip) {
    engine::AudioSource* voice = vocalFx.get();
    if (!voice || !clip) return;
    voice->clip = clip;
    voice->pitch = engine().random().range(kVoicePitchMin, 1.f);
    voice->spatialMix = 1;
    voice->play();
}

void AI::CommandNPC() {
    if (factionNum != 1 || !followOnUse) return;
    const double t = now();
    if (t > commandedTime + kCommandDebounce) {
        orderedMove = false;
        cancelRotate = false;
        commandedTime = t;
        if (attackFinished && !turning)
            if (const engine::SceneObject* player = playerObj.get())
                startTurn(player->transform().position(), kCommandTurnSpeed, kCommandTurnTime, false);
        if (followPlayer) {
            if ((stayFx1 || stayFx2) && lineFree())
                sayLine(engine().random().value() > kEvenDraw ? stayFx1 : stayFx2);
            startPosition = position();
            followPlayer = false;
        } else {
            if ((followFx1 || followFx2) && lineFree())
                sayLine(engine().random().value() > kEvenDraw ? followFx1 : followFx2);
            followPlayer = true;
        }
    }
    if (!jokeFx) return;
    if (jokeCount == 0) talkedTime = t;
    if (t < talkedTime + kJokePressGap) {
        talkedTime = t;
        jokeCount += 1;
        if (jokeCount <= jokeActivate) return;
        sayLine(jokeFx2 && engine().random().value() <= kEvenDraw ? jokeFx2 : jokeFx);
        jokePlaying = t;
    }
    jokeCount = 0;
}

void AI::GoToPosition(const engine::Vec3& destination, bool runToPos) {
    startPosition = destination;
    orderedMove = runToPos;
    cancelRotate = true;  // a running turn stops at its next frame
}

// Called after GoToPosition, whose cancelRotate would stop this turn at its first frame.
void AI::turnTowards(const engine::Vec3& point, float rotationSpeed, float turnTime) {
    stopSequence(npcseq::kRotateTowards);
    turning = false;
    cancelRotate = false;
    startTurn(point, rotationSpeed, turnTime, false);
}

void AI::ChangeFaction(int factionChange) {
    target = nullptr;
    TargetAIComponent = nullptr;
    factionNum = factionChange;
}

}  // namespace game
