#pragma once

namespace game {

// Registers AdsManager (with the operations scene buttons bind) and showAds.
void registerAdComponents();

}  // namespace game
