#pragma once
// One gun of the main menu's gun panel, as the scene sets it (UiManager::gunsSetting).
#include <vector>

#include "platform/engine/Ref.h"

namespace engine {
class FieldVisitor;
class SceneObject;
}  // namespace engine

namespace game {

// Guns 0 to this one are every player's, carried in every mission; the rest are bought.
inline constexpr int kLastFreeGun = 2;

struct GunsSetting {
    static constexpr int kDefaultPrice = 5000;

    int price = kDefaultPrice;                   // coins needed to buy the gun
    engine::Ref<engine::SceneObject> BuyBtn;     // its child 0 carries the price text
    engine::Ref<engine::SceneObject> Selectbtn;  // carries the button that starts play
    bool Bought = false;                         // run time: owned during this visit of the menu
};

// Describes the records as three parallel lists, "gunsSetting.price", "gunsSetting.BuyBtn" and
// "gunsSetting.Selectbtn", entry i being gun i. The records grow to the longest list; a gun whose
// price the scene leaves out costs the default.
void describeGunsSettings(engine::FieldVisitor& v, std::vector<GunsSetting>& guns);

}  // namespace game
