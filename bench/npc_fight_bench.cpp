// A fight on a real map: N soldiers (N = 8 to 1,024) of two hostile sides, mixed over the
// Shipment map of "DeathMode 1" (the team deathmatch's map, its colliders and the navigation mesh
// baked from them). As in a deathmatch, each comes from a spawner of its own (the Soldier prefab
// as the game makes it) with a patrol route of its own (four points across the map), and is
// replaced 3 s after it falls. They patrol, see and hear each other, chase, repath as their
// targets move, turn, fire and fall, with the game's own numbers: once they have found each
// other most of them stand and trade fire, as in a deathmatch (`moving` says how many walk or
// run, `orders_per_s` how often they are sent somewhere). Everything the game runs for them is
// timed: their sequences, the registry's queries, animators, sounds, figures, respawns, the crowd
// and the colliders.
//
// Beside it, the bare floor: Detour's crowd and Bullet's collision world called directly on the
// same mesh and the same level boxes, with agents of the soldiers' size, speeds and crowd
// settings (avoidance only while walking) and three hit bodies each, moving the same way: an
// agent joins and leaves the crowd when a soldier's legs do, is sent where its soldier was sent
// and stopped when it was, at the same frame (read after each frame of the fight), and each
// frame casts as many all-hit rays as the fight cast that frame (sight lines and rounds), from
// an agent's eye towards another's, at most a sight range long.
//
// After a 4 s warm-up, 10 s of game time at 60 fps are timed, the fight and the floor in turns of
// one second each (this thread's CPU time per frame: the machine is shared). Reported:
//   fight_us, bare_us   mean frame cost          R1         fight_us / bare_us
//   fight_p99_us        99th percentile          R2_fight, R2_bare   cost(N) / cost(N / 2)
//   alive, moving       soldiers in play, soldiers walking or running (means)
//   engaged             soldiers with a target (mean); the fallen stay where they fell
//   orders_per_s        destinations changed, stops and resumes, all soldiers, per game second
//   respawns_per_s      soldiers that came into play, per game second
//   rays_per_frame      all-hit rays the fight cast per frame
// The goals: R1 at most 1.15 at every N, R2 near 2, and 1,024 soldiers within 1.67 ms a frame.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "app/Registration.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBaker.h"
#include "platform/nav/NavQuery.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using engine::SceneObject;
using engine::Vec3;

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";
constexpr const char* kMap = "Shipment Map";
constexpr const char* kMissionLevels = "Shipment Map/ShipmentMode";  // their soldiers stay out
constexpr int kWarmUpFrames = 240;
constexpr int kTimedFrames = 600;
constexpr int kTurn = 60;  // frames of the fight, then as many of the floor
constexpr float kFrameTime = 1.f / 60.f;
constexpr float kSightRange = 30.f;  // the soldiers' attackRange
constexpr int kRouteLength = 4;

// This thread's CPU time in microseconds: time the thread spends preempted belongs to nobody's frame.
double cpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Quiet : engine::ProgressReporter {
    void report(float) override {}
};

// The map alone, as the team deathmatch plays it: the NPC registry and the Shipment map with its
// mission levels switched off, and a main camera for the sounds' listener (the player is left out:
// nobody else fights him).
std::unique_ptr<engine::Scene> mapScene(const engine::SceneFileLoader& loader) {
    Quiet quiet;
    const std::unique_ptr<engine::Scene> full = loader.loadScene("DeathMode 1", quiet);
    auto scene = std::make_unique<engine::Scene>("Fight");
    scene->createRoot("Main Camera").setTag(engine::kMainCameraTag);
    for (const auto& root : full->roots())
        if (root->name() == "NPC Manager" || root->name() == kMap) scene->addRoot(root);
    scene->findByPath(kMap)->setActive(true);
    scene->findByPath(kMissionLevels)->setActive(false);
    return scene;
}

// Where the soldiers come from and walk: points on the map's navigation mesh, the same every run.
struct Placement {
    std::vector<Vec3> spawners;
    std::vector<std::array<Vec3, kRouteLength>> routes;
};

