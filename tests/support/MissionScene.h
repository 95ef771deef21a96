#pragma once
// A small gameplay scene built in code, wired like "DeathMode 1": the five maps with their level
// lists and kill canvases, NPCs with a damage component, a body box and a head box, the player,
// the HUD under "UI Canvas" and the panels outside it. Tests pick the mode and level through the
// saved keys and step frames as a player would.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/missions/Gameplay1.h"
#include "game/missions/MissionComponents.h"
#include "game/missions/RangeRound.h"
#include "game/missions/ScriptedPlay.h"
#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/fps/FpsComponents.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WeaponController.h"
#include "support/GameModes.h"
#include "support/Require.h"

namespace missiontest {

using engine::Ref;
using engine::SceneObject;

struct MissionSceneOptions {
    int levelsPerMap = 11;
    int npcsPerLevel = 6;
    // The levels that get their NPCs (map 0 Sand City, 1 Tunnel, 2 Shipment); play() keeps them
    // to the level it plays, so a rule that needs three NPCs does not build two hundred.
    std::function<bool(int map, int level)> npcsIn = [](int, int) { return true; };
    // Kill-canvas text of a level: by default 3 for level 0, rising by one per level.
    std::function<std::string(int map, int level)> target = [](int, int level) {
        return std::to_string(level + 3);
    };
    float playerHitPoints = 100;
    bool missionfailed = false;
    // A level parent that is active in the scene whatever the mode (a scene mistake).
    bool sandCityParentActive = false;
};

inline SceneObject& addChild(SceneObject& parent, std::string name, bool active = true) {
    auto child = std::make_shared<SceneObject>(std::move(name));
    SceneObject& ref = *child;
    parent.addChild(std::move(child));
    ref.setActive(active);
    return ref;
}

template <class T>
T& addWidget(SceneObject& parent, std::string name, bool active = true) {
    return addChild(parent, std::move(name), active).addComponent<T>();
}

// One NPC: damage component on the root, a body box and a head box (the one with a sound).
inline SceneObject& addNpc(SceneObject& level, const std::string& name, engine::Vec3 position) {
    SceneObject& npc = addChild(level, name);
    npc.transform().setLocalPosition(position);
    npc.addComponent<fps::NpcDamage>();
    npc.addComponent<game::AI>().factionNum = 2;
    addChild(npc, "Body").addComponent<fps::HitBox>();
    SceneObject& head = addChild(npc, "Head");
    head.transform().setLocalPosition({0, 1.7f, 0});
    auto& box = head.addComponent<fps::HitBox>();
    box.damageMultiplier = 2;
    box.headShotSound = engine::AudioClip::silent("headshot", 0.4f);
    return npc;
}

inline std::vector<Ref<SceneObject>> addLevels(SceneObject& parent, int map, const MissionSceneOptions& o) {
    std::vector<Ref<SceneObject>> levels;
    for (int i = 0; i < o.levelsPerMap; ++i) {
        SceneObject& level = addChild(parent, "Level " + std::to_string(i), false);
        SceneObject& canvas = addChild(level, "KillCanvas");
        canvas.setTag("KillCanvas");
        addWidget<engine::Text>(canvas, "Target").text = o.target(map, i);
        for (int n = 0; o.npcsIn(map, i) && n < o.npcsPerLevel; ++n)
            addNpc(level, "Soldier " + std::to_string(n), {static_cast<float>(n) * 3.f, 0, 20});
        levels.emplace_back(&level);
    }
    return levels;
}

inline std::unique_ptr<engine::Scene> buildMissionScene(const MissionSceneOptions& o) {
    auto scene = std::make_unique<engine::Scene>("DeathMode 1");
    SceneObject& root = scene->createRoot("Gameplay");
    auto& g = root.addComponent<game::Gameplay1>();
    g.missionfailed = o.missionfailed;

    // HUD.
    SceneObject& hud = scene->createRoot("UI Canvas");
    hud.addComponent<engine::WidgetGroup>();
    g.UICanvas = &hud;
    SceneObject& topLeft = addChild(hud, "TopLeftPanel", false);
    g.TopLeftPanel = &topLeft;
    g.TotalEnemiestoKill = &addWidget<engine::Text>(topLeft, "TotalEnemiestoKill");
    g.KilledEnemies = &addWidget<engine::Text>(topLeft, "KilledEnemies");
    g.Headahoticon = &addChild(hud, "Headahoticon", false);
    SceneObject& tdmPanel = addChild(hud, "TdmPanel", false);
    g.TdmPanel = &tdmPanel;
    g.PlayerKillCounter = &addWidget<engine::Text>(tdmPanel, "PlayerKillCounter");
    g.EnemyKillCounter = &addWidget<engine::Text>(tdmPanel, "EnemyKillCounter");
    SceneObject& healthPanel = addChild(hud, "PlayerHealthBarPanel");
    g.PlayerHealthBarPanel = &healthPanel;
    g.PlayerHealthBar = &addWidget<engine::Slider>(healthPanel, "PlayerHealthBar");
    SceneObject& survivalPanel = addChild(hud, "SurvivalModePanel", false);
    g.SurvivalModePanel = &survivalPanel;
    g.SurvivalKillCount = &addWidget<engine::Text>(survivalPanel, "SurvivalKillCount");
    for (int i = 0; i < 4; ++i) g.otherCounter.emplace_back(&addChild(hud, "Counter " + std::to_string(i)));
    g.AutoFireOnMarker = &addChild(addChild(hud, "AutoFireOnButton"), "InForce", false);
    g.AutoFireOffMarker = &addChild(addChild(hud, "AutoFireOffButton"), "InForce", false);

    // Banners and panels stay visible while the HUD is hidden.
    SceneObject& panels = scene->createRoot("Panels");
    g.TdmWinTag = &addChild(panels, "TdmWinTag", false);
    g.TdmLoseTag = &addChild(panels, "TdmLoseTag", false);
    g.MissionCompletedPanel = &addChild(panels, "MissionCompletedPanel", false);
    g.KillReward = &addWidget<engine::Text>(*g.MissionCompletedPanel.get(), "KillReward");
    g.Headshot = &addWidget<engine::Text>(*g.MissionCompletedPanel.get(), "Headshot");
    g.TotalReward = &addWidget<engine::Text>(*g.MissionCompletedPanel.get(), "TotalReward");
    g.ResultKills = &addWidget<engine::Text>(*g.MissionCompletedPanel.get(), "Kills");
    g.ResultTitle = &addWidget<engine::Text>(*g.MissionCompletedPanel.get(), "Title");
    g.ResultTitle->text = "MISSION COMPLETE";
    g.MissionFailedPanel = &addChild(panels, "MissionFailedPanel", false);
    SceneObject& result = addChild(panels, "TdmResultPanel", false);
    g.TdmResultPanel = &result;
    g.GreenTeamWinTag = &addChild(result, "GreenTeamWinTag", false);
    g.RedTeamWinTag = &addChild(result, "RedTeamWinTag", false);
    g.GreenTeamkil = &addWidget<engine::Text>(result, "GreenTeamkil");
    g.RedTeamkil = &addWidget<engine::Text>(result, "RedTeamkil");
    g.PausePanel = &addChild(panels, "PausePanel", false);
    g.fillimage = &addWidget<engine::Image>(panels, "LoadingFill");
    g.progrestext = &addWidget<engine::Text>(panels, "LoadingText");
    g.fadeImage = &addWidget<engine::Image>(panels, "Fade");

    // Maps: Sand City, Tunnel, Shipment, survival. The Tunnel and Shipment mode roots double as
    // their level parents, so their kill rules run in their own modes only.
    SceneObject& sandCity = scene->createRoot("Sand City");
    sandCity.setActive(false);
    SceneObject& sandLevels = addChild(sandCity, "LevelParent", o.sandCityParentActive);
    g.LevelParent = &sandLevels;
    g.Levels = addLevels(sandLevels, 0, o);
    SceneObject& tunnel = scene->createRoot("Tunnel");
    tunnel.setActive(false);
    SceneObject& tunnelMode = addChild(tunnel, "TunnelMode", false);
    g.TunnelMode = &tunnelMode;
    g.TUnnelLevelParent = &tunnelMode;
    g.TunnelModeLevels = addLevels(tunnelMode, 1, o);
    SceneObject& shipment = scene->createRoot("Shipment");
    shipment.setActive(false);
    SceneObject& shipmentMode = addChild(shipment, "ShipmentMode", false);
    g.ShipmentMode = &shipmentMode;
    g.ShipmentLevelParent = &shipmentMode;
    g.ShipmentModeLevels = addLevels(shipmentMode, 2, o);
    SceneObject& survival = scene->createRoot("Survival");
    survival.setActive(false);
    SceneObject& survivalMode = addChild(survival, "SurvivalMode", false);
    g.SurvivalMode = &survivalMode;
    for (int n = 0; n < 4; ++n)
        addNpc(survivalMode, "Raider " + std::to_string(n), {static_cast<float>(n) * 3.f, 0, 25});
    // The shooting range: its round against the clock over four targets, its HUD panel.
    SceneObject& range = scene->createRoot("Range");
    range.setActive(false);
    SceneObject& rangeMode = addChild(range, "RangeMode");
    auto& round = rangeMode.addComponent<game::RangeRound>();
    for (int n = 0; n < 4; ++n)
        addNpc(rangeMode, "Target " + std::to_string(n), {static_cast<float>(n) * 3.f - 4.5f, 0, 15});
    SceneObject& rangePanel = addChild(hud, "RangePanel", false);
    round.panel = &rangePanel;
    round.clockText = &addWidget<engine::Text>(rangePanel, "Clock");
    round.targetsText = &addWidget<engine::Text>(rangePanel, "Targets");
    g.Map = {&sandCity, &tunnel, &shipment, &survival, &range};
    SceneObject& tdm = scene->createRoot("TDM");
    tdm.setActive(false);
    g.TDM = &tdm;
    SceneObject& spawn = addChild(tdm, "TDMPlayerSpawnPoint");
    spawn.transform().setLocalPosition({10, 0, -5});
    g.TDMPlayerSpawnPoint = &spawn;
    // The deathmatch's soldiers: the first two fight on the player's (green) side.
    for (int n = 0; n < 4; ++n) {
        auto& agent = *addNpc(tdm, "Fighter " + std::to_string(n), {static_cast<float>(n) * 3.f, 0, 30})
                           .getComponent<game::AI>();
        agent.followPlayer = n < 2;
        agent.factionNum = n < 2 ? 1 : 2;
    }

    // The player.
    SceneObject& player = scene->createRoot("Player");
    g.Playerpos = &player;
    auto& character = player.addComponent<fps::PlayerCharacter>();
    character.hitPoints = character.maxHitPoints = o.playerHitPoints;
    SceneObject& camera = addChild(player, "FPS Camera");
    character.look = &camera.addComponent<fps::PlayerLook>();
    g.TDMPlayerFpsCam = &camera;
    addWidget<fps::WeaponController>(camera, "Weapon");
    return scene;
}

// A test with an engine, an in-memory store and the mission scene registered as "DeathMode 1".
class MissionTest : public ::testing::Test {
  protected:
    MissionTest() {
        fps::registerFpsComponents(e.components());
        game::registerMissionComponents(e.components());
        test::addGameModes(e);
    }

