#pragma once
// The mission controller of the gameplay scene "DeathMode 1", where every mode is played.
//
// Creation: writes the missing mission keys with their defaults.
// Start (set-up, once per scene load): turns the saved "Mode" and level into a playable scene by
//   activating one map and its mode objects (never deactivating a map or a level), zeroes the
//   mission counters, sets the music volume and the health bar, and schedules auto-fire on 5 s
//   of game time later.
// Every frame, also at time scale 0 (Gameplay1_Rules.cpp): reserve ammunition, load progress,
//   head-shot icon, the HUD root, then the rules of whichever mode roots have their own active
//   flag set: kill target, team deathmatch, survival; last the health bar.
// Buttons (Gameplay1_Controls.cpp): pause, resume, auto-fire, next/restart/home scene exits.
//
// The counters it reads are raised by the package's damage and hit-box components through the
// saved keys. To the package it is the running fps::Mission: the player character and the hit
// boxes find it in the engine's mission slot, ask it whether a death fails the mission and
// whether head shots pay, and raise mission failure and the head-shot icon through it.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"
#include "platform/fps/Mission.h"

namespace engine {
class AudioSource;
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace fps {
class PlayerCharacter;
class WeaponController;
}  // namespace fps

namespace game {

struct ModeInfo;

class Gameplay1 : public fps::Mission {
  public:
    // Scene references, set in the scene.
    engine::Ref<engine::SceneObject> UICanvas;  // HUD root; its widget group's alpha hides it
    engine::Ref<engine::SceneObject> Headahoticon;
    engine::Ref<engine::SceneObject> TDM;  // own active flag: a team deathmatch runs
    engine::Ref<engine::SceneObject> TdmPanel;
    engine::Ref<engine::Text> PlayerKillCounter;
    engine::Ref<engine::Text> EnemyKillCounter;
    engine::Ref<engine::SceneObject> TDMPlayerFpsCam;  // carries the look a respawn enables
    engine::Ref<engine::SceneObject> TDMPlayerSpawnPoint;
    engine::Ref<engine::SceneObject> Playerpos;  // the player's root, moved at a respawn
    engine::Ref<engine::Image> fadeImage;
    engine::Ref<engine::SceneObject> TdmLoseTag;  // defeat banner
    engine::Ref<engine::SceneObject> TdmWinTag;   // victory banner
    engine::Ref<engine::SceneObject> TdmResultPanel;
    engine::Ref<engine::SceneObject> GreenTeamWinTag;
    engine::Ref<engine::SceneObject> RedTeamWinTag;
    engine::Ref<engine::Text> GreenTeamkil;
    engine::Ref<engine::Text> RedTeamkil;
    engine::Ref<engine::SceneObject> LevelParent;  // Sand City levels; own flag: missions run
    std::vector<engine::Ref<engine::SceneObject>> Levels;

    engine::Ref<engine::SceneObject> KillCanvas;  // found by tag at set-up; first child: target text
    engine::Ref<engine::SceneObject> TopLeftPanel;
    engine::Ref<engine::Text> TotalEnemiestoKill;
    engine::Ref<engine::Text> KilledEnemies;
    engine::Ref<engine::SceneObject> MissionCompletedPanel;
    engine::Ref<engine::SceneObject> MissionFailedPanel;
    engine::Ref<engine::Text> KillReward;
    engine::Ref<engine::Text> Headshot;
    engine::Ref<engine::Text> TotalReward;
    bool missionfailed = false;  // set in the scene only: keeps the HUD hidden
    engine::Ref<engine::SceneObject> PausePanel;
    std::vector<engine::Ref<engine::SceneObject>> Map;  // Sand City, Tunnel, Shipment, survival
    engine::Ref<engine::SceneObject> SurvivalMode;      // own active flag: survival runs
    engine::Ref<engine::SceneObject> SurvivalModePanel;
    engine::Ref<engine::Text> SurvivalKillCount;
    std::vector<engine::Ref<engine::SceneObject>> otherCounter;  // survival shows 3, hides 0..2
    engine::Ref<engine::SceneObject> TunnelMode;
    std::vector<engine::Ref<engine::SceneObject>> TunnelModeLevels;
    engine::Ref<engine::SceneObject> TUnnelLevelParent;  // never activated here
    engine::Ref<engine::SceneObject> ShipmentMode;
    std::vector<engine::Ref<engine::SceneObject>> ShipmentModeLevels;
    engine::Ref<engine::SceneObject> ShipmentLevelParent;  // never activated here
    engine::Ref<engine::Slider> PlayerHealthBar;
    engine::Ref<engine::SceneObject> PlayerHealthBarPanel;
    engine::Ref<engine::AudioSource> bgmusic;
    engine::Ref<engine::Image> fillimage;
    engine::Ref<engine::Text> progrestext;
    // What the player reads off the HUD and the result panel (all optional): the auto-fire button
    // in force carries a marker; the completion panel shows the kills, and its title becomes
    // `survivalResultTitle` when it closes a survival run.
    engine::Ref<engine::SceneObject> AutoFireOnMarker;
    engine::Ref<engine::SceneObject> AutoFireOffMarker;
    engine::Ref<engine::Text> ResultKills;
    engine::Ref<engine::Text> ResultTitle;
    std::string survivalResultTitle = "RUN OVER";

