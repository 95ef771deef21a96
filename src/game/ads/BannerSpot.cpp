#include "game/ads/BannerSpot.h"

#include "game/ads/AdsManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace game {

void BannerSpot::describe(engine::FieldVisitor& v) {
    v.field("slot", slot);
}

void BannerSpot::onEnable() {
    call("ShowBanner");
}

void BannerSpot::onDisable() {
    call("HideBanner");
}

// Through the registry, as a button bound to the operation would call it; enabling is rare,
// so the look-up by name costs nothing that matters.
void BannerSpot::call(const char* verb) {
    AdsManager* ads = AdsManager::Instance(engine());
    if (!ads) return;
    const engine::ComponentType* type = engine().components().find("AdsManager");
    const std::string name = verb + slot;
    const engine::BindableOperation* op = type ? type->findOperation(name) : nullptr;
    if (!op || op->takesInt) {
        engine().log().write("BannerSpot '" + object().path() + "': no banner slot '" + slot +
                             "' (the ad manager has no " + name + ")");
        return;
    }
    op->invoke(*ads, 0);
}

}  // namespace game
