#pragma once
// Where the autoplay bot walks: paths on the navigation mesh to the place its decisions name
// (a soldier, a noise, cover, somewhere new), and what to do when the body does not move.
//
//   Explore    a reachable point 8 to 35 units away in a part of the map it has not walked yet
//              (a coarse grid of visited cells, kept for the run)
//   Approach   the path to the place, renewed as the place moves
//   TakeCover  the nearest reachable point within `coverSearch` units (3, 6 or 10) from which
//              the eye has no line to the threat; none: it retreats; nowhere: it strafes
//   Retreat    a reachable point 6 units farther from the threat
//   Strafe     a step sideways, the other way at the mesh's edge
//   Guard      the post: of reachable points up to 24 units from where the run began, the one
//              with the most level within 3 units around it (a corner, a wall at the back),
//              chosen once; there the heading sweeps the open side, 40 degrees either way
// Stuck: pushing the stick for a second without covering 0.3 units is a stuck episode; the
// bot jumps and side-steps, then asks for a new path; three in a row give the goal up.
//
// Paths are renewed at most once a second (plus on arrival and when stuck), so the cost of a
// frame is one steering step. Units: world units, game seconds.
#include <array>
#include <cstdint>
#include <vector>

#include "app/autoplay/BotBrain.h"
#include "platform/engine/Math.h"

namespace engine {
class Engine;
class Random;
}  // namespace engine
namespace nav {
class NavQuery;
}

namespace app {

struct Steering {
    engine::Vec3 direction{0};  // world, flat, length 0..1
    bool jump = false;
    bool hasHeading = false;    // the path's way ahead, for the view when nothing else claims it
    float heading = 0;          // yaw, degrees
};

class BotNavigator {
  public:
    float coverSearch = 10;  // how far it looks for cover, units (the skill's)

    // Goal draws come from `random` (the bot's own stream).
    Steering steer(engine::Engine& engine, const BotView& view, const BotIntent& intent, engine::Random& random);

    int stuckEpisodes() const { return stuckEpisodes_; }

  private:
    static constexpr int kGridSide = 64;
    static constexpr float kCellSize = 6;

    bool pathTo(const nav::NavQuery& query, const engine::Vec3& from, const engine::Vec3& to);
    bool pickExploreGoal(const nav::NavQuery& query, engine::Random& random, const engine::Vec3& feet);
    bool pickCover(engine::Engine& engine, const nav::NavQuery& query, const engine::Vec3& eye,
                   const engine::Vec3& feet, const engine::Vec3& threat);
    bool pickPost(engine::Engine& engine, const nav::NavQuery& query, const engine::Vec3& feet);
    bool pickRetreat(const nav::NavQuery& query, const engine::Vec3& feet, const engine::Vec3& threat);
    void markVisited(const engine::Vec3& feet);
    int cellIndex(const engine::Vec3& point) const;  // -1 outside the grid
    bool visited(const engine::Vec3& point) const;
    engine::Vec3 followPath(const engine::Vec3& feet);
    engine::Vec3 strafe(const nav::NavQuery* query, const BotView& view, float side);
    void watchProgress(const BotView& view, bool pushing, Steering& steering, engine::Random& random);
    void dropGoal();

    BotMove goalKind_ = BotMove::Stay;
    engine::Vec3 goal_{0};
    engine::Vec3 goalFor_{0};  // the place the goal was chosen for (a threat, a soldier)
    bool hasGoal_ = false;
    double repathAt_ = 0;
    double goalChosenAt_ = 0;
    std::vector<engine::Vec3> corners_;
    std::size_t nextCorner_ = 0;

    bool hasPost_ = false;
    engine::Vec3 post_{0};
    float openYaw_ = 0;  // the post's open side, degrees
    float sweep_ = 0;    // where on it the view rests now, degrees off openYaw_
    double nextSweep_ = 0;

    bool gridPlaced_ = false;
    engine::Vec3 gridOrigin_{0};
    std::array<bool, kGridSide * kGridSide> visited_{};

    engine::Vec3 progressFrom_{0};
    double progressSince_ = 0;
    double unstickUntil_ = -1;
    engine::Vec3 unstickDirection_{0};
    int stuckInARow_ = 0;
    int stuckEpisodes_ = 0;
    float strafeSide_ = 1;
};

}  // namespace app
