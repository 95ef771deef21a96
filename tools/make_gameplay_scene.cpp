// Writes the gameplay scenes:
//   make_gameplay_scene ASSETS_FOLDER            writes the files
//   make_gameplay_scene --check ASSETS_FOLDER    fails when a file is not what the recipe makes
// makes assets/scenes/"DeathMode 1.json" and assets/scenes/GamePlay.json. The mission scene
// holds the four maps in the order of Gameplay1's `Map`, each composed from its file under assets/maps (pieces from the prefabs
// under assets/prefabs, the levels with their NPCs, routes and kill canvases), the
// team-deathmatch root, the player, and the HUD and panels laid out for a 1280x720
// landscape screen: kill panel top left, health bar top centre, pause button top right, banners
// and result panels centred. It also writes the gun shop of assets/scenes/"Main Menu.json" from
// assets/weapons.json (one button and card per gun, the menu controller's lists and prices) and
// leaves the rest of the menu as the file has it.
//
// The scenes are built as scene objects with their components and written through the engine's
// scene writer, the field descriptions the loader reads: a field renamed in code is renamed in the
// files, and a recipe that names a missing object or sound stops the tool. Soldiers are
// instances of assets/prefabs/Soldier.json (a designer's file, as the map pieces are), written
// with the fields where they differ from it; the squad's soldier is that prefab on the player's
// side.
//
// The output is the same on every run; regenerate after changing a recipe here, a map file or
// the weapon data.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/Registration.h"
#include "app/ViewZoom.h"
#include "game/ads/BannerSpot.h"
#include "game/ads/showAds.h"
#include "game/camera/CameraControl.h"
#include "game/looks/ShotEffects.h"
#include "game/looks/SoldierModel.h"
#include "game/looks/WeaponModel.h"
#include "game/maps/MapFile.h"
#include "game/missions/GamePlay.h"
#include "game/missions/Gameplay1.h"
#include "game/missions/SurvivalWaves.h"
#include "game/npc/AI.h"
#include "game/npc/NpcVoice.h"
#include "game/props/RandomSounds.h"
#include "game/props/Rotate.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/anim/Animator.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/scenefile/SceneFileWriter.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/HurtVignette.h"
#include "platform/fps/ImpactSurface.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcMoveTrigger.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerHud.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponData.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Layers.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/touch/TouchControls.h"

