/*
 * Turns map documents in JSON into checked plans, refusing a faulty one with an error that names
 * the file. A folder is listed, each file is parsed into a plan by one helper per section, and
 * only then are the maps compared with each other for order, roots and ground. Helpers share no
 * state: each gets its JSON value and its place in the document, and returns a finished plan or
 * fails. Order matters inside a map: routes come before the NPCs that walk them, NPCs before the
 * triggers that send them, and levels before the range that counts their targets.
 */
#include "game/maps/MapFile.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "game/missions/RangeRound.h"
#include "game/missions/SurvivalWaves.h"
#include "platform/engine/Scene.h"
#include "platform/engine/scenefile/JsonReader.h"
#include "platform/engine/scenefile/SceneFileLoader.h"

namespace game::maps {

using engine::Json;
using engine::JsonPlace;

namespace {

using Reader = engine::JsonReader;

PiecePlacement piece(const Json& v, const JsonPlace& place) {
    Reader r(v, place);
    PiecePlacement p;
    p.piece = r.text("piece");
    if (!engine::isPlainAssetName(p.piece)) r.at("piece").fail("not a prefab name: \"" + p.piece + "\"");
    // A piece without a name of its own goes by its prefab's name, so two unnamed pieces of one
    // prefab share a name; nothing here refuses that.
    p.name = r.text("name", p.piece);
    p.position = r.vec3("position", p.position);
    p.yaw = r.number("yaw", 0, -360, 360);
    p.scale = r.vec3("scale", p.scale);
    // Zero would flatten the piece and a negative scale would mirror it, so each axis is checked
    // on its own.
    if (p.scale.x <= 0 || p.scale.y <= 0 || p.scale.z <= 0) r.at("scale").fail("every scale must be above 0");
    if (r.has("color")) p.color = r.color("color");
    if (r.has("material")) p.material = r.text("material");
    r.done();
    return p;
}

NpcPlacement npc(const Json& v, const JsonPlace& place) {
    Reader r(v, place);
    NpcPlacement n;
    n.name = r.text("name");
    n.position = r.vec3("position", n.position);
    n.yaw = r.number("yaw", 0, -360, 360);
    // An NPC is hostile unless the document says otherwise: 1 is the player's side, and both 2 and
    // 3 count as enemies in sureEnemies.
    n.faction = r.integer("faction", 2, 1, 3);
    n.hitPoints = r.number("hitPoints", n.hitPoints, 1, 100000);
    n.damage = r.number("damage", n.damage, 0, 1000);
    n.spread = r.number("spread", n.spread, 0, 45);
    n.spawnChance = r.number("spawnChance", 1, 0, 1);
    n.route = r.text("route", "");
    n.standWatch = r.flag("standWatch");
    n.hunt = r.flag("hunt");
    n.follow = r.flag("follow");
    n.shootRange = r.number("shootRange", n.shootRange, 1, 1000);
    n.attackRange = r.number("attackRange", n.attackRange, 1, 1000);
    n.voice = r.text("voice", "");
    n.gun = r.text("gun", "");
    r.done();
    // Both name sound files: plain names only.
    const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; };
    // An empty name passes, as all_of is true over no characters; that is how an NPC without a
    // voice or gun of its own gets through.
    if (!std::all_of(n.voice.begin(), n.voice.end(), plain))
        place.key("voice").fail("expected a voice's name (letters, digits, '_' and '-')");
    if (!std::all_of(n.gun.begin(), n.gun.end(), plain))
        place.key("gun").fail("expected a gun class (letters, digits, '_' and '-')");
    // Because the faction falls back to 2, an NPC with "follow" must also state faction 1 or it is
    // refused here.
    if (n.follow && n.faction != 1) place.key("follow").fail("only the player's side (faction 1) follows him");
    return n;
}

// npcNames must already hold every NPC of the level, since each name to send is looked up in it as
// it is read. An unknown name fails at its own entry in the list, not at the trigger.
MoveTriggerPlan moveTrigger(const Json& v, const JsonPlace& place, const std::set<std::string>& npcNames) {
    Reader r(v, place);
    MoveTriggerPlan t;
    t.name = r.text("name");
    t.position = r.vec3("position", t.position);
    t.size = r.vec3("size", t.size);
    if (t.size.x <= 0 || t.size.y <= 0 || t.size.z <= 0) r.at("size").fail("every size must be above 0");
    r.each("npcs", [&](const Json& n, const JsonPlace& at) {
        if (!n.is_string()) at.fail("expected an NPC's name, found " + engine::describeJson(n));
        const std::string name = n.get<std::string>();
        if (!npcNames.contains(name)) at.fail("no NPC \"" + name + "\" in this level");
        t.npcs.push_back(name);
    });
    if (t.npcs.empty()) r.at("npcs").fail("a move trigger needs at least one NPC to send");
    // Asked for separately because the read below has a fallback: without this check a forgotten
    // destination would quietly send the NPCs to the default point.
    if (!r.has("destination")) place.fail("missing \"destination\"");
    t.destination = r.vec3("destination", t.destination);
    // Left out, this stays unset, which keeps "no facing asked for" apart from a real point at the
    // origin.
    if (r.has("faceTowards")) t.faceTowards = r.vec3("faceTowards", {});
    t.runToPos = r.flag("runToPos", true);
    t.everyEntry = r.flag("everyEntry");
    r.done();
    return t;
}

// Reads one level, or the single group of a map without levels. needsTarget tells them apart: a
// group has no kill target and gets 0, which the check at the end can never refuse.
LevelPlan level(const Json& v, const JsonPlace& place, bool needsTarget) {
    Reader r(v, place);
    LevelPlan l;
    // The fallback -1 lies outside the allowed 1 to 1000, so a negative result can only mean that
    // the key is absent.
    l.target = needsTarget ? r.integer("target", -1, 1, 1000) : 0;
    if (needsTarget && l.target < 0) place.fail("missing \"target\"");
    // Routes are read first because each NPC below checks its route against this list.
    if (r.has("routes")) {
        const Json& routes = r.raw("routes");
        const JsonPlace routesAt = r.at("routes");
        if (!routes.is_object()) routesAt.fail("expected an object of named routes");
        for (const auto& [name, points] : routes.items()) {
            const JsonPlace at = routesAt.key(name);
            // A patrol needs somewhere to go, so a single point is refused along with an empty
            // list.
            if (!points.is_array() || points.size() < 2) at.fail("a route needs at least two points");
            Route route{name, {}};
            for (std::size_t i = 0; i < points.size(); ++i) {
                const auto n = r.numbers(points[i], at.index(i), 3);
                route.points.push_back({n[0], n[1], n[2]});
            }
            l.routes.push_back(std::move(route));
        }
    }
    std::set<std::string> names;
    r.each("npcs", [&](const Json& n, const JsonPlace& at) {
        NpcPlacement p = npc(n, at);
        // insert reports false when the name is already in the set. The set keeps its own copy, so
        // the move into the plan below leaves it intact for the triggers.
        if (!names.insert(p.name).second) at.key("name").fail("a second NPC named \"" + p.name + "\"");
        if (!p.route.empty()) {
            bool known = false;
            for (const Route& route : l.routes) known = known || route.name == p.route;
            if (!known) at.key("route").fail("no route \"" + p.route + "\" in this level");
        }
        l.npcs.push_back(std::move(p));
    });
    std::set<std::string> triggerNames;
    // Triggers come after the NPCs, when the set of names is complete. Their own names are kept in
    // a separate set, so a trigger may share a name with an NPC.
    r.each("moveTriggers", [&](const Json& t, const JsonPlace& at) {
        MoveTriggerPlan trigger = moveTrigger(t, at, names);
        if (!triggerNames.insert(trigger.name).second)
            at.key("name").fail("a second move trigger named \"" + trigger.name + "\"");
        l.moveTriggers.push_back(std::move(trigger));
    });
    r.done();
    // Keeps the level winnable whatever the spawn chances decide. With four certain hostiles and
    // two more at chance 0.5, sureEnemies gives 4: a target of 4 passes and a target of 5 is
    // refused, though six might appear.
    if (l.target > l.sureEnemies())
        r.at("target").fail("target " + std::to_string(l.target) + " asks more kills than the " +
                            std::to_string(l.sureEnemies()) + " hostile NPCs sure to be there");
    return l;
}

// Spawners' names are unique within their list: they become sibling objects.
template <class F>
std::vector<SpawnerPlacement> spawners(Reader& r, F&& more) {
    std::vector<SpawnerPlacement> out;
    std::set<std::string> names;
    r.each("spawners", [&](const Json& v, const JsonPlace& at) {
        Reader s(v, at);
        SpawnerPlacement p;
        p.name = s.text("name");
        if (!names.insert(p.name).second) at.key("name").fail("a second spawner named \"" + p.name + "\"");
        p.position = s.vec3("position", p.position);
        // The caller reads its own keys through the same reader, so this must run before done
        // closes the entry.
        more(s, p);
        s.done();
        out.push_back(std::move(p));
    });
    if (out.empty()) r.at("spawners").fail("at least one spawner is needed");
    return out;
}

TeamDeathmatchPlan teamDeathmatch(const Json& v, const JsonPlace& place) {
    Reader r(v, place);
    TeamDeathmatchPlan t;
    t.root = r.text("root");
    t.playerSpawnPoint = r.vec3("playerSpawnPoint", t.playerSpawnPoint);
    t.respawnDelay = r.number("respawnDelay", t.respawnDelay, 0, 600);
    t.redTeamHunts = r.flag("redTeamHunts", t.redTeamHunts);
    bool green = false, red = false;
    // The callback notes which teams it has met while the shared list reader runs, so the check
    // for both sides must wait until the whole list is read.
    t.spawners = spawners(r, [&](Reader& s, SpawnerPlacement& p) {
        const std::string team = s.text("team");
        if (team != "green" && team != "red")
            s.at("team").fail("expected \"green\" or \"red\", found \"" + team + "\"");
        p.greenTeam = team == "green";
        p.alive = s.integer("alive", 1, 1, 100);
        (p.greenTeam ? green : red) = true;
    });
    if (!green || !red) r.at("spawners").fail("both teams need a spawner, green and red");
    r.done();
    return t;
}

SurvivalPlan survival(const Json& v, const JsonPlace& place) {
    const game::SurvivalWaves rules;  // the defaults live with the rules
    Reader r(v, place);
    SurvivalPlan s;
    s.firstWaveSize = r.integer("firstWaveSize", rules.firstWaveSize, 1, 1000);
    s.waveGrowth = r.integer("waveGrowth", rules.waveGrowth, 0, 1000);
    s.hitPointsGrowth = r.number("hitPointsGrowth", rules.hitPointsGrowth, 0, 100000);
    s.pauseSeconds = r.number("pauseSeconds", rules.pauseSeconds, 0, 600);
    s.damage = r.number("damage", rules.gunDamage, 0, 1000);
    s.spread = r.number("spread", rules.gunSpread, 0, 45);
    s.waveText = r.text("waveText", "");
    // Survival spawners have just a name and a position, so the callback reads nothing more.
    s.spawners = spawners(r, [](Reader&, SpawnerPlacement&) {});
    r.done();
    return s;
}

RangePlan range(const Json& v, const JsonPlace& place, const MapPlan& map) {
    const game::RangeRound rules;  // the defaults live with the rules
    Reader r(v, place);
    RangePlan plan;
    plan.seconds = r.number("seconds", rules.seconds, 1, 3600);
    plan.panel = r.text("panel", "");
    plan.clockText = r.text("clockText", "");
    plan.targetsText = r.text("targetsText", "");
    r.done();
    // Works only once the map's levels are filled in. The empty test must come before levels[0] is
    // touched, and the count leaves out friends and NPCs that may not spawn.
    if (map.hasLevels || map.levels.empty() || map.levels[0].sureEnemies() == 0)
        place.fail("a range needs its targets: the map's \"npcs\", hostile and sure to be there");
    return plan;
}

}  // namespace

