#pragma once
// The guns as data: one file (assets/weapons.json) lists every gun the menu sells, in the
// menu's order (gun k is the k-th entry). A designer tunes a gun there, never in code.
//
//   { "guns": [ { "name": "Pistol", "damage": 22, "fireRate": 4, ... }, ... ] }
//
// Every field of WeaponStats may be given (sounds as clip names: letters, digits, '_' and '-'); a missing field keeps its default, an unknown
// field, a value of the wrong type or out of range is an error that names the file, the place
// inside it ("guns[3].clipSize") and what was wrong. Nothing is half-loaded.
//
// Units: hit points, shots per second, seconds, degrees, world units.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/System.h"

namespace engine {
class Engine;
}

namespace fps {

// What kind of gun it is, by its build: how the player holds it and what it looks like in view.
enum class WeaponClass { Pistol, Revolver, Smg, Rifle, Shotgun, Sniper, MachineGun, Minigun };
inline constexpr std::string_view kWeaponClassNames[] = {"pistol",  "revolver", "smg",        "rifle",
                                                         "shotgun", "sniper",   "machinegun", "minigun"};

struct WeaponStats {
    std::string name = "Gun";
    WeaponClass weaponClass = WeaponClass::Rifle;  // "class" in the file
    float damage = 20;           // hit points per pellet, before the hit box's multiplier
    float fireRate = 5;          // shots (or bursts) per second, > 0
    bool automatic = false;      // fires while held; otherwise once per press
    int burstCount = 1;          // shots per trigger pull
    float burstInterval = 0.08f; // between the shots of a burst
    int clipSize = 12;           // rounds in the magazine, >= 1
    int reserveAmmo = 48;        // rounds carried beside it at the start
    float reloadTime = 1.5f;
    float hipSpread = 3;         // cone half-angle from the hip, degrees
    float aimSpread = 0.8f;      // cone half-angle aimed
    float spreadPerShot = 0.6f;  // bloom added by each shot
    float maxBloom = 6;          // most bloom that shots add
    float spreadRecovery = 6;    // degrees of bloom lost per second
    float recoilPitch = 1.2f;    // view kick up per shot, degrees
    float recoilYaw = 0.4f;      // largest sideways kick per shot (random sign and size)
    float range = 120;
    int pellets = 1;             // rays per shot (shotguns)
    bool silenced = false;       // shots are not heard by the NPCs
    bool scoped = false;         // aiming shows the scope overlay
    bool fpWhenZoomed = false;   // aiming in third person switches to first person
    float zoomFov = 45;          // field of view while aimed
    float readyTime = 0.6f;      // after a switch before the gun may fire or zoom
    float meleeSwingDelay = 0;   // melee weapons: delay before the blow lands (0: a gun)
    // Sounds, by clip name (assets/sounds/NAME.wav); an empty name is silence. A plain wall
    // sounds like `impactSound`; what carries an ImpactSurface sounds like that instead.
    std::string fireSound = "gunshot";
    std::string reloadSound = "reload";
    std::string emptySound = "empty_click";  // the trigger pulled with nothing to fire
    std::string impactSound = "impact_stone";
    // The menu's shop: the coins it costs (guns 0 to 2 come free whatever it says) and the colour
    // of its card in the gun panel.
    int price = 5000;
    engine::Color cardColor{0.4f, 0.4f, 0.42f, 1};
    // The colour of its furniture (grip, stock, handguard) in view; none: its class's own. A gun
    // looks like its class, in its own finish.
    std::optional<engine::Color> finish;
};

// "FILE: guns[3].clipSize: expected a whole number of at least 1, found number 0".
class WeaponDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class WeaponTable {
  public:
    // Throws WeaponDataError when the file cannot be read or says something wrong.
    static WeaponTable fromFile(const std::filesystem::path& path);
    // `fileName` names the data in messages.
    static WeaponTable fromText(std::string_view fileName, std::string_view text);

    std::size_t size() const { return guns_.size(); }
    // Gun `index`, or nullptr outside the table.
    const WeaponStats* gun(int index) const;
    const std::vector<WeaponStats>& guns() const { return guns_; }

  private:
    std::vector<WeaponStats> guns_;
};

// The table a running game plays with, kept on the engine. Without one (tests, tools) every gun
// has the default numbers.
class WeaponLibrary final : public engine::System {
  public:
    explicit WeaponLibrary(WeaponTable table) : table_(std::move(table)) {}
    static const WeaponLibrary* of(const engine::Engine& engine);
    const WeaponTable& table() const { return table_; }

  private:
    WeaponTable table_;
};

// The numbers of gun `index` for `engine`: the library's, else the defaults.
WeaponStats weaponStats(const engine::Engine& engine, int index);

}  // namespace fps
