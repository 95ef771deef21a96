// The real "DeathMode 1" and "GamePlay" scene files: what the controllers rely on is there,
// the HUD is laid out on a 1280x720 screen, and a scenario plays a Sand City level headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "app/Game.h"
#include "app/Registration.h"
#include "game/ads/showAds.h"
#include "game/camera/CameraControl.h"
#include "game/missions/GamePlay.h"
#include "game/missions/RangeRound.h"
#include "game/npc/AI.h"
#include "game/props/RandomSounds.h"
#include "game/props/Rotate.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/looks/MeshRenderer.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/UiHitTest.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/touch/InputHub.h"
#include "support/BotGame.h"
#include "support/MissionScene.h"
#include "support/ScenarioRun.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

const std::filesystem::path kAssets = std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets";

class DeathModeSceneTest : public ::testing::Test {
  protected:
    DeathModeSceneTest() {
        app::registerAllComponents(e.components());
        test::addGameModes(e);
        e.clips().setDirectory(kAssets / "sounds");
        engine::registerSceneFiles(
            e, std::make_unique<engine::SceneFileLoader>(kAssets, e.components(), e.clips().lookup()));
    }
    void load(int mode, int level = 0) {
        game::set(e.prefs(), keys::kMode, mode);
        if (const game::IntKey* levelKey = test::gameMode(mode).levelKey())
            game::set(e.prefs(), *levelKey, level);
        e.loadScene("DeathMode 1");
        e.step();
        ASSERT_EQ(e.activeSceneName(), "DeathMode 1")
            << (e.log().lines().empty() ? "" : e.log().lines().back());
    }
    // Each scene with a HUD ("DeathMode 1" in `mode`, and "GamePlay") as a landscape phone
    // shows it: 400 dpi and the safe area of --phone; `check` looks at it.
    template <class Check>
    void onAPhoneInEachScene(int mode, Check check) {
        for (const char* scene : {"DeathMode 1", "GamePlay"}) {
            SCOPED_TRACE(scene);
            if (std::string_view(scene) == "DeathMode 1") {
                load(mode);
            } else {
                game::set(e.prefs(), keys::kLevel, 0);
                e.loadScene(scene);
                e.step();
                ASSERT_EQ(e.activeSceneName(), scene);
            }
            if (HasFatalFailure()) return;
            e.eventSystem().setScreenDensity(400);
            e.eventSystem().setSafeInsets({110, 0, 110, 52});
            check(std::string_view(scene) == "DeathMode 1");
        }
    }
    game::Gameplay1& g() { return *game::Gameplay1::instance(e); }
    engine::Rect rectOf(const Ref<SceneObject>& o) {
        return o->getComponent<engine::RectLayout>()->canvasRect();
    }

    engine::Engine e{{.quietLog = true}};
};

TEST_F(DeathModeSceneTest, HoldsTheFiveMapsAndEveryLevelWithARisingKillTarget) {
    load(1, 0);
    const char* maps[] = {"Sand City Map", "Tunnel Map", "Shipment Map", "Survival Map", "Range Map"};
    ASSERT_EQ(g().Map.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g().Map[i]->name(), maps[i]);

    for (auto* list : {&g().Levels, &g().TunnelModeLevels, &g().ShipmentModeLevels}) {
        ASSERT_EQ(list->size(), 11u);  // the unlock keys reach 10
        int previous = 0;
        for (const auto& level : *list) {
            const SceneObject* canvas = level->findChild("KillCanvas");
            ASSERT_TRUE(canvas) << level->path();
            EXPECT_EQ(canvas->tag(), "KillCanvas");
            const int target = std::stoi(canvas->child(0)->getComponent<engine::Text>()->text);
            EXPECT_GT(target, previous) << level->path();
            previous = target;
            std::vector<fps::NpcDamage*> npcs;
            level->collectInTree(npcs, true);
            EXPECT_GE(static_cast<int>(npcs.size()), target) << level->path();
        }
    }
    // The Tunnel and Shipment mode roots are their level parents: their rules run in their modes.
    EXPECT_EQ(g().TUnnelLevelParent.get(), g().TunnelMode.get());
    EXPECT_EQ(g().ShipmentLevelParent.get(), g().ShipmentMode.get());
    EXPECT_TRUE(e.findObject("NPC Manager"));
}