int LevelPlan::sureEnemies() const {
    int sure = 0;
    // Each comparison adds 1 or 0. A chance of 0.99 counts as nothing, as only a certain spawn can
    // be relied on.
    for (const NpcPlacement& n : npcs) sure += n.faction != 1 && n.spawnChance >= 1;
    return sure;
}

MapPlan parseMapPlan(const Json& document, const std::string& file) {
    try {
        Reader r(document, JsonPlace());
        MapPlan m;
        m.file = file;
        // The map is named after its file, without folder or extension: "maps/yard.json" gives
        // "yard".
        m.name = std::filesystem::path(file).stem().string();
        m.root = r.text("root");
        // As with a level's target, -1 is out of range and marks a missing key.
        m.order = r.integer("order", -1, 0, 1000);
        if (m.order < 0) r.place().fail("missing \"order\" (the map's entry in the mission's list of maps)");
        m.levelsParent = r.text("levelsParent");
        m.origin = r.vec3("origin", m.origin);
        if (r.has("ground")) {
            Reader g(r.raw("ground"), r.at("ground"));
            m.groundCenter = g.vec2("center", m.groundCenter);
            m.groundSize = g.vec2("size", m.groundSize);
            if (g.has("color")) m.groundColor = g.color("color");
            m.groundMaterial = g.text("material", m.groundMaterial);
            m.edgeWall = g.number("edgeWall", m.edgeWall, 0, 100);
            m.killFloor = g.number("killFloor", m.killFloor, -1000, -1);
            g.done();
        }
        if (r.has("playerStart")) {
            Reader s(r.raw("playerStart"), r.at("playerStart"));
            m.playerStart = s.vec3("position", m.playerStart);
            m.playerYaw = s.number("yaw", 0, -360, 360);
            s.done();
        }
        r.each("ambience", [&](const Json& v, const JsonPlace& at) {
            if (!v.is_string()) at.fail("expected a sound name, found " + engine::describeJson(v));
            m.ambience.push_back(v.get<std::string>());
        });
        r.each("pieces", [&](const Json& v, const JsonPlace& at) { m.pieces.push_back(piece(v, at)); });
        // Two equal answers mean both keys or neither; exactly one must be there.
        if (r.has("levels") == r.has("npcs")) r.place().fail("expected either \"levels\" or \"npcs\"");
        m.hasLevels = r.has("levels");
        if (m.hasLevels) {
            r.each("levels", [&](const Json& v, const JsonPlace& at) { m.levels.push_back(level(v, at, true)); });
        } else {
            // Wraps the map's top-level NPCs as one level so that the same reader and checks serve
            // both forms. The empty place makes errors point to the top of the document, where the
            // author wrote these keys. Only NPCs and routes are carried over, so this form has no
            // move triggers.
            Json group = Json::object();
            group["npcs"] = r.raw("npcs");
            if (r.has("routes")) group["routes"] = r.raw("routes");  // the group's own patrol routes
            m.levels.push_back(level(group, JsonPlace(), false));
        }
        if (r.has("teamDeathmatch"))
            m.teamDeathmatch = teamDeathmatch(r.raw("teamDeathmatch"), r.at("teamDeathmatch"));
        if (r.has("survival")) m.survival = survival(r.raw("survival"), r.at("survival"));
        // Must follow the levels, because range inspects the plan built so far.
        if (r.has("range")) m.range = range(r.raw("range"), r.at("range"), m);
        r.done();
        return m;
    } catch (const engine::DataError& e) {
        // The helpers know only the place within the document; the file's name is put in front
        // here, once for all of them.
        throw engine::SceneError(file + ": " + e.what());
    }
}

