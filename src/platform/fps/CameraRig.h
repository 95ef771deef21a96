#pragma once
// The player camera rig's shared state: the part of the rig on the main camera that the
// package's components read and write. The game's rig (on the main camera's object) extends
// this class and adds its own placement logic; the package finds it with find().
//
// Who writes what, besides the rig itself:
//   playerObj            the scene (the player's object)
//   weaponObj            the rig at start-up, from the player character's weapon object
//   movingTime           the player teleporter: set to now at every forced move; for 0.75 s
//                        after it the rig does not smooth the position
//   targetPos, tempLerpPos, camPos   the player teleporter, together, so the view jumps
//   viewUnderwater       the water zone, while its underwater effects run
//   constantLooking      the player model (keeps the third-person camera in follow mode)
//   CameraAnglesAnim     outside the rig: extra first-person angles (x pitch, y yaw, z roll);
//                        the weapon inventory zeroes it at a switch
//   ModelComponent, ModelObj   the player model, when it starts
// Read by the package: thirdPersonActive, rotating, tpPressTime, lerpSpeedAmt,
// camSmoothSpeed, zoomDistance, currentDistance, movingTime.
//
// Units: seconds of game time (time stamps as game-clock seconds), world units, degrees.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Engine;
}

namespace fps {

class PlayerAim;
class PlayerBody;
class PlayerCharacter;
class PlayerInput;
class PlayerLook;
class PlayerModel;
class ViewAnimation;
class WeaponController;
class WeaponInventory;
class WeaponSway;
class WorldRecenter;

class CameraRig : public engine::Component {
  public:
    // The rig on the engine's main camera, or nullptr.
    static CameraRig* find(const engine::Engine& engine);
    // The player's object as the rig knows it, or nullptr: the one way to find the player.
    static engine::SceneObject* findPlayer(const engine::Engine& engine);

    // --- settings ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> playerObj;  // the player; the scene sets it
    bool thirdPersonActive = false;               // the current view: true = third person
    float camSmoothSpeed = 0.075f;                // smooth time of the position smoothing, s

    // --- references found at start-up ---------------------------------------------------
    engine::Ref<engine::SceneObject> weaponObj;
    engine::Ref<PlayerCharacter> CharacterComponent;
    engine::Ref<PlayerBody> BodyComponent;
    engine::Ref<PlayerAim> AimComponent;
    engine::Ref<PlayerInput> InputComponent;
    engine::Ref<WorldRecenter> RecenterComponent;  // optional
    engine::Ref<PlayerLook> LookComponent;          // on the look pivot (the rig's parent)
    engine::Ref<ViewAnimation> ViewAnimComponent;   // on the look pivot
    engine::Ref<WeaponSway> SwayComponent;          // on weaponObj
    engine::Ref<WeaponInventory> InventoryComponent;  // on weaponObj
    engine::Ref<WeaponController> CurrentWeaponComponent;  // fetched again every frame
    engine::Ref<PlayerModel> ModelComponent;  // written by the player model; may stay empty
    engine::Ref<engine::SceneObject> ModelObj;

    // --- run-time state shared with the package -------------------------------------------
    float movingTime = 0;  // game time of the last forced move of the player
    bool viewUnderwater = false;
    bool constantLooking = false;
    engine::Vec3 CameraAnglesAnim{0};
    engine::Vec3 targetPos{1};
    engine::Vec3 tempLerpPos{1};
    engine::Vec3 camPos{0};
    float lerpSpeedAmt = 0;  // smooth time actually in use
    float tpPressTime = 0;   // time of the last camera button press
    bool rotating = false;   // camera button held in third person: free orbit
    float zoomDistance = 0;  // wanted third-person distance
    float currentDistance = 0;  // line-of-sight correction in use

    // The rig's fields above, for scene files and the console; the game's rig calls it from
    // its own describe() before adding its fields.
    void describe(engine::FieldVisitor& v) override;
};

}  // namespace fps
