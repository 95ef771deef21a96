// Combat: the attack from the first sighting to the give-up, the shot, and the turn toward a
// target.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerBody.h"
#include "platform/physics/CharacterController.h"
#include "platform/nav/NavMeshAgent.h"

namespace game {

namespace {
constexpr double kSceneWarmUp = 1;
constexpr float kPassInterval = 0.3f;
constexpr double kAlertWindow = 6;
constexpr float kAttackTurnSpeed = 20;
constexpr float kAttackTurnTime = 2;
constexpr double kShotBusy = 2;  // other NPCs hear a shot this long
constexpr float kShotPauseSpread = 0.75f;
constexpr float kVoicePitchMin = 0.94f;
constexpr float kUnchangedDegrees = 1e-3f;
}  // namespace

void AI::sayFrom(const std::vector<engine::AudioClipRef>& clips, float volume) {
    engine::AudioSource* voice = vocalFx.get();
    if (!voice || clips.empty()) return;
    voice->volume = volume;
    voice->pitch = engine().random().range(kVoicePitchMin, 1.f);
    voice->spatialMix = 1;
    const int pick = engine().random().range(0, static_cast<int>(clips.size()));
    voice->clip = clips[static_cast<std::size_t>(pick)];
    voice->play();
}

engine::Sequence AI::AttackTarget() {
    for (;;) {
        if (engine().clock().timeSinceSceneLoad() < kSceneWarmUp) co_await engine::Wait{1.f};

        const fps::NpcAgent* targetAgent = TargetAIComponent.get();
        if (!target || (targetAgent && !targetAgent->isInPlay() && !huntPlayer) ||
            (TargetAIComponent.weak().lock() && !targetAgent && !huntPlayer)) {
            because(target ? "target died" : "no target");
            damaged = false;
            heardPlayer = false;
            heardTarget = false;
            timeout = 0;
            // A dead NPC target goes with its agent: kept as `target`, the body would stay the
            // NPC's target for good, as nothing else looks at it again.
            if (TargetAIComponent.weak().lock()) target = nullptr;
            TargetAIComponent = nullptr;
            co_return;
        }

        double t = now();
        if (t > lastTauntTime + tauntDelay) {
            const float r = engine().random().value();
            if (r < tauntChance && (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
                sayFrom(tauntSnds, tauntVol);
                lastTauntTime = t;
            }
        }
        if (!alertTaunt && !alertSnds.empty()) {
            sayFrom(alertSnds, alertVol);
            lastTauntTime = t;
            alertTaunt = true;
        }

        const float dist = glm::distance(position(), target->transform().position());
        if (huntPlayer) {
            InitializeAnim();
            targetPlayerBody();
            speedAmt = runSpeed;
            if (const engine::SceneObject* player = playerTransform.get()) TravelToPoint(player->transform().position());
        } else {
            if (heardPlayer && targetIsPlayer()) {
                InitializeAnim();
                speedAmt = runSpeed;
                SearchTarget(target->transform().position());
            }
            if (heardTarget) {
                InitializeAnim();
                speedAmt = runSpeed;
                if (target) SearchTarget(target->transform().position());
            }
            if (dist > attackRangeAmt) {
                target = nullptr;
                TargetAIComponent = nullptr;
                speedAmt = walkSpeed;
                because("target beyond attack range");
                co_return;
            }
        }
        if (!target) {
            because("target lost");
            co_return;
        }

        const fps::PlayerBody* body = BodyComponent.get();
        const engine::SceneObject* leanPoint = body ? body->leanObj.get() : nullptr;
        lastVisibleTargetPosition =
            pursueTarget && leanPoint ? leanPoint->transform().position() : aimPointOfTarget();
        CanSeeTarget();
        t = now();
        endPass(huntPlayer ? Mind::Hunting : Mind::Attacking);

        if (targetVisible && target) {
            timeout = t + kAlertWindow;
            if (dist > shootRange) {
                if (!huntPlayer) SearchTarget(target->transform().position());
            } else {
                startTurn(lastVisibleTargetPosition, kAttackTurnSpeed, kAttackTurnTime, true);
                speedAmt = 0;
                SetSpeed(0);
                if (nav::NavMeshAgent* legs = agent.get()) legs->speed = 0;
            }
            InitializeAnim();
            speedAmt = runSpeed;

            engine::Vec3 toAim = lastVisibleTargetPosition - eye();
            toAim.y = 0;
            const float angle = engine::angleBetween(transform().forward(), toAim);
            if (dist < shootRange && angle < shootAngle) {
                if (attackFinished) {
                    co_await startSequence(npcseq::kShoot, Shoot());
                } else {
                    speedAmt = 0;
                    SetSpeed(0);
                    haltAgent();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            if (timeout <= t) {
                heardPlayer = false;
                heardTarget = false;
                alertTaunt = false;
                speedAmt = 0;
                SetSpeed(0);
                haltAgent();
                target = nullptr;
                TargetAIComponent = nullptr;
                because("alert ran out");
                co_return;
            }
            InitializeAnim();
            speedAmt = runSpeed;
            SetSpeed(runSpeed);
            if (target) SearchTarget(target->transform().position());
        }

        if (animInit) {
            animInit = false;  // the quick pass is taken once (see StandWatch)
            co_await engine::NextFrame{};
        } else
            co_await engine::Wait{kPassInterval};
    }
}

engine::Sequence AI::Shoot() {
    attackFinished = false;
    speedAmt = 0;
    SetSpeed(0);
    haltAgent();
    setAnimState(3);
    if (engine::Animator* animator = AnimatorComponent.get()) animator->setTrigger(kAttackTrigger);

    co_await engine::Wait{delayShootTime};  // the weapon is raised

    if (fps::NpcWeapon* weapon = WeaponComponent.get()) weapon->fire();
    if (cancelAttackTaunt)
        if (engine::AudioSource* voice = vocalFx.get()) voice->stop();
    attackTime = now() + kShotBusy;

    co_await engine::Wait{delayShootTime + engine().random().range(shotDuration, shotDuration + kShotPauseSpread)};

    attackFinished = true;
    setAnimState(0);
}

void AI::startTurn(const engine::Vec3& point, float rotationSpeed, float turnTimer, bool attacking) {
    if (turning) return;
    stopSequence(npcseq::kRotateTowards);
    startSequence(npcseq::kRotateTowards, RotateTowards(point, rotationSpeed, turnTimer, attacking));
}

engine::Sequence AI::RotateTowards(engine::Vec3 point, float rotationSpeed, float turnTimer, bool attacking) {
    const double start = now();
    SetSpeed(0);
    haltAgent();
    while (now() < start + turnTimer && !cancelRotate) {
        turning = true;
        engine::Vec3 look = point;
        if (pursueTarget) {
            look = lastVisibleTargetPosition;
        } else if (target && attacking && (targetIsPlayerBody() || targetHasEnabledAgent())) {
            look = aimPointOfTarget();
            lastVisibleTargetPosition = look;
        }
        const engine::Vec3 v = look - position();
        // Only a point straight above or below leaves no direction to face; a target straight
        // along a world axis is faced like any other.
        if (v.x == 0 && v.z == 0) break;
        // The spherical step from one upright rotation toward another is the same fraction of
        // the shortest yaw between them, so it is taken on the yaw alone.
        const engine::Vec3 facing = transform().forward();
        const float yaw = glm::degrees(std::atan2(facing.x, facing.z));
        const float goal = glm::degrees(std::atan2(v.x, v.z));
        const float step = engine::deltaAngle(yaw, goal) *
                           std::clamp(rotationSpeed * engine().clock().frameTime(), 0.f, 1.f);
        // Facing it already: an unchanged rotation is not written, so the NPC's colliders are
        // not moved again for nothing.
        if (std::abs(step) > kUnchangedDegrees) transform().setRotation(engine::angleAxis(yaw + step, engine::kUp));
        co_await engine::NextFrame{};
    }
    turning = false;
    cancelRotate = false;
}

}  // namespace game
