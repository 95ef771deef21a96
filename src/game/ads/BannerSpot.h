#pragma once
// A place in a scene where a banner shows: while its object is active, the ad manager
// shows the banner slot it names; when the object goes (hidden, or its scene left) the
// slot is hidden again. It calls the ad manager's own ShowBanner.../HideBanner...
// operations, as a scene button would, so "RemoveAD" keeps the banner away as ever.
//
// `slot` is the operation's suffix: "Smart", "TopLeft", "TopRight", "BottomLeft",
// "BottomRight", or one of the four with "Large" after it.
#include <string>

#include "platform/engine/Component.h"

namespace game {

class BannerSpot : public engine::Component {
  public:
    std::string slot = "BottomLeft";

    void describe(engine::FieldVisitor& v) override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void call(const char* verb);
};

}  // namespace game