namespace {

using engine::Color;
using engine::Json;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Shape = render::MeshRenderer::Shape;
using Material = render::MeshRenderer::Material;
using Alignment = engine::Text::Alignment;

constexpr int kLevelsPerMap = 11;
constexpr std::string_view kSoldierPrefab = "Soldier";
constexpr std::string_view kSquadSoldierPrefab = "Squad Soldier";  // the player's side, following him

// The small kill-count scene's targets rise with the level.
int killTarget(int map, int level) {
    return 3 + map + level;
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kPanelColor{0.08f, 0.09f, 0.11f, 0.82f};
constexpr Color kButtonColor{0.22f, 0.26f, 0.3f, 1};
constexpr Color kAccent{0.95f, 0.62f, 0.12f, 1};
constexpr Color kGreen{0.35f, 0.85f, 0.35f, 1};
constexpr Color kRed{0.92f, 0.28f, 0.24f, 1};
constexpr Color kGrey{0.75f, 0.78f, 0.8f, 1};

// What the recipes share while one set of files is made: the game's sounds, found by name, and
// the soldiers placed so far (written as instances of the prefab).
struct Recipe {
    engine::AudioClipLibrary sounds;
    std::set<const SceneObject*> soldiers;
    std::filesystem::path assets;
    std::unique_ptr<engine::SceneFileLoader> prefabs;  // the map pieces under assets/prefabs
    std::map<const SceneObject*, std::string> pieces;  // placed pieces and their prefab

    engine::SceneFileLoader& pieceLoader() {
        if (!prefabs) prefabs = std::make_unique<engine::SceneFileLoader>(assets);
        return *prefabs;
    }
    // A fresh soldier as assets/prefabs/Soldier.json makes it.
    std::shared_ptr<SceneObject> soldierPrefab() { return pieceLoader().instantiatePrefab(kSoldierPrefab); }

    engine::AudioClipRef sound(std::string_view name) {
        engine::AudioClipRef clip = sounds.find(name);
        if (!clip)
            throw std::runtime_error("no sound '" + std::string(name) + "' in " +
                                     sounds.directory().string());
        return clip;
    }
};

// --- Building objects -------------------------------------------------------------------------

SceneObject& child(SceneObject& parent, std::string name, bool active = true) {
    auto o = std::make_shared<SceneObject>(std::move(name));
    SceneObject& ref = *o;
    parent.addChild(std::move(o));
    ref.setActive(active);
    return ref;
}
SceneObject& root(engine::Scene& scene, std::string name, bool active = true) {
    SceneObject& o = scene.createRoot(std::move(name));
    o.setActive(active);
    return o;
}
void place(SceneObject& o, Vec3 position, Vec3 scale = Vec3(1)) {
    o.transform().setLocalPosition(position);
    o.transform().setLocalScale(scale);
}

SceneObject& at(const engine::Scene& scene, std::string_view path) {
    if (SceneObject* o = scene.findByPath(path)) return *o;
    throw std::runtime_error(scene.name() + ": the recipe names no object '" + std::string(path) + "'");
}
template <class T>
T& componentAt(const engine::Scene& scene, std::string_view path) {
    if (T* c = at(scene, path).getComponent<T>()) return *c;
    throw std::runtime_error(scene.name() + ": the recipe expects a component on '" + std::string(path) +
                             "'");
}
std::vector<Ref<SceneObject>> objectsAt(const engine::Scene& scene, const std::vector<std::string>& paths) {
    std::vector<Ref<SceneObject>> objects;
    for (const std::string& path : paths) objects.emplace_back(&at(scene, path));
    return objects;
}

// --- UI ---------------------------------------------------------------------------------------

// A UI object placed by anchor (also the pivot), offset and size, in reference pixels.
SceneObject& ui(SceneObject& parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size,
                bool active = true) {
    SceneObject& o = child(parent, std::move(name), active);
    o.setLayer(engine::layers::kUI.index);
    auto& layout = o.addComponent<engine::RectLayout>();
    layout.anchorMin = layout.anchorMax = layout.pivot = anchor;
    layout.offsetFromAnchors = position;
    layout.sizeBeyondAnchors = size;
    return o;
}
// A UI object that fills its parent.
SceneObject& fill(SceneObject& parent, std::string name) {
    SceneObject& o = child(parent, std::move(name));
    o.setLayer(engine::layers::kUI.index);
    auto& layout = o.addComponent<engine::RectLayout>();
    layout.anchorMin = Vec2(0, 0);
    layout.anchorMax = Vec2(1, 1);
    layout.sizeBeyondAnchors = Vec2(0, 0);
    return o;
}
engine::Image& image(SceneObject& o, Color color, float cornerRadius = 0) {
    auto& i = o.addComponent<engine::Image>();
    i.color = color;
    i.cornerRadius = cornerRadius;
    return i;
}
engine::Text& text(SceneObject& o, std::string content, float size, Color color = kWhite,
                   Alignment alignment = Alignment::Center, bool bold = false) {
    auto& t = o.addComponent<engine::Text>();
    t.text = std::move(content);
    t.fontSize = size;
    t.color = color;
    t.alignment = alignment;
    t.bold = bold;
    return t;
}
SceneObject& label(SceneObject& parent, std::string name, std::string content, Vec2 anchor, Vec2 position,
                   Vec2 size, float fontSize, Color color = kWhite, Alignment alignment = Alignment::Center,
                   bool bold = false) {
    SceneObject& o = ui(parent, std::move(name), anchor, position, size);
    text(o, std::move(content), fontSize, color, alignment, bold);
    return o;
}
// A button bound to operation `operation` of component type `type` on `target`.
SceneObject& button(SceneObject& parent, std::string name, std::string caption, SceneObject& target,
                    std::string type, std::string operation, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject& o = ui(parent, std::move(name), anchor, position, size);
    image(o, kButtonColor, 8);
    engine::ButtonBinding press;
    press.target = &target;
    press.component = std::move(type);
    press.operation = std::move(operation);
    o.addComponent<engine::Button>().onClick.push_back(std::move(press));
    text(fill(o, "Label"), std::move(caption), 30, kWhite, Alignment::Center, true);
    return o;
}
SceneObject& canvas(engine::Scene& scene, std::string name, int drawOrder) {
    SceneObject& o = root(scene, std::move(name));
    o.setLayer(engine::layers::kUI.index);
    auto& c = o.addComponent<engine::Canvas>();
    c.referenceSize = Vec2(1280, 720);
    c.drawOrder = drawOrder;
    return o;
}
SceneObject& centredPanel(SceneObject& parent, std::string name, float width, float height, std::string title,
                          Color titleColor, float below = 0) {
    SceneObject& o =
        ui(parent, std::move(name), Vec2(0.5f, 0.5f), Vec2(0, -below), Vec2(width, height), false);
    image(o, kPanelColor, 14);
    label(o, "Title", std::move(title), Vec2(0.5f, 1), Vec2(0, -24), Vec2(width - 40, 60), 44, titleColor,
          Alignment::Center, true);
    return o;
}

// --- Soldiers -----------------------------------------------------------------------------------

render::MeshRenderer& mesh(SceneObject& o, Shape shape, Color color) {
    auto& m = o.addComponent<render::MeshRenderer>();
    m.shape = shape;
    m.color = color;
    return m;
}

// Slot `i` of a loose crowd `depth` units ahead of the player's spawn, rows of five.
Vec3 crowd(int i, float depth) {
    return Vec3(-8 + static_cast<float>(i % 5) * 4, 0, depth + static_cast<float>(i / 5) * 5);
}

// A soldier of the prefab; a friendly one fights on the player's (green) side and wears its colour.
void soldier(Recipe& recipe, SceneObject& parent, std::string name, Vec3 position, bool friendly = false) {
    std::shared_ptr<SceneObject> o = recipe.soldierPrefab();
    o->setName(std::move(name));
    o->transform().setLocalPosition(position);
    if (friendly) {
        auto& agent = *o->getComponent<game::AI>();
        agent.factionNum = 1;
        agent.followPlayer = true;
    }
    recipe.soldiers.insert(o.get());
    parent.addChild(std::move(o));
}

// A spawner keeping `alive` soldiers of `prefab` at its place without end, a dead one back
// after three seconds.
SceneObject& teamSpawner(SceneObject& parent, std::string name, Vec3 position, std::string_view prefab, int alive,
                         bool hunt) {
    SceneObject& o = child(parent, std::move(name));
    place(o, position);
    auto& spawner = o.addComponent<fps::NpcSpawner>();
    spawner.npcPrefab = std::string(prefab);
    spawner.maxAlive = alive;
    spawner.totalToSpawn = 0;
    spawner.respawnDelay = 3;
    spawner.huntPlayer = hunt;
    return o;
}

// --- The mission scene --------------------------------------------------------------------------

// The NPC registry's object; the agents find it by this name.
void npcManager(engine::Scene& scene) {
    root(scene, "NPC Manager").addComponent<fps::NpcRegistry>();
}

// A plain ground for the small kill-count scene: a drawn plane over a slab whose top is the plane.
void ground(SceneObject& parent, Color color, Material material) {
    SceneObject& o = child(parent, "Ground");
    place(o, Vec3(0, 0, 20), Vec3(80, 1, 80));
    mesh(o, Shape::Plane, color).material = material;
    auto& slab = o.addComponent<physics::BoxCollider>();
    slab.size = Vec3(1);
    slab.center = Vec3(0, -0.5f, 0);
}

// The map's ambience: one non-spatial source that RandomSounds plays a clip on every 5 s.
void ambience(Recipe& recipe, SceneObject& map, const std::vector<std::string>& clips) {
    SceneObject& o = child(map, "Ambience");
    auto& source = o.addComponent<engine::AudioSource>();
    source.volume = 0.35f;
    source.playsWhenEnabled = false;
    auto& sounds = o.addComponent<game::RandomSounds>();
    sounds.AS = &source;
    for (const std::string& clip : clips) sounds.RandomSound.push_back(recipe.sound(clip));
    sounds.Totalsounds = static_cast<int>(clips.size());
}

// --- Maps from their files ---------------------------------------------------------------------

Material materialNamed(const game::maps::MapPlan& plan, const std::string& name) {
    static const std::pair<const char*, Material> kNames[] = {
        {"Plain", Material::Plain},       {"Sand", Material::Sand},   {"Plaster", Material::Plaster},
        {"Concrete", Material::Concrete}, {"Metal", Material::Metal}, {"Corrugated", Material::Corrugated},
        {"Asphalt", Material::Asphalt}};
    for (const auto& [n, m] : kNames)
        if (name == n) return m;
    throw std::runtime_error(plan.file + ": ground.material: no surface \"" + name + "\"");
}

// The map's ground: a drawn plane over a slab whose top is the plane, so the player stands where
// it shows and the navigation mesh is baked from it.
void mapGround(SceneObject& map, const game::maps::MapPlan& plan) {
    SceneObject& o = child(map, "Ground");
    place(o, Vec3(plan.groundCenter.x, 0, plan.groundCenter.y),
          Vec3(plan.groundSize.x, 1, plan.groundSize.y));
    mesh(o, Shape::Plane, plan.groundColor).material = materialNamed(plan, plan.groundMaterial);
    auto& slab = o.addComponent<physics::BoxCollider>();
    slab.size = Vec3(1);
    slab.center = Vec3(0, -0.5f, 0);
}

void paint(SceneObject& o, const Color& color) {
    if (auto* m = o.getComponent<render::MeshRenderer>()) m->color = color;
    for (const auto& c : o.children()) paint(*c, color);
}

// Each piece an instance of its prefab, placed, turned and scaled as the map says.
void mapPieces(Recipe& recipe, SceneObject& map, const game::maps::MapPlan& plan) {
    SceneObject& parent = child(map, "Pieces");
    for (const game::maps::PiecePlacement& p : plan.pieces) {
        std::shared_ptr<SceneObject> o;
        try {
            o = recipe.pieceLoader().instantiatePrefab(p.piece);
        } catch (const std::exception& e) {
            throw std::runtime_error(plan.file + ": piece \"" + p.name + "\": " + e.what());
        }
        o->setName(p.name);
        o->transform().setLocalPosition(p.position);
        if (p.yaw != 0) o->transform().setLocalEulerAngles(Vec3(0, p.yaw, 0));
        o->transform().setLocalScale(p.scale);
        if (p.color) paint(*o, *p.color);
        recipe.pieces.emplace(o.get(), p.piece);
        parent.addChild(std::move(o));
    }
}

// The level's routes: one WaypointGroup per route under "Routes", its points in walking order.
std::map<std::string, fps::WaypointGroup*> mapRoutes(SceneObject& level, const game::maps::LevelPlan& plan) {
    std::map<std::string, fps::WaypointGroup*> groups;
    if (plan.routes.empty()) return groups;
    SceneObject& routes = child(level, "Routes");
    for (const game::maps::Route& r : plan.routes) {
        SceneObject& o = child(routes, r.name);
        auto& group = o.addComponent<fps::WaypointGroup>();
        for (std::size_t i = 0; i < r.points.size(); ++i) {
            SceneObject& w = child(o, "Waypoint " + std::to_string(i + 1));
            place(w, r.points[i]);
            group.waypoints.emplace_back(&w);
        }
        groups[r.name] = &group;
    }
    return groups;
}

void mapNpc(Recipe& recipe, const game::maps::MapPlan& plan, SceneObject& parent,
            const game::maps::NpcPlacement& n, const std::map<std::string, fps::WaypointGroup*>& routes) {
    std::shared_ptr<SceneObject> o = recipe.soldierPrefab();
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
    if (!n.route.empty()) agent.patrolGroup = routes.at(n.route);
    o->getComponent<fps::NpcDamage>()->hitPoints = n.hitPoints;
    auto& gun = *o->getComponent<fps::NpcWeapon>();
    gun.damage = n.damage;
    gun.baseSpread = n.spread;
    if (!n.gun.empty()) {
        try {
            gun.fireSound = recipe.sound("shot_" + n.gun);
        } catch (const std::exception&) {
            throw std::runtime_error(plan.file + ": NPC \"" + n.name + "\": no shot for the gun class \"" +
                                     n.gun + "\" (assets/sounds/shot_" + n.gun + ".wav)");
        }
    }
    if (!n.voice.empty()) {
        recipe.sound(n.voice + "_alert1");  // a misspelt voice stops the tool
        o->getComponent<game::NpcVoice>()->voice = n.voice;
    }
    recipe.soldiers.insert(o.get());
    parent.addChild(std::move(o));
}

// The level's move triggers under "Move Triggers": each a trigger volume with its NPCs, and its
// destination (and the spot they turn to) as children, placed where the file says.
void mapMoveTriggers(SceneObject& level, const game::maps::LevelPlan& plan) {
    if (plan.moveTriggers.empty()) return;
    SceneObject& group = child(level, "Move Triggers");
    for (const game::maps::MoveTriggerPlan& t : plan.moveTriggers) {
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

void killCanvas(SceneObject& level, int target) {
    SceneObject& canvas = child(level, "KillCanvas");
    canvas.setTag("KillCanvas");
    text(child(canvas, "Target"), std::to_string(target), 28);
}

// A map as its file describes it: root at its origin, "Player Start", ground, pieces, ambience and
// its levels (inactive; the mission shows the one played) or its one group of NPCs.
SceneObject& mapFromPlan(Recipe& recipe, engine::Scene& scene, const game::maps::MapPlan& plan) {
    SceneObject& map = root(scene, plan.root, false);
    place(map, plan.origin);
    SceneObject& start = child(map, "Player Start");
    place(start, plan.playerStart);
    if (plan.playerYaw != 0) start.transform().setLocalEulerAngles(Vec3(0, plan.playerYaw, 0));
    mapGround(map, plan);
    mapPieces(recipe, map, plan);
    ambience(recipe, map, plan.ambience);
    SceneObject& parent = child(map, plan.levelsParent, false);
    for (std::size_t i = 0; i < plan.levels.size(); ++i) {
        const game::maps::LevelPlan& l = plan.levels[i];
        SceneObject& holder = plan.hasLevels ? child(parent, "Level " + std::to_string(i), false) : parent;
        if (plan.hasLevels) killCanvas(holder, l.target);
        const auto routes = mapRoutes(holder, l);
        for (const game::maps::NpcPlacement& n : l.npcs) mapNpc(recipe, plan, holder, n, routes);
        mapMoveTriggers(holder, l);
    }
    return map;
}

// Survival on the map: the wave rules on its NPC group, their spawners at the file's spawn
// points, keeping nothing between waves (the rules send each wave).
void survivalWaves(engine::Scene& scene, const game::maps::MapPlan& plan) {
    const game::maps::SurvivalPlan& s = *plan.survival;
    SceneObject& group = at(scene, plan.root + "/" + plan.levelsParent);
    auto& waves = group.addComponent<game::SurvivalWaves>();
    waves.firstWaveSize = s.firstWaveSize;
    waves.waveGrowth = s.waveGrowth;
    waves.hitPointsGrowth = s.hitPointsGrowth;
    waves.pauseSeconds = s.pauseSeconds;
    waves.gunDamage = s.damage;
    waves.gunSpread = s.spread;
    for (const game::maps::SpawnerPlacement& p : s.spawners) {
        SceneObject& spawner = teamSpawner(group, p.name, p.position, kSoldierPrefab, 0, true);
        waves.spawners.emplace_back(spawner.getComponent<fps::NpcSpawner>());
    }
}

// Team deathmatch on the map: its own root at the map's origin with the player's spawn point and
// each team's spawners, which keep the team at its size, a fallen member back after the delay.
// The red team hunts; the green team follows the player.
void teamDeathmatch(engine::Scene& scene, const game::maps::MapPlan& plan) {
    const game::maps::TeamDeathmatchPlan& t = *plan.teamDeathmatch;
    SceneObject& tdm = root(scene, t.root, false);
    place(tdm, plan.origin);
    place(child(tdm, "TDMPlayerSpawnPoint"), t.playerSpawnPoint);
    for (const game::maps::SpawnerPlacement& p : t.spawners) {
        SceneObject& o =
            teamSpawner(tdm, p.name, p.position, p.greenTeam ? kSquadSoldierPrefab : kSoldierPrefab, p.alive,
                        !p.greenTeam);
        o.getComponent<fps::NpcSpawner>()->respawnDelay = t.respawnDelay;
    }
}

std::vector<std::string> levelPaths(const std::string& parentPath) {
    std::vector<std::string> paths;
    for (int i = 0; i < kLevelsPerMap; ++i) paths.push_back(parentPath + "/Level " + std::to_string(i));
    return paths;
}

void hud(engine::Scene& scene, SceneObject& controller) {
    SceneObject& c = canvas(scene, "UI Canvas", 0);
    c.addComponent<engine::WidgetGroup>();
    const Vec2 topLeft(0, 1);

    SceneObject& kills = ui(c, "TopLeftPanel", topLeft, Vec2(24, -24), Vec2(300, 100), false);
    image(kills, kPanelColor, 10);
    label(kills, "Label", "ENEMIES KILLED", Vec2(0.5f, 1), Vec2(0, -8), Vec2(280, 30), 20, kGrey);
    label(kills, "KilledEnemies", "0", Vec2(0.5f, 0), Vec2(-50, 8), Vec2(90, 56), 44, kAccent,
          Alignment::Right, true);
    label(kills, "Slash", "/", Vec2(0.5f, 0), Vec2(0, 8), Vec2(20, 56), 40, kGrey);
    label(kills, "TotalEnemiestoKill", "0", Vec2(0.5f, 0), Vec2(50, 8), Vec2(90, 56), 44, kWhite,
          Alignment::Left, true);

    SceneObject& tdm = ui(c, "TdmPanel", topLeft, Vec2(24, -24), Vec2(300, 100), false);
    image(tdm, kPanelColor, 10);
    label(tdm, "GreenLabel", "GREEN", Vec2(0.25f, 1), Vec2(0, -8), Vec2(130, 30), 20, kGreen);
    label(tdm, "PlayerKillCounter", "0", Vec2(0.25f, 0), Vec2(0, 8), Vec2(130, 56), 44, kGreen,
          Alignment::Center, true);
    label(tdm, "RedLabel", "RED", Vec2(0.75f, 1), Vec2(0, -8), Vec2(130, 30), 20, kRed);
    label(tdm, "EnemyKillCounter", "0", Vec2(0.75f, 0), Vec2(0, 8), Vec2(130, 56), 44, kRed,
          Alignment::Center, true);

    SceneObject& survival = ui(c, "SurvivalModePanel", topLeft, Vec2(24, -24), Vec2(300, 100), false);
    image(survival, kPanelColor, 10);
    label(survival, "Label", "KILLS", Vec2(0.5f, 1), Vec2(0, -8), Vec2(280, 30), 20, kGrey);
    label(survival, "SurvivalKillCount", "0", Vec2(0.5f, 0), Vec2(0, 8), Vec2(200, 56), 44, kAccent,
          Alignment::Center, true);
    // The wave and the pause before the next, at the bottom centre between the stick and the
    // fire controls (the panel sits at the top left; the banners take the middle).
    label(survival, "Wave", "WAVE 1", Vec2(0.5f, 0), Vec2(466, -536), Vec2(320, 40), 30, kAccent, Alignment::Center,
          true);

    // Small badges under the panels; survival shows only the last. They are labels, not buttons:
    // no button face, only an accent mark before the word.
    SceneObject& counters = ui(c, "Counters", topLeft, Vec2(24, -136), Vec2(600, 34));
    const char* badges[] = {"ELIMINATE", "AMMO MAX", "SQUAD", "SURVIVE"};
    for (int i = 0; i < 4; ++i) {
        SceneObject& badge = ui(counters, "Counter " + std::to_string(i), Vec2(0, 0.5f),
                                Vec2(static_cast<float>(i % 3) * 130, 0), Vec2(120, 34), i < 3);
        image(ui(badge, "Mark", Vec2(0, 0.5f), Vec2(0, 0), Vec2(4, 20)), kAccent);
        label(badge, "Label", badges[i], Vec2(0, 0.5f), Vec2(12, 0), Vec2(108, 34), 18, kGrey,
              Alignment::Left, true);
    }

    SceneObject& health = ui(c, "PlayerHealthBarPanel", Vec2(0.5f, 1), Vec2(0, -24), Vec2(440, 56));
    image(health, kPanelColor, 10);
    label(health, "Label", "HEALTH", Vec2(0, 0.5f), Vec2(16, 0), Vec2(100, 30), 20, kGrey, Alignment::Left);
    auto& bar = ui(health, "PlayerHealthBar", Vec2(0, 0.5f), Vec2(124, 0), Vec2(296, 22))
                    .addComponent<engine::Slider>();
    bar.minValue = 0;
    bar.maxValue = 100;
    bar.value = 100;
    bar.interactable = false;
    bar.fillColor = Color{0.85f, 0.22f, 0.2f, 1};

    const Vec2 topRight(1, 1);
    button(c, "PauseButton", "II", controller, "Gameplay1", "PauseBtn", topRight, Vec2(-24, -24),
           Vec2(84, 84));
    // The auto-fire setting in force shows an accent face, with its own caption, over its button.
    for (auto [name, caption, operation, y] :
         {std::tuple{"AutoFireOnButton", "AUTO ON", "AutoFireOn", -124.f},
          std::tuple{"AutoFireOffButton", "AUTO OFF", "AutoFireOff", -180.f}}) {
        SceneObject& b = button(c, name, caption, controller, "Gameplay1", operation, topRight, Vec2(-24, y),
                                Vec2(150, 48));
        SceneObject& inForce = fill(b, "InForce");
        inForce.setActive(false);
        image(inForce, Color{0.85f, 0.5f, 0.08f, 1}, 8);
        text(fill(inForce, "Label"), caption, 30, kWhite, Alignment::Center, true);
    }

    // Above the crosshair, clear of the marker of a hit from the front under it (the victim's
    // friends answer the shot) and of the team-deathmatch banners over it.
    SceneObject& icon = ui(c, "Headahoticon", Vec2(0.5f, 0.5f), Vec2(0, 156), Vec2(280, 48), false);
    image(icon, Color{0.75f, 0.12f, 0.1f, 0.85f}, 10);
    text(fill(icon, "Label"), "HEADSHOT", 32, kWhite, Alignment::Center, true);
}

void banners(engine::Scene& scene) {
    SceneObject& c = canvas(scene, "Banner Canvas", 1);
    for (auto [name, words, color] :
         {std::tuple{"TdmWinTag", "VICTORY", kAccent}, std::tuple{"TdmLoseTag", "DEFEAT", kRed}}) {
        // Below the health bar, between the counters on the left and the auto-fire buttons on
        // the right, above the head-shot icon (the winning kill may be a head shot), and clear
        // of the team-deathmatch result panel that opens under it.
        SceneObject& banner = ui(c, name, Vec2(0.5f, 1), Vec2(0, -88), Vec2(440, 84), false);
        image(banner, kPanelColor, 14);
        text(fill(banner, "Label"), words, 56, color, Alignment::Center, true);
    }
}

// One row of a result panel: a label on the left, the value on the right.
void resultRow(SceneObject& panel, const std::string& name, std::string caption, float y) {
    label(panel, name + "Label", std::move(caption), Vec2(0.5f, 0.5f), Vec2(-110, y), Vec2(300, 44), 30,
          kGrey, Alignment::Left);
    label(panel, name, "0", Vec2(0.5f, 0.5f), Vec2(150, y), Vec2(180, 44), 34, kWhite, Alignment::Right,
          true);
}

// The result panels show an interstitial each time they open (showAds); the pause panel shows
// the top banner while it is up (the HUD under it is hidden then).
void panels(engine::Scene& scene, SceneObject& controller) {
    SceneObject& c = canvas(scene, "Panels Canvas", 2);
    const Vec2 bottom(0.5f, 0);
    const Vec2 centre(0.5f, 0.5f);
    const auto exit = [&](SceneObject& panel, std::string name, std::string caption, std::string operation,
                          Vec2 anchor, Vec2 position, Vec2 size) {
        button(panel, std::move(name), std::move(caption), controller, "Gameplay1", std::move(operation),
               anchor, position, size);
    };

    SceneObject& pause = centredPanel(c, "PausePanel", 520, 440, "PAUSED", kWhite);
    pause.addComponent<game::BannerSpot>().slot = "Smart";
    exit(pause, "Resume", "RESUME", "ResumeBtn", centre, Vec2(0, 70), Vec2(320, 72));
    exit(pause, "Restart", "RESTART", "Restart", centre, Vec2(0, -20), Vec2(320, 72));
    exit(pause, "Home", "MAIN MENU", "HomeBtn", centre, Vec2(0, -110), Vec2(320, 72));

    SceneObject& won = centredPanel(c, "MissionCompletedPanel", 640, 480, "MISSION COMPLETE", kAccent);
    won.addComponent<game::showAds>();
    // What the run achieved: the kills, then the coins they paid.
    resultRow(won, "Kills", "Kills", 120);
    resultRow(won, "KillReward", "Kill reward", 65);
    resultRow(won, "Headshot", "Head shots", 10);
    resultRow(won, "TotalReward", "Total coins", -45);
    exit(won, "Home", "MENU", "HomeBtn", bottom, Vec2(-200, 40), Vec2(180, 72));
    exit(won, "Restart", "RESTART", "Restart", bottom, Vec2(0, 40), Vec2(180, 72));
    exit(won, "Next", "NEXT", "NextButton", bottom, Vec2(200, 40), Vec2(180, 72));

    SceneObject& failed = centredPanel(c, "MissionFailedPanel", 560, 360, "MISSION FAILED", kRed);
    failed.addComponent<game::showAds>();
    label(failed, "Reason", "You were killed.", centre, Vec2(0, 20), Vec2(480, 50), 30, kGrey);
    exit(failed, "Home", "MENU", "HomeBtn", bottom, Vec2(-130, 40), Vec2(220, 72));
    exit(failed, "Restart", "RESTART", "Restart", bottom, Vec2(130, 40), Vec2(220, 72));

    SceneObject& result = centredPanel(c, "TdmResultPanel", 640, 420, "MATCH OVER", kWhite, 70);
    result.addComponent<game::showAds>();
    label(result, "GreenTeamWinTag", "GREEN TEAM WINS", centre, Vec2(0, 100), Vec2(560, 60), 40, kGreen,
          Alignment::Center, true)
        .setActive(false);
    label(result, "RedTeamWinTag", "RED TEAM WINS", centre, Vec2(0, 100), Vec2(560, 60), 40, kRed,
          Alignment::Center, true)
        .setActive(false);
    label(result, "GreenLabel", "GREEN", centre, Vec2(-140, 30), Vec2(200, 40), 28, kGreen);
    label(result, "GreenTeamkil", "0", centre, Vec2(-140, -20), Vec2(200, 60), 52, kGreen, Alignment::Center,
          true);
    label(result, "RedLabel", "RED", centre, Vec2(140, 30), Vec2(200, 40), 28, kRed);
    label(result, "RedTeamkil", "0", centre, Vec2(140, -20), Vec2(200, 60), 52, kRed, Alignment::Center,
          true);
    exit(result, "Home", "MENU", "HomeBtn", bottom, Vec2(-130, 40), Vec2(220, 72));
    exit(result, "Restart", "PLAY AGAIN", "Restart", bottom, Vec2(130, 40), Vec2(220, 72));

    // The scene-exit progress: empty until a button starts a load.
    SceneObject& loading = ui(c, "Loading", bottom, Vec2(0, 24), Vec2(800, 36));
    auto& bar = image(fill(loading, "Fill"), kAccent);
    bar.type = engine::Image::Type::Filled;
    bar.fillAmount = 0;
    bar.catchesPresses = false;
    text(fill(loading, "Percent"), "", 26, kWhite, Alignment::Center, true);
}

void fadeCanvas(engine::Scene& scene) {
    SceneObject& c = canvas(scene, "Fade Canvas", 3);
    c.getComponent<engine::Canvas>()->wholeScreen = true;
    auto& group = c.addComponent<engine::WidgetGroup>();
    group.interactable = false;
    group.catchesPresses = false;
    image(fill(c, "Fade"), Color{0, 0, 0, 0}).catchesPresses = false;
}

// The player: body and controls on the root; the look pivot at eye height carries the view's
// turn and walking bob; the main camera under it carries the weapon object, whose slots the
// inventory fills with one gun each from the weapon data. A head collider rides at the lean
// point; a drawn body shows in third person.
void player(engine::Scene& scene) {
    SceneObject& p = root(scene, "Player");
    p.setLayer(engine::layers::kPlayer.index);
    auto& character = p.addComponent<fps::PlayerCharacter>();
    character.hitPoints = 100;
    character.maxHitPoints = 100;
    auto& capsule = p.addComponent<physics::CharacterController>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = Vec3(0, 0.9f, 0);
    capsule.stepOffset = 0.4f;
    capsule.slopeLimit = 45;
    capsule.gravity = 18;
    capsule.jumpSpeed = 6;
    auto& body = p.addComponent<fps::PlayerBody>();
    p.addComponent<fps::PlayerAim>();
    p.addComponent<fps::PlayerInput>();

    SceneObject& lean = child(p, "Lean Point");
    lean.setLayer(engine::layers::kPlayer.index);
    place(lean, Vec3(0, 1.6f, 0));
    auto& head = lean.addComponent<physics::SphereCollider>();
    head.radius = 0.2f;
    body.leanObj = &lean;
    body.leanCol = &head;

    SceneObject& model = child(p, "Player Model");
    auto& playerModel = model.addComponent<fps::PlayerModel>();
    // The drawn body is what the player model shows in third person and lowers with the stance
    // (a unit-height shape scaled to half the standing height, standing on his feet); inside it a
    // soldier figure in the squad's green, its feet back on the ground and its height restored.
    SceneObject& drawn = child(model, "Body");
    place(drawn, Vec3(0, 0.9f, 0), Vec3(1, 0.9f, 1));
    SceneObject& figure = child(drawn, "Soldier");
    place(figure, Vec3(0, -1, 0), Vec3(1, 1 / 0.9f, 1));
    figure.addComponent<game::SoldierModel>();
    playerModel.model = &drawn;

    SceneObject& pivot = child(p, "FPS Camera");
    place(pivot, Vec3(0, 1.6f, 0));
    character.look = &pivot.addComponent<fps::PlayerLook>();
    pivot.addComponent<fps::ViewAnimation>();
    SceneObject& camera = child(pivot, "Main Camera");
    camera.setTag("MainCamera");
    // Third person: over the right shoulder, out of the level's walls, ground and cover; the
    // glide back to first person ends at the standing eye.
    auto& rig = camera.addComponent<game::CameraControl>();
    rig.playerObj = &p;
    rig.offset = Vec2(-0.9f, 1.5f);
    rig.fpZoomHeadHeight = body.standCamHeight;
    rig.clipMask = physics::layerMask({"World", "Terrain", "Buildings", "Props"});
    camera.addComponent<render::Camera>();
    camera.addComponent<app::ViewZoom>();
    SceneObject& weapon = child(camera, "Weapon");
    place(weapon, Vec3(0.25f, -0.25f, 0.5f));
    weapon.addComponent<fps::WeaponSway>();
    weapon.addComponent<fps::WeaponInventory>();
    character.weaponObj = &weapon;
    // The gun in view: a model per gun class in his hands, built when the game starts; the
    // shots' tracers and impact puffs start from its muzzle (from the drawn body's rifle in
    // third person).
    SceneObject& gunModel = child(weapon, "Gun Model");
    auto& viewModel = gunModel.addComponent<game::WeaponModel>();
    auto& effects = weapon.addComponent<game::ShotEffects>();
    effects.weapons = weapon.getComponent<fps::WeaponInventory>();
    effects.viewModel = &viewModel;
    effects.bodyModel = figure.getComponent<game::SoldierModel>();
    effects.rig = &rig;
}

// The on-screen controls of the landscape touch layout, over the HUD: the movement stick
// bottom left, the look area over the right of the screen, the buttons round the right thumb
// clear of the ammunition panel and of the HUD's own buttons above.
void touchControls(engine::Scene& scene) {
    SceneObject& c = canvas(scene, "Touch Canvas", 0);
    auto& controls = c.addComponent<touch::TouchControls>();
    SceneObject& pad = fill(c, "Pad");
    controls.pad = &pad;
    const Color ring{1, 1, 1, 0.18f};

    SceneObject& look = ui(pad, "LookArea", Vec2(1, 0), Vec2(0, 0), Vec2(720, 480));
    image(look, Color{1, 1, 1, 0}).catchesPresses = false;
    controls.lookArea = look.getComponent<engine::RectLayout>();

    SceneObject& stick = ui(pad, "Stick", Vec2(0, 0), Vec2(60, 60), Vec2(240, 240));
    image(stick, ring, 120).catchesPresses = false;
    controls.stick = stick.getComponent<engine::RectLayout>();
    SceneObject& knob = ui(stick, "Knob", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(100, 100));
    image(knob, Color{1, 1, 1, 0.45f}, 50).catchesPresses = false;
    controls.stickKnob = knob.getComponent<engine::RectLayout>();

    const struct {
        const char* name;
        const char* caption;
        touch::Action action;
        Vec2 position;
        float size;
    } buttons[] = {
        {"Fire", "FIRE", touch::Action::Fire, Vec2(-60, 140), 150},
        {"Aim", "AIM", touch::Action::Aim, Vec2(-230, 130), 110},
        {"Jump", "JUMP", touch::Action::Jump, Vec2(-60, 310), 100},
        {"Crouch", "CROUCH", touch::Action::Crouch, Vec2(-180, 270), 90},
        {"Reload", "RELOAD", touch::Action::Reload, Vec2(-350, 110), 90},
        {"Switch", "SWITCH", touch::Action::NextWeapon, Vec2(-300, 230), 90},
        {"Use", "USE", touch::Action::Use, Vec2(-280, 350), 80},
        {"Camera", "CAM", touch::Action::Camera, Vec2(-170, 390), 80},
    };
    for (const auto& b : buttons) {
        SceneObject& o = ui(pad, b.name, Vec2(1, 0), b.position, Vec2(b.size, b.size));
        image(o, Color{1, 1, 1, 0.25f}, b.size / 2).catchesPresses = false;
        auto& button = o.addComponent<touch::TouchButton>();
        button.action = b.action;
        text(fill(o, "Label"), b.caption, b.size > 120 ? 30.f : 20.f, kWhite, Alignment::Center, true);
        controls.buttons.emplace_back(&button);
    }
}

// A hit glows red round the screen's edges, on a canvas of its own under the HUD, deepening
// outward. The edges are the screen's own, under a phone's cut-outs too, not the safe area's.
void hurtVignette(engine::Scene& scene) {
    SceneObject& c = canvas(scene, "Hurt Canvas", 0);
    c.getComponent<engine::Canvas>()->wholeScreen = true;
    auto& group = c.addComponent<engine::WidgetGroup>();
    group.alpha = 0;
    group.interactable = false;
    group.catchesPresses = false;
    // One rim: clear round the middle, reddening smoothly out to the edges and corners.
    engine::Image& rim = image(fill(c, "Glow"), {0.7f, 0.03f, 0.02f, 0.85f});
    rim.type = engine::Image::Type::Rim;
    rim.clearRadius = 150;
    rim.rimSoftness = 420;
    rim.catchesPresses = false;
    auto& glow = c.addComponent<fps::HurtVignette>();
    glow.player = &componentAt<fps::PlayerCharacter>(scene, "Player");
    glow.vignette = &group;
}

// The scope's mask while a scoped gun is aimed, on a canvas of its own under the HUD and the
// touch controls: black all round a round lens with a thin cross and a post below. Laid out on
// the whole screen, so the lens is centred where the camera looks and the black reaches under a
// phone's cut-outs and gesture bar.
void scopeCanvas(engine::Scene& scene, fps::PlayerHud& hudComponent) {
    SceneObject& c = canvas(scene, "Scope Canvas", -1);
    c.getComponent<engine::Canvas>()->wholeScreen = true;
    SceneObject& scope = fill(c, "Scope");
    scope.setActive(false);
    const Color black{0, 0, 0, 1};
    constexpr float kLens = 300;  // radius, reference pixels
    // One rim, black beyond the lens and over the whole screen, its edge smooth at any size.
    engine::Image& mask = image(fill(scope, "Mask"), black);
    mask.type = engine::Image::Type::Rim;
    mask.clearRadius = kLens;
    mask.rimSoftness = 1.5f;
    mask.catchesPresses = false;
    const Vec2 centre(0.5f, 0.5f);
    image(ui(scope, "Horizontal", centre, Vec2(0, 0), Vec2(2 * kLens, 1.5f)), black).catchesPresses = false;
    image(ui(scope, "Vertical", centre, Vec2(0, 0), Vec2(1.5f, 2 * kLens)), black).catchesPresses = false;
    image(ui(scope, "Post", centre, Vec2(0, -kLens / 2 - 10), Vec2(6, kLens - 20)), black).catchesPresses =
        false;
    hudComponent.scopeOverlay = &scope;
}

// The crosshair and the hit marker, on a canvas of their own laid out on the whole screen: the
// camera's ray, and the player's rounds, go through the screen's centre, which on a phone lies
// off the safe area's centre (its gesture bar is only along the bottom).
void aimCanvas(engine::Scene& scene, fps::PlayerHud& hudComponent) {
    SceneObject& c = canvas(scene, "Aim Canvas", 0);
    c.getComponent<engine::Canvas>()->wholeScreen = true;
    const Vec2 centre(0.5f, 0.5f);

    SceneObject& cross = ui(c, "Crosshair", centre, Vec2(0, 0), Vec2(0, 0));
    const Color crossColor{1, 1, 1, 0.9f};
    for (auto [name, size, ref] : {std::tuple{"Top", Vec2(2, 12), &hudComponent.crossTop},
                                   std::tuple{"Bottom", Vec2(2, 12), &hudComponent.crossBottom},
                                   std::tuple{"Left", Vec2(12, 2), &hudComponent.crossLeft},
                                   std::tuple{"Right", Vec2(12, 2), &hudComponent.crossRight}}) {
        SceneObject& bar = ui(cross, name, centre, Vec2(0, 0), size);
        image(bar, crossColor).catchesPresses = false;
        *ref = bar.getComponent<engine::RectLayout>();
    }
    hudComponent.crosshair = &cross;

    SceneObject& marker =
        label(c, "HitMarker", "X", centre, Vec2(0, 0), Vec2(40, 40), 30, kWhite, Alignment::Center, true);
    marker.setActive(false);
    hudComponent.hitMarker = &marker;
    hudComponent.hitMarkerText = marker.getComponent<engine::Text>();
}

// The player's own HUD over `canvas`: ammunition and gun name bottom right, the reload bar under
// the crosshair, the markers of where a hit came from; the crosshair on its own canvas.
void playerHud(engine::Scene& scene, SceneObject& canvas) {
    SceneObject& o = fill(canvas, "PlayerHud");
    auto& hudComponent = o.addComponent<fps::PlayerHud>();
    hudComponent.player = &componentAt<fps::PlayerCharacter>(scene, "Player");
    hudComponent.weaponModel = &at(scene, "Player/FPS Camera/Main Camera/Weapon/Gun Model");
    hudComponent.rig = &componentAt<game::CameraControl>(scene, "Player/FPS Camera/Main Camera");
    const Vec2 centre(0.5f, 0.5f);
    aimCanvas(scene, hudComponent);

    SceneObject& ammo = ui(o, "AmmoPanel", Vec2(1, 0), Vec2(-24, 24), Vec2(260, 96));
    image(ammo, kPanelColor, 10);
    hudComponent.weaponName =
        label(ammo, "WeaponName", "", Vec2(0.5f, 1), Vec2(0, -8), Vec2(240, 30), 20, kGrey)
            .getComponent<engine::Text>();
    hudComponent.ammoText =
        label(ammo, "Ammo", "", Vec2(0.5f, 0), Vec2(0, 8), Vec2(240, 56), 40, kWhite, Alignment::Center, true)
            .getComponent<engine::Text>();

    SceneObject& reload = ui(o, "ReloadPanel", centre, Vec2(0, -70), Vec2(220, 44), false);
    image(reload, kPanelColor, 8);
    label(reload, "Label", "RELOADING", Vec2(0.5f, 1), Vec2(0, -4), Vec2(200, 22), 16, kGrey);
    SceneObject& track = ui(reload, "Track", Vec2(0.5f, 0), Vec2(0, 8), Vec2(190, 8));
    image(track, Color{1, 1, 1, 0.2f});
    auto& fillBar = image(fill(track, "Fill"), kAccent);
    fillBar.type = engine::Image::Type::Filled;
    fillBar.fillAmount = 0;
    hudComponent.reloadPanel = &reload;
    hudComponent.reloadFill = &fillBar;

    // Where a hit came from: a red bar on that side of the crosshair, fading out. Close enough in
    // that the head-shot icon fits between the front one and the top banners, out past the
    // reload bar at the sides.
    const Color hurt{0.9f, 0.15f, 0.12f, 0};
    constexpr float kRing = 120;
    for (auto [name, position, size] : {std::tuple{"HitFront", Vec2(0, kRing), Vec2(160, 10)},
                                        std::tuple{"HitRight", Vec2(kRing, 0), Vec2(10, 160)},
                                        std::tuple{"HitBack", Vec2(0, -kRing), Vec2(160, 10)},
                                        std::tuple{"HitLeft", Vec2(-kRing, 0), Vec2(10, 160)}}) {
        auto& indicator = image(ui(o, name, centre, position, size), hurt);
        indicator.catchesPresses = false;
        hudComponent.hitIndicators.emplace_back(&indicator);
    }
}

// The mission controller's references, once every object it names exists.
void wireMissionController(const engine::Scene& s, game::Gameplay1& g,
                           const std::vector<game::maps::MapPlan>& maps) {
    using engine::Text;
    g.UICanvas = &at(s, "UI Canvas");
    g.Headahoticon = &at(s, "UI Canvas/Headahoticon");
    g.TDM = &at(s, "TDM");
    g.TdmPanel = &at(s, "UI Canvas/TdmPanel");
    g.PlayerKillCounter = &componentAt<Text>(s, "UI Canvas/TdmPanel/PlayerKillCounter");
    g.EnemyKillCounter = &componentAt<Text>(s, "UI Canvas/TdmPanel/EnemyKillCounter");
    g.TDMPlayerFpsCam = &at(s, "Player/FPS Camera");
    g.TDMPlayerSpawnPoint = &at(s, "TDM/TDMPlayerSpawnPoint");
    g.Playerpos = &at(s, "Player");
    g.fadeImage = &componentAt<engine::Image>(s, "Fade Canvas/Fade");
    g.TdmLoseTag = &at(s, "Banner Canvas/TdmLoseTag");
    g.TdmWinTag = &at(s, "Banner Canvas/TdmWinTag");
    g.TdmResultPanel = &at(s, "Panels Canvas/TdmResultPanel");
    g.GreenTeamWinTag = &at(s, "Panels Canvas/TdmResultPanel/GreenTeamWinTag");
    g.RedTeamWinTag = &at(s, "Panels Canvas/TdmResultPanel/RedTeamWinTag");
    g.GreenTeamkil = &componentAt<Text>(s, "Panels Canvas/TdmResultPanel/GreenTeamkil");
    g.RedTeamkil = &componentAt<Text>(s, "Panels Canvas/TdmResultPanel/RedTeamkil");
    g.LevelParent = &at(s, "Sand City Map/Sand City Levels");
    g.Levels = objectsAt(s, levelPaths("Sand City Map/Sand City Levels"));
    g.TopLeftPanel = &at(s, "UI Canvas/TopLeftPanel");
    g.TotalEnemiestoKill = &componentAt<Text>(s, "UI Canvas/TopLeftPanel/TotalEnemiestoKill");
    g.KilledEnemies = &componentAt<Text>(s, "UI Canvas/TopLeftPanel/KilledEnemies");
    g.MissionCompletedPanel = &at(s, "Panels Canvas/MissionCompletedPanel");
    g.MissionFailedPanel = &at(s, "Panels Canvas/MissionFailedPanel");
    g.KillReward = &componentAt<Text>(s, "Panels Canvas/MissionCompletedPanel/KillReward");
    g.Headshot = &componentAt<Text>(s, "Panels Canvas/MissionCompletedPanel/Headshot");
    g.TotalReward = &componentAt<Text>(s, "Panels Canvas/MissionCompletedPanel/TotalReward");
    g.PausePanel = &at(s, "Panels Canvas/PausePanel");
    std::vector<std::string> roots;
    for (const game::maps::MapPlan& m : maps) roots.push_back(m.root);
    g.Map = objectsAt(s, roots);
    g.SurvivalMode = &at(s, "Survival Map/SurvivalMode");
    g.SurvivalModePanel = &at(s, "UI Canvas/SurvivalModePanel");
    g.SurvivalKillCount = &componentAt<Text>(s, "UI Canvas/SurvivalModePanel/SurvivalKillCount");
    std::vector<std::string> others;
    for (int i = 0; i < 4; ++i) others.push_back("UI Canvas/Counters/Counter " + std::to_string(i));
    g.otherCounter = objectsAt(s, others);
    g.TunnelMode = &at(s, "Tunnel Map/TunnelMode");
    g.TunnelModeLevels = objectsAt(s, levelPaths("Tunnel Map/TunnelMode"));
    // The mode roots double as level parents, so their kill rules run in their own modes only.
    g.TUnnelLevelParent = &at(s, "Tunnel Map/TunnelMode");
    g.ShipmentMode = &at(s, "Shipment Map/ShipmentMode");
    g.ShipmentModeLevels = objectsAt(s, levelPaths("Shipment Map/ShipmentMode"));
    g.ShipmentLevelParent = &at(s, "Shipment Map/ShipmentMode");
    g.PlayerHealthBar = &componentAt<engine::Slider>(s, "UI Canvas/PlayerHealthBarPanel/PlayerHealthBar");
    g.PlayerHealthBarPanel = &at(s, "UI Canvas/PlayerHealthBarPanel");
    g.bgmusic = &componentAt<engine::AudioSource>(s, "Level Music");
    g.fillimage = &componentAt<engine::Image>(s, "Panels Canvas/Loading/Fill");
    g.progrestext = &componentAt<Text>(s, "Panels Canvas/Loading/Percent");
    g.AutoFireOnMarker = &at(s, "UI Canvas/AutoFireOnButton/InForce");
    g.AutoFireOffMarker = &at(s, "UI Canvas/AutoFireOffButton/InForce");
    g.ResultKills = &componentAt<Text>(s, "Panels Canvas/MissionCompletedPanel/Kills");
    g.ResultTitle = &componentAt<Text>(s, "Panels Canvas/MissionCompletedPanel/Title");
}

std::unique_ptr<engine::Scene> missionScene(Recipe& recipe) {
    auto scene = std::make_unique<engine::Scene>("DeathMode 1");
    SceneObject& controller = root(*scene, "Gameplay");
    auto& mission = controller.addComponent<game::Gameplay1>();
    npcManager(*scene);
    auto& music = root(*scene, "Level Music").addComponent<engine::AudioSource>();
    music.clip = recipe.sound("music_loop");
    music.volume = 0.5f;
    music.loop = true;
    player(*scene);

    // The maps in the order of Gameplay1's `Map`: every file under assets/maps, by its order.
    const std::vector<game::maps::MapPlan> plans = game::maps::readMapFolder(recipe.assets / "maps");
    for (const game::maps::MapPlan& plan : plans) mapFromPlan(recipe, *scene, plan);

    // Survival's waves and the team-deathmatch teams, on the maps whose files place them.
    for (const game::maps::MapPlan& plan : plans) {
        if (plan.survival) survivalWaves(*scene, plan);
        if (plan.teamDeathmatch) teamDeathmatch(*scene, plan);
    }

    hud(*scene, controller);
    playerHud(*scene, at(*scene, "UI Canvas"));
    scopeCanvas(*scene, componentAt<fps::PlayerHud>(*scene, "UI Canvas/PlayerHud"));
    hurtVignette(*scene);
    touchControls(*scene);
    banners(*scene);
    panels(*scene, controller);
    fadeCanvas(*scene);
    wireMissionController(*scene, mission, plans);
    componentAt<game::SurvivalWaves>(*scene, "Survival Map/SurvivalMode").waveText =
        &componentAt<engine::Text>(*scene, "UI Canvas/SurvivalModePanel/Wave");
    return scene;
}

// --- The small kill-count scene -----------------------------------------------------------------

std::unique_ptr<engine::Scene> gamePlayScene(Recipe& recipe) {
    constexpr int kLevels = 5;
    auto scene = std::make_unique<engine::Scene>("GamePlay");
    SceneObject& controller = root(*scene, "GamePlay");
    auto& gamePlay = controller.addComponent<game::GamePlay>();
    npcManager(*scene);
    player(*scene);
    for (int i = 0; i < kLevels; ++i) {
        SceneObject& level = root(*scene, "Level " + std::to_string(i), false);
        ground(level, Color{0.5f, 0.5f, 0.45f, 1}, Material::Concrete);
        // The kill canvas shows "count / target": first child of its panel the count, second
        // the target.
        SceneObject& killCanvas = child(level, "KillCanvas");
        killCanvas.setLayer(engine::layers::kUI.index);
        killCanvas.addComponent<engine::Canvas>().referenceSize = Vec2(1280, 720);
        killCanvas.setTag("KillCanvas");
        SceneObject& panel = ui(killCanvas, "Panel", Vec2(0, 1), Vec2(24, -24), Vec2(300, 80));
        image(panel, kPanelColor, 10);
        label(panel, "Count", "0", Vec2(0.5f, 0.5f), Vec2(-60, 0), Vec2(100, 56), 44, kAccent,
              Alignment::Right, true);
        label(panel, "Target", std::to_string(killTarget(0, i)), Vec2(0.5f, 0.5f), Vec2(60, 0), Vec2(100, 56),
              44, kWhite, Alignment::Left, true);
        label(panel, "Slash", "/", Vec2(0.5f, 0.5f), Vec2(0, 0), Vec2(20, 56), 40, kGrey);
        for (int n = 0; n < killTarget(0, i) + 2; ++n)
            soldier(recipe, level, "Soldier " + std::to_string(n + 1), crowd(n, 14));
        gamePlay.Levels.emplace_back(&level);
    }
    SceneObject& canvasRoot = canvas(*scene, "UI Canvas", 1);
    SceneObject& done = centredPanel(canvasRoot, "MissionCompletedPanel", 560, 300, "LEVEL CLEARED", kAccent);
    done.addComponent<game::showAds>();
    button(done, "Next", "NEXT LEVEL", controller, "GamePlay", "NextButton", Vec2(0.5f, 0), Vec2(0, 40),
           Vec2(240, 72));
    gamePlay.MissionCompletedPanel = &done;
    playerHud(*scene, canvasRoot);
    scopeCanvas(*scene, componentAt<fps::PlayerHud>(*scene, "UI Canvas/PlayerHud"));
    hurtVignette(*scene);
    touchControls(*scene);
    return scene;
}

// --- The menu's gun shop -----------------------------------------------------------------------

// The gun panel of "Main Menu" sells the guns of weapons.json, in its order: per gun a selection
// button in the panel's grid of two columns and a card with its name, price, buy and play
// buttons, and the menu controller's lists of them. The rest of the menu is the file's own; the
// first gun's button and card are the pattern of every gun's. The panel opens on gun 2, the
// current gun when the menu starts; gun 0 is the one not owned until the menu's set-up.
std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Json* childNamed(Json& object, std::string_view name) {
    if (!object.contains("children")) return nullptr;
    for (Json& c : object["children"])
        if (c.value("name", "") == name) return &c;
    return nullptr;
}
Json& requireChild(Json& object, std::string_view name) {
    if (Json* c = childNamed(object, name)) return *c;
    throw std::runtime_error("Main Menu.json: '" + object.value("name", "?") + "' has no child '" +
                             std::string(name) + "'");
}
Json& fieldsOf(Json& object, std::string_view type) {
    for (Json& c : object["components"])
        if (c["type"] == type) {
            if (!c.contains("fields")) c["fields"] = Json::object();
            return c["fields"];
        }
    throw std::runtime_error("Main Menu.json: '" + object.value("name", "?") + "' has no " + std::string(type));
}

void gunShop(Json& menu, const fps::WeaponTable& guns) {
    constexpr std::string_view kPanel = "Main Menu Canvas/GunPanel";
    Json* canvas = nullptr;
    Json* controller = nullptr;
    for (Json& o : menu["objects"]) {
        if (o.value("name", "") == "Main Menu Canvas") canvas = &o;
        if (o.value("name", "") == "Menu") controller = &o;
    }
    if (!canvas || !controller) throw std::runtime_error("Main Menu.json: no \"Main Menu Canvas\" or \"Menu\"");
    Json& panel = requireChild(*canvas, "GunPanel");
    const Json buttonPattern = requireChild(panel, "Select 0");
    const Json cardPattern = requireChild(panel, "Gun 0");
    const Vec2 firstButton = {buttonPattern["components"][0]["fields"]["offsetFromAnchors"][0].get<float>(),
                              buttonPattern["components"][0]["fields"]["offsetFromAnchors"][1].get<float>()};
    constexpr float kColumnStep = 200, kRowStep = 66;

    Json kept = Json::array();
    for (Json& c : panel["children"]) {
        const std::string name = c.value("name", "");
        if (!name.starts_with("Select ") && !name.starts_with("Gun ")) kept.push_back(std::move(c));
    }
    Json buttons = Json::array(), cards = Json::array();
    Json cardPaths = Json::array(), buttonPaths = Json::array(), prices = Json::array(), buys = Json::array(),
         plays = Json::array();
    const int count = static_cast<int>(guns.size());
    for (int k = 0; k < count; ++k) {
        const fps::WeaponStats& gun = *guns.gun(k);
        const std::string index = std::to_string(k);
        Json button = buttonPattern;
        button["name"] = "Select " + index;
        fieldsOf(button, "RectLayout")["offsetFromAnchors"] =
            Json::array({firstButton.x + kColumnStep * static_cast<float>(k % 2),
                         firstButton.y - kRowStep * static_cast<float>(k / 2)});
        fieldsOf(button, "Button")["onClick"][0]["argument"] = k;
        fieldsOf(requireChild(button, "Label"), "Text")["text"] = upper(gun.name);
        requireChild(button, "Highlight")["active"] = k == 2;
        buttons.push_back(std::move(button));

        Json card = cardPattern;
        card["name"] = "Gun " + index;
        card["active"] = k == 2;
        Json& model = requireChild(card, "Model");
        fieldsOf(model, "Image")["color"] =
            Json::array({gun.cardColor.r, gun.cardColor.g, gun.cardColor.b, gun.cardColor.a});
        fieldsOf(requireChild(model, "Name"), "Text")["text"] = upper(gun.name);
        fieldsOf(requireChild(card, "Caption"), "Text")["text"] =
            "GUN " + std::to_string(k + 1) + " OF " + std::to_string(count);
        Json& buy = requireChild(card, "Buy");
        buy["active"] = k == 0;
        fieldsOf(requireChild(buy, "Price"), "Text")["text"] = std::to_string(gun.price);
        fieldsOf(requireChild(card, "Play"), "Button")["interactable"] = k != 0;
        cards.push_back(std::move(card));

        const std::string cardPath = std::string(kPanel) + "/Gun " + index;
        cardPaths.push_back(cardPath);
        buttonPaths.push_back(std::string(kPanel) + "/Select " + index);
        prices.push_back(gun.price);
        buys.push_back(cardPath + "/Buy");
        plays.push_back(cardPath + "/Play");
    }
    // The buttons and cards stand where the pattern's did: after the heading, before the rest.
    Json children = Json::array();
    children.push_back(kept[0]);
    for (Json& b : buttons) children.push_back(std::move(b));
    for (Json& c : cards) children.push_back(std::move(c));
    for (std::size_t i = 1; i < kept.size(); ++i) children.push_back(std::move(kept[i]));
    panel["children"] = std::move(children);

    Json& ui = fieldsOf(*controller, "UiManager");
    ui["Guns"] = std::move(cardPaths);
    ui["SelectionButons"] = std::move(buttonPaths);
    ui["gunsSetting.price"] = std::move(prices);
    ui["gunsSetting.BuyBtn"] = std::move(buys);
    ui["gunsSetting.Selectbtn"] = std::move(plays);
}

// --- Writing ----------------------------------------------------------------------------------

// Whole numbers read as integers ("1" rather than "1.0"); the loader reads either as a float.
Json wholeNumbersAsIntegers(const Json& value) {
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::abs(d) < 1e9 && d == std::floor(d)) return static_cast<long long>(d);
        return value;
    }
    if (!value.is_structured()) return value;
    Json out = value;
    for (auto it = out.begin(); it != out.end(); ++it) *it = wholeNumbersAsIntegers(*it);
    return out;
}

// Small values on one line, bigger ones spread over lines, so that the files read and diff well.
void format(std::string& out, const Json& value, int indent) {
    const std::string flat = value.dump();
    if (flat.size() + static_cast<std::size_t>(indent) <= 110 || !value.is_structured()) {
        out += flat;
        return;
    }
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    const bool isObject = value.is_object();
    out += isObject ? "{\n" : "[\n";
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!first) out += ",\n";
        first = false;
        out += pad;
        if (isObject) {
            out += Json(it.key()).dump();
            out += ": ";
        }
        format(out, it.value(), indent + 2);
    }
    // Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm) on "literal" + string at -O3.
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += isObject ? '}' : ']';
}

