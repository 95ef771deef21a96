#include "app/autoplay/BotBrain.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"

namespace app {
namespace {

constexpr float kAimSettleSeconds = 0.8f;  // time constant: the drawn error halves in ~0.55 s
constexpr float kAimRedrawSeconds = 0.6f;  // a hand never stays quite still
constexpr float kLeastErrorShare = 0.15f;
constexpr float kCoverHealthShare = 0.7f;  // hurt this much under fire, it breaks the line
constexpr int kOutnumbered = 2;             // soldiers in sight while under fire: cover first
constexpr float kUnderFireSeconds = 1.5f;
constexpr float kCoverSeconds = 2.5f;       // behind cover at least this long each time
constexpr float kQuietBeforeReload = 1.5f;  // nobody seen for this long: top the clip up
constexpr float kThreatMemory = 12;         // how long a place shots came from stays worth a visit
constexpr float kTurnToNoiseSeconds = 2;
constexpr float kTurnToHitSeconds = 0.6f;  // a hit this fresh pulls the view round to it
constexpr float kOutOfSightAngle = 45;     // degrees off the view's centre
constexpr float kCloseRange = 5;            // backs off when a soldier comes closer
constexpr float kFarRange = 28;             // walks up to one farther away
constexpr float kHeadShotRange = 30;
constexpr float kHoldSeconds = 3;  // hurt, it waits this long at its corner for the shooter to come
constexpr float kAimDownSightsRange = 6;
constexpr float kBodyHalfWidth = 0.3f;

float yawTo(const engine::Vec3& from, const engine::Vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

float pitchTo(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 d = to - from;
    return glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z)));
}

// Roughly bell-shaped in [-1, 1]: a hand errs a little more often than a lot.
float bell(engine::Random& random) {
    return (random.value() + random.value()) - 1.f;
}

}  // namespace

const char* botMoveName(BotMove move) {
    switch (move) {
        case BotMove::Stay: return "stay";
        case BotMove::Explore: return "explore";
        case BotMove::Guard: return "guard";
        case BotMove::Approach: return "approach";
        case BotMove::TakeCover: return "take-cover";
        case BotMove::Retreat: return "retreat";
        case BotMove::Strafe: return "strafe";
    }
    return "?";
}

BotSkill BotSkill::at(float level) {
    BotSkill s;
    s.level = std::clamp(level, 0.f, 1.f);
    const float t = s.level;
    s.reactionTime = std::lerp(0.7f, 0.15f, t);
    s.aimError = std::lerp(5.f, 0.5f, t);
    s.turnSpeed = std::lerp(200.f, 900.f, t);
    s.takesCover = t >= 0.3f;
    s.strafes = t >= 0.6f;
    s.aimsAtHead = t >= 0.5f;
    return s;
}

float BotBrain::fireTolerance(float distance) {
    return glm::degrees(std::atan2(kBodyHalfWidth, std::max(distance, 1.f)));
}

void BotBrain::drawAimError(engine::Random& random, float scale) {
    errorYaw_ = bell(random) * skill_.aimError * scale;
    errorPitch_ = bell(random) * skill_.aimError * 0.5f * scale;
}

// Stays on the soldier it fights while he is in sight, else the nearest one.
const SeenSoldier* BotBrain::chooseTarget(const BotView& view, engine::Random& random) {
    if (view.soldiers.empty()) {
        target_ = nullptr;
        return nullptr;
    }
    const SeenSoldier* chosen = &view.soldiers.front();
    for (const SeenSoldier& s : view.soldiers)
        if (s.id == target_) chosen = &s;
    if (chosen->id != target_) {
        target_ = chosen->id;
        targetSeenSince_ = view.now;
        nextErrorDraw_ = view.now + kAimRedrawSeconds;
        drawAimError(random, 1);
    } else if (view.now >= nextErrorDraw_) {
        // The longer it tracks him, the steadier the aim.
        const float tracked = static_cast<float>(view.now - targetSeenSince_);
        drawAimError(random, std::max(kLeastErrorShare, std::exp(-tracked / kAimSettleSeconds)));
        nextErrorDraw_ = view.now + kAimRedrawSeconds;
    }
    lastSight_ = view.now;
    threat_ = chosen->feet;
    threatTime_ = view.now;
    return chosen;
}

void BotBrain::aimAt(const BotView& view, const SeenSoldier& target, BotIntent& intent) {
    const bool head = skill_.aimsAtHead && target.distance < kHeadShotRange;
    const engine::Vec3 point = head ? target.head : target.chest;
    intent.turn = true;
    intent.lookYaw = yawTo(view.eye, point) + errorYaw_;
    intent.lookPitch = pitchTo(view.eye, point) + errorPitch_;
    intent.aim = target.distance > kAimDownSightsRange;
    const float tolerance = fireTolerance(target.distance);
    const bool onTarget = std::abs(engine::deltaAngle(view.viewYaw, intent.lookYaw)) < tolerance &&
                          std::abs(view.viewPitch - intent.lookPitch) < tolerance * 1.5f;
    const bool reacted = view.now - targetSeenSince_ + 1e-6 >= skill_.reactionTime;
    intent.fire = onTarget && reacted && view.ammo > 0 && !view.reloading;
    onTarget_ = onTarget && view.ammo > 0 && !view.reloading;
}

