#pragma once
// The main menu's controller. The player picks a mode, a level of the mode's map (levels unlock
// in order), and a gun, which may be bought with coins; confirming loads "DeathMode 1". Every
// choice goes to the preferences store at once: the gameplay scene reads it back from there.
//
// Creation: time scale 1 (a paused mission may have left it at 0), the menu's missing keys with
//   their defaults, gun 0 always owned, the sliders moved to the saved settings, the gun list
//   from the owned-gun keys.
// Start: cursor released, the unlock-everything count shown, gun 2 shown as the current gun.
// Every frame, also at time scale 0: load progress, the two sliders saved, the buy button's
//   state, the level locks of the mode's map, the coin texts and the unlock-everything count,
//   the chosen mode's marker and panel.
// Buttons: Mode, SandCityLevelBtn (level buttons; in a mode without levels they only open the
//   gun panel), GunSelection, BuyVehicle, SelectBtn, ExitBtn, Privacy, MoreGames.
//
// What each mode shows and loads comes from its row of assets/modes.json (GameMode.h).
//
// Gun operations live in UiManager_Guns.cpp.
#include <memory>
#include <vector>

#include "game/menus/GunsSetting.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sequence.h"

namespace engine {
class AudioSource;
class Image;
class SceneObject;
class Slider;
class Text;
}  // namespace engine

namespace game {

class UiManager : public engine::Component {
  public:
    using GunsSetting = game::GunsSetting;

    // Scene references and tuning, set in the scene.
    std::vector<engine::Ref<engine::Text>> MainMenuCoins;           // every coin-balance text
    std::vector<engine::Ref<engine::SceneObject>> Guns;             // gun models, one per gun
    std::vector<engine::Ref<engine::SceneObject>> SelectionButons;  // child 1: the highlight
    std::vector<GunsSetting> gunsSetting;                           // one per gun, gun 0 first
    engine::Ref<engine::SceneObject> WatchAdbtnGunUnlock;           // shown on guns not owned
    // Shared by the three maps; button i is level i. Children 0 and 1: chosen-level markers;
    // child 3: the lock marker.
    std::vector<engine::Ref<engine::SceneObject>> LevelBtn;
    engine::Ref<engine::Slider> MusicSlider;
    engine::Ref<engine::Slider> SenstivitySlider;
    engine::Ref<engine::AudioSource> BgMusic;
    engine::Ref<engine::SceneObject> LoadingScreen;
    engine::Ref<engine::Image> fillimage;
    engine::Ref<engine::Text> progrestext;
    engine::Ref<engine::SceneObject> GunselectionPanel;
    engine::Ref<engine::SceneObject> TdmLoadingPanel;  // the wait before a team deathmatch
    engine::Ref<engine::Text> UnlockEverthing;
    // What shows which mode is chosen, indexed by mode value: the marker on each mode button, and
    // the panel under the mode buttons (the level grid for the three maps, a description with its
    // start button for team deathmatch and survival). Optional: a scene may leave them out.
    std::vector<engine::Ref<engine::SceneObject>> ModeChosenMarkers;
    std::vector<engine::Ref<engine::SceneObject>> ModePanels;

    // Run time.
    int currentGunsNumber = 0;  // the gun shown in the panel; buy and select act on it
    int gameScore = 0;          // "Coins" as last read
    std::shared_ptr<engine::SceneLoad> Loadingoperation;

    void describe(engine::FieldVisitor& v) override;

    // Menu buttons.
    void Mode(int Mode);
    void SandCityLevelBtn(int Level);
    void ExitBtn();
    void Privacy();
    void MoreGames();
    // Opens the gun panel 1 s of game time after a level was picked.
    engine::Sequence GunPanel();

    // Gun panel buttons.
    void GunSelection(int Selection);
    void BuyVehicle();
    void SelectBtn();
    // Progress-bar load of "DeathMode 1" (every mode but one with a wait before play).
    engine::Sequence LoadAsyncrounsly();
    // A mode with a wait before play (team deathmatch, 9 s): the direct load after SelectBtn.
    void loadTdm();

  protected:
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void createMissingKeys();
    void showSavedSettings();
    void saveSliders();
    void applyLevelLocks();
    void showCoins();
    void showAdFreeCount();
    void showChosenMode();

    // Gun panel steps (UiManager_Guns.cpp).
    void setUpGuns();
    void showStartingGun();
    void refreshBuyButton();
    GunsSetting* currentGun();
};

}  // namespace game
