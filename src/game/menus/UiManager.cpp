// The main menu's creation, start, per-frame steps and its mode, level and page buttons.
#include "game/menus/UiManager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "game/common/GameMode.h"
#include "game/common/GameSettings.h"
#include "game/common/LoadProgress.h"
#include "game/common/SavedKeys.h"
#include "game/menus/MenuWidgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Settings.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

// Children of a level button, by position.
constexpr std::size_t kChosenMarkerA = 0;
constexpr std::size_t kChosenMarkerB = 1;
constexpr std::size_t kLockMarker = 3;

constexpr float kGunPanelDelay = 1.f;  // seconds of game time after a level was picked

}  // namespace

void UiManager::describe(engine::FieldVisitor& v) {
    v.field("MainMenuCoins", MainMenuCoins);
    v.field("Guns", Guns);
    v.field("SelectionButons", SelectionButons);
    describeGunsSettings(v, gunsSetting);
    v.field("WatchAdbtnGunUnlock", WatchAdbtnGunUnlock);
    v.field("LevelBtn", LevelBtn);
    v.field("MusicSlider", MusicSlider);
    v.field("SenstivitySlider", SenstivitySlider);
    v.field("BgMusic", BgMusic);
    v.field("LoadingScreen", LoadingScreen);
    v.field("fillimage", fillimage);
    v.field("progrestext", progrestext);
    v.field("GunselectionPanel", GunselectionPanel);
    v.field("TdmLoadingPanel", TdmLoadingPanel);
    v.field("UnlockEverthing", UnlockEverthing);
    v.field("ModeChosenMarkers", ModeChosenMarkers);
    v.field("ModePanels", ModePanels);
}

// ---------------------------------------------------------------------------
// Creation, start, every frame

void UiManager::onCreate() {
    engine().clock().setTimeScale(1);
    createMissingKeys();
    showSavedSettings();
    setUpGuns();
}

void UiManager::createMissingKeys() {
    engine::Prefs& prefs = engine().prefs();
    createIfMissing(prefs, keys::kUnlockEverthing);
    createIfMissing(prefs, keys::kMode);
    createIfMissing(prefs, keys::kRewardCoin);
    createIfMissing(prefs, keys::kCoins);
    for (const ModeInfo& mode : modeTable(engine()).all())
        if (const IntKey* unlock = mode.unlockKey()) createIfMissing(prefs, *unlock);
    createIfMissing(prefs, keys::kMusic);
    createIfMissing(prefs, keys::kSenstivity);
    createIfMissing(prefs, keys::kGunSelect);
    // The first gun is always owned, whatever the key held.
    set(prefs, keys::kBoughtGun[0], 1);
}

// The sliders start at the saved settings. Left at the scene's values, the first frame would save
// those over the player's own choice at every visit of the menu.
void UiManager::showSavedSettings() {
    const engine::Prefs& prefs = engine().prefs();
    if (auto* slider = SenstivitySlider.get()) slider->setValue(get(prefs, keys::kSenstivity));
    if (auto* slider = MusicSlider.get()) slider->setValue(get(prefs, keys::kMusic));
}

void UiManager::onStart() {
    engine().app().setCursorLocked(false);
    showAdFreeCount();
    showStartingGun();
}

void UiManager::onUpdate() {
    if (Loadingoperation && !Loadingoperation->isDone())
        showLoadProgress(*Loadingoperation, fillimage.get(), progrestext.get());
    saveSliders();
    refreshBuyButton();
    applyLevelLocks();
    showCoins();
    showAdFreeCount();
    showChosenMode();
}

void UiManager::saveSliders() {
    // From the first frame on the saved settings follow the sliders.
    engine::Prefs& prefs = engine().prefs();
    if (auto* slider = SenstivitySlider.get()) set(prefs, keys::kSenstivity, slider->value);
    if (auto* slider = MusicSlider.get()) set(prefs, keys::kMusic, slider->value);
    if (auto* music = BgMusic.get()) music->volume = get(prefs, keys::kMusic);
}

