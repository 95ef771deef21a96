#include "platform/physics/CapsuleMover.h"

#include <algorithm>
#include <cmath>

// A move runs in three passes, as most kinematic character controllers do:
//   up:   the rising part of the move plus, when walking on the ground, the step
//         height (so ledges up to stepOffset are cleared);
//   side: the horizontal part, sliding along each blocking surface (at most four
//         surfaces per move, which covers corners);
//   down: the falling part plus the step height taken on the way up, plus a snap
//         of stepOffset when the character was on the ground and is not rising,
//         so walking down stairs and slopes does not turn into a series of falls.
// Before the passes the capsule is pushed out of anything it overlaps (a door
// closing on it, a teleport into a wall), so sweeps always start free.

namespace physics {

using engine::Vec3;

namespace {

constexpr Vec3 kUp{0.f, 1.f, 0.f};
constexpr float kMinMove = 1e-5f;
constexpr int kMaxSlides = 4;
constexpr int kDepenetrationPasses = 4;

Vec3 horizontal(const Vec3& v) {
    return {v.x, 0.f, v.z};
}

}  // namespace

CapsuleMover::CapsuleMover(CollisionWorld& world, const MoverSettings& settings, const Vec3& position)
    : world_(world), settings_(settings), position_(position) {
    settings_.height = std::max(settings_.height, 2.f * settings_.radius);
    settings_.skinWidth = std::max(settings_.skinWidth, 0.001f);
    BodyDef def;
    def.shape = shape();
    def.position = position;
    def.center = settings_.center;
    def.layer = settings_.layer;
    def.owner = settings_.owner;
    body_ = world_.createBody(def);
    contacts_.reserve(16);
}

CapsuleMover::CapsuleMover(CollisionWorld& world, const MoverSettings& settings, BodyId capsule)
    : world_(world),
      settings_(settings),
      body_(capsule),
      ownsBody_(false),
      position_(world.position(capsule)) {
    settings_.height = std::max(settings_.height, 2.f * settings_.radius);
    settings_.skinWidth = std::max(settings_.skinWidth, 0.001f);
    contacts_.reserve(16);
}

CapsuleMover::~CapsuleMover() {
    if (ownsBody_) world_.destroyBody(body_);
}

void CapsuleMover::setSettings(const MoverSettings& settings) {
    settings_ = settings;
    settings_.height = std::max(settings_.height, 2.f * settings_.radius);
    settings_.skinWidth = std::max(settings_.skinWidth, 0.001f);
    if (ownsBody_) {
        world_.setShape(body_, shape(), settings_.center);
        world_.setLayer(body_, settings_.layer);
    }
}

CapsuleShape CapsuleMover::shape() const {
    return {settings_.radius, settings_.height};
}

QueryFilter CapsuleMover::filter() const {
    return {settings_.collidesWith, TriggerHits::Ignore, body_};
}

bool CapsuleMover::walkable(const Vec3& normal) const {
    return normal.y >= std::cos(glm::radians(settings_.slopeLimit)) - 1e-4f;
}

CapsuleMover::Sweep CapsuleMover::sweep(const Vec3& from, const Vec3& direction, float distance) const {
    Sweep result;
    result.travel = distance;
    RayHit hit;
    if (world_.shapeCast(shape(), from + settings_.center, engine::Quat{1.f, 0.f, 0.f, 0.f}, direction,
                         distance + settings_.skinWidth, filter(), &hit)) {
        result.hit = true;
        result.travel = std::clamp(hit.distance - settings_.skinWidth, 0.f, distance);
        result.normal = hit.normal;
        result.point = hit.point;
    }
    return result;
}

// The capsule's round bottom meets the edge of a step or a crate with a slanted
// normal, as if it stood on a steep slope. What it stands on is the face under
// that contact point: a short ray just inside the edge finds it.
Vec3 CapsuleMover::surfaceNormal(const Sweep& s) const {
    if (walkable(s.normal)) return s.normal;
    Vec3 inward = horizontal(-s.normal);
    const float len = glm::length(inward);
    if (len < 1e-4f) return s.normal;
    inward /= len;
    RayHit under;
    const Vec3 start = s.point + inward * 0.01f + kUp * 0.05f;
    if (world_.raycast(start, -kUp, 0.1f, filter(), &under)) return under.normal;
    return s.normal;
}

// Ground is a walkable surface no higher above the feet the move started from than
// a step. Without the height rule a capsule resting on the edge of a high ledge
// (held up by its round bottom) would count as standing there and climb it in two
// steps.
bool CapsuleMover::isGround(const Sweep& s, float startFeet) const {
    return s.hit && walkable(surfaceNormal(s)) && s.point.y <= startFeet + settings_.stepOffset + 0.01f;
}

void CapsuleMover::depenetrate() {
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
        world_.contacts(shape(), position_ + settings_.center, engine::Quat{1.f, 0.f, 0.f, 0.f}, filter(),
                        contacts_);
        Vec3 push{0.f};
        for (const Contact& c : contacts_) {
            if (c.depth <= 0.f) continue;
            // Several contacts of one surface (two triangles of a floor) must not
            // add up: take the largest push along each contact's direction.
            const float along = glm::dot(push, c.normal);
            if (along < c.depth) push += c.normal * (c.depth - along);
        }
        if (glm::length(push) < kMinMove) return;
        position_ += push + glm::normalize(push) * (0.1f * settings_.skinWidth);
    }
}

