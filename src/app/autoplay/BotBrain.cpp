#include "app/autoplay/BotBrain.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/BotHand.h"
#include "platform/engine/Random.h"

namespace app {
namespace {

constexpr int kOutnumbered = 2;             // soldiers in sight while under fire: cover first
constexpr float kUnderFireSeconds = 1.5f;
constexpr float kQuietBeforeReload = 1.5f;  // nobody seen for this long: top the clip up
constexpr float kThreatMemory = 12;         // how long a place shots came from stays worth a visit
constexpr float kTurnToNoiseSeconds = 2;
constexpr float kTurnToHitSeconds = 0.8f;   // a noticed hit pulls the view round this long
constexpr float kCloseRange = 5;            // backs off when a soldier comes closer
constexpr float kFarRange = 28;             // walks up to one farther away
constexpr float kHeadShotRange = 30;
constexpr float kHoldSeconds = 3;  // hurt, it waits this long at its corner for the shooter to come
constexpr float kAimDownSightsRange = 6;
constexpr float kBodyHalfWidth = 0.3f;
constexpr float kForgetSoldierSeconds = 1;  // out of sight this long, he is new when he shows
constexpr float kQuietBeforeShot = 1;       // a shot after this much quiet is a new event
constexpr float kEarError = 12;             // degrees: how well ears place a shot (one sigma)
constexpr float kHitGuessDistance = 15;     // the marker gives no distance: a guess
constexpr float kEyeHeight = 1.6f;

float yawTo(const engine::Vec3& from, const engine::Vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

float pitchTo(const engine::Vec3& from, const engine::Vec3& to) {
    const engine::Vec3 d = to - from;
    return glm::degrees(std::atan2(-d.y, std::hypot(d.x, d.z)));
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

float BotBrain::fireTolerance(float distance) {
    return glm::degrees(std::atan2(kBodyHalfWidth, std::max(distance, 1.f)));
}

void BotBrain::setThreat(const BotView& view, float bearing, float distance) {
    const float b = glm::radians(bearing);
    threat_ = engine::Vec3{view.feet.x + std::sin(b) * distance, view.feet.y, view.feet.z + std::cos(b) * distance};
    threatTime_ = view.now;
}

// Each soldier on screen counts a reaction time after he first showed.
void BotBrain::notice(const BotView& view, engine::Random& random) {
    for (const SeenSoldier& s : view.soldiers) {
        Noticed* slot = nullptr;
        Noticed* oldest = &noticed_[0];
        for (Noticed& n : noticed_) {
            if (n.id == s.id) slot = &n;
            if (n.lastSeen < oldest->lastSeen) oldest = &n;
        }
        if (slot && view.now - slot->lastSeen > kForgetSoldierSeconds) slot->noticeAt = view.now + drawReaction(skill_.sight, random);
        if (!slot) {
            slot = oldest;
            slot->id = s.id;
            slot->noticeAt = view.now + drawReaction(skill_.sight, random);
        }
        slot->lastSeen = view.now;
    }
}

void BotBrain::hear(const BotView& view, engine::Random& random) {
    if (view.gunfire) {
        if (view.now - lastShotHeard_ > kQuietBeforeShot) {
            shotNoticeAt_ = view.now + drawReaction(skill_.sound, random);
            pendingShot_ = {view.gunfire->bearing + standardNormal(random) * kEarError, view.gunfire->distance};
        } else if (shotNoticeAt_ < 0) {
            // Shots go on: the ears follow them.
            setThreat(view, view.gunfire->bearing + standardNormal(random) * kEarError, view.gunfire->distance);
        }
        lastShotHeard_ = view.now;
    }
    if (shotNoticeAt_ >= 0 && view.now >= shotNoticeAt_) {
        shotNoticeAt_ = -1;
        setThreat(view, pendingShot_.bearing, pendingShot_.distance);
    }
}

// The health bar drops and the marker lights the quarter the hit came from.
void BotBrain::feelHits(const BotView& view, engine::Random& random) {
    if (view.hurtTime > hitFelt_) {
        hitFelt_ = view.hurtTime;
        if (hitNoticeAt_ < 0 && view.hitSide != HitSide::None) {
            hitNoticeAt_ = view.now + drawReaction(skill_.hit, random);
            hitBearing_ = view.viewYaw + 90.f * static_cast<float>(view.hitSide);
        }
    }
    if (hitNoticeAt_ >= 0 && view.now >= hitNoticeAt_) {
        hitNoticeAt_ = -1;
        const bool fromTheFront = std::abs(engine::deltaAngle(view.viewYaw, hitBearing_)) < 45;
        // One in front is likely the one it fights; another quarter means someone else.
        if (!fromTheFront || view.soldiers.empty()) {
            setThreat(view, hitBearing_, kHitGuessDistance);
            hitFrom_ = threat_;
            turnToHitUntil_ = view.now + kTurnToHitSeconds;
        }
    }
}

// Stays on the soldier it fights while he is in sight, else the nearest noticed one.
const SeenSoldier* BotBrain::chooseTarget(const BotView& view) {
    const SeenSoldier* chosen = nullptr;
    for (const SeenSoldier& s : view.soldiers) {
        const Noticed* n = nullptr;
        for (const Noticed& slot : noticed_)
            if (slot.id == s.id) n = &slot;
        if (!n || view.now < n->noticeAt) continue;
        if (!chosen || s.id == target_) chosen = &s;
    }
    target_ = chosen ? chosen->id : nullptr;
    if (!chosen) return nullptr;
    lastSight_ = view.now;
    threat_ = chosen->feet;
    threatTime_ = view.now;
    return chosen;
}

void BotBrain::aimAt(const BotView& view, const SeenSoldier& target, BotIntent& intent) {
    const bool head = skill_.aimsAtHead && target.headShows && target.distance < kHeadShotRange;
    const engine::Vec3 point = head ? target.head : target.aimPoint;
    intent.turn = true;
    intent.lookYaw = yawTo(view.eye, point);
    intent.lookPitch = pitchTo(view.eye, point);
    intent.aimWidth = std::max(target.width, 0.1f);
    intent.aim = target.distance > kAimDownSightsRange;
    const float tolerance = fireTolerance(target.distance);
    const bool onTarget = std::abs(engine::deltaAngle(view.viewYaw, intent.lookYaw)) < tolerance &&
                          std::abs(view.viewPitch - intent.lookPitch) < tolerance * 1.5f;
    onTarget_ = onTarget && view.ammo > 0 && !view.reloading && target.distance < view.friendInLineOfFire;
    intent.fire = onTarget_;
}

void BotBrain::face(const BotView& view, const engine::Vec3& place, BotIntent& intent) const {
    intent.turn = true;
    intent.lookYaw = yawTo(view.feet, place);
    intent.lookPitch = pitchTo(view.eye, place + engine::Vec3{0, kEyeHeight, 0});
    intent.aimWidth = 0;
}

void BotBrain::chooseReload(const BotView& view, const SeenSoldier* target, BotIntent& intent,
                            engine::Random& random) {
    if (view.reloading || view.ammo >= view.clipSize) {
        emptySince_ = reloadAt_ = -1;
        return;
    }
    if (view.ammo == 0) {
        if (emptySince_ < 0) {
            emptySince_ = view.now;
            // Caught up in the fight, a newcomer keeps pressing an empty gun a while.
            const bool forgets = random.value() < skill_.forgetReload;
            reloadAt_ = view.now + (forgets ? random.range(1.f, 2.5f) : 0.f);
        }
        intent.reload = view.now >= reloadAt_;
        return;
    }
    emptySince_ = -1;
    const bool quiet = !target && view.now - lastSight_ > kQuietBeforeReload;
    intent.reload = skill_.topsUpClip && quiet && view.ammo * 2 < view.clipSize;
}

void BotBrain::chooseMove(const BotView& view, const SeenSoldier* target, BotIntent& intent,
                          engine::Random& random) {
    const double now = view.now;
    const float healthShare = view.maxHealth > 0 ? view.health / view.maxHealth : 1.f;
    const bool underFire = now - view.hurtTime < kUnderFireSeconds;
    const bool threatKnown = now - threatTime_ < kThreatMemory;
    const bool outnumbered = skill_.strafes && static_cast<int>(view.soldiers.size()) >= kOutnumbered;
    const bool reloadsInCover = skill_.topsUpClip && target && (view.ammo == 0 || view.reloading);
    if (threatKnown && (((healthShare < skill_.coverHealthShare || outnumbered) && underFire) || reloadsInCover))
        coverUntil_ = std::max(coverUntil_, now + skill_.coverSeconds);
    if (now < coverUntil_ && threatKnown) {
        intent.move = BotMove::TakeCover;
        intent.place = threat_;
        // Backs into cover facing the shooter, ready for him to show.
        if (!target) face(view, threat_, intent);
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
    if (healthShare < skill_.coverHealthShare && now - std::max(view.hurtTime, lastSight_) < kHoldSeconds) {
        intent.move = BotMove::Stay;
        face(view, threat_, intent);
        return;
    }
    if (plan_ == BotPlan::Defend) {
        // Back to the post; there it faces the last shot, else watches the open ground in front
        // of the post (the navigator's heading).
        intent.move = BotMove::Guard;
        if (threatKnown) face(view, threat_, intent);
        return;
    }
    if (threatKnown) {
        intent.move = BotMove::Approach;
        intent.place = threat_;
        // Turns toward a shot heard or a hit taken rather than walking on blind.
        if (now - threatTime_ < kTurnToNoiseSeconds) face(view, threat_, intent);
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
    notice(view, random);
    hear(view, random);
    feelHits(view, random);
    onTarget_ = false;
    const SeenSoldier* target = chooseTarget(view);
    if (target) aimAt(view, *target, intent);
    // A hit noticed from another quarter: it turns to see who, whoever it fights.
    if (view.now < turnToHitUntil_) {
        face(view, hitFrom_, intent);
        intent.fire = false;
        onTarget_ = false;
    }
    // A gun that fires once per press needs the trigger let go between shots.
    if (!view.automatic && fireWasHeld_) intent.fire = false;
    // A press that slips.
    if (intent.fire && !fireWasHeld_) intent.missClick = random.value() < skill_.hand.missClick;
    fireWasHeld_ = intent.fire;

    chooseReload(view, target, intent, random);
    chooseMove(view, target, intent, random);
    return intent;
}

}  // namespace app