void BotBrain::faceThreat(const BotView& view, BotIntent& intent) const {
    intent.turn = true;
    intent.lookYaw = yawTo(view.eye, threat_);
    intent.lookPitch = 0;
}

void BotBrain::chooseMove(const BotView& view, const SeenSoldier* target, BotIntent& intent,
                          engine::Random& random) {
    const double now = view.now;
    const float healthShare = view.maxHealth > 0 ? view.health / view.maxHealth : 1.f;
    const bool underFire = now - view.hurtTime < kUnderFireSeconds;
    const bool threatKnown = now - threatTime_ < kThreatMemory;
    const bool outnumbered = static_cast<int>(view.soldiers.size()) >= kOutnumbered;
    if (skill_.takesCover && threatKnown &&
        (((healthShare < kCoverHealthShare || outnumbered) && underFire) ||
         (target && (view.ammo == 0 || view.reloading))))
        coverUntil_ = std::max(coverUntil_, now + kCoverSeconds);
    if (now < coverUntil_ && threatKnown) {
        intent.move = BotMove::TakeCover;
        intent.place = threat_;
        // Backs into cover facing the shooter, ready for him to show.
        if (!target) faceThreat(view, intent);
        return;
    }
    if (target) {
        intent.place = target->feet;
        if (target->distance > kFarRange && plan_ == BotPlan::Hunt) {
            intent.move = BotMove::Approach;
        } else if (target->distance < kCloseRange) {
            intent.move = BotMove::Retreat;
        } else if (skill_.strafes && !onTarget_) {
            // Moves between shots and stands for them: a moving gun spreads wider.
            if (now >= nextStrafeTurn_) {
                strafeSide_ = random.value() < 0.5f ? -1.f : 1.f;
                nextStrafeTurn_ = now + random.range(0.6f, 1.4f);
            }
            intent.move = BotMove::Strafe;
            intent.strafeSide = strafeSide_;
        } else {
            intent.move = BotMove::Stay;
        }
        return;
    }
    // Hurt, it holds its corner facing the last shot a while: the shooter comes to it one at a time.
    // The while counts from the last hit or sight, not from the last shot heard: a soldier firing
    // at something else, or into cover, would otherwise keep it there for good.
    if (skill_.takesCover && healthShare < kCoverHealthShare &&
        now - std::max(view.hurtTime, lastSight_) < kHoldSeconds) {
        intent.move = BotMove::Stay;
        faceThreat(view, intent);
        return;
    }
    if (plan_ == BotPlan::Defend) {
        // Back to the post; there it faces the last shot, else watches the open ground in front
        // of the post (the navigator's heading).
        intent.move = BotMove::Guard;
        if (threatKnown) faceThreat(view, intent);
        return;
    }
    if (threatKnown) {
        intent.move = BotMove::Approach;
        intent.place = threat_;
        // Turns toward a shot heard or a hit taken rather than walking on blind.
        if (now - threatTime_ < kTurnToNoiseSeconds) faceThreat(view, intent);
        return;
    }
    intent.move = BotMove::Explore;
    intent.sprint = true;
}

BotIntent BotBrain::decide(const BotView& view, engine::Random& random) {
    BotIntent intent;
    if (!view.playing) {
        fireWasHeld_ = false;
        target_ = nullptr;
        intent.move = BotMove::Stay;
        return intent;
    }
    if (view.now - view.hurtTime < kUnderFireSeconds && view.hurtTime > threatTime_) {
        threat_ = view.hurtFrom;
        threatTime_ = view.hurtTime;
    }
    if (view.gunfire) {
        threat_ = *view.gunfire;
        threatTime_ = view.now;
    }
    onTarget_ = false;
    const SeenSoldier* target = chooseTarget(view, random);
    if (target) aimAt(view, *target, intent);
    // Hit from out of sight by someone nearer than the one it fights: it turns to him first.
    const float toHit = std::abs(engine::deltaAngle(view.viewYaw, yawTo(view.eye, view.hurtFrom)));
    if (view.now - view.hurtTime < kTurnToHitSeconds && toHit > kOutOfSightAngle &&
        (!target || glm::distance(view.eye, view.hurtFrom) < target->distance)) {
        intent.turn = true;
        intent.lookYaw = yawTo(view.eye, view.hurtFrom);
        intent.lookPitch = 0;
        intent.fire = false;
        onTarget_ = false;
    }
    // A gun that fires once per press needs the trigger let go between shots.
    if (!view.automatic && fireWasHeld_) intent.fire = false;
    fireWasHeld_ = intent.fire;

    const bool quiet = !target && view.now - lastSight_ > kQuietBeforeReload;
    intent.reload = !view.reloading && view.ammo < view.clipSize &&
                    (view.ammo == 0 || (quiet && view.ammo * 2 < view.clipSize));
    chooseMove(view, target, intent, random);
    return intent;
}

}  // namespace app
