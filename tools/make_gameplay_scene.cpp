// Assembles the scene files that are made from other data:
//   make_gameplay_scene ASSETS_FOLDER            writes the files
//   make_gameplay_scene --check ASSETS_FOLDER    fails when a file is not what its data makes
//
// assets/scenes/"DeathMode 1.json" is its source, assets/scenes/sources/"DeathMode 1.json" (the
// mission scene as a designer edits it: the controller, the player, the HUD and the panels), with
// every map of assets/maps built in where the source says (game/maps/MissionScene.h). The gun shop
// of assets/scenes/"Main Menu.json" is written from assets/weapons.json (one button and card per
// gun, its bars and what buying does, the menu controller's lists and prices), and the map behind
// the menu (MenuBackdrop.h) from its file in assets/maps; the rest of the menu is the file's own.
// The other scenes and every prefab are edited by hand.
//
// A map file is a designer's shorthand (an NPC is a line, a route a list of points) for what the
// scene holds as objects, and a gun is a row of the weapon data, so those parts are assembled
// rather than written twice. Files are written through the engine's scene writer and the same
// layout, and the output is the same on every run; run it after changing a map, the mission
// scene's source or the weapon data (a test checks that the files are current).
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Registration.h"
#include "game/menus/GunsSetting.h"
#include "game/maps/MapFile.h"
#include "game/maps/MapObjects.h"
#include "game/maps/MissionScene.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/scenefile/SceneFileWriter.h"
#include "platform/fps/WeaponData.h"

