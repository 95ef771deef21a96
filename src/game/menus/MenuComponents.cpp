/*
 * Ties the type and operation names used in data to the menu classes and their member functions.
 */
#include "game/menus/MenuComponents.h"

#include "game/menus/GunShowcase.h"
#include "game/menus/Loading.h"
#include "game/menus/LookQualityChoice.h"
#include "game/menus/UiManager.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerMenuComponents(engine::ComponentRegistry& registry) {
    registry.add<Loading>("Loading").op("Privacy", &Loading::Privacy).op("AcceptBtn", &Loading::AcceptBtn);
    // Each string is what a button's binding has to spell, so renaming one here breaks the scenes
    // that use it, while renaming the C++ method alone does not.
    registry.add<UiManager>("UiManager")
        .op("Mode", &UiManager::Mode)
        .op("SandCityLevelBtn", &UiManager::SandCityLevelBtn)
        .op("ExitBtn", &UiManager::ExitBtn)
        .op("Privacy", &UiManager::Privacy)
        .op("MoreGames", &UiManager::MoreGames)
        .op("GunSelection", &UiManager::GunSelection)
        .op("BuyVehicle", &UiManager::BuyVehicle)
        .op("SelectBtn", &UiManager::SelectBtn)
        .op("loadTdm", &UiManager::loadTdm);
    // Has no operations: it runs from being enabled, disabled and updated.
    registry.add<GunShowcase>("GunShowcase");
    registry.add<LookQualityChoice>("LookQualityChoice").op("Choose", &LookQualityChoice::Choose);
}

}  // namespace game