// Whether the line from `eye` along `along` passes through the drawn parts of the player's own
// figure: each part is a unit shape (a capsule or a cylinder two units tall), so a box of its
// transform holds it.
bool crossesTheFigure(engine::Vec3 eye, engine::Vec3 along, SceneObject& figure) {
    bool crosses = false;
    figure.forEachComponentInTree<engine::MeshRenderer>([&](engine::MeshRenderer& part) {
        using Shape = engine::MeshRenderer::Shape;
        const bool tall = part.shape == Shape::Capsule || part.shape == Shape::Cylinder;
        const engine::Vec3 half{0.5f, tall ? 1.f : 0.5f, 0.5f};
        const engine::Mat4 toPart = part.transform().worldToLocal();
        const engine::Vec3 from = toPart * glm::vec4(eye, 1);
        const engine::Vec3 way = toPart * glm::vec4(along, 0);
        float nearest = 0, farthest = 1e6f;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::abs(way[axis]) < 1e-6f) {
                if (std::abs(from[axis]) > half[axis]) return;
                continue;
            }
            float t0 = (-half[axis] - from[axis]) / way[axis], t1 = (half[axis] - from[axis]) / way[axis];
            if (t0 > t1) std::swap(t0, t1);
            nearest = std::max(nearest, t0);
            farthest = std::min(farthest, t1);
        }
        if (nearest <= farthest) crosses = true;
    });
    return crosses;
}

// A soldier standing on the crosshair 15 units ahead, seen past the player's figure: the lines
// to his middle and to both his sides (0.3 out) miss the figure.
bool hidesTheAimedSoldier(const engine::Transform& camera, SceneObject& figure) {
    const engine::Vec3 aimed = camera.position() + camera.forward() * 15.f;
    for (const float side : {-0.3f, 0.f, 0.3f}) {
        const engine::Vec3 to = aimed + camera.right() * side;
        if (crossesTheFigure(camera.position(), glm::normalize(to - camera.position()), figure)) return true;
    }
    return false;
}

// Third person in the real scene, over the shoulder: the player's own figure keeps clear of the
// crosshair at the nearest, the entry and the farthest zoom; backed against a wall, which pulls
// the orbit in toward his head, the figure hides rather than fill the screen.
TEST_F(DeathModeSceneTest, InThirdPersonThePlayersFigureKeepsClearOfTheCrosshair) {
    app::addLayerSystems(e);  // the player's controls and the walls the orbit keeps out of
    load(1, 0);
    SceneObject& player = *e.findObject("Player");
    const engine::Transform& camera = e.findObject("Player/FPS Camera/Main Camera")->transform();
    auto& rig = *e.findObject("Player/FPS Camera/Main Camera")->getComponent<game::CameraControl>();
    SceneObject& modelObject = *e.findObject("Player/Player Model");
    const fps::PlayerModel& model = *modelObject.getComponent<fps::PlayerModel>();
    SceneObject& figure = *modelObject.findChild("Body");  // inactive in first person
    player.transform().setPosition({0, 0, 14});  // in the street, the compound wall 15 units back
    touch::InputHub::of(e)->tap(touch::Source::Script, touch::Action::Camera);
    e.stepSeconds(1);
    ASSERT_TRUE(rig.thirdPersonActive);
    for (const float zoom : {rig.minZoom, rig.zoomDistance, rig.maxZoom}) {
        rig.zoomDistance = zoom;
        e.stepSeconds(1);
        EXPECT_TRUE(model.shown) << "zoom " << zoom;
        EXPECT_FALSE(hidesTheAimedSoldier(camera, figure)) << "zoom " << zoom;
    }

    auto wallObject = std::make_shared<SceneObject>("Wall");
    wallObject->setLayer(engine::layers::kBuildings.index);
    const engine::Vec3 back = -player.transform().forward();
    wallObject->transform().setPositionAndRotation(
        player.transform().position() + back * 1.f + engine::Vec3(0, 2, 0), player.transform().rotation());
    wallObject->addComponent<physics::BoxCollider>().size = {20, 4, 0.4f};
    SceneObject& wall = e.addObject(std::move(wallObject));
    e.stepSeconds(1);
    EXPECT_FALSE(model.shown) << "the camera, pulled in by the wall, is in him";
    wall.transform().setPosition(wall.transform().position() + back * 40.f);
    e.stepSeconds(1);
    EXPECT_TRUE(model.shown) << "with the wall gone he shows again";
}