    void registerScene(MissionSceneOptions options = {}) {
        e.registerScene("DeathMode 1",
                        [options](engine::ProgressReporter&) { return buildMissionScene(options); });
        e.registerScene("Main Menu", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("Main Menu");
            s->createRoot("Menu");
            return s;
        });
    }
    // Sets "Mode" and the mode's level key, loads the scene and runs its first frame.
    void play(int mode, int level = 0, MissionSceneOptions options = {}) {
        const game::ModeInfo* info = test::gameModes().find(mode);
        const int playedMap = info && info->levels ? info->mapIndex : -1;
        options.npcsIn = [playedMap, level](int map, int l) { return map == playedMap && l == level; };
        registerScene(std::move(options));
        setInt(game::keys::kMode, mode);
        if (info && info->levels) setInt(*info->levelKey(), level);
        e.loadScene("DeathMode 1");
        e.step();
    }

    game::Gameplay1& g() {
        return test::require(game::Gameplay1::instance(e), "no mission controller in the scene");
    }
    fps::PlayerCharacter& player() {
        return test::require(e.findComponent<fps::PlayerCharacter>(), "no active player character");
    }

    // The living NPCs of the active level, in scene order.
    std::vector<fps::NpcDamage*> livingNpcs() {
        std::vector<fps::NpcDamage*> all, living;
        e.findComponents(all);
        for (auto* d : all)
            if (!d->isDead()) living.push_back(d);
        return living;
    }
    // Kills `count` NPCs of the active level by the player's shots, as the console command does.
    void kill(int count, bool head = false) { ASSERT_EQ(game::killNpcs(e, count, head), ""); }

    int getInt(const game::IntKey& key) { return game::get(e.prefs(), key); }
    void setInt(const game::IntKey& key, int value) { game::set(e.prefs(), key, value); }
    static bool own(const Ref<SceneObject>& o) { return o.get() && o.get()->ownActive(); }
    static const std::string& text(const Ref<engine::Text>& t) {
        return test::require(t.get(), "the text is not in the scene").text;
    }
    float hudAlpha() {
        SceneObject& hud = test::require(e.findObject("UI Canvas"), "no active \"UI Canvas\"");
        return test::require(hud.getComponent<engine::WidgetGroup>(), "\"UI Canvas\" has no widget group")
            .alpha;
    }
    float timeScale() { return e.clock().timeScale(); }

    engine::Engine e{{.quietLog = true}};
};

}  // namespace missiontest