MapPlan readMapFile(const std::filesystem::path& path) {
    const std::string file = path.string();
    return parseMapPlan(engine::parseJsonDocument(file, engine::readTextFile(path)), file);
}

namespace {

// The ground's extent on the floor, in world units: x from min.x to max.x, z from min.y to max.y.
struct Floor {
    engine::Vec2 min, max;
};
Floor groundOf(const MapPlan& m) {
    // The floor is flat, so world z becomes the y of a Vec2. With origin x 100, centre 0 and size
    // 40, the ground runs from 80 to 120.
    const engine::Vec2 centre = engine::Vec2(m.origin.x, m.origin.z) + m.groundCenter;
    return {centre - 0.5f * m.groundSize, centre + 0.5f * m.groundSize};
}
bool overlap(const Floor& a, const Floor& b) {
    // Strict comparisons let grounds share an edge: one ending at 40 and another starting at 40 do
    // not overlap.
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Both maps' roots are roots of one scene: the paths that name them would find only the first.
void refuseSharedRoots(const std::vector<MapPlan>& maps) {
    // The pointers refer into the caller's vector, which stays unchanged while this runs.
    std::map<std::string, const MapPlan*> roots;
    for (const MapPlan& m : maps) {
        std::vector<std::pair<std::string, std::string>> own = {{"root", m.root}};
        if (m.teamDeathmatch) own.emplace_back("teamDeathmatch.root", m.teamDeathmatch->root);
        for (const auto& [place, root] : own) {
            // emplace leaves an existing entry alone, so on a clash it yields the map that took
            // the root first. A map whose team deathmatch root equals its own root is caught too.
            const auto [other, fresh] = roots.emplace(root, &m);
            if (!fresh)
                throw engine::SceneError(m.file + ": " + place + ": \"" + root + "\" is a root of " +
                                         other->second->file + " too");
        }
    }
}

}  // namespace

std::vector<MapPlan> readMapFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json" && engine::isPlainAssetName(entry.path().stem().string()))
            files.push_back(entry.path());
    // A failed listing leaves the loop with nothing to visit, so this has to be tested before the
    // empty list, or the failure would be reported as a folder without maps.
    if (ec) throw engine::SceneError(folder.string() + ": cannot be listed: " + ec.message());
    if (files.empty()) throw engine::SceneError(folder.string() + ": no maps (NAME.json files)");
    std::sort(files.begin(), files.end());  // errors name the same file first on every machine

