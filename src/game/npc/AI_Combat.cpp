// Combat: the attack from the first sighting to the give-up, the shot, and the turn toward a
// target.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "game/npc/AI.h"
#include "game/npc/NpcRules.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerBody.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"

namespace game {

using namespace npcrules;

namespace {
constexpr float kUnchangedDegrees = 1e-3f;  // a turn step below it leaves the rotation as it is
}  // namespace

engine::Sequence AI::AttackTarget() {
    for (;;) {
        if (engine().clock().timeSinceSceneLoad() < kSceneWarmUp) co_await engine::Wait{kSceneWarmUp};

        const fps::NpcAgent* targetAgent = TargetAIComponent_.get();
        if (!target_ || (targetAgent && !targetAgent->isInPlay() && !huntPlayer) ||
            (TargetAIComponent_.weak().lock() && !targetAgent && !huntPlayer)) {
            because(target_ ? "target died" : "no target");
            damaged_ = false;
            senses.forgetHearing();
            senses.endAlert();
            // A dead NPC target goes with its agent: kept as `target`, the body would stay the
            // NPC's target for good, as nothing else looks at it again.
            dropTarget();
            co_return;
        }

        double t = now();
        speech.callOut(t, {tauntSnds, tauntChance, tauntDelay, tauntVol, alertSnds, alertVol}, vocalFx_.get(),
                       engine().random());

        const float dist = glm::distance(position(), target_->transform().position());
        if (huntPlayer) {
            InitializeAnim();
            targetPlayer();
            locomotion.setSpeedAmt(runSpeed);
            if (const engine::SceneObject* player = playerTransform_.get())
                TravelToPoint(player->transform().position());
        } else {
            if (heardPlayer() && targetIsPlayer()) {
                InitializeAnim();
                locomotion.setSpeedAmt(runSpeed);
                SearchTarget(target_->transform().position());
            }
            if (heardTarget()) {
                InitializeAnim();
                locomotion.setSpeedAmt(runSpeed);
                if (target_) SearchTarget(target_->transform().position());
            }
            if (dist > attackRangeAmt_) {
                dropTarget();
                locomotion.setSpeedAmt(walkSpeed);
                because("target beyond attack range");
                co_return;
            }
        }
        if (!target_) {
            because("target lost");
            co_return;
        }

        const fps::PlayerBody* body = BodyComponent_.get();
        const engine::SceneObject* leanPoint = body ? body->leanObj.get() : nullptr;
        lastVisibleTargetPosition_ =
            senses.pursueTarget() && leanPoint ? leanPoint->transform().position() : aimPoint();
        CanSeeTarget();
        t = now();
        endPass(huntPlayer ? Mind::Hunting : Mind::Attacking);

        if (clearPlayersLineOfFire(true)) {
            // Out of the player's way first; the fight goes on from beside his aim.
        } else if (targetVisible() && target_) {
            senses.alert(t);
            // It sees from its eyes but shoots from its gun: a target seen under a rail or past
            // a corner that the muzzle cannot reach is closed in on, not fired at.
            const bool inRange = dist <= shootRange;
            const bool lineOfFire = inRange && hasLineOfFire();
            if (!lineOfFire) {
                if (!huntPlayer) SearchTarget(target_->transform().position());
            } else {
                startTurn(lastVisibleTargetPosition_, kAttackTurnSpeed, kAttackTurnTime, true);
                locomotion.setSpeedAmt(0);
                SetSpeed(0);
                if (nav::NavMeshAgent* legs = agent_.get()) legs->speed = 0;
            }
            InitializeAnim();
            locomotion.setSpeedAmt(runSpeed);  // the speed of the next travel order

            engine::Vec3 toAim = lastVisibleTargetPosition_ - eye();
            toAim.y = 0;
            const float angle = engine::angleBetween(transform().forward(), toAim);
            if (lineOfFire && dist < shootRange && angle < kShootAngle) {
                if (attackFinished) {
                    co_await startSequence(npcseq::kShoot, Shoot());
                } else {
                    locomotion.setSpeedAmt(0);
                    SetSpeed(0);
                    haltAgent();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            if (timeout() <= t) {
                senses.forgetHearing();
                speech.engagementOver();
                locomotion.setSpeedAmt(0);
                SetSpeed(0);
                haltAgent();
                dropTarget();
                because("alert ran out");
                co_return;
            }
            InitializeAnim();
            locomotion.setSpeedAmt(runSpeed);
            SetSpeed(runSpeed);
            if (target_) SearchTarget(target_->transform().position());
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
    locomotion.setSpeedAmt(0);
    SetSpeed(0);
    haltAgent();
    setAnimState(3);
    if (engine::Animator* animator = AnimatorComponent_.get()) animator->setTrigger(kAttackTrigger);

    co_await engine::Wait{delayShootTime};  // the weapon is raised

    if (fps::NpcWeapon* weapon = WeaponComponent_.get()) weapon->fire();
    if (cancelAttackTaunt)
        if (engine::AudioSource* voice = vocalFx_.get()) voice->stop();
    attackTime_ = now() + kShotBusy;

    co_await engine::Wait{delayShootTime + engine().random().range(shotDuration, shotDuration + kShotPauseSpread)};

    attackFinished = true;
    setAnimState(0);
}

bool AI::hasLineOfFire() {
    fps::NpcWeapon* weapon = WeaponComponent_.get();
    const engine::SceneObject* aimed = target_.get();
    return !weapon || !aimed || weapon->hasLineOfFire(lastVisibleTargetPosition_, *aimed);
}

void AI::startTurn(const engine::Vec3& point, float rotationSpeed, float turnTimer, bool attacking) {
    // A turn under way is kept and the new point dropped. A caller that must replace it clears
    // `turning` first, as turnTowards() does.
    if (turning) return;
    stopSequence(npcseq::kRotateTowards);
    startSequence(npcseq::kRotateTowards, RotateTowards(point, rotationSpeed, turnTimer, attacking));
}

engine::Sequence AI::RotateTowards(engine::Vec3 point, float rotationSpeed, float turnTimer, bool attacking) {
    const double start = now();
    SetSpeed(0);
    haltAgent();
    while (now() < start + turnTimer && !cancelRotate_) {
        turning = true;
        engine::Vec3 look = point;
        if (senses.pursueTarget()) {
            look = lastVisibleTargetPosition_;
        } else if (target_ && attacking && (targetIsPlayerBody() || targetHasEnabledAgent())) {
            look = aimPoint();
            lastVisibleTargetPosition_ = look;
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
    cancelRotate_ = false;
}

}  // namespace game
