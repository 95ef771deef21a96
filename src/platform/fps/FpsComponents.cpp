/*
 * Ties the package's component types to the names the engine's registry knows them by. It is one
 * flat list that keeps no state of its own; the registry passed in receives everything.
 */
#include "platform/fps/FpsComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/HurtVignette.h"
#include "platform/fps/ImpactSurface.h"
#include "platform/fps/KillFloor.h"
#include "platform/fps/NpcDamage.h"
#include "platform/fps/NpcRegistry.h"
#include "platform/fps/NpcSpawner.h"
#include "platform/fps/NpcWeapon.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/PlayerHud.h"
#include "platform/fps/PlayerInput.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerModel.h"
#include "platform/fps/NpcMoveTrigger.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/fps/ViewAnimation.h"
#include "platform/fps/WaterZone.h"
#include "platform/fps/WaypointGroup.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/fps/WeaponSway.h"
#include "platform/fps/WorldRecenter.h"

namespace fps {

// The type and the string of an entry are separate arguments, so the compiler catches a wrong type
// but not a misspelt name. CameraRig has no entry, since the game extends it with a rig of its
// own.
void registerFpsComponents(engine::ComponentRegistry& registry) {
    registry.add<NpcDamage>("NpcDamage");
    // A hit box looks for its NpcDamage up the object's parents when a hit arrives, so it does not
    // depend on the order of these two entries.
    registry.add<HitBox>("HitBox");
    // ImpactSounds needs no entry: it is not a component but a ring kept in the engine's run
    // state.
    registry.add<ImpactSurface>("ImpactSurface");
    registry.add<PlayerCharacter>("PlayerCharacter");
    registry.add<PlayerLook>("PlayerLook");
    registry.add<PlayerBody>("PlayerBody");
    registry.add<PlayerAim>("PlayerAim");
    registry.add<PlayerInput>("PlayerInput");
    registry.add<ViewAnimation>("ViewAnimation");
    registry.add<WeaponSway>("WeaponSway");
    registry.add<WeaponInventory>("WeaponInventory");
    registry.add<WeaponController>("WeaponController");
    registry.add<WorldRecenter>("WorldRecenter");
    registry.add<PlayerModel>("PlayerModel");
    registry.add<PlayerTeleporter>("PlayerTeleporter");
    registry.add<NpcMoveTrigger>("NpcMoveTrigger");
    registry.add<WaterZone>("WaterZone");
    // KillFloor reaches the player through the camera rig, while HurtVignette has to be given him
    // in its `player` field.
    registry.add<KillFloor>("KillFloor");
    registry.add<PlayerHud>("PlayerHud");
    registry.add<HurtVignette>("HurtVignette");
    registry.add<WaypointGroup>("WaypointGroup");
    registry.add<NpcRegistry>("NpcRegistry");
    registry.add<NpcSpawner>("NpcSpawner");
    registry.add<NpcWeapon>("NpcWeapon");
}

}  // namespace fps