Placement place(const engine::SceneFileLoader& loader, int n) {
    const std::unique_ptr<engine::Scene> scene = mapScene(loader);
    nav::NavGeometry geometry;
    std::vector<Vec3> seeds;
    nav::collectBakeInput(*scene, geometry, seeds);
    const nav::NavQuery query(nav::bakeNavMesh(geometry).mesh);
    const Vec3 low = query.mesh().boundsMin(), high = query.mesh().boundsMax();
    engine::Random random(9);
    auto pointOnMesh = [&] {
        for (;;) {
            const Vec3 at{random.range(low.x, high.x), 0, random.range(low.z, high.z)};
            if (const auto p = query.nearestPoint(at, {0.3f, 2.f, 0.3f})) return p->position;
        }
    };
    Placement placement;
    for (int i = 0; i < n; ++i) {
        placement.spawners.push_back(pointOnMesh());
        auto& route = placement.routes.emplace_back();
        for (Vec3& waypoint : route) waypoint = pointOnMesh();
    }
    return placement;
}

std::unique_ptr<engine::Scene> fightScene(const engine::SceneFileLoader& loader, const Placement& placement) {
    std::unique_ptr<engine::Scene> scene = mapScene(loader);
    for (std::size_t i = 0; i < placement.spawners.size(); ++i) {
        auto spawner = std::make_shared<SceneObject>("Spawner " + std::to_string(i + 1));
        spawner->transform().setPosition(placement.spawners[i]);
        auto& route = spawner->addComponent<fps::WaypointGroup>();
        for (const Vec3& at : placement.routes[i]) {
            auto waypoint = std::make_shared<SceneObject>("Waypoint");
            waypoint->transform().setPosition(at);
            spawner->addChild(waypoint);
            route.waypoints.push_back(waypoint.get());
        }
        auto& spawns = spawner->addComponent<fps::NpcSpawner>();
        spawns.patrolGroup = &route;
        // The sides mixed over the map, as after the first minute of a deathmatch.
        const int side = i % 2 == 0 ? 2 : 3;
        spawns.makeNpc = [&loader, side] {
            std::shared_ptr<SceneObject> soldier = loader.instantiatePrefab("Soldier");
            soldier->getComponent<game::AI>()->factionNum = side;
            return soldier;
        };
        scene->addRoot(spawner);
    }
    return scene;
}

// What one soldier's legs were asked to do, as the crowd sees it after a frame: where to, or to
// stand, and how fast (a soldier that shoots keeps its path at speed 0).
struct Order {
    Vec3 destination{0};
    bool stopped = true;
    float speed = 0;
    friend bool operator==(const Order&, const Order&) = default;
};

Order orderOf(const nav::NavMeshAgent& legs) {
    if (!legs.hasPath()) return {Vec3{0}, true, legs.speed};
    return {legs.destination(), legs.isStopped(), legs.speed};
}

struct Fight {
    engine::Engine e{{.quietLog = true}};
    physics::PhysicsSystem* physics = nullptr;
    nav::NavSystem* nav = nullptr;

    Fight(const engine::SceneFileLoader& loader, const Placement& placement, int capacity) {
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        nav = &e.addSystem(std::make_unique<nav::NavSystem>(nav::BakeSettings{}, capacity));
        physics = &e.addSystem(std::make_unique<physics::PhysicsSystem>());
        e.addSystem(std::make_unique<engine::AudioSystem>());
        e.registerScene("Fight", [&loader, &placement](engine::ProgressReporter&) {
            return fightScene(loader, placement);
        });
        e.loadScene("Fight");
        e.step();
    }
    // The soldiers' legs in play now, in the scene's order.
    void legsInPlay(std::vector<nav::NavMeshAgent*>& legs) const {
        legs.clear();
        e.findComponents(legs);
        std::erase_if(legs, [](const nav::NavMeshAgent* l) { return !l->isInPlay() || !l->isOnNavMesh(); });
    }
};

// What changed for the crowd in one frame of the fight, for the floor to do the same.
struct FrameEvents {
    std::vector<int> left;  // floor agents whose soldier fell
    struct Joined {
        int agent;
        Vec3 at;
        nav::AgentParams params;
    };
    std::vector<Joined> joined;
    std::vector<std::pair<int, Order>> orders;
    long long rays = 0;
};

