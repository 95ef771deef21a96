#pragma once
// What the autoplay bot knows of the game: only what a player at the screen could know.
//  - the view: where the main camera is and where it points (recoil included);
//  - the HUD: hit points, the clip, whether the gun reloads, the hit indicator's direction;
//  - soldiers in sight: alive, of a hostile uniform, inside the camera's view and with a clear
//    line from the camera to their body or head (walls and cover hide them);
//  - gunfire heard: the nearest hostile soldier shooting within earshot, seen or not.
// Never an NPC's hit points, its target or its plans.
//
// sense() writes over a BotView whose buffers keep their capacity, so a steady frame does not
// allocate. Units: world units, degrees, game seconds.
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace fps {
class NpcRegistry;
class PlayerCharacter;
class PlayerLook;
}  // namespace fps

namespace app {

struct SeenSoldier {
    const void* id = nullptr;  // tells soldiers apart between frames; never followed
    engine::Vec3 chest{0};     // the body's middle
    engine::Vec3 head{0};
    engine::Vec3 feet{0};
    float distance = 0;        // from the eye
};

struct BotView {
    bool playing = false;  // there is a player in a running game (not frozen, not dead)
    double now = 0;
    float frameTime = 1.f / 60.f;
    engine::Vec3 eye{0};
    engine::Vec3 feet{0};
    float viewYaw = 0, viewPitch = 0;  // pitch positive down
    float lookDegreesPerUnit = 0.15f;  // how far one unit of the look axes turns the view
    float health = 100, maxHealth = 100;
    int ammo = 0, clipSize = 1;
    bool reloading = false;
    bool automatic = false;  // the gun fires while fire is held
    std::vector<SeenSoldier> soldiers;  // nearest first
    std::optional<engine::Vec3> gunfire;  // nearest hostile shot heard this frame
    double hurtTime = -100;               // when the HUD last flashed a hit
    engine::Vec3 hurtFrom{0};
};

class BotSenses {
  public:
    // Half the horizontal angle of view the bot notices soldiers in, degrees; wider than the
    // screen's edge would be unfair, narrower than a player's glance too blind.
    float viewHalfAngle = 50;
    float sightDistance = 120;
    float hearingDistance = 60;

    void sense(engine::Engine& engine, BotView& view);

  private:
    bool findPlayer(engine::Engine& engine);
    bool inSight(engine::Engine& engine, const engine::Vec3& eye, const engine::Vec3& point,
                 const engine::SceneObject& soldier) const;

    engine::Ref<fps::PlayerCharacter> character_;
    engine::Ref<fps::PlayerLook> look_;
    engine::Ref<engine::SceneObject> camera_;
    engine::Ref<fps::NpcRegistry> registry_;
};

}  // namespace app