    // The controller of `engine`'s loaded gameplay scene: the stored one while it lives, else its
    // first active Gameplay1 (then stored). Never a destroyed one; nullptr when no gameplay scene
    // is loaded.
    static Gameplay1* instance(engine::Engine& engine);

    void describe(engine::FieldVisitor& v) override;

    // What the package asks of the mission, and the HUD's head-shot icon, defeat banner and
    // failed panel that it raises.
    // The policy comes from the row of the mode set up; without one a death fails the mission and
    // head shots pay.
    bool playerDeathFailsMission() const override;
    bool headShotsPay() const override;
    void showHeadShotIcon() override { show(Headahoticon); }
    void showDefeatBanner(bool shown) override { show(TdmLoseTag, shown); }
    void openFailedPanel() override { show(MissionFailedPanel); }

    // The outcome, for a mode whose own rule decides it (the range's clock and targets), as the
    // kill-target rules and the player's death end a mission. Completing shows the victory
    // banner, pays the reward at once, advances the mode's level and opens the result panel 5 s
    // later; failing shows the defeat banner and opens the failed panel 5 s later, paying
    // nothing. Each freezes the game at its panel; once an outcome is up, both do nothing.
    void completeMission();
    void failMission();

    // Buttons and scheduled operations.
    void PauseBtn();
    void ResumeBtn();
    void NextButton();
    void Restart();
    void HomeBtn();
    void AutoFireOn();
    void AutoFireOff();
    void Fadeout();

    // Scene exits: start the load, keep it in Loadingoperation, end a frame later.
    engine::Sequence LoadAsyncrounsly();
    engine::Sequence LoadAsyncrounslyHome();
    // Waits 5 s behind the victory banner, then opens the result panel and freezes the game.
    engine::Sequence Missioncomplete();
    // Waits 5 s behind the defeat banner, then opens the failed panel and freezes the game.
    engine::Sequence MissionFailed();
    // Hides the head-shot icon 1 s later.
    engine::Sequence headShotdeactive();
    // Team-deathmatch result panel with both scores; freezes the game.
    void tdmResultpanel();

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    static constexpr float kFadeSeconds = 2;  // a take-down's fade to black, and the fade back

    // Set-up steps.
    void activateMode(int modeValue);
    // The object field `name` of this controller, as a mode's row names it; none (logged) for a
    // name that is no such field.
    engine::Ref<engine::SceneObject> modeObject(const std::string& name);
    void putPlayerAtStart(const engine::SceneObject* map);
    void activateLevel(const std::vector<engine::Ref<engine::SceneObject>>& levels, int index,
                       const std::string& listName);
    void prepareKillTarget();

    // Per-frame rules.
    void keepReserveFull();
    void showAutoFireInForce();
    void showLoadProgress();
    void updateHudRoot();
    void applyKillTargetRules();
    void applyTeamDeathmatchRules();
    void takeDownAndRespawn(fps::PlayerCharacter& player);
    void applySurvivalRules();
    void rewardStep();
    void celebrate();  // the victory banner, the result panel 5 s later, the reward

    fps::PlayerCharacter* player();  // first active one, found on first use while none is kept
    void setMusicVolume(float volume);
    bool anyLevelParentActive() const;
    void setHudAlpha(float alpha);
    // A result panel, the team-deathmatch result or the victory or defeat banner that hands
    // over to one is up: the mission is over for the player's input.
    bool resultShowing() const;
    void fadeTo(float alpha, float seconds);
    engine::Sequence FadeImage(float alpha, float seconds);

    const ModeInfo* mode_ = nullptr;  // the row of the mode set up; the engine's table holds it
    bool countScore = true;        // the mission's coins are not paid yet in this scene
    bool missioncomplete = false;  // kill target: set and cleared in one frame; survival: dead
    bool Comppanel = true;         // completion may still fire in this scene
    std::shared_ptr<engine::SceneLoad> Loadingoperation;  // the load a button started
    engine::Ref<fps::WeaponController> weapon_;           // first active one, found on first use, then kept
    engine::Ref<fps::PlayerCharacter> player_;

    // Null-safe switches on the scene's references.
    static void show(const engine::Ref<engine::SceneObject>& object, bool active = true);
    static bool ownFlagSet(const engine::Ref<engine::SceneObject>& object);
};

}  // namespace game
