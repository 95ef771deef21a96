#include "game/maps/MapObjects.h"

#include <utility>
#include <vector>

#include "game/missions/RangeRound.h"
#include "game/missions/SurvivalWaves.h"
#include "game/npc/AI.h"
#include "game/npc/NpcVoice.h"
#include "game/props/RandomSounds.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/looks/OcclusionVolume.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/KillFloor.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcMoveTrigger.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/physics/BoxCollider.h"

namespace game::maps {
namespace {

using engine::SceneObject;
using engine::Vec3;
using Material = engine::MeshRenderer::Material;

constexpr const char* kSoldierPrefab = "Soldier";
constexpr const char* kSquadSoldierPrefab = "Squad Soldier";  // the player's side, following him

SceneObject& child(SceneObject& parent, std::string name, bool active = true) {
    auto o = std::make_shared<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    parent.addChild(std::move(o));
    ref.setActive(active);
    return ref;
}
void place(SceneObject& o, Vec3 position, Vec3 scale = Vec3(1)) {
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
}

[[noreturn]] void fail(const MapPlan& plan, const std::string& what) {
    throw engine::SceneError(plan.file + ": " + what);
}

engine::AudioClipRef sound(engine::AudioClipLibrary& sounds, const MapPlan& plan, const std::string& place,
                           const std::string& name) {
    engine::AudioClipRef clip = sounds.find(name);
    if (!clip) fail(plan, place + ": no sound '" + name + "' in " + sounds.directory().string());
    return clip;
}

Material materialNamed(const MapPlan& plan, const std::string& name, const std::string& place) {
    for (int id = 0;; ++id) {
        const auto material = static_cast<Material>(id);
        const std::string_view known = engine::materialName(material);
        if (known.empty()) break;
        if (known == name) return material;
    }
    fail(plan, place + ": no surface \"" + name + "\"");
}

// The map's ground: a drawn plane over a slab whose top is the plane, so the player stands where
// it shows and the navigation mesh is baked from it.
void ground(SceneObject& map, const MapPlan& plan) {
    SceneObject& o = child(map, "Ground");
    place(o, Vec3(plan.groundCenter.x, 0, plan.groundCenter.y),
          Vec3(plan.groundSize.x, 1, plan.groundSize.y));
    auto& mesh = o.addComponent<engine::MeshRenderer>();
    mesh.shape = engine::MeshRenderer::Shape::Plane;
    mesh.color = plan.groundColor;
    mesh.material = materialNamed(plan, plan.groundMaterial, "ground.material");
    auto& slab = o.addComponent<physics::BoxCollider>();
    slab.size = Vec3(1);
    slab.center = Vec3(0, -0.5f, 0);
}

// The ground's edges closed by unseen walls, each just outside the ground and reaching a little
// below it, so no gap is left at the rim; they overlap at the corners.
void edges(SceneObject& map, const MapPlan& plan) {
    if (plan.edgeWall <= 0) return;
    constexpr float kThickness = 1, kBelow = 1;
    SceneObject& walls = child(map, "Edge Walls");
    const engine::Vec2 c = plan.groundCenter, half = plan.groundSize * 0.5f;
    const float height = plan.edgeWall + kBelow, y = plan.edgeWall - 0.5f * height;
    const float across = plan.groundSize.x + 2 * kThickness;
    const struct {
        const char* name;
        Vec3 center, size;
    } sides[] = {
        {"North Edge", {c.x, y, c.y + half.y + 0.5f * kThickness}, {across, height, kThickness}},
        {"South Edge", {c.x, y, c.y - half.y - 0.5f * kThickness}, {across, height, kThickness}},
        {"East Edge", {c.x + half.x + 0.5f * kThickness, y, c.y}, {kThickness, height, plan.groundSize.y}},
        {"West Edge", {c.x - half.x - 0.5f * kThickness, y, c.y}, {kThickness, height, plan.groundSize.y}},
    };
    for (const auto& side : sides) {
        SceneObject& o = child(walls, side.name);
        place(o, side.center);
        o.addComponent<physics::BoxCollider>().size = side.size;
    }
}

// The floor under the floor: the player's fall out of the world ends there.
void killFloor(SceneObject& map, const MapPlan& plan) {
    SceneObject& o = child(map, "Kill Floor");
    place(o, Vec3(plan.groundCenter.x, plan.killFloor, plan.groundCenter.y));
    o.addComponent<fps::KillFloor>();
}

void paint(SceneObject& o, const engine::Color& color) {
    if (auto* m = o.getComponent<engine::MeshRenderer>()) m->color = color;
    for (const auto& c : o.children()) paint(*c, color);
}
void surface(SceneObject& o, Material material) {
    if (auto* m = o.getComponent<engine::MeshRenderer>()) m->material = material;
    for (const auto& c : o.children()) surface(*c, material);
}

// The level's routes: one WaypointGroup per route under "Routes", its points in walking order.
std::map<std::string, SceneObject*> routes(SceneObject& level, const LevelPlan& plan) {
    std::map<std::string, SceneObject*> groups;
    if (plan.routes.empty()) return groups;
    SceneObject& parent = child(level, "Routes");
    for (const Route& r : plan.routes) {
        SceneObject& o = child(parent, r.name);
        auto& group = o.addComponent<fps::WaypointGroup>();
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            SceneObject& w = child(o, "Waypoint " + std::to_string(i + 1));
            place(w, r.points[i]);
            group.waypoints.emplace_back(&w);
        }
        groups[r.name] = &o;
    }
    return groups;
}

// The level's move triggers under "Move Triggers": each a trigger volume with its NPCs, and its
// destination (and the spot they turn to) as children, placed where the file says.
void moveTriggers(SceneObject& level, const LevelPlan& plan) {
    if (plan.moveTriggers.empty()) return;
    SceneObject& group = child(level, "Move Triggers");
    for (const MoveTriggerPlan& t : plan.moveTriggers) {
        SceneObject& o = child(group, t.name);
        place(o, t.position);
        // Half a metre below the floor too: the feet of a player standing on it are inside.
        auto& volume = o.addComponent<physics::BoxCollider>();
        volume.isTrigger = true;
        volume.navigationStatic = false;
        volume.size = Vec3(t.size.x, t.size.y + 0.5f, t.size.z);
        volume.center = Vec3(0, 0.5f * t.size.y - 0.25f, 0);
        auto& trigger = o.addComponent<fps::NpcMoveTrigger>();
        for (const std::string& name : t.npcs) trigger.npcs.emplace_back(level.findChild(name));
        SceneObject& destination = child(o, "Destination");
        place(destination, t.destination - t.position);
        trigger.destination = &destination;
        if (t.faceTowards) {
            SceneObject& face = child(o, "Face Towards");
            place(face, *t.faceTowards - t.position);
            trigger.faceTowards = &face;
        }
        trigger.runToPos = t.runToPos;
        trigger.everyEntry = t.everyEntry;
    }
}

// The kill canvas whose first child's text is the level's target, found by its tag.
void killCanvas(SceneObject& level, int target) {
    SceneObject& canvas = child(level, "KillCanvas");
    canvas.setTag("KillCanvas");
    child(canvas, "Target").addComponent<engine::Text>().text = std::to_string(target);
}

// A spawner keeping `alive` soldiers of `prefab` at its place without end, a dead one back
// after its delay.
SceneObject& spawner(SceneObject& parent, const SpawnerPlacement& p, const char* prefab, int alive, bool hunt,
                     float respawnDelay) {
    SceneObject& o = child(parent, p.name);
    place(o, p.position);
    auto& s = o.addComponent<fps::NpcSpawner>();
    s.npcPrefab = prefab;
    s.maxAlive = alive;
    s.totalToSpawn = 0;
    s.respawnDelay = respawnDelay;
    s.huntPlayer = hunt;
    return o;
}

}  // namespace