std::string fileText(const Json& document) {
    std::string out;
    format(out, wholeNumbersAsIntegers(document), 0);
    out += '\n';
    return out;
}

// The scene files as the recipes make them, by path below the assets folder.
std::vector<std::pair<std::filesystem::path, std::string>> makeFiles(const std::filesystem::path& assets) {
    Recipe recipe{engine::AudioClipLibrary(assets / "sounds"), {}, assets, {}, {}};
    engine::SceneWriteOptions options;
    options.leaveOutDefaults = true;
    options.prefabOf = [&recipe](const SceneObject& o) {
        if (recipe.soldiers.contains(&o))
            return engine::PrefabSource{std::string(kSoldierPrefab), recipe.soldierPrefab()};
        if (auto piece = recipe.pieces.find(&o); piece != recipe.pieces.end())
            return engine::PrefabSource{piece->second, recipe.pieceLoader().instantiatePrefab(piece->second)};
        return engine::PrefabSource{};
    };
    const auto& registry = engine::ComponentRegistry::global();
    std::vector<std::pair<std::filesystem::path, std::string>> files;

    // The recipe names soldiers and pieces by address; once a scene is written its tree is
    // freed, and the next scene's objects may take those addresses (a kill canvas's panel was
    // once written as a barrel), so the names go with the tree.
    const auto writeScene = [&](std::string_view file, std::unique_ptr<engine::Scene> scene) {
        files.emplace_back(std::filesystem::path("scenes") / file,
                           fileText(engine::describeScene(*scene, registry, options)));
        recipe.soldiers.clear();
        recipe.pieces.clear();
    };
    writeScene("DeathMode 1.json", missionScene(recipe));
    writeScene("GamePlay.json", gamePlayScene(recipe));

    // The menu as its file has it, its gun shop from the weapon data, read back through the loader
    // (so a broken menu stops the tool) and written as the other scenes are.
    Json menu = engine::parseJsonDocument("Main Menu.json", engine::readTextFile(assets / "scenes" / "Main Menu.json"));
    gunShop(menu, fps::WeaponTable::fromFile(assets / "weapons.json"));
    struct NoProgress final : engine::ProgressReporter {
        void report(float) override {}
    } none;
    const std::unique_ptr<engine::Scene> menuScene =
        recipe.pieceLoader().parseScene("Main Menu", "Main Menu.json", menu.dump(), none);
    engine::SceneWriteOptions plain;
    plain.leaveOutDefaults = true;
    files.emplace_back(std::filesystem::path("scenes") / "Main Menu.json",
                       fileText(engine::describeScene(*menuScene, registry, plain)));
    return files;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string_view(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: make_gameplay_scene [--check] ASSETS_FOLDER\n");
        return 2;
    }
    try {
        app::registerAllComponents();
        const std::filesystem::path assets = argv[argc - 1];
        int stale = 0;
        for (const auto& [relative, text] : makeFiles(assets)) {
            const std::filesystem::path path = assets / relative;
            if (check) {
                if (readFile(path) != text) {
                    std::fprintf(stderr, "%s is not what make_gameplay_scene writes; run it to regenerate\n",
                                 path.string().c_str());
                    ++stale;
                }
                continue;
            }
            std::filesystem::create_directories(path.parent_path());
            std::ofstream file(path, std::ios::binary);
            file << text;
            if (!file) throw std::runtime_error("cannot write " + path.string());
            std::printf("wrote %s\n", path.string().c_str());
        }
        return stale == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_gameplay_scene: %s\n", e.what());
        return 1;
    }
}
