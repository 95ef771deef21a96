// Mission set-up: the creation hook's key defaults, what each mode activates and zeroes, the
// health bar, auto-fire's first seconds, the music volume, and the class-wide instance.
#include <gtest/gtest.h>

#include "support/MissionScene.h"
#include "platform/engine/audio/AudioSource.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

// Left empty on purpose: it names the suite for the plain TEST_F cases and keeps them apart from
// the parameterised fixture below, whose tests need a row from GetParam.
class Gameplay1SetupTest : public MissionTest {};

TEST_F(Gameplay1SetupTest, CreationWritesTheMissingMissionKeysAndKeepsExistingOnes) {
    // Saved as 4 rather than 0, so a creation hook that wrote its default over an existing key
    // would show up in the last check on this key.
    setInt(keys::kLevel, 4);
    play(1, 4);
    for (const game::IntKey* key :
         {&keys::kTunnelLevel, &keys::kShipmentLevel, &keys::kKillCount, &keys::kHeadshotReward,
          &keys::kTotalreward, &keys::kPlayerScore, &keys::kAutoFire}) {
        // Presence is asked for separately, since reading 0 would not by itself prove that the key
        // had been written.
        EXPECT_TRUE(e.prefs().hasKey(key->name)) << key->name;
        EXPECT_EQ(getInt(*key), 0) << key->name;
    }
    EXPECT_EQ(getInt(keys::kLevel), 4);
    // Keys that another scene creates stay missing.
    EXPECT_FALSE(e.prefs().hasKey(keys::kCoins.name));
    EXPECT_FALSE(e.prefs().hasKey(keys::kRewardCoin.name));
}

// One row of the mode table: mode and level are what the test plays, and the remaining fields are
// what set-up must leave behind.
struct ModeCase {
    const char* name;
    int mode;
    int level;
    int map;                // the one active entry of Map
    const char* levelPath;  // the level object made active, or nullptr
    bool tdm, survival, killPanel, healthBarPanel;
    // When false, the kill and reward counters must keep the values they had before set-up; the
    // two team scores are expected to be zero in either case.
    bool missionCountersZeroed;
};

class Gameplay1ModeTest : public MissionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(Gameplay1ModeTest, ActivatesTheModesObjectsAndZeroesItsCounters) {
    const ModeCase& c = GetParam();
    // Seeded before play with a non-zero value, so that afterwards 0 means set-up cleared the key
    // and 7 means it left it alone.
    for (const game::IntKey* key : {&keys::kKillCount, &keys::kHeadshotReward, &keys::kKillReward,
                                    &keys::kTotalreward, &keys::kPlayerScore, &keys::kEnemyScore})
        setInt(*key, 7);
    play(c.mode, c.level);

    for (int i = 0; i < static_cast<int>(g().Map.size()); ++i)
        EXPECT_EQ(own(g().Map[i]), i == c.map) << "Map entry " << i;
    EXPECT_EQ(own(g().TDM), c.tdm);
    EXPECT_EQ(own(g().TdmPanel), c.tdm);
    EXPECT_EQ(own(g().SurvivalMode), c.survival);
    EXPECT_EQ(own(g().SurvivalModePanel), c.survival);
    EXPECT_EQ(own(g().TopLeftPanel), c.killPanel);
    EXPECT_EQ(own(g().PlayerHealthBarPanel), c.healthBarPanel);

    // Exactly one level object of all three lists is active, the chosen one.
    int activeLevels = 0;
    // All three lists are summed, so a level left active in another mode's list fails the count as
    // surely as a missing one.
    for (auto* list : {&g().Levels, &g().TunnelModeLevels, &g().ShipmentModeLevels})
        for (auto& level : *list) activeLevels += own(level);
    EXPECT_EQ(activeLevels, c.levelPath ? 1 : 0);
    if (c.levelPath) {
        const SceneObject* level = e.findObject(c.levelPath);
        ASSERT_TRUE(level) << c.levelPath;
        // The count above looks at each level's own flag; this also fails if a parent such as
        // TunnelMode was left inactive, which would keep the level out of play.
        EXPECT_TRUE(level->activeInScene());
        // Levels hold a child of this same name, so the controller's reference must be the chosen
        // level's and not merely some KillCanvas.
        EXPECT_EQ(g().KillCanvas.get(), level->findChild("KillCanvas"));
    }

