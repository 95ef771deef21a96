#pragma once
// The player's character: hit points and death. It grows into movement, weapons and auto-fire
// with the character-and-weapon work; what the missions rely on is here already:
//  - when the gameplay scene starts it sets the time scale to 1, so a scene loaded from a
//    frozen result panel runs again;
//  - when its hit points run out it dies once: movement input and the look stop, and, unless
//    the mission controller runs a team deathmatch or survival (those handle the death
//    themselves), the defeat banner shows and 5 s of game time later the failed panel opens and
//    the game freezes. A failed mission pays nothing and changes no key.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

namespace fps {

class PlayerLook;

class PlayerCharacter : public engine::Component {
  public:
    float hitPoints = 100;
    float maxHitPoints = 100;
    engine::Ref<PlayerLook> look;  // stopped while the player is dead

    void describe(engine::FieldVisitor& v) override;

    // Takes `amount` hit points; the hit that takes them to 0 or below is the death.
    // A dead player takes no more damage.
    void applyDamage(float amount);
    // Back in play with `points` as hit points and maximum (a team-deathmatch respawn; the
    // respawn enables the look itself).
    void respawn(float points);

    bool isDead() const { return dead_; }
    // Movement input is ignored (the player is dead).
    bool movementStopped() const { return dead_; }

  protected:
    void onStart() override;

  private:
    void die();
    engine::Sequence ShowFailedPanel();

    bool dead_ = false;
};

}  // namespace fps
