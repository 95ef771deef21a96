#pragma once
// A red glow round the edges of the screen for a moment when the player is hurt (a round, a
// fall), so a hit from behind or from out of sight is felt at once. It drives the alpha of a
// widget group over the vignette's images: `strongest` at the hit, fading to nothing over
// `seconds` of game time (a frozen game holds it). A new hit lights it again.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace engine {
class WidgetGroup;
}

namespace fps {

class PlayerCharacter;

class HurtVignette : public engine::Component {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<PlayerCharacter> player;
    engine::Ref<engine::WidgetGroup> vignette;
    float seconds = 0.6f;
    float strongest = 0.75f;

    // --- run-time ------------------------------------------------------------------------
    float shownAlpha = 0;

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onLateUpdate() override;
};

}  // namespace fps
