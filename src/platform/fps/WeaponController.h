#pragma once
// One gun of the player, on its own weapon object under the weapon inventory. Its numbers come
// from the weapon data file (gun `gunIndex`); the controller fires hitscan rays from the view
// through the collision world, against the level and the NPCs' hit boxes, reloads, zooms and
// kicks the view.
//
// Firing: while the input holds fire (a press for a non-automatic gun), the gun is ready
// (`readyTime` after the last switch), not reloading and has a round in the clip, it fires
// at most `fireRate` times a second. Each shot casts `pellets` rays within the current spread
// cone; a ray that ends on a hit box hands it the hit (head shots are the head box's affair),
// anything else just stops it. An empty clip reloads by itself when reserve rounds remain.
// Spread: the aimed or hip cone, plus bloom from recent shots that recovers over time, wider
// while moving and narrower crouched or prone.
//
// What others read: `fireStartTime` (when the last shot started; the NPCs hear a shot for 2 s
// after it), `silent`, `releaseTime` (when fire was last let go), `fpWhenZoomed`, `readyTime`,
// `meleeSwingDelay`; the mission controller writes `reserveAmmo`.
//
// The view the shots leave from is the engine's main camera, else the weapon's own object; they see
// everything but the player's own layer and trigger volumes.
//
// Sounds (clip names in the gun's data): each shot plays `fireSound` at the gun, a reload
// `reloadSound`, a pull of the trigger with an empty clip and nothing to reload `emptySound`, and
// each ray that strikes something the struck object's ImpactSurface sound, else `impactSound`,
// heard where the ray ended.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/fps/ImpactSurface.h"
#include "platform/fps/WeaponData.h"

namespace engine {
class AudioSource;
}

namespace fps {

class PlayerBody;
class PlayerCharacter;
class PlayerInput;
class PlayerLook;
class WeaponInventory;

// One ray of the last shot, for the HUD's hit marker and tests.
struct ShotResult {
    bool hitSomething = false;
    bool hitNpc = false;
    bool killed = false;
    bool headBox = false;
    engine::Vec3 point{0};  // where the ray ended: what it struck, else the end of the gun's range
};

class WeaponController : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    int gunIndex = 0;  // entry of the weapon data file; its stats are copied when it starts

    // --- the gun's numbers (from the data file; the scene may not set them) ----------------
    WeaponStats stats;
    bool silent = false;
    bool fpWhenZoomed = false;
    float readyTime = 0.6f;
    float meleeSwingDelay = 0;

    // --- run-time ------------------------------------------------------------------------
    int ammo = 0;         // rounds in the clip
    int reserveAmmo = 0;  // rounds carried beside the clip
    bool reloading = false;
    float reloadStartTime = 0;
    float fireStartTime = -100;  // game time the last shot was fired
    float releaseTime = -100;    // game time fire was last let go
    float bloom = 0;             // spread added by recent shots, degrees
    float currentSpread = 0;     // cone half-angle of the next shot, degrees
    float lastHitTime = -100;    // a ray of the last shot struck an NPC (hit marker)
    bool lastHitKilled = false;
    float lastKillTime = -100;   // a ray of a shot killed an NPC (the kill confirmation)
    bool lastKillHead = false;   // that kill was a head shot
    int shotsFired = 0;

    void describe(engine::FieldVisitor& v) override;

    // Copies gun `index` of the table into the controller and fills the clip and reserve.
    void applyStats(const WeaponStats& gun);
    // Starts a reload; false when it cannot (full clip, no reserve, already reloading).
    bool startReload();
    // 0..1 while reloading, else 0.
    float reloadProgress() const;
    // Whether the gun may fire now (ready after a switch, loaded, not reloading).
    bool canFire() const;
    // Ready after the last switch of the inventory it belongs to.
    bool isReady() const;
    // The cone half-angle, degrees, a shot would have now.
    float spreadNow() const;

    // The rays of the last shot, nearest hit of each (for the hit marker and tests).
    const std::vector<ShotResult>& lastShot() const { return lastShot_; }

  protected:
    void onStart() override;
    void onUpdate() override;

  private:
    void fireShot();
    ShotResult castRay(const engine::Vec3& origin, const engine::Vec3& direction);
    void finishReload();
    void findPlayer();
    engine::AudioClipRef soundNamed(const std::string& name);
    void play(const engine::AudioClipRef& clip);

    engine::Ref<PlayerInput> input_;
    engine::Ref<PlayerLook> look_;
    engine::Ref<PlayerCharacter> character_;
    engine::Ref<PlayerBody> body_;
    engine::Ref<WeaponInventory> inventory_;
    std::vector<ShotResult> lastShot_;
    engine::AudioClipRef fireClip_, reloadClip_, emptyClip_, impactClip_;
    engine::Ref<engine::AudioSource> voice_;
    bool statsApplied_ = false;
    bool wasFireHeld_ = false;
    double nextShotTime_ = 0;
    int burstLeft_ = 0;
    double nextBurstShot_ = 0;
};

}  // namespace fps
