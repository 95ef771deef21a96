// Writes the gameplay scenes and the soldier prefab they place:
//   make_gameplay_scene assets
// makes assets/scenes/"DeathMode 1.json", assets/scenes/GamePlay.json and
// assets/prefabs/Soldier.json. The mission scene holds the four maps in the order of
// Gameplay1's `Map`, every level of Sand City, Tunnel and Shipment (0 to 10) with its kill
// canvas and enough soldiers to meet its target, each map's ambience and turning props, the
// team-deathmatch and survival roots, the player, and the HUD and panels laid out for a 1280x720
// landscape screen: kill panel top left, health bar top centre, pause button top right, banners
// and result panels centred.
//
// The output is the same on every run; regenerate after changing a recipe here.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/LayerNames.h"

namespace {

using Json = nlohmann::ordered_json;

const std::string kUiLayer{engine::layers::kUI.name};
const std::string kHitLayer{engine::layers::kHitBoxes.name};  // auto-fire aims at this layer
const std::string kPlayerLayer{engine::layers::kPlayer.name};  // his capsule and the head at his lean point
constexpr int kLevelsPerMap = 11;

// Kill targets rise with the level; each map starts a little harder than the one before.
int killTarget(int map, int level) {
    return 3 + map + level;
}

// --- JSON building ------------------------------------------------------------------------

// Whole numbers are written as integers, others with the shortest text that reads back the same.
Json num(double v) {
    if (v == static_cast<double>(static_cast<long long>(v))) return static_cast<long long>(v);
    return v;
}
Json vec(double x, double y) {
    return Json::array({num(x), num(y)});
}
Json vec(double x, double y, double z) {
    return Json::array({num(x), num(y), num(z)});
}
Json rgba(double r, double g, double b, double a = 1) {
    return Json::array({num(r), num(g), num(b), num(a)});
}

const Json kPanelColor = rgba(0.08, 0.09, 0.11, 0.82);
const Json kButtonColor = rgba(0.22, 0.26, 0.3, 1);
const Json kAccent = rgba(0.95, 0.62, 0.12, 1);
const Json kGreen = rgba(0.35, 0.85, 0.35, 1);
const Json kRed = rgba(0.92, 0.28, 0.24, 1);
const Json kGrey = rgba(0.75, 0.78, 0.8, 1);

Json object(const std::string& name, bool active = true) {
    Json o;
    o["name"] = name;
    if (!active) o["active"] = false;
    return o;
}
Json component(const std::string& type, Json fields = Json::object()) {
    Json c;
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}
Json& add(Json& o, Json c) {
    o["components"].push_back(std::move(c));
    return o;
}
Json& child(Json& parent, Json c) {
    parent["children"].push_back(std::move(c));
    return parent["children"].back();
}
void place(Json& o, Json position, Json scale = nullptr) {
    o["transform"]["position"] = std::move(position);
    if (!scale.is_null()) o["transform"]["scale"] = std::move(scale);
}

// A UI object placed by anchor (also the pivot), offset and size, in reference pixels.
Json ui(const std::string& name, Json anchor, Json position, Json size, bool active = true) {
    Json o = object(name, active);
    o["layer"] = kUiLayer;
    add(o, component("RectLayout", {{"anchorMin", anchor},
                                    {"anchorMax", anchor},
                                    {"pivot", anchor},
                                    {"anchoredPosition", std::move(position)},
                                    {"sizeBeyondAnchors", std::move(size)}}));
    return o;
}
// A UI object that fills its parent.
Json fill(const std::string& name) {
    Json o = object(name);
    o["layer"] = kUiLayer;
    add(o, component("RectLayout",
                     {{"anchorMin", vec(0, 0)}, {"anchorMax", vec(1, 1)}, {"sizeBeyondAnchors", vec(0, 0)}}));
    return o;
}
Json image(Json color, double cornerRadius = 0) {
    Json f{{"color", std::move(color)}};
    if (cornerRadius > 0) f["cornerRadius"] = cornerRadius;
    return component("Image", std::move(f));
}
Json text(const std::string& content, double size, Json color = rgba(1, 1, 1), int alignment = 1,
          bool bold = false) {
    Json f{{"text", content}, {"fontSize", size}, {"color", std::move(color)}};
    if (alignment != 1) f["alignment"] = alignment;
    if (bold) f["bold"] = true;
    return component("Text", std::move(f));
}
Json label(const std::string& name, const std::string& content, Json anchor, Json position, Json size,
           double fontSize, Json color = rgba(1, 1, 1), int alignment = 1, bool bold = false) {
    Json o = ui(name, std::move(anchor), std::move(position), std::move(size));
    add(o, text(content, fontSize, std::move(color), alignment, bold));
    return o;
}
// A button bound to an operation of the mission controller.
Json button(const std::string& name, const std::string& caption, const std::string& operation, Json anchor,
            Json position, Json size) {
    Json o = ui(name, std::move(anchor), std::move(position), std::move(size));
    add(o, image(kButtonColor, 8));
    add(o, component("Button", {{"onClick", Json::array({{{"target", "Gameplay"},
                                                          {"component", "Gameplay1"},
                                                          {"operation", operation}}})}}));
    Json caption_ = fill("Label");
    add(caption_, text(caption, 30, rgba(1, 1, 1), 1, true));
    child(o, std::move(caption_));
    return o;
}
Json canvas(const std::string& name, int sortingOrder) {
    Json o = object(name);
    o["layer"] = kUiLayer;
    Json f{{"referenceResolution", vec(1280, 720)}};
    if (sortingOrder) f["sortingOrder"] = sortingOrder;
    add(o, component("Canvas", std::move(f)));
    return o;
}
Json centredPanel(const std::string& name, double width, double height, const std::string& title,
                  Json titleColor, double below = 0) {
    Json o = ui(name, vec(0.5, 0.5), vec(0, -below), vec(width, height), false);
    add(o, image(kPanelColor, 14));
    child(o, label("Title", title, vec(0.5, 1), vec(0, -24), vec(width - 40, 60), 44, std::move(titleColor),
                   1, true));
    return o;
}

// --- The soldier prefab ---------------------------------------------------------------------

// One hit collider of the soldier: a box on the hit layer with its damage multiplier.
Json hitBox(const std::string& name, Json position, Json size, double multiplier) {
    Json o = object(name);
    o["layer"] = kHitLayer;
    place(o, std::move(position));
    add(o, component("BoxCollider", {{"size", std::move(size)}, {"navigationStatic", false}}));
    add(o, component("HitBox", {{"damageMultiplier", num(multiplier)}}));
    return o;
}

Json soldierPrefab() {
    Json root = object("Soldier");
    // The legs: a navigation agent the size of the body, at the agent's run speed.
    add(root, component("NavMeshAgent", {{"speed", 6}, {"radius", 0.4}, {"height", 1.8}}));
    add(root, component("NpcDamage", {{"hitPoints", 100}}));
    add(root, component("AI", {{"factionNum", 2}}));
    // Idle, walk, run and aim follow "AnimState" (0 to 3); the "Attack" trigger plays one shot's
    // recoil and goes back to aiming.
    add(root, component("Animator",
                        {{"parameters", {"AnimState int 0", "Attack trigger"}},
                         {"states", {"Idle 1 loop", "Walk 1 loop", "Run 0.7 loop", "Aim 1 loop", "Fire 0.3 exit=Aim"}},
                         {"transitions",
                          {"Any -> Fire when Attack", "Any -> Idle when AnimState == 0", "Any -> Walk when AnimState == 1",
                           "Any -> Run when AnimState == 2", "Idle -> Aim when AnimState == 3",
                           "Walk -> Aim when AnimState == 3", "Run -> Aim when AnimState == 3"}}}));
    Json body = object("Body");
    body["layer"] = kHitLayer;
    // The unit capsule is 2 tall: half height puts the body from the feet at 0 to 1.8.
    place(body, vec(0, 0.9, 0), vec(0.7, 0.9, 0.7));
    // Where a round lands decides what it costs: the torso as dealt, the legs less, the head
    // twice (and only the head box carries the head-shot sound that makes a head shot). The
    // torso's capsule and the legs' box also stop shots and keep the player from walking through.
    add(body, component("HitBox", {{"damageMultiplier", 1}}));
    add(body, component("CapsuleCollider", {{"radius", 0.5}, {"height", 1.1}, {"center", vec(0, 0.4, 0)}}));
    add(body, component("MeshRenderer", {{"shape", 2}, {"color", rgba(0.55, 0.32, 0.24)}}));
    child(root, std::move(body));
    child(root, hitBox("Legs", vec(0, 0.4, 0), vec(0.5, 0.8, 0.35), 0.75));
    Json head = object("Head");
    head["layer"] = kHitLayer;
    place(head, vec(0, 1.95, 0), vec(0.35, 0.35, 0.35));
    add(head, component("HitBox", {{"damageMultiplier", 2}, {"headShotSound", "click"}}));
    add(head, component("SphereCollider", {{"radius", 0.5}}));
    add(head, component("MeshRenderer", {{"shape", 1}, {"color", rgba(0.85, 0.7, 0.55)}}));
    child(root, std::move(head));
    return root;
}

// Slot `i` of a loose crowd `depth` units ahead of the player's spawn, rows of five.
Json crowd(int i, double depth) {
    return vec(-8 + static_cast<double>(i % 5) * 4, 0, depth + static_cast<double>(i / 5) * 5);
}

// A soldier of the prefab; a friendly one fights on the player's (green) side.
Json soldier(const std::string& name, Json position, bool friendly = false) {
    Json o;
    o["prefab"] = "Soldier";
    o["name"] = name;
    place(o, std::move(position));
    if (friendly) {
        o["overrides"] =
            Json::array({{{"component", "AI"}, {"fields", {{"factionNum", 1}, {"followPlayer", true}}}},
                         {{"object", "Body"},
                          {"component", "MeshRenderer"},
                          {"fields", {{"color", rgba(0.3, 0.55, 0.3)}}}}});
    }
    return o;
}

// --- The mission scene ----------------------------------------------------------------------

Json ground(Json color) {
    Json o = object("Ground");
    place(o, vec(0, 0, 20), vec(80, 1, 80));
    add(o, component("MeshRenderer", {{"shape", 4}, {"color", std::move(color)}}));
    // A slab under the drawn plane: its top is the plane, so the player stands where it shows
    // (and the navigation mesh is baked from it).
    add(o, component("BoxCollider", {{"size", vec(1, 1, 1)}, {"center", vec(0, -0.5, 0)}}));
    return o;
}

// The NPC registry's object; the agents find it by this name.
Json npcManager() {
    Json o = object("NPC Manager");
    add(o, component("NpcRegistry"));
    return o;
}

// --- Ambient props ----------------------------------------------------------------------------

constexpr int kBox = 0, kCylinder = 3;  // MeshRenderer shapes: a unit box; a cylinder 2 tall, 1 across

// One visible part of a prop.
Json part(const std::string& name, Json position, Json scale, Json color, int shape = kBox) {
    Json o = object(name);
    place(o, std::move(position), std::move(scale));
    add(o, component("MeshRenderer", {{"shape", shape}, {"color", std::move(color)}}));
    return o;
}

// The map's ambience: one non-spatial source that RandomSounds plays a clip on every 5 s.
Json ambience(const std::string& mapRoot, const std::vector<std::string>& clips) {
    Json o = object("Ambience");
    add(o, component("AudioSource", {{"volume", 0.35}, {"playOnAwake", false}}));
    add(o, component("RandomSounds", {{"AS", mapRoot + "/Ambience"},
                                      {"RandomSound", clips},
                                      {"Totalsounds", static_cast<int>(clips.size())}}));
    return o;
}

// A radar dish on a mast, the whole head turning `speed` degrees a frame.
Json radar(const std::string& name, Json position, double speed) {
    Json o = object(name);
    place(o, std::move(position));
    add(o, component("Rotate", {{"rotationspeed", num(speed)}}));
    child(o, part("Mast", vec(0, 2, 0), vec(0.5, 2, 0.5), rgba(0.45, 0.47, 0.5), kCylinder));
    child(o, part("Arm", vec(0, 4.1, 0.5), vec(0.3, 0.3, 1.2), rgba(0.45, 0.47, 0.5)));
    child(o, part("Dish", vec(0, 4.4, 1.1), vec(3.2, 1.8, 0.2), rgba(0.82, 0.84, 0.86)));
    return o;
}

// A fan on a post; its blades turn `speed` degrees a frame about the post.
Json fan(const std::string& name, Json position, double speed) {
    Json o = object(name);
    place(o, std::move(position));
    child(o, part("Post", vec(0, 1.6, 0), vec(0.3, 3.2, 0.3), rgba(0.35, 0.36, 0.38)));
    Json blades = object("Blades");
    place(blades, vec(0, 3.3, 0));
    add(blades, component("Rotate", {{"rotationspeed", num(speed)}}));
    child(blades, part("Hub", vec(0, 0, 0), vec(1, 0.15, 1), rgba(0.25, 0.26, 0.28), kCylinder));
    child(blades, part("Blade A", vec(0, 0, 0), vec(5, 0.08, 0.6), rgba(0.6, 0.62, 0.64)));
    child(blades, part("Blade B", vec(0, 0, 0), vec(0.6, 0.08, 5), rgba(0.6, 0.62, 0.64)));
    child(o, std::move(blades));
    return o;
}

// Level i of `map` under `parent`: its kill canvas (first child's text: the target) and soldiers.
Json level(int map, int i, double depth) {
    Json o = object("Level " + std::to_string(i), false);
    Json killCanvas = object("KillCanvas");
    killCanvas["tag"] = "KillCanvas";
    Json target = object("Target");
    add(target, text(std::to_string(killTarget(map, i)), 28));
    child(killCanvas, std::move(target));
    child(o, std::move(killCanvas));
    const int soldiers = killTarget(map, i) + 2;
    for (int n = 0; n < soldiers; ++n) child(o, soldier("Soldier " + std::to_string(n + 1), crowd(n, depth)));
    return o;
}

std::vector<std::string> levelPaths(const std::string& parentPath) {
    std::vector<std::string> paths;
    for (int i = 0; i < kLevelsPerMap; ++i) paths.push_back(parentPath + "/Level " + std::to_string(i));
    return paths;
}

Json hud() {
    Json c = canvas("UI Canvas", 0);
    add(c, component("CanvasGroup"));
    const Json topLeft = vec(0, 1);

    Json kills = ui("TopLeftPanel", topLeft, vec(24, -24), vec(300, 100), false);
    add(kills, image(kPanelColor, 10));
    child(kills, label("Label", "ENEMIES KILLED", vec(0.5, 1), vec(0, -8), vec(280, 30), 20, kGrey));
    child(kills, label("KilledEnemies", "0", vec(0.5, 0), vec(-50, 8), vec(90, 56), 44, kAccent, 2, true));
    child(kills, label("Slash", "/", vec(0.5, 0), vec(0, 8), vec(20, 56), 40, kGrey));
    child(kills,
          label("TotalEnemiestoKill", "0", vec(0.5, 0), vec(50, 8), vec(90, 56), 44, rgba(1, 1, 1), 0, true));
    child(c, std::move(kills));

    Json tdm = ui("TdmPanel", topLeft, vec(24, -24), vec(300, 100), false);
    add(tdm, image(kPanelColor, 10));
    child(tdm, label("GreenLabel", "GREEN", vec(0.25, 1), vec(0, -8), vec(130, 30), 20, kGreen));
    child(tdm, label("PlayerKillCounter", "0", vec(0.25, 0), vec(0, 8), vec(130, 56), 44, kGreen, 1, true));
    child(tdm, label("RedLabel", "RED", vec(0.75, 1), vec(0, -8), vec(130, 30), 20, kRed));
    child(tdm, label("EnemyKillCounter", "0", vec(0.75, 0), vec(0, 8), vec(130, 56), 44, kRed, 1, true));
    child(c, std::move(tdm));

    Json survival = ui("SurvivalModePanel", topLeft, vec(24, -24), vec(300, 100), false);
    add(survival, image(kPanelColor, 10));
    child(survival, label("Label", "KILLS", vec(0.5, 1), vec(0, -8), vec(280, 30), 20, kGrey));
    child(survival,
          label("SurvivalKillCount", "0", vec(0.5, 0), vec(0, 8), vec(200, 56), 44, kAccent, 1, true));
    child(c, std::move(survival));

    // Small badges under the panels; survival shows only the last.
    Json counters = ui("Counters", topLeft, vec(24, -136), vec(600, 34));
    const char* badges[] = {"ELIMINATE", "AMMO MAX", "SQUAD", "SURVIVE"};
    for (int i = 0; i < 4; ++i) {
        Json badge = ui("Counter " + std::to_string(i), vec(0, 0.5), vec(static_cast<double>(i % 3) * 130, 0),
                        vec(120, 34), i < 3);
        add(badge, image(rgba(0.13, 0.15, 0.17, 0.8), 6));
        Json caption = fill("Label");
        add(caption, text(badges[i], 18, kGrey));
        child(badge, std::move(caption));
        child(counters, std::move(badge));
    }
    child(c, std::move(counters));

    Json health = ui("PlayerHealthBarPanel", vec(0.5, 1), vec(0, -24), vec(440, 56));
    add(health, image(kPanelColor, 10));
    child(health, label("Label", "HEALTH", vec(0, 0.5), vec(16, 0), vec(100, 30), 20, kGrey, 0));
    Json bar = ui("PlayerHealthBar", vec(0, 0.5), vec(124, 0), vec(296, 22));
    add(bar, component("Slider", {{"minValue", 0},
                                  {"maxValue", 100},
                                  {"value", 100},
                                  {"interactable", false},
                                  {"fillColor", rgba(0.85, 0.22, 0.2, 1)}}));
    child(health, std::move(bar));
    child(c, std::move(health));

    child(c, button("PauseButton", "II", "PauseBtn", vec(1, 1), vec(-24, -24), vec(84, 84)));
    child(c, button("AutoFireOnButton", "AUTO ON", "AutoFireOn", vec(1, 1), vec(-24, -124), vec(150, 48)));
    child(c, button("AutoFireOffButton", "AUTO OFF", "AutoFireOff", vec(1, 1), vec(-24, -180), vec(150, 48)));

    child(c, label("Crosshair", "+", vec(0.5, 0.5), vec(0, 0), vec(40, 40), 36));
    Json icon = ui("Headahoticon", vec(0.5, 0.5), vec(0, 150), vec(280, 64), false);
    add(icon, image(rgba(0.75, 0.12, 0.1, 0.85), 10));
    Json caption = fill("Label");
    add(caption, text("HEADSHOT", 36, rgba(1, 1, 1), 1, true));
    child(icon, std::move(caption));
    child(c, std::move(icon));
    return c;
}

Json banners() {
    Json c = canvas("Banner Canvas", 1);
    for (auto [name, words, color] :
         {std::tuple{"TdmWinTag", "VICTORY", kAccent}, std::tuple{"TdmLoseTag", "DEFEAT", kRed}}) {
        // Below the health bar, between the counters on the left and the auto-fire buttons on
        // the right, above the head-shot icon (the winning kill may be a head shot), and clear
        // of the team-deathmatch result panel that opens under it.
        Json banner = ui(name, vec(0.5, 1), vec(0, -88), vec(440, 84), false);
        add(banner, image(kPanelColor, 14));
        Json caption = fill("Label");
        add(caption, text(words, 56, color, 1, true));
        child(banner, std::move(caption));
        child(c, std::move(banner));
    }
    return c;
}

// One row of a result panel: a label on the left, the value on the right.
void resultRow(Json& panel, const std::string& name, const std::string& caption, double y) {
    child(panel, label(name + "Label", caption, vec(0.5, 0.5), vec(-110, y), vec(300, 44), 30, kGrey, 0));
    child(panel, label(name, "0", vec(0.5, 0.5), vec(150, y), vec(180, 44), 34, rgba(1, 1, 1), 2, true));
}

// The result panels show an interstitial each time they open (showAds); the pause panel shows
// the top banner while it is up (the HUD under it is hidden then).
Json panels() {
    Json c = canvas("Panels Canvas", 2);
    const Json bottom = vec(0.5, 0);

    Json pause = centredPanel("PausePanel", 520, 440, "PAUSED", rgba(1, 1, 1));
    add(pause, component("BannerSpot", {{"slot", "Smart"}}));
    child(pause, button("Resume", "RESUME", "ResumeBtn", vec(0.5, 0.5), vec(0, 70), vec(320, 72)));
    child(pause, button("Restart", "RESTART", "Restart", vec(0.5, 0.5), vec(0, -20), vec(320, 72)));
    child(pause, button("Home", "MAIN MENU", "HomeBtn", vec(0.5, 0.5), vec(0, -110), vec(320, 72)));
    child(c, std::move(pause));

    Json won = centredPanel("MissionCompletedPanel", 640, 480, "MISSION COMPLETE", kAccent);
    add(won, component("showAds"));
    resultRow(won, "KillReward", "Kill reward", 110);
    resultRow(won, "Headshot", "Head shots", 50);
    resultRow(won, "TotalReward", "Total coins", -10);
    child(won, button("Home", "MENU", "HomeBtn", bottom, vec(-200, 40), vec(180, 72)));
    child(won, button("Restart", "RESTART", "Restart", bottom, vec(0, 40), vec(180, 72)));
    child(won, button("Next", "NEXT", "NextButton", bottom, vec(200, 40), vec(180, 72)));
    child(c, std::move(won));

    Json failed = centredPanel("MissionFailedPanel", 560, 360, "MISSION FAILED", kRed);
    add(failed, component("showAds"));
    child(failed, label("Reason", "You were killed.", vec(0.5, 0.5), vec(0, 20), vec(480, 50), 30, kGrey));
    child(failed, button("Home", "MENU", "HomeBtn", bottom, vec(-130, 40), vec(220, 72)));
    child(failed, button("Restart", "RESTART", "Restart", bottom, vec(130, 40), vec(220, 72)));
    child(c, std::move(failed));

    Json result = centredPanel("TdmResultPanel", 640, 420, "MATCH OVER", rgba(1, 1, 1), 70);
    add(result, component("showAds"));
    child(result, label("GreenTeamWinTag", "GREEN TEAM WINS", vec(0.5, 0.5), vec(0, 100), vec(560, 60), 40,
                        kGreen, 1, true));
    result["children"].back()["active"] = false;
    child(result, label("RedTeamWinTag", "RED TEAM WINS", vec(0.5, 0.5), vec(0, 100), vec(560, 60), 40, kRed,
                        1, true));
    result["children"].back()["active"] = false;
    child(result, label("GreenLabel", "GREEN", vec(0.5, 0.5), vec(-140, 30), vec(200, 40), 28, kGreen));
    child(result,
          label("GreenTeamkil", "0", vec(0.5, 0.5), vec(-140, -20), vec(200, 60), 52, kGreen, 1, true));
    child(result, label("RedLabel", "RED", vec(0.5, 0.5), vec(140, 30), vec(200, 40), 28, kRed));
    child(result, label("RedTeamkil", "0", vec(0.5, 0.5), vec(140, -20), vec(200, 60), 52, kRed, 1, true));
    child(result, button("Home", "MENU", "HomeBtn", bottom, vec(-130, 40), vec(220, 72)));
    child(result, button("Restart", "PLAY AGAIN", "Restart", bottom, vec(130, 40), vec(220, 72)));
    child(c, std::move(result));

    // The scene-exit progress: empty until a button starts a load.
    Json loading = ui("Loading", bottom, vec(0, 24), vec(800, 36));
    Json bar = fill("Fill");
    add(bar,
        component("Image", {{"color", kAccent}, {"type", 2}, {"fillAmount", 0}, {"raycastTarget", false}}));
    child(loading, std::move(bar));
    Json percent = fill("Percent");
    add(percent, text("", 26, rgba(1, 1, 1), 1, true));
    child(loading, std::move(percent));
    child(c, std::move(loading));
    return c;
}

Json fadeCanvas() {
    Json c = canvas("Fade Canvas", 3);
    add(c, component("CanvasGroup", {{"interactable", false}, {"blocksRaycasts", false}}));
    Json fade = fill("Fade");
    add(fade, component("Image", {{"color", rgba(0, 0, 0, 0)}, {"raycastTarget", false}}));
    child(c, std::move(fade));
    return c;
}

// The player: body and controls on the root; the look pivot at eye height carries the view's
// turn and walking bob; the main camera under it carries the weapon object, whose slots the
// inventory fills with one gun each from the weapon data. A head collider rides at the lean
// point; a drawn body shows in third person.
Json player() {
    Json p = object("Player");
    p["layer"] = kPlayerLayer;
    add(p, component("PlayerCharacter", {{"hitPoints", 100},
                                         {"maxHitPoints", 100},
                                         {"look", "Player/FPS Camera"},
                                         {"weaponObj", "Player/FPS Camera/Main Camera/Weapon"}}));
    add(p, component("CharacterController", {{"radius", 0.4}, {"height", 1.8}, {"center", vec(0, 0.9, 0)},
                                             {"stepOffset", 0.4}, {"slopeLimit", 45}, {"gravity", 18},
                                             {"jumpSpeed", 6}}));
    add(p, component("PlayerBody", {{"leanObj", "Player/Lean Point"}, {"leanCol", "Player/Lean Point"}}));
    add(p, component("PlayerAim"));
    add(p, component("PlayerInput"));
    Json lean = object("Lean Point");
    lean["layer"] = kPlayerLayer;
    place(lean, vec(0, 1.6, 0));
    add(lean, component("SphereCollider", {{"radius", 0.2}}));
    child(p, std::move(lean));
    Json model = object("Player Model");
    add(model, component("PlayerModel", {{"model", "Player/Player Model/Body"}}));
    child(model, part("Body", vec(0, 0.9, 0), vec(0.8, 0.9, 0.8), rgba(0.3, 0.42, 0.3), 2));
    child(p, std::move(model));
    Json pivot = object("FPS Camera");
    place(pivot, vec(0, 1.6, 0));
    add(pivot, component("PlayerLook"));
    add(pivot, component("ViewAnimation"));
    Json camera = object("Main Camera");
    camera["tag"] = "MainCamera";
    add(camera, component("CameraControl", {{"playerObj", "Player"}}));
    add(camera, component("Camera"));
    Json weapon = object("Weapon");
    place(weapon, vec(0.25, -0.25, 0.5));
    add(weapon, component("WeaponSway"));
    add(weapon, component("WeaponInventory"));
    child(camera, std::move(weapon));
    child(pivot, std::move(camera));
    child(p, std::move(pivot));
    return p;
}

Json missionScene() {
    Json mission = object("Gameplay");
    std::vector<std::string> others;
    for (int i = 0; i < 4; ++i) others.push_back("UI Canvas/Counters/Counter " + std::to_string(i));
    add(mission,
        component("Gameplay1", {{"UICanvas", "UI Canvas"},
                                {"Headahoticon", "UI Canvas/Headahoticon"},
                                {"TDM", "TDM"},
                                {"TdmPanel", "UI Canvas/TdmPanel"},
                                {"PlayerKillCounter", "UI Canvas/TdmPanel/PlayerKillCounter"},
                                {"EnemyKillCounter", "UI Canvas/TdmPanel/EnemyKillCounter"},
                                {"TDMPlayerFpsCam", "Player/FPS Camera"},
                                {"TDMPlayerSpawnPoint", "TDM/TDMPlayerSpawnPoint"},
                                {"Playerpos", "Player"},
                                {"fadeImage", "Fade Canvas/Fade"},
                                {"TdmLoseTag", "Banner Canvas/TdmLoseTag"},
                                {"TdmWinTag", "Banner Canvas/TdmWinTag"},
                                {"TdmResultPanel", "Panels Canvas/TdmResultPanel"},
                                {"GreenTeamWinTag", "Panels Canvas/TdmResultPanel/GreenTeamWinTag"},
                                {"RedTeamWinTag", "Panels Canvas/TdmResultPanel/RedTeamWinTag"},
                                {"GreenTeamkil", "Panels Canvas/TdmResultPanel/GreenTeamkil"},
                                {"RedTeamkil", "Panels Canvas/TdmResultPanel/RedTeamkil"},
                                {"LevelParent", "Sand City Map/Sand City Levels"},
                                {"Levels", levelPaths("Sand City Map/Sand City Levels")},
                                {"TopLeftPanel", "UI Canvas/TopLeftPanel"},
                                {"TotalEnemiestoKill", "UI Canvas/TopLeftPanel/TotalEnemiestoKill"},
                                {"KilledEnemies", "UI Canvas/TopLeftPanel/KilledEnemies"},
                                {"MissionCompletedPanel", "Panels Canvas/MissionCompletedPanel"},
                                {"MissionFailedPanel", "Panels Canvas/MissionFailedPanel"},
                                {"KillReward", "Panels Canvas/MissionCompletedPanel/KillReward"},
                                {"Headshot", "Panels Canvas/MissionCompletedPanel/Headshot"},
                                {"TotalReward", "Panels Canvas/MissionCompletedPanel/TotalReward"},
                                {"PausePanel", "Panels Canvas/PausePanel"},
                                {"Map", {"Sand City Map", "Tunnel Map", "Shipment Map", "Survival Map"}},
                                {"SurvivalMode", "Survival Map/SurvivalMode"},
                                {"SurvivalModePanel", "UI Canvas/SurvivalModePanel"},
                                {"SurvivalKillCount", "UI Canvas/SurvivalModePanel/SurvivalKillCount"},
                                {"otherCounter", others},
                                {"TunnelMode", "Tunnel Map/TunnelMode"},
                                {"TunnelModeLevels", levelPaths("Tunnel Map/TunnelMode")},
                                // The mode roots double as level parents, so their kill rules run in their
                                // own modes only.
                                {"TUnnelLevelParent", "Tunnel Map/TunnelMode"},
                                {"ShipmentMode", "Shipment Map/ShipmentMode"},
                                {"ShipmentModeLevels", levelPaths("Shipment Map/ShipmentMode")},
                                {"ShipmentLevelParent", "Shipment Map/ShipmentMode"},
                                {"PlayerHealthBar", "UI Canvas/PlayerHealthBarPanel/PlayerHealthBar"},
                                {"PlayerHealthBarPanel", "UI Canvas/PlayerHealthBarPanel"},
                                {"bgmusic", "Level Music"},
                                {"fillimage", "Panels Canvas/Loading/Fill"},
                                {"progrestext", "Panels Canvas/Loading/Percent"}}));

    Json roots = Json::array();
    roots.push_back(std::move(mission));
    roots.push_back(npcManager());
    Json music = object("Level Music");
    add(music, component("AudioSource", {{"clip", "music_loop"}, {"volume", 0.5}, {"loop", true}}));
    roots.push_back(std::move(music));
    roots.push_back(player());

    struct MapRecipe {
        const char* root;
        const char* levels;  // nullptr: no level list
        Json groundColor;
        double depth;
        std::vector<std::string> ambientClips;
        bool radar;  // a radar dish beside the fan, or a second fan
    };
    const MapRecipe maps[] = {
        {"Sand City Map", "Sand City Levels", rgba(0.76, 0.66, 0.46), 14, {"wind", "voice1"}, true},
        {"Tunnel Map", "TunnelMode", rgba(0.32, 0.32, 0.34), 12, {"wind", "footstep3"}, false},
        {"Shipment Map", "ShipmentMode", rgba(0.38, 0.45, 0.52), 16, {"wind", "voice2"}, true},
        {"Survival Map", nullptr, rgba(0.3, 0.36, 0.26), 18, {"wind", "voice1", "voice2"}, true}};
    for (int m = 0; m < 4; ++m) {
        Json root = object(maps[m].root, false);
        child(root, ground(maps[m].groundColor));
        child(root, ambience(maps[m].root, maps[m].ambientClips));
        // Out at the sides, clear of the soldiers ahead of the spawn.
        child(root, fan("Fan", vec(-24, 0, 34), 6));
        child(root, maps[m].radar ? radar("Radar", vec(24, 0, 40), 1.5) : fan("Fan 2", vec(24, 0, 40), -6));
        if (maps[m].levels) {
            Json parent = object(maps[m].levels, false);
            for (int i = 0; i < kLevelsPerMap; ++i) child(parent, level(m, i, maps[m].depth));
            child(root, std::move(parent));
        } else {
            Json survival = object("SurvivalMode", false);
            for (int n = 0; n < 10; ++n)
                child(survival, soldier("Raider " + std::to_string(n + 1), crowd(n, maps[m].depth)));
            child(root, std::move(survival));
        }
        roots.push_back(std::move(root));
    }

    // Team deathmatch on the Shipment map: five soldiers a side.
    Json tdm = object("TDM", false);
    Json spawn = object("TDMPlayerSpawnPoint");
    place(spawn, vec(0, 0, -6));
    child(tdm, std::move(spawn));
    // The green team stands in a line beside the player, leaving the view ahead open.
    const double greenX[] = {-10, -6, 10, 14, 18};
    for (int n = 0; n < 5; ++n)
        child(tdm, soldier("Green " + std::to_string(n + 1), vec(greenX[n], 0, 3), true));
    for (int n = 0; n < 5; ++n) child(tdm, soldier("Red " + std::to_string(n + 1), crowd(n, 30)));
    roots.push_back(std::move(tdm));

    roots.push_back(hud());
    roots.push_back(banners());
    roots.push_back(panels());
    roots.push_back(fadeCanvas());
    return Json{{"objects", std::move(roots)}};
}

// --- The small kill-count scene -------------------------------------------------------------

Json gamePlayScene() {
    constexpr int kLevels = 5;
    Json controller = object("GamePlay");
    std::vector<std::string> levels;
    for (int i = 0; i < kLevels; ++i) levels.push_back("Level " + std::to_string(i));
    add(controller, component("GamePlay", {{"Levels", levels},
                                           {"MissionCompletedPanel", "UI Canvas/MissionCompletedPanel"}}));

    Json roots = Json::array();
    roots.push_back(std::move(controller));
    roots.push_back(npcManager());
    roots.push_back(player());
    for (int i = 0; i < kLevels; ++i) {
        Json level = object("Level " + std::to_string(i), false);
        child(level, ground(rgba(0.5, 0.5, 0.45)));
        // The kill canvas shows "count / target": first child of its panel the count, second
        // the target.
        Json killCanvas = canvas("KillCanvas", 0);
        killCanvas["tag"] = "KillCanvas";
        Json panel = ui("Panel", vec(0, 1), vec(24, -24), vec(300, 80));
        add(panel, image(kPanelColor, 10));
        child(panel, label("Count", "0", vec(0.5, 0.5), vec(-60, 0), vec(100, 56), 44, kAccent, 2, true));
        child(panel, label("Target", std::to_string(killTarget(0, i)), vec(0.5, 0.5), vec(60, 0),
                           vec(100, 56), 44, rgba(1, 1, 1), 0, true));
        child(panel, label("Slash", "/", vec(0.5, 0.5), vec(0, 0), vec(20, 56), 40, kGrey));
        child(killCanvas, std::move(panel));
        child(level, std::move(killCanvas));
        for (int n = 0; n < killTarget(0, i) + 2; ++n)
            child(level, soldier("Soldier " + std::to_string(n + 1), crowd(n, 14)));
        roots.push_back(std::move(level));
    }
    Json ui_ = canvas("UI Canvas", 1);
    Json done = centredPanel("MissionCompletedPanel", 560, 300, "LEVEL CLEARED", kAccent);
    add(done, component("showAds"));
    Json next = ui("Next", vec(0.5, 0), vec(0, 40), vec(240, 72));
    add(next, image(kButtonColor, 8));
    add(next, component("Button", {{"onClick", Json::array({{{"target", "GamePlay"},
                                                             {"component", "GamePlay"},
                                                             {"operation", "NextButton"}}})}}));
    Json caption = fill("Label");
    add(caption, text("NEXT LEVEL", 30, rgba(1, 1, 1), 1, true));
    child(next, std::move(caption));
    child(done, std::move(next));
    child(ui_, std::move(done));
    roots.push_back(std::move(ui_));
    return Json{{"objects", std::move(roots)}};
}

// --- Writing --------------------------------------------------------------------------------

// Small values on one line, bigger ones spread over lines, so that the files read and diff well.
void write(std::string& out, const Json& value, int indent) {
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
        write(out, it.value(), indent + 2);
    }
    // Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm) on "literal" + string at -O3.
    out += '\n';
    out.append(static_cast<std::size_t>(indent), ' ');
    out += isObject ? '}' : ']';
}

void save(const std::filesystem::path& path, const Json& document) {
    std::string out;
    write(out, document, 0);
    out += "\n";
    std::ofstream file(path, std::ios::binary);
    file << out;
    if (!file) throw std::runtime_error("cannot write " + path.string());
    std::printf("wrote %s\n", path.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_gameplay_scene ASSETS_FOLDER\n");
        return 2;
    }
    try {
        const std::filesystem::path assets = argv[1];
        std::filesystem::create_directories(assets / "scenes");
        std::filesystem::create_directories(assets / "prefabs");
        save(assets / "prefabs" / "Soldier.json", soldierPrefab());
        save(assets / "scenes" / "DeathMode 1.json", missionScene());
        save(assets / "scenes" / "GamePlay.json", gamePlayScene());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_gameplay_scene: %s\n", e.what());
        return 1;
    }
    return 0;
}
