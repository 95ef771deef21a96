#include "game/menus/GunsSetting.h"

#include <algorithm>

#include "platform/engine/FieldVisitor.h"

namespace game {

void describeGunsSettings(engine::FieldVisitor& v, std::vector<GunsSetting>& guns) {
    // The visitor may read the lists (a scene writer) or fill them (the loader), so they are
    // copied out, visited and copied back.
    std::vector<int> prices;
    std::vector<engine::Ref<engine::SceneObject>> buyButtons, selectButtons;
    for (const auto& gun : guns) {
        prices.push_back(gun.price);
        buyButtons.push_back(gun.BuyBtn);
        selectButtons.push_back(gun.Selectbtn);
    }
    v.field("gunsSetting.price", prices);
    v.field("gunsSetting.BuyBtn", buyButtons);
    v.field("gunsSetting.Selectbtn", selectButtons);

    guns.resize(std::max({guns.size(), prices.size(), buyButtons.size(), selectButtons.size()}));
    for (std::size_t i = 0; i < guns.size(); ++i) {
        guns[i].price = i < prices.size() ? prices[i] : GunsSetting::kDefaultPrice;
        guns[i].BuyBtn = i < buyButtons.size() ? buyButtons[i] : nullptr;
        guns[i].Selectbtn = i < selectButtons.size() ? selectButtons[i] : nullptr;
    }
}

}  // namespace game
