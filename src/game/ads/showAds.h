#pragma once
// Shows an interstitial each time its object is activated, the first time included:
// put it on a panel where an interstitial fits (the result panels).
#include "platform/engine/Component.h"

namespace game {

class showAds : public engine::Component {
  protected:
    void onEnable() override;
};

}  // namespace game