// Pairs the fight's legs with the floor's agents and writes down what changed each frame.
class Pairing {
  public:
    explicit Pairing(int capacity) {
        for (int i = capacity - 1; i >= 0; --i) free_.push_back(i);
    }
    void update(const std::vector<nav::NavMeshAgent*>& inPlay, FrameEvents& events) {
        std::vector<Pair> now;
        std::vector<bool> stays(pairs_.size(), false);
        for (const nav::NavMeshAgent* legs : inPlay) {
            const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), legs,
                                             [](const Pair& p, const nav::NavMeshAgent* l) { return p.legs < l; });
            if (it != pairs_.end() && it->legs == legs) {
                now.push_back(*it);
                stays[static_cast<std::size_t>(it - pairs_.begin())] = true;
            } else {
                now.push_back({legs, free_.back(), {}});
                free_.pop_back();
                events.joined.push_back({now.back().agent, legs->transform().position(),
                                         {legs->radius, legs->height, legs->speed, legs->acceleration}});
            }
        }
        for (std::size_t i = 0; i < pairs_.size(); ++i)
            if (!stays[i]) {
                events.left.push_back(pairs_[i].agent);
                free_.push_back(pairs_[i].agent);
            }
        for (Pair& p : now)
            if (const Order order = orderOf(*p.legs); !(order == p.order))
                events.orders.emplace_back(p.agent, p.order = order);
        std::sort(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.legs < b.legs; });
        pairs_ = std::move(now);
    }

  private:
    struct Pair {
        const nav::NavMeshAgent* legs;
        int agent;
        Order order;
    };
    std::vector<Pair> pairs_;  // by legs, for lookup
    std::vector<int> free_;
};

