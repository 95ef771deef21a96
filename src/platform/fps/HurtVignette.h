#pragma once
// The red at the edges of the screen that says the player is hurt, so a hit from behind or from
// out of sight is felt at once and his state is read without looking at the health bar:
//  - each hit washes in at the edges, the stronger the more hit points it took (`heavyHit` or
//    more: `strongest`), fading over `seconds` of game time (a frozen game holds it);
//  - the wounds stay: the more of his hit points are gone, the further the red reaches in from
//    the edges and the deeper it stays (`woundedAlpha` at the most);
//  - only near death (below `nearDeath` of his hit points) does it close over the whole screen.
// It drives the alpha of a widget group over the vignette and the clear middle of its rim image
// (reference pixels round the screen's centre: `clearRadius` unhurt, none at death).
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class Image;
class WidgetGroup;
}  // namespace engine

namespace fps {

class PlayerCharacter;

class HurtVignette : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<PlayerCharacter> player;
    engine::Ref<engine::WidgetGroup> vignette;
    engine::Ref<engine::Image> glow;  // a rim image; optional (the alpha alone then)
    float seconds = 0.6f;
    float strongest = 0.75f;
    float heavyHit = 20;         // hit points a hit takes to wash in at its strongest
    float lightestHit = 0.35f;   // of `strongest`, for the slightest hit
    float woundedAlpha = 0.45f;  // the red that stays with every hit point gone
    float clearRadius = 380;     // the clear middle unhurt; it narrows as the hit points go
    float woundedClearRadius = 150;  // ... to this at `nearDeath` ...
    float nearDeath = 0.25f;         // ... below which it closes to nothing

    // --- run-time ------------------------------------------------------------------------
    float shownAlpha = 0;
    float shownClearRadius = 0;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onLateUpdate() override;
};

}  // namespace fps