TEST_F(DeathModeSceneTest, EveryInLevelOperationHasAButtonAndPanelsStayOutsideTheHud) {
    load(1, 0);
    std::set<std::string> bound;
    e.activeScene()->forEachObject([&](SceneObject& o) {
        if (const auto* b = o.getComponent<engine::Button>())
            for (const auto& binding : b->onClick) bound.insert(binding.operation);
    });
    for (const char* op :
         {"PauseBtn", "ResumeBtn", "NextButton", "Restart", "HomeBtn", "AutoFireOn", "AutoFireOff"})
        EXPECT_TRUE(bound.count(op)) << op;

    // The reward step and the pause hide the HUD: what must show then lies outside it.
    const SceneObject* hud = e.findObject("UI Canvas");
    for (const auto* o : {&g().TdmWinTag, &g().TdmLoseTag, &g().MissionCompletedPanel,
                          &g().MissionFailedPanel, &g().TdmResultPanel, &g().PausePanel})
        EXPECT_FALSE((*o)->isChildOf(*hud)) << (*o)->path();
    EXPECT_EQ(g().UICanvas.get(), hud);
    EXPECT_TRUE(hud->getComponent<engine::WidgetGroup>());
}

TEST_F(DeathModeSceneTest, TheHudSitsWhereALandscapePhonePlayerLooks) {
    load(1, 0);
    const engine::Rect kills = rectOf(g().TopLeftPanel), health = rectOf(g().PlayerHealthBarPanel);
    const engine::Rect pause =
        e.findObject("UI Canvas/PauseButton")->getComponent<engine::RectLayout>()->canvasRect();
    EXPECT_LT(kills.x, 100);
    EXPECT_GT(kills.y + kills.height, 620);
    EXPECT_NEAR(health.x + health.width / 2, 640, 1);
    EXPECT_GT(health.y, 600);
    EXPECT_GT(pause.x, 1100);
    EXPECT_GT(pause.y, 600);
    for (const auto* panel : {&g().MissionCompletedPanel, &g().MissionFailedPanel, &g().PausePanel}) {
        const engine::Rect r = rectOf(*panel);
        EXPECT_NEAR(r.x + r.width / 2, 640, 1) << (*panel)->path();
        EXPECT_NEAR(r.y + r.height / 2, 360, 1) << (*panel)->path();
    }
    // No banner covers the result panel that opens while it is up.
    const engine::Rect banner = rectOf(g().TdmWinTag), result = rectOf(g().TdmResultPanel);
    EXPECT_GE(banner.y, result.y + result.height);

    // Nor any part of the HUD that draws, which stays in view behind the defeat banner; hidden parts too,
    // since each shows in some mode or moment (the head-shot icon on a winning head shot).
    const auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    std::vector<engine::RectLayout*> hudParts;
    e.findObject("UI Canvas")->collectInTree(hudParts, true);
    ASSERT_FALSE(hudParts.empty());
    for (const auto* bannerObject : {&g().TdmWinTag, &g().TdmLoseTag})
        for (const engine::RectLayout* part : hudParts) {
            const SceneObject& o = part->object();
            if (!o.getComponent<engine::Image>() && !o.getComponent<engine::Text>()) continue;
            EXPECT_FALSE(overlap(rectOf(*bannerObject), part->canvasRect()))
                << (*bannerObject)->name() << " covers " << o.path();
        }
}