void UiManager::applyLevelLocks() {
    const ModeInfo* mode = savedMode(engine());
    if (!mode || !mode->levels) return;  // a mode without levels leaves the buttons be
    const int unlockedUpTo = get(engine().prefs(), *mode->levels->unlockKey);
    // Each button gets its final state once, rather than locked and then unlocked again, so that
    // the lock markers do not flicker through activation every frame.
    for (std::size_t i = 0; i < LevelBtn.size(); ++i) {
        engine::SceneObject* button = LevelBtn[i].get();
        if (!button) continue;
        const bool unlocked = static_cast<long long>(i) <= unlockedUpTo;
        setChildActive(*button, kLockMarker, !unlocked);
        setInteractable(button, unlocked);
    }
}

namespace {
// Writes `value` as decimal text, touching the text only when it changes: no allocation in a
// steady frame.
void showNumber(engine::Text& text, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view shown(digits, end - digits);
    if (text.text != shown) text.text.assign(shown);
}
}  // namespace

void UiManager::showCoins() {
    const int coins = get(engine().prefs(), keys::kCoins);
    for (const auto& ref : MainMenuCoins)
        if (engine::Text* text = ref.get()) showNumber(*text, coins);
}

// The rewarded unlock-everything count, live: the player watches ads for it in this menu. (The
// key the text is named after is never written past its creation, so it could only show 0.)
void UiManager::showAdFreeCount() {
    if (engine::Text* text = UnlockEverthing.get())
        showNumber(*text, get(engine().prefs(), keys::kUnlockeverything));
}

// The chosen mode's marker and panel show; every other one hides, except where the chosen mode
// shares it (the three maps share the level grid), which is never switched off and on again.
void UiManager::showChosenMode() {
    const int mode = get(engine().prefs(), keys::kMode);
    const auto chosen = [mode](const std::vector<engine::Ref<engine::SceneObject>>& list) {
        return mode >= 0 && mode < static_cast<int>(list.size()) ? list[mode].get() : nullptr;
    };
    for (auto* list : {&ModeChosenMarkers, &ModePanels}) {
        engine::SceneObject* shown = chosen(*list);
        for (const auto& ref : *list)
            if (ref.get() != shown) setActive(ref.get(), false);
        setActive(shown, true);
    }
}

// ---------------------------------------------------------------------------
// Buttons

void UiManager::Mode(int Mode) {
    set(engine().prefs(), keys::kMode, Mode);
}

void UiManager::SandCityLevelBtn(int Level) {
    if (Level < 0 || Level >= static_cast<int>(LevelBtn.size())) {
        engine().log().write("UiManager: level button bound to level " + std::to_string(Level) +
                             ", but there are " + std::to_string(LevelBtn.size()) +
                             " level buttons; ignored");
        return;
    }
    const ModeInfo* mode = savedMode(engine());
    if (mode && mode->levels) {
        set(engine().prefs(), *mode->levels->key, Level);
        for (const auto& ref : LevelBtn)
            if (engine::SceneObject* button = ref.get()) {
                setChildActive(*button, kChosenMarkerA, false);
                setChildActive(*button, kChosenMarkerB, false);
            }
        if (engine::SceneObject* chosen = LevelBtn[Level].get()) {
            setChildActive(*chosen, kChosenMarkerA, true);
            setChildActive(*chosen, kChosenMarkerB, true);
        }
    }
    // In every mode: for a mode without levels (team deathmatch, survival) a level button is the
    // play button.
    startSequence("GunPanel", GunPanel());
}

engine::Sequence UiManager::GunPanel() {
    co_await engine::Wait{kGunPanelDelay};
    if (auto* panel = GunselectionPanel.get()) panel->setActive(true);
}

void UiManager::ExitBtn() {
    engine().app().quit();
}

void UiManager::Privacy() {
    engine().app().openUrl(engine::Settings::of(engine()).get(settings::kPrivacyPolicyUrl));
}

void UiManager::MoreGames() {
    engine().app().openUrl(engine::Settings::of(engine()).get(settings::kMoreGamesUrl));
}

}  // namespace game