    // The TeamDeathmatch row expects the seeded 7 here, and the other five rows expect 0.
    const int counter = c.missionCountersZeroed ? 0 : 7;
    for (const game::IntKey* key :
         {&keys::kKillCount, &keys::kHeadshotReward, &keys::kKillReward, &keys::kTotalreward})
        EXPECT_EQ(getInt(*key), counter) << key->name;
    EXPECT_EQ(getInt(keys::kPlayerScore), 0);
    EXPECT_EQ(getInt(keys::kEnemyScore), 0);
}

// Level indexes count from 0 and match the object names, so level 3 is the object "Level 3". Modes
// without a level list pass 0 and a null path. TeamDeathmatch and ShipmentLevel5 share map 2, so
// only the other columns tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Modes, Gameplay1ModeTest,
    ::testing::Values(
        ModeCase{"TeamDeathmatch", 0, 0, 2, nullptr, true, false, false, false, false},
        ModeCase{"SandCityLevel3", 1, 3, 0, "Sand City/LevelParent/Level 3", false, false, true, true, true},
        ModeCase{"Survival", 2, 0, 3, nullptr, false, true, false, true, true},
        ModeCase{"TunnelLevel2", 3, 2, 1, "Tunnel/TunnelMode/Level 2", false, false, true, true, true},
        ModeCase{"ShipmentLevel5", 4, 5, 2, "Shipment/ShipmentMode/Level 5", false, false, true, true, true},
        ModeCase{"Range", 5, 0, 4, nullptr, false, false, false, true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(Gameplay1SetupTest, ALevelIndexPastItsListPlaysTheLastLevelAndSaysSo) {
    // With valid indexes 0 to 10, these are the first one past the end, one far past it, and a
    // negative one, which also falls to the last level and not to the first.
    for (int saved : {11, 40, -1}) {
        e.log().clear();
        play(4, saved);
        EXPECT_TRUE(own(g().ShipmentModeLevels.back())) << saved;
        EXPECT_TRUE(g().KillCanvas.get()) << saved;
        // The fallback applies to this play only: the saved key is not rewritten to 10.
        EXPECT_EQ(getInt(keys::kShipmentLevel), saved);
        EXPECT_TRUE(e.log().contains("saved level " + std::to_string(saved) +
                                     " lies outside ShipmentModeLevels (0 to 10); playing level 10"));
    }
}

TEST_F(Gameplay1SetupTest, TheHealthBarShowsThePlayersHitPointsAtSetUpAsItsMaximum) {
    MissionSceneOptions options;
    options.playerHitPoints = 80;
    play(1, 0, options);
    EXPECT_FLOAT_EQ(g().PlayerHealthBar->maxValue, 80);
    EXPECT_FLOAT_EQ(g().PlayerHealthBar->value, 80);
    // 80 less 30 leaves 50 on the bar after the next frame, while the maximum stays at the 80 read
    // during set-up.
    player().applyDamage(30);
    e.step();
    EXPECT_FLOAT_EQ(g().PlayerHealthBar->value, 50);
    EXPECT_FLOAT_EQ(g().PlayerHealthBar->maxValue, 80);
}

TEST_F(Gameplay1SetupTest, AutoFireIsOffForTheFirstFiveSecondsOfGameTime) {
    // Saved as on, so the 0 read straight after play shows that set-up itself switches it off.
    setInt(keys::kAutoFire, 1);
    play(1, 0);
    EXPECT_EQ(getInt(keys::kAutoFire), 0);
    e.stepSeconds(2);
    e.clock().setTimeScale(0);  // a paused game holds the schedule
    e.stepSeconds(10);
    EXPECT_EQ(getInt(keys::kAutoFire), 0);
    e.clock().setTimeScale(1);
    // Game time is now 2 + 2.9 = 4.9 s, because the 10 s stepped at time scale 0 do not count; the
    // next 0.2 s carries it past 5.
    e.stepSeconds(2.9f);
    EXPECT_EQ(getInt(keys::kAutoFire), 0);
    e.stepSeconds(0.2f);
    EXPECT_EQ(getInt(keys::kAutoFire), 1);
}

// Off pressed before the set-up's turn-on is the player's choice, and the turn-on then never comes.
TEST_F(Gameplay1SetupTest, AutoFireSwitchedOffInTheFirstSecondsStaysOff) {
    play(1, 0);
    e.stepSeconds(1);
    g().AutoFireOff();
    // Runs on to about 11 s, well beyond the five-second mark, so a turn-on that was still pending
    // would have shown.
    e.stepSeconds(10);
    EXPECT_EQ(getInt(keys::kAutoFire), 0);
    EXPECT_TRUE(own(g().AutoFireOffMarker));
    EXPECT_FALSE(own(g().AutoFireOnMarker));
    g().AutoFireOn();  // and the switch still works both ways
    e.step();
    EXPECT_EQ(getInt(keys::kAutoFire), 1);
}

// The button of the setting in force is marked, whoever wrote the key (the switches, the
// schedule at set-up, the player character while it fires by itself).
TEST_F(Gameplay1SetupTest, TheAutoFireSettingInForceIsMarked) {
    play(1, 0);
    e.step();
    EXPECT_FALSE(own(g().AutoFireOnMarker));
    EXPECT_TRUE(own(g().AutoFireOffMarker));
    // Goes through both changes, off to on and on to off, writing the key directly so that neither
    // switch method can be what moves the markers.
    for (int value : {1, 0, 1}) {
        setInt(keys::kAutoFire, value);
        e.step();
        EXPECT_EQ(own(g().AutoFireOnMarker), value == 1) << value;
        EXPECT_EQ(own(g().AutoFireOffMarker), value == 0) << value;
    }
}

TEST_F(Gameplay1SetupTest, TheLevelMusicPlaysAtTheSavedMusicVolume) {
    game::set(e.prefs(), keys::kMusic, 0.25f);
    setInt(keys::kMode, 1);
    e.registerScene("Music", [](engine::ProgressReporter&) {
        auto scene = buildMissionScene({});
        SceneObject& music = scene->createRoot("Music");
        auto& source = music.addComponent<engine::AudioSource>();
        // Wired while the scene is being built, so the controller already has its music source
        // when its set-up applies the saved volume.
        scene->findByPath("Gameplay")->getComponent<game::Gameplay1>()->bgmusic = &source;
        return scene;
    });
    e.loadScene("Music");
    e.step();
    EXPECT_FLOAT_EQ(e.findObject("Music")->getComponent<engine::AudioSource>()->volume, 0.25f);
}

TEST_F(Gameplay1SetupTest, InstanceIsTheLoadedScenesControllerAndNeverADestroyedOne) {
    play(1, 0);
    game::Gameplay1* first = game::Gameplay1::instance(e);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, e.findObject("Gameplay")->getComponent<game::Gameplay1>());

    // Loading the same scene again replaces the controller, so the instance must follow the new
    // one.
    e.loadScene("DeathMode 1");
    e.step();
    game::Gameplay1* second = game::Gameplay1::instance(e);
    ASSERT_TRUE(second);
    // Compared with the component found in the scene, not with the first pointer: that object is
    // gone, and a new one could happen to get the same address.
    EXPECT_EQ(second, e.findObject("Gameplay")->getComponent<game::Gameplay1>());

    e.loadScene("Main Menu");
    e.step();
    // The menu has no mission controller, so the result is null and code that can run there must
    // check for it.
    EXPECT_EQ(game::Gameplay1::instance(e), nullptr);
}

}  // namespace