MapBuilder::MapBuilder(const engine::SceneFileLoader& prefabs, engine::AudioClipLibrary& sounds)
    : prefabs_(prefabs), sounds_(sounds) {}

void MapBuilder::build(const std::vector<MapPlan>& maps, engine::Scene& scene) {
    for (const MapPlan& plan : maps) buildMap(plan, scene);
    for (const MapPlan& plan : maps) {
        if (plan.survival) survivalWaves(scene, plan);
        if (plan.range) rangeRound(scene, plan);
        if (plan.teamDeathmatch) teamDeathmatch(scene, plan);
    }
}

engine::PrefabSource MapBuilder::prefabOf(const SceneObject& o) const {
    const auto it = instances_.find(&o);
    if (it == instances_.end()) return {};
    return {it->second, prefabs_.instantiatePrefab(it->second)};
}

std::shared_ptr<SceneObject> MapBuilder::instance(const std::string& prefab) {
    std::shared_ptr<SceneObject> o = prefabs_.instantiatePrefab(prefab);
    instances_.emplace(o.get(), prefab);
    return o;
}

// A map as its file describes it: root at its origin, "Player Start", ground, pieces, ambience and
// its levels (inactive; the mission shows the one played) or its one group of NPCs (inactive but
// on a range, whose round runs whenever its map is shown: the map serves the range alone).
void MapBuilder::buildMap(const MapPlan& plan, engine::Scene& scene) {
    SceneObject& map = scene.createRoot(plan.root);
    map.setActive(false);
    place(map, plan.origin);
    SceneObject& start = child(map, "Player Start");
    place(start, plan.playerStart);
    if (plan.playerYaw != 0) start.transform().setLocalEulerAngles(Vec3(0, plan.playerYaw, 0));
    ground(map, plan);
    edges(map, plan);
    killFloor(map, plan);
    pieces(map, plan);
    // The shade where its still shapes meet the ground and each other, baked when first drawn.
    map.addComponent<engine::OcclusionVolume>();
    ambience(map, plan);
    SceneObject& parent = child(map, plan.levelsParent, plan.range.has_value());
    for (std::size_t i = 0; i < plan.levels.size(); ++i) {
        const LevelPlan& l = plan.levels[i];
        SceneObject& holder = plan.hasLevels ? child(parent, "Level " + std::to_string(i), false) : parent;
        if (plan.hasLevels) killCanvas(holder, l.target);
        const auto levelRoutes = routes(holder, l);
        for (const NpcPlacement& n : l.npcs) npc(plan, holder, n, levelRoutes);
        moveTriggers(holder, l);
    }
}