// The head-shot icon shows over the crosshair just as the victim's friends answer: the marker of
// the side their fire came from must not cross it, nor may the icon run into a team-deathmatch
// banner (the winning kill may be a head shot), on a desktop's 16:9 or a phone's safe area.
TEST_F(DeathModeSceneTest, TheHeadShotIconClearsTheHitMarkersAndTheBannersOnEveryScreen) {
    load(1, 0);
    g().Headahoticon->setActive(true);
    g().TdmWinTag->setActive(true);
    const struct {
        const char* name;
        engine::Vec2 window;
        float dotsPerInch;
        engine::ScreenInsets insets;
    } screens[] = {{"16:9", {1920, 1080}, 0, {}},
                   {"reference", {1280, 720}, 0, {}},
                   {"phone", {2400, 1080}, 400, {110, 0, 110, 52}}};
    // Apart by a few pixels at least, so neither's edge reads as the other's.
    const auto apart = [](const engine::Rect& a, const engine::Rect& b) {
        constexpr float kGap = 4;
        return a.x + a.width + kGap <= b.x || b.x + b.width + kGap <= a.x || a.y + a.height + kGap <= b.y ||
               b.y + b.height + kGap <= a.y;
    };
    engine::UiHitTester tester;
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        e.eventSystem().setScreenDensity(screen.dotsPerInch);
        e.eventSystem().setSafeInsets(screen.insets);
        const auto icon = tester.windowRect(e, *g().Headahoticon, screen.window);
        ASSERT_TRUE(icon);
        for (const char* other :
             {"UI Canvas/PlayerHud/HitFront", "UI Canvas/PlayerHud/HitRight", "UI Canvas/PlayerHud/HitBack",
              "UI Canvas/PlayerHud/HitLeft", "Banner Canvas/TdmWinTag"}) {
            const auto rect = tester.windowRect(e, *e.findObject(other), screen.window);
            ASSERT_TRUE(rect) << other;
            EXPECT_TRUE(apart(*icon, *rect)) << other << " at y " << rect->y << ".." << rect->y + rect->height
                                             << ", the icon at " << icon->y << ".." << icon->y + icon->height;
        }
    }
}

// The hurt glow and the respawn fade wash the whole of a phone's screen, under its cut-outs
// and gesture bar too; only controls and text keep to the safe area.
TEST_F(DeathModeSceneTest, TheHurtGlowAndTheFadeReachAPhoneScreensEdges) {
    const engine::Vec2 window{2400, 1080};
    engine::UiHitTester tester;
    const auto covers = [&](const char* path, engine::Vec2 from, engine::Vec2 to) {
        const SceneObject* o = e.findObject(path);
        ASSERT_TRUE(o) << path;
        const auto rect = tester.windowRect(e, *o, window);
        ASSERT_TRUE(rect) << path;
        EXPECT_TRUE(rect->x <= from.x && rect->y <= from.y && rect->x + rect->width >= to.x &&
                    rect->y + rect->height >= to.y)
            << path << " at " << rect->x << "," << rect->y << " " << rect->width << "x" << rect->height;
    };
    // Mode 0, team deathmatch, has the respawn fade.
    onAPhoneInEachScene(0, [&](bool deathMode1) {
        // The glow's rim covers the whole window.
        covers("Hurt Canvas/Glow", {0, 0}, window);
        if (deathMode1) covers("Fade Canvas/Fade", {0, 0}, window);
    });
}

// The camera's ray, and the player's rounds, go through the middle of the window: on a phone,
// whose safe area sits higher (its gesture bar is only along the bottom), the crosshair and the
// scope's lens must still be centred there, and the scope's black must reach every edge.
TEST_F(DeathModeSceneTest, TheCrosshairAndTheScopeAreCentredWhereAPhonesCameraAims) {
    const engine::Vec2 window{2400, 1080};
    engine::UiHitTester tester;
    const auto rect = [&](const char* path) {
        SceneObject* o = e.activeScene()->findByPath(path);
        EXPECT_TRUE(o) << path;
        if (!o) return engine::Rect{};
        o->setActive(true);  // hidden parts are laid out where they would show
        const auto r = tester.windowRect(e, *o, window);
        EXPECT_TRUE(r) << path;
        return r.value_or(engine::Rect{});
    };
    onAPhoneInEachScene(1, [&](bool) {
        rect("Scope Canvas/Scope");  // shown, as while the sniper rifle is aimed
        for (const char* centred :
             {"Aim Canvas/Crosshair", "Aim Canvas/HitMarker", "Scope Canvas/Scope/Horizontal",
              "Scope Canvas/Scope/Vertical", "Scope Canvas/Scope/Mask"}) {
            const engine::Rect r = rect(centred);
            EXPECT_NEAR(r.x + r.width / 2, window.x / 2, 1) << centred;
            EXPECT_NEAR(r.y + r.height / 2, window.y / 2, 1) << centred;
        }
        // The mask, a rim round the lens (centred above), covers the whole window.
        const engine::Rect mask = rect("Scope Canvas/Scope/Mask");
        EXPECT_LE(mask.x, 0);
        EXPECT_LE(mask.y, 0);
        EXPECT_GE(mask.x + mask.width, window.x);
        EXPECT_GE(mask.y + mask.height, window.y);
    });
}

