/*
 * Turns the brain's intent for a frame into a direction to walk, at times a heading to look along
 * and a hop. steer records the ground walked, answers staying and strafing directly, and for the
 * other moves picks a goal on the navigation mesh and follows the corners of a path to it. The
 * pickers share goal_, corners_ and nextCorner_, and use corners_ as scratch while they compare
 * spots, so its contents count only after a picker succeeds. While the bot plays, its direction
 * goes through watchProgress last, which may replace it to get the bot unstuck.
 */
#include "app/autoplay/BotNavigator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/fps/FpsLayers.h"
#include "platform/nav/NavQuery.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsSystem.h"

namespace app {
namespace {

constexpr float kCornerReached = 0.6f;
// Wider than kCornerReached, so an exploration can choose its next goal before the last corner is
// used up and the walk need not pause.
constexpr float kGoalReached = 1.5f;
constexpr double kRepathSeconds = 1;
constexpr double kExploreGiveUpSeconds = 25;
constexpr float kGoalMoved = 3;  // the place moved this far: a new path
constexpr float kExploreNear = 8, kExploreFar = 35;
constexpr int kExploreTries = 16;
// Rings around the feet, tried from the nearest outward.
constexpr float kCoverRadii[] = {3, 6, 10};
constexpr int kCoverBearings = 16;
constexpr float kRetreatDistance = 6;
// Rings around the start; radius 0 tries the start itself.
constexpr float kPostRadii[] = {0, 4, 8, 12, 16, 20, 24};
constexpr int kPostBearings = 12;
constexpr int kShelterRays = 12;
constexpr float kShelterReach = 3;
constexpr float kSweepDegrees = 40;
constexpr float kEyeHeight = 1.6f;     // a standing player's eye over his feet
constexpr float kShooterHeight = 1.4f;     // a soldier's muzzle over his feet
constexpr float kShooterEyeHeight = 1.9f;  // and his eyes
constexpr float kChestHeight = 1.0f;       // the player's chest over his feet
constexpr double kStuckSeconds = 1;
constexpr float kStuckDistance = 0.3f;
constexpr double kUnstickSeconds = 0.4;
constexpr int kStuckGiveUp = 3;
// Wishes are placed at the height of the feet, so the search box is taller than it is wide to find
// ground that climbs or drops on the way.
constexpr engine::Vec3 kMeshSearch{2, 4, 2};

// What hides a player: the level, never a soldier's body.
constexpr physics::LayerMask kCoverMask = fps::kPlayerShotMask & ~physics::layerBit(fps::kNpcHitLayer);

engine::Vec3 flat(const engine::Vec3& v) {
    return {v.x, 0, v.z};
}

float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
    return glm::length(flat(a - b));
}

// Gives zero, not a division by zero, when the flat part has almost no length; callers read zero
// as "no direction".
engine::Vec3 flatUnit(const engine::Vec3& v) {
    const engine::Vec3 f = flat(v);
    const float length = glm::length(f);
    return length > 1e-4f ? f / length : engine::Vec3{0};
}

float pathLength(const std::vector<engine::Vec3>& corners) {
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

}  // namespace

// The origin sits at the middle of the grid, so a point there lands in column and row kGridSide /
// 2. floor, unlike a plain cast, keeps points just below the origin out of the origin's own cell.
// Off the grid gives -1, which must be checked before indexing.
int BotNavigator::cellIndex(const engine::Vec3& point) const {
    const int x = static_cast<int>(std::floor((point.x - gridOrigin_.x) / kCellSize)) + kGridSide / 2;
    const int z = static_cast<int>(std::floor((point.z - gridOrigin_.z) / kCellSize)) + kGridSide / 2;
    if (x < 0 || z < 0 || x >= kGridSide || z >= kGridSide) return -1;
    return z * kGridSide + x;
}

bool BotNavigator::visited(const engine::Vec3& point) const {
    const int cell = cellIndex(point);
    // Ground off the grid counts as walked, since it can't be recorded; the early exploration
    // tries therefore stay on the grid.
    return cell < 0 || visited_[static_cast<std::size_t>(cell)];
}

void BotNavigator::markVisited(const engine::Vec3& feet) {
    // The first position marked fixes the grid for good, and pickPost also takes it as the start
    // to look around.
    if (!gridPlaced_) {
        gridOrigin_ = feet;
        gridPlaced_ = true;
    }
    if (const int cell = cellIndex(feet); cell >= 0) visited_[static_cast<std::size_t>(cell)] = true;
}

// Accepts a path that is not Complete, so the bot still walks as near as the mesh allows; the
// pickers demand a Complete one when they judge a spot. Corner 0 is where the path starts, hence
// the first corner to walk to is 1.
bool BotNavigator::pathTo(const nav::NavQuery& query, const engine::Vec3& from, const engine::Vec3& to) {
    nextCorner_ = 1;
    return query.findPath(from, to, corners_) != nav::PathStatus::None && corners_.size() >= 2;
}

// Throws random points 8 to 35 away, any bearing, and takes the first that snaps to the mesh and
// has a complete path. Of the 16 tries, the first 8 refuse walked ground. On success corners_
// already holds the path to the goal, so no second search is needed.
bool BotNavigator::pickExploreGoal(const nav::NavQuery& query, engine::Random& random, const engine::Vec3& feet) {
    for (int attempt = 0; attempt < kExploreTries; ++attempt) {
        const float bearing = random.range(0.f, glm::two_pi<float>());
        const float radius = random.range(kExploreNear, kExploreFar);
        const engine::Vec3 wish = feet + engine::Vec3{std::sin(bearing), 0, std::cos(bearing)} * radius;
        const auto point = query.nearestPoint(wish, kMeshSearch);
        // Late tries take walked ground too: a small map is soon all walked.
        if (!point || (attempt < kExploreTries / 2 && visited(point->position))) continue;
        if (query.findPath(feet, point->position, corners_) != nav::PathStatus::Complete) continue;
        goal_ = point->position;
        nextCorner_ = 1;
        return true;
    }
    return false;
}

// Finds the nearest ring with a spot hidden from a soldier standing at `threat`, and in that ring
// the spot with the shortest walk. False when there is none or no physics to ask; steer then tries
// a retreat.
bool BotNavigator::pickCover(engine::Engine& engine, const nav::NavQuery& query, const engine::Vec3& eye,
                             const engine::Vec3& feet, const engine::Vec3& threat) {
    auto* physicsSystem = engine.system<physics::PhysicsSystem>();
    if (!physicsSystem) return false;
    const physics::CollisionWorld& world = physicsSystem->world();
    const physics::QueryFilter filter{kCoverMask, physics::TriggerHits::Ignore, {}};
    const engine::Vec3 shooter = threat + engine::Vec3{0, kShooterHeight, 0};
    const engine::Vec3 shooterEye = threat + engine::Vec3{0, kShooterEyeHeight, 0};
    // Hidden: neither the shooter's eye nor his muzzle has a line to the player's eye or chest
    // (a low wall that leaves the head showing is no cover).
    const auto hidden = [&](const engine::Vec3& spotEye, const engine::Vec3& spotChest) {
        return world.linecast(spotEye, shooter, filter) && world.linecast(spotEye, shooterEye, filter) &&
               world.linecast(spotChest, shooter, filter);
    };
    // The chest is taken 0.6 below the eye, both where the bot stands and at each candidate spot.
    const engine::Vec3 chestBelowEye{0, kEyeHeight - kChestHeight, 0};
    // Already hidden where it stands: stay.
    if (hidden(eye, eye - chestBelowEye)) {
        goal_ = feet;
        // Both corners lie at the feet, so followPath uses them up at once and the bot stands
        // still. The path then counts as done, which makes steer ask for cover again when the next
        // repath is due, in case the threat has gained a view.
        corners_.assign({feet, feet});
        nextCorner_ = 1;
        return true;
    }
    float best = engine::kInfinity;
    engine::Vec3 bestSpot{0};
    for (const float radius : kCoverRadii) {
        // The innermost ring is searched however small coverSearch is. With coverSearch at 6 the
        // rings 3 and 6 are tried and 10 is not.
        if (radius > coverSearch && radius > kCoverRadii[0]) break;
        for (int i = 0; i < kCoverBearings; ++i) {
            const float bearing = glm::two_pi<float>() * static_cast<float>(i) / kCoverBearings;
            const engine::Vec3 wish = feet + engine::Vec3{std::sin(bearing), 0, std::cos(bearing)} * radius;
            const auto point = query.nearestPoint(wish, kMeshSearch);
            if (!point) continue;
            const engine::Vec3 spotEye = point->position + engine::Vec3{0, kEyeHeight, 0};
            if (!hidden(spotEye, spotEye - chestBelowEye)) continue;
            if (query.findPath(feet, point->position, corners_) != nav::PathStatus::Complete) continue;
            // Not toward the shooter: a spot past him is no cover.
            const float length = pathLength(corners_) +
                                 (flatDistance(point->position, threat) < flatDistance(feet, threat) ? radius : 0.f);
            if (length < best) best = length, bestSpot = point->position;
        }
        if (best < engine::kInfinity) break;  // the nearest ring with cover wins
    }
    if (!(best < engine::kInfinity)) return false;
    goal_ = bestSpot;
    // corners_ holds the path of the last candidate searched, not of the best one, so the path is
    // found again.
    return pathTo(query, feet, bestSpot);
}

// Chooses the post once, on the first call that finds one, and afterwards only finds the way back
// to it. The spot with the most walls close around it wins, and among equals the one nearest the
// feet. A failed search leaves hasPost_ false, so the next call searches again.
bool BotNavigator::pickPost(engine::Engine& engine, const nav::NavQuery& query, const engine::Vec3& feet) {
    if (!hasPost_) {
        auto* physicsSystem = engine.system<physics::PhysicsSystem>();
        if (!physicsSystem) return false;
        const physics::QueryFilter filter{kCoverMask, physics::TriggerHits::Ignore, {}};
        const engine::Vec3 start = gridPlaced_ ? gridOrigin_ : feet;
        // Below any real count, so a spot with no shelter at all can still become the post in open
        // country.
        int bestShelter = -1;
        float bestDistance = engine::kInfinity;
        for (const float radius : kPostRadii) {
            for (int i = 0; i < kPostBearings; ++i) {
                const float bearing = glm::two_pi<float>() * static_cast<float>(i) / kPostBearings;
                const auto point =
                    query.nearestPoint(start + engine::Vec3{std::sin(bearing), 0, std::cos(bearing)} * radius, kMeshSearch);
                if (!point) continue;
                const engine::Vec3 chest = point->position + engine::Vec3{0, kChestHeight, 0};
                // Counts how many of 12 level rays from the chest meet the level within 3, and
                // sums the directions of those that don't. If only the rays at 60, 90 and 120
                // degrees are free, the sum points to 90, which becomes the side to watch.
                int shelter = 0;
                engine::Vec3 open{0};
                for (int r = 0; r < kShelterRays; ++r) {
                    const float a = glm::two_pi<float>() * static_cast<float>(r) / kShelterRays;
                    const engine::Vec3 ray{std::sin(a), 0, std::cos(a)};
                    if (physicsSystem->world().raycast(chest, ray, kShelterReach, filter)) ++shelter;
                    else open += ray;
                }
                const float distance = flatDistance(point->position, feet);
                // The path search comes after this test, so it runs only for spots that would beat
                // the best so far.
                if (shelter < bestShelter || (shelter == bestShelter && distance >= bestDistance)) continue;
                if (query.findPath(feet, point->position, corners_) != nav::PathStatus::Complete) continue;
                bestShelter = shelter, bestDistance = distance, post_ = point->position;
                openYaw_ = glm::degrees(std::atan2(open.x, open.z));
            }
        }
        hasPost_ = bestShelter >= 0;
        if (!hasPost_) return false;
    }
    goal_ = post_;
    return pathTo(query, feet, post_);
}

// Tries a spot 6 away straight from the threat, then turns ever further to either side, up to 110
// degrees. The first with a complete path wins, so the order of the turns is the preference.
bool BotNavigator::pickRetreat(const nav::NavQuery& query, const engine::Vec3& feet, const engine::Vec3& threat) {
    const engine::Vec3 away = flatUnit(feet - threat);
    // flatUnit gives length 1 or 0; 0 means the threat is right at the feet and there is no
    // "away".
    if (glm::length(away) < 0.5f) return false;
    for (const float turn : {0.f, 35.f, -35.f, 70.f, -70.f, 110.f, -110.f}) {
        const engine::Vec3 direction = engine::angleAxis(turn, engine::kUp) * away;
        const auto point = query.nearestPoint(feet + direction * kRetreatDistance, kMeshSearch);
        // A point that snapped to the mesh less than 3 from the feet gains too little ground.
        if (!point || flatDistance(point->position, feet) < kRetreatDistance * 0.5f) continue;
        if (query.findPath(feet, point->position, corners_) != nav::PathStatus::Complete) continue;
        goal_ = point->position;
        nextCorner_ = 1;
        return true;
    }
    return false;
}

// An empty path also reads as a finished one in steer. goal_ keeps its old value, so hasGoal_ must
// be checked before it is used.
void BotNavigator::dropGoal() {
    hasGoal_ = false;
    corners_.clear();
    nextCorner_ = 0;
}

// Skips every corner already within reach, so close corners don't cost a frame each, and gives
// zero once the path is used up. Distances are flat, so a height difference at a corner can't keep
// it from being reached.
engine::Vec3 BotNavigator::followPath(const engine::Vec3& feet) {
    while (nextCorner_ < corners_.size() && flatDistance(corners_[nextCorner_], feet) < kCornerReached)
        ++nextCorner_;
    if (nextCorner_ >= corners_.size()) return engine::Vec3{0};
    return flatUnit(corners_[nextCorner_] - feet);
}

// Has the last word on the direction: it notices a bot that pushes but gets nowhere and makes it
// side-step. `pushing` tells whether the bot means to move, so standing still on purpose never
// counts as stuck. It needs a call on each playing frame, or the time since the last progress
// would be stale.
void BotNavigator::watchProgress(const BotView& view, bool pushing, Steering& steering, engine::Random& random) {
    // A side-step under way runs its full time, whatever move is asked for meanwhile.
    if (view.now < unstickUntil_) {
        steering.direction = unstickDirection_;
        return;
    }
    if (!pushing || flatDistance(view.feet, progressFrom_) > kStuckDistance) {
        progressFrom_ = view.feet;
        progressSince_ = view.now;
        if (pushing) stuckInARow_ = 0;
        return;
    }
    if (view.now - progressSince_ < kStuckSeconds) return;
    // Pushed a second and stood still: hop and side-step, then think again.
    ++stuckEpisodes_;
    ++stuckInARow_;
    // At right angles to the direction: pushing along (0, 0, 1) gives the side (1, 0, 0). The
    // random sign picks left or right, and a little of the direction is taken off to back away
    // from the obstacle.
    const engine::Vec3 side = engine::Vec3{steering.direction.z, 0, -steering.direction.x};
    unstickDirection_ = side * (random.value() < 0.5f ? -1.f : 1.f) - steering.direction * 0.3f;
    unstickUntil_ = view.now + kUnstickSeconds;
    steering.jump = true;
    steering.direction = unstickDirection_;
    progressFrom_ = view.feet;
    // Set ahead by the length of the side-step, so the next stuck second starts only when it ends:
    // 1.4 seconds pass at least between two episodes.
    progressSince_ = view.now + kUnstickSeconds;
    // Makes a new path due at once instead of up to a second later.
    repathAt_ = 0;
    // Three episodes without getting 0.3 away, side-steps included: the goal is given up, and its
    // cell is marked walked so that the early exploration tries don't pick it again.
    if (stuckInARow_ >= kStuckGiveUp) {
        if (const int cell = cellIndex(goal_); cell >= 0) visited_[static_cast<std::size_t>(cell)] = true;
        dropGoal();
        stuckInARow_ = 0;
    }
}

// Sideways from the view (`side` -1 left, 1 right), turning back at the mesh's edge rather than
// stepping off a roof or into a wall.
engine::Vec3 BotNavigator::strafe(const nav::NavQuery* query, const BotView& view, float side) {
    const float yaw = glm::radians(view.viewYaw);
    // Yaw 0 looks along +z, where this gives +x, the right-hand side.
    const engine::Vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
    // Probes the mesh 1.2 ahead in a narrow box. The flip is kept in strafeSide_, so the bot goes
    // on the other way until it meets an edge there, rather than trembling at this one.
    if (query && !query->nearestPoint(view.feet + right * (side * strafeSide_ * 1.2f), {0.3f, 1.f, 0.3f}))
        strafeSide_ = -strafeSide_;
    return right * (side * strafeSide_);
}

// Call once a frame; goals, paths and the stuck watch carry over from one call to the next.
Steering BotNavigator::steer(engine::Engine& engine, const BotView& view, const BotIntent& intent,
                             engine::Random& random) {
    Steering steering;
    if (!view.playing) {
        dropGoal();
        return steering;
    }
    markVisited(view.feet);
    const nav::NavSystem* navSystem = engine.system<nav::NavSystem>();
    const nav::NavQuery* query = navSystem ? navSystem->query() : nullptr;

    if (intent.move == BotMove::Stay) {
        dropGoal();
        // Remembered so that the next move of another kind counts as a change and gets its goal at
        // once, without waiting for the repath time.
        goalKind_ = BotMove::Stay;
        watchProgress(view, false, steering, random);
        return steering;
    }
    if (intent.move == BotMove::Strafe) {
        dropGoal();
        goalKind_ = BotMove::Strafe;
        steering.direction = strafe(query, view, intent.strafeSide);
        watchProgress(view, true, steering, random);
        return steering;
    }
    if (!query) {
        // No mesh: straight at the place (away from it to retreat or hide), or straight on.
        const float yaw = glm::radians(view.viewYaw);
        const engine::Vec3 toPlace = flatUnit(intent.place - view.feet);
        if (intent.move == BotMove::Explore || intent.move == BotMove::Guard)
            steering.direction = {std::sin(yaw), 0, std::cos(yaw)};
        else
            steering.direction = intent.move == BotMove::Approach ? toPlace : -toPlace;
        watchProgress(view, true, steering, random);
        return steering;
    }

    // A new goal when the kind of move changes, else at most once a second: when there is none,
    // the place moved, the path ran out, or an exploration got there or took too long.
    const bool kindChanged = intent.move != goalKind_;
    // Compared with the place the goal was chosen for, not with last frame's, so a slow drift adds
    // up: at 0.5 a step, the seventh step makes 3.5 and counts as moved.
    const bool placeMoved = intent.move != BotMove::Explore && intent.move != BotMove::Guard &&
                            glm::distance(intent.place, goalFor_) > kGoalMoved;
    const bool pathDone = nextCorner_ >= corners_.size();
    const bool exploreOver = intent.move == BotMove::Explore &&
                             (flatDistance(view.feet, goal_) < kGoalReached ||
                              view.now - goalChosenAt_ > kExploreGiveUpSeconds);
    const bool due = view.now >= repathAt_;
    if (kindChanged || (due && (!hasGoal_ || placeMoved || pathDone || exploreOver))) {
        goalKind_ = intent.move;
        goalFor_ = intent.place;
        // Starts the 25 seconds an exploration may take.
        goalChosenAt_ = view.now;
        switch (intent.move) {
            case BotMove::Explore: hasGoal_ = pickExploreGoal(*query, random, view.feet); break;
            case BotMove::Approach:
                goal_ = intent.place;
                hasGoal_ = pathTo(*query, view.feet, intent.place);
                break;
            case BotMove::TakeCover:
                // Falling back is the second choice when no spot hides the bot.
                hasGoal_ = pickCover(engine, *query, view.eye, view.feet, intent.place) ||
                           pickRetreat(*query, view.feet, intent.place);
                break;
            case BotMove::Retreat: hasGoal_ = pickRetreat(*query, view.feet, intent.place); break;
            case BotMove::Guard: hasGoal_ = pickPost(engine, *query, view.feet); break;
            default: hasGoal_ = false;
        }
        repathAt_ = view.now + kRepathSeconds;
    } else if (due && intent.move == BotMove::Approach) {
        hasGoal_ = pathTo(*query, view.feet, goal_);
        repathAt_ = view.now + kRepathSeconds;
    }
    if (!hasGoal_) {
        // Nowhere to hide or fall back to (a dead end): a moving target is harder to hit.
        const bool cornered = intent.move == BotMove::TakeCover || intent.move == BotMove::Retreat;
        if (cornered) steering.direction = strafe(query, view, 1);
        watchProgress(view, cornered, steering, random);
        return steering;
    }
    steering.direction = followPath(view.feet);
    // The direction has length 1 on the way and 0 at the end of the path.
    const bool pushing = glm::length(steering.direction) > 0.1f;
    if (pushing) {
        steering.hasHeading = true;
        // Taken from the path before watchProgress can change the direction, so the view stays
        // along the path during a side-step. A direction of (1, 0, 0) gives 90 degrees.
        steering.heading = glm::degrees(std::atan2(steering.direction.x, steering.direction.z));
    } else if (intent.move == BotMove::Guard) {
        // At the post: watch the open side, now one part of it, now another.
        if (view.now >= nextSweep_) {
            // A new angle up to 40 degrees either side of the open direction, held 1.5 to 3
            // seconds.
            sweep_ = random.range(-kSweepDegrees, kSweepDegrees);
            nextSweep_ = view.now + random.range(1.5f, 3.f);
        }
        steering.hasHeading = true;
        steering.heading = openYaw_ + sweep_;
    }
    watchProgress(view, pushing, steering, random);
    return steering;
}

}  // namespace app