    std::vector<MapPlan> maps;
    for (const auto& file : files) maps.push_back(readMapFile(file));
    std::stable_sort(maps.begin(), maps.end(),
                     [](const MapPlan& a, const MapPlan& b) { return a.order < b.order; });
    // After sorting, each order must equal its index. Orders 0, 2 stop at index 1 with "no map has
    // order 1". Duplicates are tested first: 0, 1, 1 would otherwise be reported as a missing 2.
    // Callers may therefore use a map's order as its index in the result.
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (i > 0 && maps[i].order == maps[i - 1].order)
            throw engine::SceneError(maps[i].file + ": order: " + std::to_string(maps[i].order) +
                                     " is the order of " + maps[i - 1].file + " too");
        if (maps[i].order != static_cast<int>(i))
            throw engine::SceneError(folder.string() + ": no map has order " + std::to_string(i) +
                                     " (the maps' orders run 0, 1, 2, ... without a gap)");
    }
    refuseSharedRoots(maps);
    // Compares each pair once, the later map against those before it, so the error asks for the
    // later one to be moved.
    for (std::size_t i = 0; i < maps.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (overlap(groundOf(maps[i]), groundOf(maps[j])))
                throw engine::SceneError(maps[i].file + ": ground: it overlaps the ground of " +
                                         maps[j].file + " (maps lie side by side: move its \"origin\")");
    return maps;
}

}  // namespace game::maps