TEST_F(DeathModeSceneTest, TeamDeathmatchRunsOnTheShipmentMapWithBothTeams) {
    load(0);
    EXPECT_TRUE(g().Map[2]->ownActive());
    EXPECT_TRUE(g().TDM->ownActive());
    EXPECT_FALSE(g().ShipmentMode->ownActive());
    e.step();  // the teams' spawners bring both sides in as the match starts
    ASSERT_EQ(game::killNpcs(e, 2, false), "");  // the red team goes first
    e.step();
    EXPECT_EQ(g().PlayerKillCounter->text, "2");
    EXPECT_EQ(g().EnemyKillCounter->text, "0");
}

// The red team holds its end of the yard and fights whoever comes, the player's squad too, so
// that a green soldier's fall scores for red; a hunter would shoot past him at the player alone.
TEST(TeamDeathmatch, TheRedTeamShootsTheGreenSoldiersItSees) {
    engine::Engine e{{.quietLog = true}};
    test::setUpAsTheGame(e);  // sight, rounds and legs
    game::set(e.prefs(), keys::kMode, 0);
    e.loadScene("DeathMode 1");
    e.step();
    ASSERT_EQ(e.activeSceneName(), "DeathMode 1");
    e.stepSeconds(1);  // both teams come in
    // The player out of harm's way: any red score is a green soldier's fall.
    fps::CameraRig::findPlayer(e)->getComponent<fps::PlayerCharacter>()->hitPoints = 1e6f;
    std::vector<game::AI*> soldiers;
    e.findComponents(soldiers);
    const auto green =
        std::find_if(soldiers.begin(), soldiers.end(), [](const game::AI* a) { return a->followPlayer; });
    ASSERT_NE(green, soldiers.end());
    const game::Gameplay1& g = *game::Gameplay1::instance(e);
    const engine::Vec3 redSpawn = g.TDM->findChild("Red Spawner 1")->transform().position();
    ASSERT_TRUE((*green)->object().getComponent<nav::NavMeshAgent>()->warp(redSpawn + engine::Vec3{0, 0, -6}));
    e.stepSeconds(10);
    EXPECT_GE(game::get(e.prefs(), keys::kEnemyScore), 1);
}

// The range plays on its own map: its round runs with it over the map's targets, its panel up.
TEST_F(DeathModeSceneTest, TheRangeRunsItsRoundOnItsOwnMap) {
    load(5);
    e.step();  // the round starts in the frame after set-up shows its map
    EXPECT_TRUE(g().Map[4]->ownActive());
    const auto* round = e.findComponent<game::RangeRound>();
    ASSERT_TRUE(round);
    EXPECT_EQ(&round->object(), g().Map[4]->findChild("RangeMode"));
    EXPECT_EQ(round->targets(), 12);
    EXPECT_TRUE(round->panel->ownActive());
    EXPECT_FALSE(g().TopLeftPanel->ownActive()) << "no kill-target panel over the range's";
    ASSERT_EQ(game::killNpcs(e, 12, false), "");
    e.step();
    EXPECT_TRUE(g().TdmWinTag->ownActive());
}

