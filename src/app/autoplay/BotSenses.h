#pragma once
// What the autoplay bot knows of the game: what a person at the screen and the speakers could
// know, and nothing more.
//  - the view: where the main camera is and where it points (recoil included), its field of
//    view and the screen it is drawn on;
//  - the HUD: hit points, the clip, whether the gun reloads, and the hit marker: the quarter
//    (front, right, back, left) the last hit came from, never the shooter's place;
//  - soldiers on screen: standing figures of a hostile uniform (a uniform other than the
//    player's own squad's), inside the camera's frustum (its vertical field of view and the
//    screen's aspect), at least kLeastPixels tall on the screen, and with a clear line from the
//    camera to at least one of several points of the body (a soldier half behind a wall shows);
//  - squad mates seen the same way: only how far the nearest one the crosshair rests on stands;
//  - gunfire heard: the loudest shot reaching the listener through the engine's audio, as a
//    direction and a rough distance from how loud it is, never a position. Shots of the
//    player's own gun are his own and not counted.
// Never an NPC's hit points, its target, its faction number or its plans.
//
// sense() writes over a BotView whose buffers keep their capacity, so a steady frame does not
// allocate. Units: world units, degrees (yaw as the engine's: 0 along +z, 90 along +x), game
// seconds.
#include <cstddef>
#include <limits>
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
class PlayerHud;
class PlayerLook;
}  // namespace fps


namespace app {

struct SeenSoldier {
    const void* id = nullptr;  // tells soldiers apart between frames; never followed
    engine::Vec3 aimPoint{0};  // a part of his body that shows: the chest when it does
    engine::Vec3 head{0};
    bool headShows = false;
    engine::Vec3 feet{0};
    float distance = 0;        // from the eye
    float width = 0;           // how wide his body looks, degrees: what a hand aims into
};

// A shot heard: where from, as ears tell it.
struct HeardShot {
    float bearing = 0;   // world yaw toward the sound, degrees
    float distance = 0;  // a rough guess from its loudness, world units
};

inline constexpr float kNoFriendInLine = std::numeric_limits<float>::infinity();

// The HUD's hit marker: which quarter of the player's view the last hit came from.
enum class HitSide : signed char { None = -1, Front = 0, Right = 1, Back = 2, Left = 3 };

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
    // How far the nearest squad mate in the line of fire (the crosshair on or beside him)
    // stands, kNoFriendInLine for none: a person holds fire at anyone beyond him.
    float friendInLineOfFire = kNoFriendInLine;
    std::optional<HeardShot> gunfire;   // the loudest shot heard this frame
    double hurtTime = -100;             // when the health bar last dropped
    HitSide hitSide = HitSide::None;    // the marker lit now
};

class BotSenses {
  public:
    // Fewer pixels than this from feet to head and a figure is a speck a person does not pick
    // out of the scenery (at 720 lines, a soldier 1.9 units tall under a 60 degree view shows
    // this many at about 120 units).
    static constexpr float kLeastPixels = 10;
    // The faintest shot that counts as heard, as a level at the listener (a rifle at about 70
    // units with the shots' 1/distance fall-off).
    static constexpr float kFaintestShot = 0.014f;

    void sense(engine::Engine& engine, BotView& view);

  private:
    bool findPlayer(engine::Engine& engine);
    void readHud(engine::Engine& engine, BotView& view);
    void seeSoldiers(engine::Engine& engine, BotView& view);
    void hearShots(engine::Engine& engine, BotView& view) const;

    engine::Ref<fps::PlayerCharacter> character_;
    engine::Ref<fps::PlayerLook> look_;
    engine::Ref<engine::SceneObject> camera_;
    engine::Ref<fps::NpcRegistry> registry_;
    engine::Ref<fps::PlayerHud> hud_;
    float lastHealth_ = -1;
};

}  // namespace app
