/*
 * Adds three component types to the engine's global component registry, each under a string key
 * that matches its C++ class name exactly.
 */
#include "game/looks/LookComponents.h"

#include "game/looks/ShotEffects.h"
#include "game/looks/SoldierModel.h"
#include "game/looks/WeaponModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerLookComponents() {
    engine::ComponentRegistry::global().add<SoldierModel>("SoldierModel");
    engine::ComponentRegistry::global().add<WeaponModel>("WeaponModel");
    engine::ComponentRegistry::global().add<ShotEffects>("ShotEffects");
}

}  // namespace game
