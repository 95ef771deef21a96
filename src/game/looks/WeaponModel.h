#pragma once
// The player's gun as he sees it in first person, with his gloved hands on it. It sits on the
// "Gun Model" object under the weapon object: when it starts it builds one model of the
// renderer's shapes per gun class (a pistol, a revolver, an SMG, a rifle, a shotgun, a sniper
// rifle with its scope, a machine gun, a minigun) and shows the one of the gun in hand. Every
// frame it poses the model (WeaponMotion: the kick of a shot, the reload, the draw after a
// switch, the swing of his stride) and lights the muzzle flash for a moment after each shot, turned a little
// each shot so that no two look alike; the flash lights what is round it. The weapon object above it carries the sway and the aim's placement
// (WeaponSway, PlayerAim); the HUD hides this object in third person, behind the scope and while the game
// stands (the pause, a result panel). A gun of the weapon data with a finish of its own wears it
// on its class's model: its furniture (grip, stock, handguard) takes that colour.
//
// Out of hand (`inHand` off, the shop's gun on its stand) it builds the models without the hands,
// follows no inventory and poses nothing: showGun says which gun shows.
#include <array>
#include <optional>
#include <vector>

#include "game/looks/WeaponMotion.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/fps/WeaponData.h"

namespace engine {
class MeshRenderer;
}
namespace fps {
class PlayerBody;
class WeaponController;
class WeaponInventory;
}  // namespace fps

namespace game {

class WeaponModel : public engine::Component {
  public:
    static constexpr std::size_t kClassCount = std::size(fps::kWeaponClassNames);

    // --- settings ------------------------------------------------------------------------
    float flashSeconds = 0.05f;                         // how long the muzzle flash shows after a shot
    engine::Color sleeveColor{0.30f, 0.42f, 0.22f, 1};  // the squad's green
    WeaponMotionSettings motion;                        // how far the kick, the reload and the draw move it
    bool inHand = true;  // the player's gun in his hands; off: a gun shown on its own (showGun)

    // --- run-time ------------------------------------------------------------------------
    int shownClass = -1;  // the class whose model shows, -1 for none (empty hands)
    bool flashShown = false;

    void describe(engine::FieldVisitor& v) override;

    // The shown model's muzzle, where the shot's tracer starts, and where it throws its spent
    // cases; nullptr when none shows.
    const engine::SceneObject* muzzle() const;
    const engine::SceneObject* ejectionPort() const;
    // Out of hand: shows the model of `gun`'s class in its finish; false before the models are
    // built (the component has not started yet).
    bool showGun(const fps::WeaponStats& gun);

  protected:
    void onStart() override;
    void onLateUpdate() override;

  private:
    struct Model {
        engine::Ref<engine::SceneObject> root, magazine, muzzle, flash, ejectionPort;
        engine::Vec3 magazineSeat{0};
        std::vector<engine::Ref<engine::MeshRenderer>> furniture;  // what a gun's finish colours
    };
    void build();
    void show(int weaponClass, const std::optional<engine::Color>& finish);
    void pose(const fps::WeaponController& gun);

    std::array<Model, kClassCount> models_;
    engine::Ref<fps::WeaponInventory> inventory_;
    engine::Vec3 rest_{0};  // where the scene put the model; the motion moves it from there
    engine::Ref<fps::PlayerBody> body_;
    std::optional<engine::Color> finishShown_;  // the finish the shown model wears; none: its own
    float walked_ = 0;  // metres walked, within one stride pair
};

}  // namespace game
