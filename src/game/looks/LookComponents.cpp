#include "game/looks/LookComponents.h"

#include "game/looks/SoldierModel.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerLookComponents() {
    engine::ComponentRegistry::global().add<SoldierModel>("SoldierModel");
}

}  // namespace game
