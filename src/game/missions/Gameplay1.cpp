// Gameplay1: scene fields, the class-wide instance, the creation hook and the set-up.
#include "game/missions/Gameplay1.h"

#include <string>

#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ObjectFields.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerTeleporter.h"

namespace game {
namespace {

constexpr float kAutoFireDelay = 5;  // auto-fire stays off for the first seconds of a mission

// The mission counters that every mission with a kill target or survival starts from.
void zeroMissionCounters(engine::Prefs& prefs) {
    set(prefs, keys::kKillCount, 0);
    set(prefs, keys::kHeadshotReward, 0);
    set(prefs, keys::kKillReward, 0);
    set(prefs, keys::kTotalreward, 0);
}

}  // namespace

// An unset reference is skipped, so callers pass optional scene objects without checking them
// first.
void Gameplay1::show(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

// Reads the object's own flag, whatever its parents' state; an unset reference counts as off.
// Set-up and the per-frame rules use these flags to tell which mode runs.
bool Gameplay1::ownFlagSet(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* o = object.get();
    return o && o->ownActive();
}

// Tries the stored controller first and searches the scene only when there is none or it is no
// longer attached.
Gameplay1* Gameplay1::instance(engine::Engine& engine) {
    // A stored controller of an unloaded scene is never handed out.
    if (Gameplay1* g = engine.classInstance<Gameplay1>(); g && g->isAttached()) return g;
    Gameplay1* found = engine.findComponent<Gameplay1>();
    // A failed search stores nullptr over the stale controller, so the next call searches again.
    engine.setClassInstance(found);
    return found;
}

// The names given here are the ones a mode's row and the log messages use for these objects, so
// renaming a field means changing both. Run-time state such as mode_, countScore and player_ is
// left out.
void Gameplay1::describe(engine::FieldVisitor& v) {
    v.field("UICanvas", UICanvas);
    v.field("Headahoticon", Headahoticon);
    v.field("TDM", TDM);
    v.field("TdmPanel", TdmPanel);
    v.field("PlayerKillCounter", PlayerKillCounter);
    v.field("EnemyKillCounter", EnemyKillCounter);
    v.field("TDMPlayerFpsCam", TDMPlayerFpsCam);
    v.field("TDMPlayerSpawnPoint", TDMPlayerSpawnPoint);
    v.field("Playerpos", Playerpos);
    v.field("fadeImage", fadeImage);
    v.field("TdmLoseTag", TdmLoseTag);
    v.field("TdmWinTag", TdmWinTag);
    v.field("TdmResultPanel", TdmResultPanel);
    v.field("GreenTeamWinTag", GreenTeamWinTag);
    v.field("RedTeamWinTag", RedTeamWinTag);
    v.field("GreenTeamkil", GreenTeamkil);
    v.field("RedTeamkil", RedTeamkil);
    v.field("LevelParent", LevelParent);
    v.field("Levels", Levels);
    v.field("KillCanvas", KillCanvas);
    v.field("TopLeftPanel", TopLeftPanel);
    v.field("TotalEnemiestoKill", TotalEnemiestoKill);
    v.field("KilledEnemies", KilledEnemies);
    v.field("MissionCompletedPanel", MissionCompletedPanel);
    v.field("MissionFailedPanel", MissionFailedPanel);
    v.field("KillReward", KillReward);
    v.field("Headshot", Headshot);
    v.field("TotalReward", TotalReward);
    v.field("missionfailed", missionfailed);
    v.field("PausePanel", PausePanel);
    v.field("Map", Map);
    v.field("SurvivalMode", SurvivalMode);
    v.field("SurvivalModePanel", SurvivalModePanel);
    v.field("SurvivalKillCount", SurvivalKillCount);
    v.field("otherCounter", otherCounter);
    v.field("TunnelMode", TunnelMode);
    v.field("TunnelModeLevels", TunnelModeLevels);
    v.field("TUnnelLevelParent", TUnnelLevelParent);
    v.field("ShipmentMode", ShipmentMode);
    v.field("ShipmentModeLevels", ShipmentModeLevels);
    v.field("ShipmentLevelParent", ShipmentLevelParent);
    v.field("PlayerHealthBar", PlayerHealthBar);
    v.field("PlayerHealthBarPanel", PlayerHealthBarPanel);
    v.field("bgmusic", bgmusic);
    v.field("fillimage", fillimage);
    v.field("progrestext", progrestext);
    v.field("AutoFireOnMarker", AutoFireOnMarker);
    v.field("AutoFireOffMarker", AutoFireOffMarker);
    v.field("ResultKills", ResultKills);
    v.field("ResultTitle", ResultTitle);
    v.field("survivalResultTitle", survivalResultTitle);
}

// Until onStart has read the saved mode, and when that mode is unknown, mode_ is null and a death
// fails the mission.
bool Gameplay1::playerDeathFailsMission() const {
    return !mode_ || mode_->deathFailsMission;
}

bool Gameplay1::headShotsPay() const {
    return !mode_ || mode_->headShotsPay;
}

void Gameplay1::onCreate() {
    engine::Prefs& prefs = engine().prefs();
    // A mode without levels has no level key and is passed over. Keys that already exist keep
    // their values, so saved progress survives each new scene.
    for (const ModeInfo& mode : modeTable(engine()).all())
        if (const IntKey* level = mode.levelKey()) createIfMissing(prefs, *level);
    for (const IntKey* key : {&keys::kKillCount, &keys::kHeadshotReward, &keys::kTotalreward,
                              &keys::kPlayerScore, &keys::kAutoFire})
        createIfMissing(prefs, *key);
}

void Gameplay1::onStart() {
    engine::Prefs& prefs = engine().prefs();
    // This only queues the call. The auto-fire key is set to 0 a few lines below and stays the
    // starting state until the delay has passed.
    schedule("AutoFireOn", kAutoFireDelay, &Gameplay1::AutoFireOn);
    setMusicVolume(get(prefs, keys::kMusic));
    set(prefs, keys::kAutoFire, 0);
    // Must come before activateMode, which works from mode_ and uses the number it is passed only
    // in its log message.
    mode_ = savedMode(engine());
    activateMode(get(prefs, keys::kMode));
    // Follows activateMode, because the mode's row may switch on the level parent that this step
    // tests, and the level just activated may bring the kill canvas.
    prepareKillTarget();
    // Alpha 0 makes the fade image fully transparent, so the mission does not begin behind it.
    if (engine::Image* fade = fadeImage.get()) fade->setAlpha(0);
    set(prefs, keys::kPlayerScore, 0);
    set(prefs, keys::kEnemyScore, 0);
    // The bar's maximum stays what the player had now; its value follows every frame.
    if (engine::Slider* bar = PlayerHealthBar.get()) {
        // A player who starts with 80 hit points gets a bar that is full at 80. Without a player
        // the bar keeps the scene's values.
        if (const fps::PlayerCharacter* p = player()) {
            bar->maxValue = p->hitPoints;
            bar->setValue(p->hitPoints);
        }
    }
}

// Maps lie apart in the world; the player begins a mission at his map's "Player Start" (a map
// without one leaves him where the scene put him).
void Gameplay1::putPlayerAtStart(const engine::SceneObject* map) {
    const engine::SceneObject* start = map ? map->findChild("Player Start") : nullptr;
    if (!start) return;
    // Only the marker's turn about the vertical axis is used; its tilt does not reach the player.
    const float yaw = start->transform().eulerAngles().y;
    fps::PlayerTeleporter::teleportPlayer(engine(), start->transform().position(), &yaw);
}

// The mode's row says what to show: its map, its objects, the level chosen for it.
void Gameplay1::activateMode(int modeValue) {
    if (!mode_) {
        engine().log().write("Gameplay1: \"Mode\" is " + std::to_string(modeValue) + ", not a game mode (" +
                             modeTable(engine()).names() + "); no map is played");
        // Nothing has been shown or zeroed yet at this point. onStart still goes on with its
        // remaining steps, and the death and head-shot rules use their defaults.
        return;
    }
    const ModeInfo& mode = *mode_;
    engine::Prefs& prefs = engine().prefs();
    if (mode.mapIndex < static_cast<int>(Map.size())) {
        // The map is activated before the player is moved onto it.
        show(Map[mode.mapIndex]);
        putPlayerAtStart(Map[mode.mapIndex].get());
    }
    for (const std::string& name : mode.show) show(modeObject(name));
    // Hiding runs after showing, so an object named in both lists ends up hidden.
    for (const std::string& name : mode.hide) show(modeObject(name), false);
    if (mode.levels) {
        const std::string& listName = mode.levels->objects;
        // The row names the list as text: "TunnelModeLevels" picks that vector of this controller,
        // and the row's own key supplies the index into it. A new mode can thus reuse a list
        // without a new branch here.
        std::vector<engine::Ref<engine::SceneObject>>* levels = engine::objectListField(*this, listName);
        if (levels)
            activateLevel(*levels, get(prefs, *mode.levels->key), listName);
        else
            engine().log().write("Gameplay1: mode \"" + mode.name + "\" plays the levels \"" + listName +
                                 "\", but Gameplay1 has no list of objects of that name; no level is played");
    }
    // Reached even when the level list was missing, since that case only logs.
    if (mode.zeroCounters) zeroMissionCounters(prefs);
}

// Returns an empty reference for an unknown name. show ignores it, so one wrong name in a row
// costs only that object and the rest of the mode is still set up.
engine::Ref<engine::SceneObject> Gameplay1::modeObject(const std::string& name) {
    if (const engine::Ref<engine::SceneObject>* field = engine::objectField(*this, name)) return *field;
    engine().log().write("Gameplay1: mode \"" + (mode_ ? mode_->name : std::string("?")) + "\" names \"" +
                         name + "\", but Gameplay1 has no object of that name; it is left as it is");
    return {};
}

// "ShipmentLevel" grows without bound and a store can hold anything: an index outside the list
// plays the last level, says so once, and changes no key.
void Gameplay1::activateLevel(const std::vector<engine::Ref<engine::SceneObject>>& levels, int index,
                              const std::string& listName) {
    // The size is made a signed int so that a negative saved index compares correctly below.
    const int count = static_cast<int>(levels.size());
    if (count == 0) {
        engine().log().write("Gameplay1: " + listName + " is empty; no level is played");
        // Leaving here also keeps count - 1 from becoming index -1 further down.
        return;
    }
    // With 10 levels, indexes 0 to 9 pass unchanged; a saved 10 plays 9, and a saved -1 also plays
    // 9, not 0.
    if (index < 0 || index >= count) {
        engine().log().write("Gameplay1: saved level " + std::to_string(index) + " lies outside " + listName +
                             " (0 to " + std::to_string(count - 1) + "); playing level " +
                             std::to_string(count - 1));
        index = count - 1;
    }
    show(levels[index]);
}

void Gameplay1::prepareKillTarget() {
    for (const auto* parent : {&LevelParent, &TUnnelLevelParent, &ShipmentLevelParent}) {
        const engine::SceneObject* p = parent->get();
        // A mode whose level parents are all off, such as one without a kill target, leaves this
        // loop without touching the canvas, the panel or the counters.
        if (!p || !p->ownActive()) continue;
        // Replaces whatever reference the scene had set.
        KillCanvas = engine().findTagged(kKillCanvasTag);
        show(TopLeftPanel);
        // Happens whether or not the mode's row asked for zeroed counters; doing it twice changes
        // nothing.
        zeroMissionCounters(engine().prefs());
    }
}

void Gameplay1::setMusicVolume(float volume) {
    if (engine::AudioSource* music = bgmusic.get()) music->volume = volume;
}

// The search runs only while no player is kept, so calling this every frame is cheap once one is
// found. It can return nullptr, which callers must check.
fps::PlayerCharacter* Gameplay1::player() {
    if (!player_) player_ = engine().findComponent<fps::PlayerCharacter>();
    return player_.get();
}

}  // namespace game