// Detour's crowd and Bullet's world, called directly. Both are set up as the game sets up its
// own (nav/Crowd.cpp: the same avoidance, corridor optimisation and separation;
// physics/CollisionWorld.cpp: queries only, no pair cache, no pair search).
class BareFloor {
  public:
    BareFloor(const Fight& fight, dtNavMesh& mesh, int capacity)
        : crowd_(dtAllocCrowd()), query_(dtAllocNavMeshQuery()) {
        broadphase_.m_deferedcollide = true;
        query_->init(&mesh, 2048);
        crowd_->init(capacity, 2.f, &mesh);
        dtObstacleAvoidanceParams avoidance = *crowd_->getObstacleAvoidanceParams(0);
        avoidance.velBias = 0.5f;
        avoidance.adaptiveDivs = 5;
        avoidance.adaptiveRings = 2;
        avoidance.adaptiveDepth = 2;
        crowd_->setObstacleAvoidanceParams(0, &avoidance);
        crowd_->getEditableFilter(0)->setIncludeFlags(nav::kPolyWalk);
        filter_.setIncludeFlags(nav::kPolyWalk);

        // The level: every box collider of the map as it stands.
        std::vector<physics::BoxCollider*> boxes;
        fight.e.findComponents(boxes);
        for (const physics::BoxCollider* box : boxes) {
            if (box->object().findInAncestry<game::AI>()) continue;
            const engine::Transform& t = box->transform();
            const Vec3 half = glm::abs(box->size * t.worldScale()) * 0.5f;
            world_.addCollisionObject(addBody(std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z)),
                                              t.position() + t.rotation() * (t.worldScale() * box->center),
                                              t.rotation()));
        }
        // The soldiers' hit colliders (the prefab's body, legs and head), out of the world until
        // their agent joins.
        agents_.resize(static_cast<std::size_t>(capacity));
        for (Agent& a : agents_)
            a.bodies = {addBody(std::make_unique<btCapsuleShape>(0.35f, 0.29f), {}, {1, 0, 0, 0}),
                        addBody(std::make_unique<btBoxShape>(btVector3(0.25f, 0.4f, 0.175f)), {}, {1, 0, 0, 0}),
                        addBody(std::make_unique<btSphereShape>(0.175f), {}, {1, 0, 0, 0})};
    }
    ~BareFloor() {
        for (auto& body : bodies_)
            if (body->getBroadphaseHandle()) world_.removeCollisionObject(body.get());
        dtFreeCrowd(crowd_);
        dtFreeNavMeshQuery(query_);
    }
    BareFloor(const BareFloor&) = delete;
    BareFloor& operator=(const BareFloor&) = delete;

    void play(const FrameEvents& events) {
        for (const int i : events.left) {
            Agent& a = agents_[static_cast<std::size_t>(i)];
            crowd_->removeAgent(a.index);
            for (btCollisionObject* body : a.bodies) world_.removeCollisionObject(body);
            a = Agent{.bodies = a.bodies};
        }
        for (const FrameEvents::Joined& j : events.joined) {
            Agent& a = agents_[static_cast<std::size_t>(j.agent)];
            dtCrowdAgentParams& p = a.params;
            p = {};
            p.radius = j.params.radius;
            p.height = j.params.height;
            p.maxAcceleration = j.params.acceleration;
            p.maxSpeed = std::max(j.params.speed, 1e-3f);
            p.collisionQueryRange = j.params.radius * 12.f;
            p.pathOptimizationRange = j.params.radius * 30.f;
            p.separationWeight = 2.f;
            a.order = Order{Vec3{0}, true, j.params.speed};
            p.updateFlags = flagsFor(a.order);
            a.index = crowd_->addAgent(&j.at.x, &p);
            for (btCollisionObject* body : a.bodies) world_.addCollisionObject(body);
        }
        for (const auto& [i, order] : events.orders) give(agents_[static_cast<std::size_t>(i)], order);
        step(events.rays);
    }

  private:
    struct Agent {
        int index = -1;  // in the crowd; -1 while out of it
        std::array<btCollisionObject*, 3> bodies{};
        btVector3 placed{1e9f, 1e9f, 1e9f};
        dtCrowdAgentParams params{};
        Order order;
    };

    // As nav::Crowd sets an agent up: one that stands (stopped, or at speed 0) samples no
    // velocities of its own.
    static unsigned char flagsFor(const Order& order) {
        const bool standing = order.stopped || order.speed < 1e-3f;
        return DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
               DT_CROWD_SEPARATION | (standing ? 0 : DT_CROWD_OBSTACLE_AVOIDANCE);
    }

    // Sends an agent where its soldier was sent, or stops it as its soldier was stopped.
    void give(Agent& a, const Order& order) {
        const float speed = std::max(order.speed, 1e-3f);  // as nav::Crowd keeps it
        if (speed != a.params.maxSpeed || flagsFor(order) != a.params.updateFlags) {
            a.params.maxSpeed = speed;
            a.params.updateFlags = flagsFor(order);
            crowd_->updateAgentParameters(a.index, &a.params);
        }
        const bool moved = !(order.destination == a.order.destination && order.stopped == a.order.stopped);
        a.order = order;
        if (!moved) return;
        if (order.stopped) {
            const float zero[3] = {0, 0, 0};
            crowd_->requestMoveVelocity(a.index, zero);
            return;
        }
        const float extents[3] = {4, 4, 4};
        dtPolyRef ref = 0;
        float target[3];
        if (dtStatusSucceed(query_->findNearestPoly(&order.destination.x, extents, &filter_, &ref, target)) && ref)
            crowd_->requestMoveTarget(a.index, ref, target);
    }

    void step(long long rays) {
        crowd_->update(kFrameTime, nullptr);
        // The prefab's hit colliders: body, legs and head.
        static const btVector3 kOffsets[3] = {{0, 1.26f, 0}, {0, 0.4f, 0}, {0, 1.95f, 0}};
        live_.clear();
        for (Agent& a : agents_) {
            if (a.index < 0) continue;
            live_.push_back(a.index);
            const float* p = crowd_->getAgent(a.index)->npos;
            const btVector3 at{p[0], p[1], p[2]};
            if (at == a.placed) continue;
            a.placed = at;
            for (int k = 0; k < 3; ++k) {
                a.bodies[k]->getWorldTransform().setOrigin(at + kOffsets[k]);
                world_.updateSingleAabb(a.bodies[k]);
            }
        }
        if (live_.empty()) return;
        for (long long r = 0; r < rays; ++r) {
            next_ = next_ * 6364136223846793005ull + 1442695040888963407ull;
            const float* from = crowd_->getAgent(live_[(next_ >> 33) % live_.size()])->npos;
            const float* to = crowd_->getAgent(live_[(next_ >> 13) % live_.size()])->npos;
            const btVector3 eye{from[0], from[1] + 1.6f, from[2]};
            btVector3 towards = btVector3{to[0], to[1] + 1.6f, to[2]} - eye;
            const float distance = towards.length();
            if (distance <= 0) continue;
            towards *= std::min(distance, kSightRange) / distance;
            btCollisionWorld::AllHitsRayResultCallback hits(eye, eye + towards);
            world_.rayTest(eye, eye + towards, hits);
            benchmark::DoNotOptimize(hits.m_hitFractions.size());
        }
    }

    btCollisionObject* addBody(std::unique_ptr<btCollisionShape> shape, const Vec3& at, const engine::Quat& turn) {
        auto body = std::make_unique<btCollisionObject>();
        body->setCollisionShape(shape.get());
        body->setWorldTransform(btTransform(btQuaternion(turn.x, turn.y, turn.z, turn.w), btVector3(at.x, at.y, at.z)));
        shapes_.push_back(std::move(shape));
        bodies_.push_back(std::move(body));
        return bodies_.back().get();
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btNullPairCache pairCache_;
    btDbvtBroadphase broadphase_{&pairCache_};
    btCollisionWorld world_{&dispatcher_, &broadphase_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> bodies_;
    dtCrowd* crowd_;
    dtNavMeshQuery* query_;
    dtQueryFilter filter_;
    std::vector<Agent> agents_;
    std::vector<int> live_;
    std::uint64_t next_ = 1;
};

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_Fight(benchmark::State& state) {
    static std::map<int, std::pair<double, double>> costs;  // N -> fight, floor: for R2
    const int n = static_cast<int>(state.range(0));
    const int capacity = n + 16;
    engine::Engine types({.quietLog = true});  // the game's component types, for the loader
    app::registerAllComponents(types.components());
    const engine::SceneFileLoader loader(kAssets, types.components());
    const Placement placement = place(loader, n);
    std::vector<double> fightFrames, bareFrames;
    double alive = 0, moving = 0, engaged = 0, orders = 0, respawns = 0, rays = 0;
    for (auto _ : state) {
        Fight fight(loader, placement, capacity);
        fight.e.stepFrames(kWarmUpFrames);
        BareFloor bare(fight, fight.nav->mesh()->detour(), capacity);
        Pairing pairing(capacity);
        std::vector<nav::NavMeshAgent*> legs;
        FrameEvents start;
        fight.legsInPlay(legs);
        pairing.update(legs, start);
        bare.play(start);
        for (int turn = 0; turn < kTimedFrames / kTurn; ++turn) {
            std::vector<FrameEvents> frames(kTurn);
            for (FrameEvents& events : frames) {
                const auto raysBefore = fight.physics->world().allHitRaysCast();
                const double t0 = cpuMicros();
                fight.e.step();
                fightFrames.push_back(cpuMicros() - t0);
                events.rays = static_cast<long long>(fight.physics->world().allHitRaysCast() - raysBefore);
                fight.legsInPlay(legs);
                pairing.update(legs, events);
                alive += static_cast<double>(legs.size());
                for (const nav::NavMeshAgent* l : legs) {
                    moving += glm::length(l->velocity()) > 0.2f ? 1 : 0;
                    const auto* ai = l->object().getComponent<game::AI>();
                    engaged += ai && ai->target() ? 1 : 0;
                }
                orders += static_cast<double>(events.orders.size());
                respawns += static_cast<double>(events.joined.size());
                rays += static_cast<double>(events.rays);
            }
            for (const FrameEvents& events : frames) {
                const double t0 = cpuMicros();
                bare.play(events);
                bareFrames.push_back(cpuMicros() - t0);
            }
        }
    }
    const double frames = static_cast<double>(fightFrames.size());
    const double fightCost = mean(fightFrames), bareCost = mean(bareFrames);
    costs[n] = {fightCost, bareCost};
    state.counters["fight_us"] = fightCost;
    state.counters["bare_us"] = bareCost;
    state.counters["R1"] = fightCost / bareCost;
    state.counters["fight_p99_us"] = percentile(fightFrames, 0.99);
    if (const auto half = costs.find(n / 2); half != costs.end()) {
        state.counters["R2_fight"] = fightCost / half->second.first;
        state.counters["R2_bare"] = bareCost / half->second.second;
    }
    state.counters["alive"] = alive / frames;
    state.counters["moving"] = moving / frames;
    state.counters["engaged"] = engaged / frames;
    state.counters["orders_per_s"] = orders / (frames * kFrameTime);
    state.counters["respawns_per_s"] = respawns / (frames * kFrameTime);
    state.counters["rays_per_frame"] = rays / frames;
}
BENCHMARK(BM_Fight)->RangeMultiplier(2)->Range(8, 1024)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