void MapBuilder::buildScenery(const MapPlan& plan, engine::Scene& scene) {
    SceneObject& map = scene.createRoot(plan.root);
    place(map, plan.origin);
    ground(map, plan);
    pieces(map, plan);
    map.addComponent<engine::OcclusionVolume>();
    std::vector<physics::BoxCollider*> boxes;
    map.collectInTree(boxes, true);
    for (physics::BoxCollider* box : boxes) box->navigationStatic = false;
}

// Each piece an instance of its prefab, placed, turned and scaled as the map says.
void MapBuilder::pieces(SceneObject& map, const MapPlan& plan) {
    SceneObject& parent = child(map, "Pieces");
    for (const PiecePlacement& p : plan.pieces) {
        std::shared_ptr<SceneObject> o;
        try {
            o = instance(p.piece);
        } catch (const std::exception& e) {
            fail(plan, "piece \"" + p.name + "\": " + e.what());
        }
        o->setName(p.name);
        o->transform().setLocalPosition(p.position);
        if (p.yaw != 0) o->transform().setLocalEulerAngles(Vec3(0, p.yaw, 0));
        o->transform().setLocalScale(p.scale);
        if (p.color) paint(*o, *p.color);
        if (p.material) surface(*o, materialNamed(plan, *p.material, "piece \"" + p.name + "\" material"));
        parent.addChild(std::move(o));
    }
}

// The map's ambience: one non-spatial source that RandomSounds plays a clip on every 5 s.
void MapBuilder::ambience(SceneObject& map, const MapPlan& plan) {
    SceneObject& o = child(map, "Ambience");
    auto& source = o.addComponent<engine::AudioSource>();
    source.volume = 0.35f;
    source.playsWhenEnabled = false;
    auto& sounds = o.addComponent<game::RandomSounds>();
    sounds.AS = &source;
    for (const std::string& clip : plan.ambience)
        sounds.RandomSound.push_back(sound(sounds_, plan, "ambience", clip));
    sounds.Totalsounds = static_cast<int>(plan.ambience.size());
}