namespace {

using engine::Json;
using engine::Vec2;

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

// What the card's bars show of a gun, each against the best of the shop (so the best fills its
// bar): the damage of a shot (every pellet), the rounds a second, the range, the clip, and how
// quick the reload is. A sliver always shows, so the weakest still reads as a bar.
struct GunBars {
    float damage, rate, range, clip, reload;
};
GunBars barsOf(const fps::WeaponStats& gun) {
    return {gun.damage * static_cast<float>(gun.pellets), gun.fireRate * static_cast<float>(gun.burstCount), gun.range,
            static_cast<float>(gun.clipSize), gun.reloadTime > 0 ? 1 / gun.reloadTime : 0};
}
float barFill(float value, float best) {
    constexpr float kSliver = 0.06f;
    return best > 0 ? kSliver + (1 - kSliver) * std::clamp(value / best, 0.f, 1.f) : kSliver;
}
void fillBars(Json& card, const GunBars& gun, const GunBars& best) {
    Json& stats = requireChild(card, "Stats");
    const std::pair<std::string_view, float> rows[] = {{"Damage", barFill(gun.damage, best.damage)},
                                                       {"Rate", barFill(gun.rate, best.rate)},
                                                       {"Range", barFill(gun.range, best.range)},
                                                       {"Clip", barFill(gun.clip, best.clip)},
                                                       {"Reload", barFill(gun.reload, best.reload)}};
    for (const auto& [row, fill] : rows)
        fieldsOf(requireChild(requireChild(requireChild(stats, row), "Bar"), "Fill"), "Image")["fillAmount"] =
            std::round(fill * 1000) / 1000;
}

// What buying does, under the gun's name: the first guns are every player's, the rest are bought
// once and kept.
std::string offerOf(int gun) {
    return gun <= game::kLastFreeGun ? "FREE FOR EVERY PLAYER: CHOOSE IT AND PLAY"
                                     : "BUY IT ONCE: IT STAYS YOURS FOR EVERY LEVEL AND MODE";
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
    std::size_t patternAt = 0;  // where the buttons and cards stand among the panel's children
    for (Json& c : panel["children"]) {
        const std::string name = c.value("name", "");
        if (name == "Select 0") patternAt = kept.size();
        if (!name.starts_with("Select ") && !name.starts_with("Gun ")) kept.push_back(std::move(c));
    }
    Json buttons = Json::array(), cards = Json::array();
    Json cardPaths = Json::array(), buttonPaths = Json::array(), prices = Json::array(), buys = Json::array(),
         plays = Json::array();
    const int count = static_cast<int>(guns.size());
    GunBars best{0, 0, 0, 0, 0};
    for (int k = 0; k < count; ++k) {
        const GunBars bars = barsOf(*guns.gun(k));
        best = {std::max(best.damage, bars.damage), std::max(best.rate, bars.rate), std::max(best.range, bars.range),
                std::max(best.clip, bars.clip), std::max(best.reload, bars.reload)};
    }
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
        // A tint of the gun's colour over the window its model turns behind.
        constexpr float kWindowTint = 0.22f;
        fieldsOf(model, "Image")["color"] =
            Json::array({gun.cardColor.r, gun.cardColor.g, gun.cardColor.b, std::round(gun.cardColor.a * kWindowTint * 1000) / 1000});
        fieldsOf(requireChild(model, "Name"), "Text")["text"] = upper(gun.name);
        fillBars(card, barsOf(gun), best);
        fieldsOf(requireChild(card, "Offer"), "Text")["text"] = offerOf(k);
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
    // The buttons and cards stand where the pattern's did.
    Json children = Json::array();
    for (std::size_t i = 0; i < patternAt; ++i) children.push_back(std::move(kept[i]));
    for (Json& b : buttons) children.push_back(std::move(b));
    for (Json& c : cards) children.push_back(std::move(c));
    for (std::size_t i = patternAt; i < kept.size(); ++i) children.push_back(std::move(kept[i]));
    panel["children"] = std::move(children);

    Json& ui = fieldsOf(*controller, "UiManager");
    ui["Guns"] = std::move(cardPaths);
    ui["SelectionButons"] = std::move(buttonPaths);
    ui["gunsSetting.price"] = std::move(prices);
    ui["gunsSetting.BuyBtn"] = std::move(buys);
    ui["gunsSetting.Selectbtn"] = std::move(plays);
}

// --- The world behind the menu -----------------------------------------------------------------

// The map that the menu's MenuBackdrop names, built as scenery (MapObjects.h) and described with
// its pieces as prefab instances; the menu's own copy of it, from the last run, is taken out of
// `menu`. No backdrop in the menu: nothing.
Json menuBackdrop(Json& menu, const std::filesystem::path& assets, const engine::ComponentRegistry& registry) {
    std::string root;
    for (const Json& o : menu["objects"])
        for (const Json& c : o.value("components", Json::array()))
            if (c.value("type", "") == "MenuBackdrop" && c.contains("fields"))
                root = c["fields"].value("map", "");
    if (root.empty()) return Json::array();
    Json& objects = menu["objects"];
    for (auto it = objects.begin(); it != objects.end();)
        it = it->value("name", "") == root ? objects.erase(it) : it + 1;

    const std::vector<game::maps::MapPlan> maps = game::maps::readMapFolder(assets / "maps");
    const auto plan = std::find_if(maps.begin(), maps.end(), [&](const auto& m) { return m.root == root; });
    if (plan == maps.end())
        throw std::runtime_error("Main Menu.json: MenuBackdrop.map: no map of assets/maps has the root '" + root + "'");
    const engine::SceneFileLoader loader(assets, registry);
    engine::AudioClipLibrary sounds(assets / "sounds");
    engine::Scene built{"Main Menu"};
    game::maps::MapBuilder builder(loader, sounds);
    builder.buildScenery(*plan, built);
    engine::SceneWriteOptions options;
    options.leaveOutDefaults = true;
    options.prefabOf = [&builder](const engine::SceneObject& o) { return builder.prefabOf(o); };
    return engine::describeScene(built, registry, options)["objects"];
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

// The assembled files, by path below the assets folder.
std::vector<std::pair<std::filesystem::path, std::string>> makeFiles(
    const std::filesystem::path& assets, const engine::ComponentRegistry& registry) {
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    files.emplace_back(std::filesystem::path("scenes") / "DeathMode 1.json",
                       fileText(game::maps::assembleMissionScene(assets, "DeathMode 1", registry)));

    // The menu as its file has it, its gun shop from the weapon data, read back through the loader
    // (so a broken menu stops the tool) and written as the other scenes are.
    Json menu = engine::parseJsonDocument("Main Menu.json", engine::readTextFile(assets / "scenes" / "Main Menu.json"));
    gunShop(menu, fps::WeaponTable::fromFile(assets / "weapons.json"));
    Json backdrop = menuBackdrop(menu, assets, registry);
    struct NoProgress final : engine::ProgressReporter {
        void report(float) override {}
    } none;
    const engine::SceneFileLoader loader(assets, registry);
    const std::unique_ptr<engine::Scene> menuScene =
        loader.parseScene("Main Menu", "Main Menu.json", menu.dump(), none);
    engine::SceneWriteOptions plain;
    plain.leaveOutDefaults = true;
    Json written = engine::describeScene(*menuScene, registry, plain);
    // The backdrop's pieces stay instances of their prefabs; the whole is loaded once more as the
    // game will load it.
    for (Json& o : backdrop) written["objects"].push_back(std::move(o));
    loader.parseScene("Main Menu", "Main Menu.json", written.dump(), none);
    files.emplace_back(std::filesystem::path("scenes") / "Main Menu.json", fileText(written));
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
        // The component types of a run of the game, in an engine's table.
        engine::Engine types({.quietLog = true});
        app::registerAllComponents(types.components());
        const std::filesystem::path assets = argv[argc - 1];
        int stale = 0;
        for (const auto& [relative, text] : makeFiles(assets, types.components())) {
            const std::filesystem::path path = assets / relative;
            if (check) {
                if (readFile(path) != text) {
                    std::fprintf(stderr, "%s is not what make_gameplay_scene writes; run scripts/tool make_gameplay_scene assets\n",
                                 path.string().c_str());
                    ++stale;
                }
                continue;
            }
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
