/*
 * Adds four components to the registry, each under a string equal to its class name. A further
 * look component needs its own add line here.
 */
#include "game/looks/LookComponents.h"

#include "game/looks/MenuBackdrop.h"
#include "game/looks/ShotEffects.h"
#include "game/looks/SoldierModel.h"
#include "game/looks/WeaponModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerLookComponents(engine::ComponentRegistry& registry) {
    registry.add<SoldierModel>("SoldierModel");
    registry.add<WeaponModel>("WeaponModel");
    registry.add<ShotEffects>("ShotEffects");
    registry.add<MenuBackdrop>("MenuBackdrop");
}

}  // namespace game