// Past the edge of any map the player falls out of the world; the floor under it ends the fall as
// a death in his mode: team deathmatch brings him back, a mission fails, survival is over.
TEST_F(DeathModeSceneTest, AFallOutOfTheWorldEndsAsADeathInEveryMode) {
    e.addSystem(std::make_unique<physics::PhysicsSystem>());  // he falls
    for (const game::ModeInfo& row : test::gameModes().all()) {
        const int mode = row.mode;
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        load(mode);
        if (HasFatalFailure()) return;
        e.stepSeconds(1);
        const auto map = static_cast<std::size_t>(row.mapIndex);
        const engine::Vec3 origin = g().Map[map]->transform().position();
        ASSERT_TRUE(fps::PlayerTeleporter::teleportPlayer(e, origin + engine::Vec3{0, 0, -150}, nullptr));
        e.stepSeconds(7);
        const auto* player = fps::CameraRig::findPlayer(e)->getComponent<fps::PlayerCharacter>();
        if (mode == 0) {
            EXPECT_EQ(game::get(e.prefs(), keys::kEnemyScore), 1);
            EXPECT_FALSE(player->isDead());
            EXPECT_LT(glm::distance(player->transform().position(), g().TDMPlayerSpawnPoint->transform().position()), 1);
        } else if (mode == 2) {
            EXPECT_TRUE(g().MissionCompletedPanel->ownActive()) << "the run is over";
        } else {
            EXPECT_TRUE(g().MissionFailedPanel->ownActive());
        }
    }
}

// Each map sounds and moves a little on its own, and the result panels show an interstitial.
TEST_F(DeathModeSceneTest, EveryMapHasItsAmbienceAndTurningPropsAndResultPanelsShowAds) {
    load(1, 0);
    for (const auto& map : g().Map) {
        SCOPED_TRACE(map->name());
        const SceneObject* ambience = map->findChild("Ambience");
        ASSERT_TRUE(ambience);
        const auto* source = ambience->getComponent<engine::AudioSource>();
        const auto* sounds = ambience->getComponent<game::RandomSounds>();
        ASSERT_TRUE(source && sounds);
        EXPECT_FALSE(source->playsWhenEnabled);
        EXPECT_EQ(sounds->AS.get(), source);
        ASSERT_GE(sounds->RandomSound.size(), 2u);
        EXPECT_EQ(sounds->Totalsounds, static_cast<int>(sounds->RandomSound.size()));
        EXPECT_EQ(sounds->RandomSound[0]->name(), "wind");
        std::vector<game::Rotate*> props;
        map->collectInTree(props, true);
        ASSERT_FALSE(props.empty());
        for (const auto* prop : props) EXPECT_NE(prop->rotationspeed, 0.f) << prop->object().path();
    }
    for (const auto* panel : {&g().MissionCompletedPanel, &g().MissionFailedPanel, &g().TdmResultPanel})
        EXPECT_TRUE((*panel)->getComponent<game::showAds>()) << (*panel)->path();

    // The first ambient clip of the map in play starts 5 s in; the other maps stay silent.
    const auto* sandCity = g().Map[0]->findChild("Ambience")->getComponent<engine::AudioSource>();
    const auto* tunnel = g().Map[1]->findChild("Ambience")->getComponent<engine::AudioSource>();
    e.stepSeconds(5.1f);
    ASSERT_TRUE(sandCity->clip);
    EXPECT_TRUE(sandCity->clip->name() == "wind" || sandCity->clip->name() == "voice1")
        << sandCity->clip->name();
    EXPECT_FALSE(tunnel->clip);
}

TEST_F(DeathModeSceneTest, TheGamePlaySceneCountsToItsTarget) {
    game::set(e.prefs(), keys::kLevel, 0);
    e.loadScene("GamePlay");
    e.step();
    auto* controller = e.findComponent<game::GamePlay>();
    ASSERT_TRUE(controller);
    ASSERT_EQ(game::killNpcs(e, 3, false), "");
    e.step();
    EXPECT_TRUE(controller->MissionCompletedPanel->ownActive());
}

// Shot dead by the soldiers: the HUD is out of play from the defeat banner on, and the failed
// panel's restart replays the level once its interstitial has gone.
TEST(FailedPanelScenario, NoPauseOverTheOutcomeAndRestartReplaysTheLevel) {
    const test::ScenarioResult run = test::runRepositoryScenario("failed_panel");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("checks passed"), std::string::npos) << run.out;
}

TEST(SandCityScenario, PlaysLevel3ToTheResultPanelHeadless) {
    const test::ScenarioResult run = test::runRepositoryScenario("sandcity_level3");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("checks passed"), std::string::npos) << run.out;
}

}  // namespace
