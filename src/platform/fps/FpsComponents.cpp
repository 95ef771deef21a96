#include "platform/fps/FpsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponController.h"

namespace fps {

void registerFpsComponents() {
    auto& registry = engine::ComponentRegistry::global();
    registry.add<NpcDamage>("NpcDamage");
    registry.add<HitBox>("HitBox");
    registry.add<PlayerCharacter>("PlayerCharacter");
    registry.add<PlayerLook>("PlayerLook");
    registry.add<WeaponController>("WeaponController");
    registry.add<WaypointGroup>("WaypointGroup");
}

}  // namespace fps
