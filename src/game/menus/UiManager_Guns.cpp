// The main menu's gun panel: which guns are owned, showing one gun, buying it with coins, and
// confirming it, which starts play.
#include <algorithm>
#include <string>

#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/menus/MenuWidgets.h"
#include "game/menus/UiManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/Text.h"

namespace game {
namespace {

constexpr std::size_t kHighlight = 1;  // child of a selection button
constexpr std::size_t kPriceText = 0;  // child of a buy button
constexpr int kStartingGun = 2;        // the gun the panel opens with
constexpr int kLowestBalanceAfterBuy = 1;

bool ownsByKey(const engine::Prefs& prefs, int gun) {
    const IntKey* key = boughtGunKey(gun);
    return key && get(prefs, *key) == 1;
}

engine::SceneObject* entry(const std::vector<engine::Ref<engine::SceneObject>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[i].get() : nullptr;
}

}  // namespace

UiManager::GunsSetting* UiManager::currentGun() {
    const int i = currentGunsNumber;
    return i >= 0 && i < static_cast<int>(gunsSetting.size()) ? &gunsSetting[i] : nullptr;
}

// At creation: owned guns from their keys; every buy button hidden and every select button
// enabled, except gun 0's, which start the other way round until the scene starts.
void UiManager::setUpGuns() {
    const engine::Prefs& prefs = engine().prefs();
    currentGunsNumber = 0;
    for (std::size_t i = 0; i < gunsSetting.size(); ++i)
        if (ownsByKey(prefs, static_cast<int>(i))) gunsSetting[i].Bought = true;
    gameScore = get(prefs, keys::kCoins);
    for (std::size_t i = 0; i < gunsSetting.size(); ++i) {
        const bool first = i == 0;
        setActive(gunsSetting[i].BuyBtn.get(), first);
        setInteractable(gunsSetting[i].Selectbtn.get(), !first);
    }
}

// At scene start: no highlight but gun 2's, gun 0 owned (its key was just set), gun 2 current.
// The models and price texts stay as the scene has them until a gun is shown.
void UiManager::showStartingGun() {
    for (const auto& ref : SelectionButons)
        if (engine::SceneObject* button = ref.get()) setChildActive(*button, kHighlight, false);
    if (!gunsSetting.empty()) {
        setActive(gunsSetting[0].BuyBtn.get(), false);
        setInteractable(gunsSetting[0].Selectbtn.get(), true);
    }
    if (engine::SceneObject* button = entry(SelectionButons, kStartingGun))
        setChildActive(*button, kHighlight, true);
    currentGunsNumber = kStartingGun;
    if (GunsSetting* gun = currentGun()) setInteractable(gun->Selectbtn.get(), true);
}

// Every frame: the buy button of the shown gun can be pressed only with enough coins.
void UiManager::refreshBuyButton() {
    gameScore = get(engine().prefs(), keys::kCoins);
    if (GunsSetting* gun = currentGun()) setInteractable(gun->BuyBtn.get(), gameScore >= gun->price);
}

void UiManager::GunSelection(int Selection) {
    if (Selection < 0 || Selection >= static_cast<int>(gunsSetting.size())) {
        engine().log().write("UiManager: selection button bound to gun " + std::to_string(Selection) +
                             ", but there are " + std::to_string(gunsSetting.size()) + " guns; ignored");
        return;
    }
    GunsSetting& gun = gunsSetting[Selection];
    if (Selection <= kLastFreeGun) gun.Bought = true;  // free: owned for this visit, nothing stored

    for (const auto& model : Guns) setActive(model.get(), false);
    for (const auto& ref : SelectionButons)
        if (engine::SceneObject* button = ref.get()) setChildActive(*button, kHighlight, false);
    setActive(entry(Guns, Selection), true);
    if (engine::SceneObject* button = entry(SelectionButons, Selection))
        setChildActive(*button, kHighlight, true);

    currentGunsNumber = Selection;
    setActive(gun.BuyBtn.get(), !gun.Bought);
    setInteractable(gun.Selectbtn.get(), gun.Bought);
    if (engine::SceneObject* buy = gun.BuyBtn.get())
        if (engine::SceneObject* label = buy->child(kPriceText))
            if (auto* text = label->getComponent<engine::Text>()) text->text = std::to_string(gun.price);

    // The watch-ad button is an offer for a gun not owned: an owned gun, free ones included,
    // never shows it (left as it was, it offered ads for a gun the player already had).
    setActive(WatchAdbtnGunUnlock.get(), !gun.Bought);
}

void UiManager::BuyVehicle() {
    GunsSetting* gun = currentGun();
    if (!gun || gameScore < gun->price || gun->Bought) return;
    const IntKey* key = boughtGunKey(currentGunsNumber);
    if (!key) {
        // Coins taken for a gun that no key can remember would be lost at the next visit.
        engine().log().write("UiManager: gun " + std::to_string(currentGunsNumber) +
                             " has no saved ownership key; not sold");
        return;
    }
    engine::Prefs& prefs = engine().prefs();
    set(prefs, *key, 1);
    // A purchase never empties the purse: what would leave 0 leaves 1.
    gameScore = std::max(gameScore - gun->price, kLowestBalanceAfterBuy);
    set(prefs, keys::kCoins, gameScore);
    gun->Bought = true;
    setActive(gun->BuyBtn.get(), false);
    setInteractable(gun->Selectbtn.get(), true);
    setActive(WatchAdbtnGunUnlock.get(), false);  // bought: nothing left to watch an ad for
}

void UiManager::SelectBtn() {
    engine::Prefs& prefs = engine().prefs();
    set(prefs, keys::kGunSelect, currentGunsNumber);
    // A match (team deathmatch) is joined behind its waiting panel; the rest load behind the bar.
    const ModeInfo* mode = savedMode(engine());
    if (mode && mode->waitBeforePlay) {
        setActive(TdmLoadingPanel.get(), true);
        schedule("loadTdm", *mode->waitBeforePlay, &UiManager::loadTdm);
    } else {
        setActive(LoadingScreen.get(), true);
        startSequence("LoadAsyncrounsly", LoadAsyncrounsly());
    }
}

engine::Sequence UiManager::LoadAsyncrounsly() {
    Loadingoperation = engine().loadSceneAsync(kDeathMode1Scene);
    co_await engine::NextFrame{};
}

void UiManager::loadTdm() {
    engine().loadScene(kDeathMode1Scene);
}

}  // namespace game