void MapBuilder::npc(const MapPlan& plan, SceneObject& parent, const NpcPlacement& n,
                     const std::map<std::string, SceneObject*>& levelRoutes) {
    std::shared_ptr<SceneObject> o = instance(kSoldierPrefab);
    o->setName(n.name);
    o->transform().setLocalPosition(n.position);
    if (n.yaw != 0) o->transform().setLocalEulerAngles(Vec3(0, n.yaw, 0));
    auto& agent = *o->getComponent<game::AI>();
    agent.factionNum = n.faction;
    agent.followPlayer = n.follow;
    // The player's use makes a squad mate follow or stay; without it a mate sent to a spot by a
    // move order would hold it for the rest of the level.
    agent.followOnUse = n.faction == 1;
    agent.huntPlayer = n.hunt;
    agent.standWatch = n.standWatch;
    agent.randomSpawnChance = n.spawnChance;
    agent.shootRange = n.shootRange;
    agent.attackRange = n.attackRange;
    if (!n.route.empty()) agent.patrolGroup = levelRoutes.at(n.route)->getComponent<fps::WaypointGroup>();
    o->getComponent<fps::NpcDamage>()->hitPoints = n.hitPoints;
    auto& gun = *o->getComponent<fps::NpcWeapon>();
    gun.damage = n.damage;
    gun.baseSpread = n.spread;
    const std::string at = "NPC \"" + n.name + "\"";
    if (!n.gun.empty()) {
        gun.fireSound = sound(sounds_, plan, at + " gun", "shot_" + n.gun);
        // Carried as that class's gun, with its kit, when it names one.
        for (std::size_t c = 0; c < std::size(fps::kWeaponClassNames); ++c)
            if (fps::kWeaponClassNames[c] == n.gun) gun.weaponClass = static_cast<fps::WeaponClass>(c);
    }
    if (!n.voice.empty()) {
        sound(sounds_, plan, at + " voice", n.voice + "_alert1");  // a misspelt voice stops the build
        o->getComponent<game::NpcVoice>()->voice = n.voice;
    }
    parent.addChild(std::move(o));
}

// Survival on the map: the wave rules on its NPC group, their spawners at the file's spawn
// points, keeping nothing between waves (the rules send each wave).
void MapBuilder::survivalWaves(engine::Scene& scene, const MapPlan& plan) {
    const SurvivalPlan& s = *plan.survival;
    SceneObject& group = *scene.findByPath(plan.root + "/" + plan.levelsParent);
    auto& waves = group.addComponent<game::SurvivalWaves>();
    waves.firstWaveSize = s.firstWaveSize;
    waves.waveGrowth = s.waveGrowth;
    waves.hitPointsGrowth = s.hitPointsGrowth;
    waves.pauseSeconds = s.pauseSeconds;
    waves.gunDamage = s.damage;
    waves.gunSpread = s.spread;
    for (const SpawnerPlacement& p : s.spawners)
        waves.spawners.emplace_back(
            spawner(group, p, kSoldierPrefab, 0, true, 3).getComponent<fps::NpcSpawner>());
}

// A shooting range on the map: its round on the NPC group, which are its targets. Its HUD panel
// lives in the scene, out of the map (wired by path when the scene is assembled).
void MapBuilder::rangeRound(engine::Scene& scene, const MapPlan& plan) {
    SceneObject& group = *scene.findByPath(plan.root + "/" + plan.levelsParent);
    group.addComponent<game::RangeRound>().seconds = plan.range->seconds;
}

// Team deathmatch on the map: its own root at the map's origin with the player's spawn point and
// each team's spawners, which keep the team at its size, a fallen member back after the delay.
// The green team follows the player; the red team hunts him or holds its spawn, as the map says.
void MapBuilder::teamDeathmatch(engine::Scene& scene, const MapPlan& plan) {
    const TeamDeathmatchPlan& t = *plan.teamDeathmatch;
    SceneObject& tdm = scene.createRoot(t.root);
    tdm.setActive(false);
    place(tdm, plan.origin);
    place(child(tdm, "TDMPlayerSpawnPoint"), t.playerSpawnPoint);
    for (const SpawnerPlacement& p : t.spawners)
        spawner(tdm, p, p.greenTeam ? kSquadSoldierPrefab : kSoldierPrefab, p.alive,
                !p.greenTeam && t.redTeamHunts, t.respawnDelay);
}

}  // namespace game::maps