void CapsuleMover::slide(Vec3 motion, std::uint8_t& flags) {
    const Vec3 intended = motion;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(motion);
        if (length < kMinMove) return;
        const Vec3 dir = motion / length;
        const Sweep s = sweep(position_, dir, length);
        position_ += dir * s.travel;
        if (!s.hit) return;
        Vec3 n = s.normal;
        if (walkable(n)) {
            flags |= kMoveBelow;
        } else {
            flags |= n.y < -0.1f ? kMoveAbove : kMoveSides;
            // A wall pushes sideways only, so sliding along it neither lifts the
            // character up steep slopes nor presses it into the ground.
            n = horizontal(n);
            const float nl = glm::length(n);
            if (nl < 1e-4f) return;
            n /= nl;
        }
        const Vec3 rest = dir * (length - s.travel);
        motion = rest - n * glm::dot(rest, n);
        // Turning back against the wanted direction is jitter in a corner: stop.
        if (glm::dot(motion, intended) <= 0.f) return;
    }
}

std::uint8_t CapsuleMover::move(const Vec3& displacement) {
    const bool wasGrounded = grounded_;
    depenetrate();
    const Vec3 start = position_;
    bool stepped = false;
    std::uint8_t flags = pass(displacement, wasGrounded, true, stepped);
    if (stepped && (!grounded_ || (flags & (kMoveSides | kMoveAbove)))) {
        // The step led nowhere to stand (a ledge too high, a drop), or it hit something
        // on the way (the edge of a low roof the capsule fits under only unstepped):
        // walk it again without stepping, and keep the step only where it got farther.
        // So pushing against a high ledge does not bob up and down, and a low opening
        // can be entered.
        const Vec3 steppedEnd = position_;
        const bool steppedGrounded = grounded_;
        const Vec3 steppedNormal = groundNormal_;
        const std::uint8_t steppedFlags = flags;
        position_ = start;
        flags = pass(displacement, wasGrounded, false, stepped);
        const float steppedGain = glm::length(horizontal(steppedEnd - start));
        if (steppedGrounded && steppedGain > glm::length(horizontal(position_ - start)) + kMinMove) {
            position_ = steppedEnd;
            grounded_ = true;
            groundNormal_ = steppedNormal;
            flags = steppedFlags;
        }
    }
    world_.setPose(body_, position_, engine::Quat{1.f, 0.f, 0.f, 0.f});
    return flags;
}

std::uint8_t CapsuleMover::pass(const Vec3& displacement, bool wasGrounded, bool mayStep, bool& stepped) {
    std::uint8_t flags = kMoveFree;
    const float startFeet = position_.y;
    const float rise = std::max(displacement.y, 0.f);
    const float fall = std::max(-displacement.y, 0.f);
    const Vec3 walk = horizontal(displacement);
    const bool walking = glm::length(walk) > kMinMove;

    // Up.
    const float step = mayStep && wasGrounded && walking && rise <= 0.f ? settings_.stepOffset : 0.f;
    float stepTaken = 0.f;
    if (rise + step > 0.f) {
        const Sweep up = sweep(position_, kUp, rise + step);
        position_.y += up.travel;
        stepTaken = std::max(0.f, up.travel - rise);
        if (up.hit && rise > 0.f && up.travel < rise) flags |= kMoveAbove;
    }
    stepped = stepTaken > 0.f;

    // Side.
    if (walking) slide(walk, flags);

    // Down.
    const float snap = wasGrounded && rise <= 0.f ? settings_.stepOffset : 0.f;
    const float down = fall + stepTaken;
    grounded_ = false;
    if (down + snap <= 0.f) return flags;
    const Sweep s = sweep(position_, -kUp, down + snap);
    if (isGround(s, startFeet)) {
        position_.y -= s.travel;
        grounded_ = true;
        groundNormal_ = surfaceNormal(s);
        flags |= kMoveBelow;
    } else {
        // Nothing to stand on within reach: fall only as far as asked, and slide off
        // a steep surface instead of resting on it.
        const float travel = s.hit ? std::min(s.travel, down) : down;
        position_.y -= travel;
        if (s.hit && s.travel <= down) {
            flags |= kMoveSides;
            const Vec3 rest = -kUp * (down - travel);
            slide(rest - s.normal * glm::dot(rest, s.normal), flags);
        }
    }
    return flags;
}

std::uint8_t CapsuleMover::simulate(float frameTime, const Vec3& walkVelocity, bool jump) {
    if (frameTime <= 0.f) return kMoveFree;
    if (grounded_ && jump) {
        verticalSpeed_ = settings_.jumpSpeed;
    } else if (grounded_ && verticalSpeed_ < 0.f) {
        verticalSpeed_ = 0.f;
    }
    verticalSpeed_ -= settings_.gravity * frameTime;
    const Vec3 start = position_;
    const std::uint8_t flags =
        move(horizontal(walkVelocity) * frameTime + kUp * (verticalSpeed_ * frameTime));
    if ((flags & kMoveBelow) && verticalSpeed_ < 0.f) verticalSpeed_ = 0.f;
    if ((flags & kMoveAbove) && verticalSpeed_ > 0.f) verticalSpeed_ = 0.f;
    velocity_ = (position_ - start) / frameTime;
    return flags;
}

void CapsuleMover::teleport(const Vec3& position) {
    position_ = position;
    velocity_ = Vec3{0.f};
    verticalSpeed_ = 0.f;
    grounded_ = false;
    world_.setPose(body_, position_, engine::Quat{1.f, 0.f, 0.f, 0.f});
}

bool CapsuleMover::groundBelow(float distance) const {
    const Sweep s = sweep(position_, -kUp, std::max(distance, 0.f));
    return s.hit && walkable(s.normal);
}

}  // namespace physics
