#include "platform/fps/PlayerHud.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerAim.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponInventory.h"
#include "platform/touch/InputHub.h"

namespace fps {
namespace {

constexpr int kEndlessReserve = 100000;

void setActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* o = ref.get(); o && o->ownActive() != active) o->setActive(active);
}

}  // namespace

void PlayerHud::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("viewFieldOfView", viewFieldOfView);
    v.field("referenceHeight", referenceHeight);
    v.field("crosshairGap", crosshairGap);
    v.field("hitMarkerSeconds", hitMarkerSeconds);
    v.field("hitIndicatorSeconds", hitIndicatorSeconds);
    v.field("crossTop", crossTop);
    v.field("crossBottom", crossBottom);
    v.field("crossLeft", crossLeft);
    v.field("crossRight", crossRight);
    v.field("crosshair", crosshair);
    v.field("hitMarker", hitMarker);
    v.field("hitMarkerText", hitMarkerText);
    v.field("ammoText", ammoText);
    v.field("weaponName", weaponName);
    v.field("reloadPanel", reloadPanel);
    v.field("reloadFill", reloadFill);
    v.field("hitIndicators", hitIndicators);
    v.field("scopeOverlay", scopeOverlay);
    v.field("weaponModel", weaponModel);
    v.field("rig", rig);
    v.field("crossOffset", crossOffset);
}

void PlayerHud::onLateUpdate() {
    const PlayerCharacter* who = player.get();
    if (!who) return;
    const float now = static_cast<float>(engine().clock().now());
    const engine::SceneObject* weapons = who->weaponObj.get();
    const WeaponInventory* inventory = weapons ? weapons->getComponent<WeaponInventory>() : nullptr;
    const WeaponController* gun = inventory ? inventory->current() : nullptr;

    const bool scoped = gun && who->zoomed && gun->stats.scoped;
    setActive(scopeOverlay, scoped);
    // In third person the drawn body holds the gun; the first-person one would float before the
    // camera. While the game stands (the pause, a result panel) it would show through the panel,
    // being drawn over the world.
    const CameraRig* view = rig.get();
    const touch::InputHub* hub = touch::InputHub::of(engine());
    const bool playing = hub && hub->playing(engine());
    setActive(weaponModel, playing && !scoped && !(view && view->thirdPersonActive));
    // The crosshair and the hit marker may sit on a canvas of their own, out of reach of what
    // hides the HUD while the game stands, so they hide then by themselves.
    setActive(crosshair, playing && gun && !scoped && !who->isDead());

    // The cone's edge, seen at the view's field of view (narrowed as he aims, as the drawn view
    // is), is where the bars sit.
    if (gun) {
        const PlayerAim* aim = who->object().getComponent<PlayerAim>();
        const float fov = engine::lerp(viewFieldOfView, gun->stats.zoomFov, aim ? aim->aimBlend : 0.f);
        const float halfView = glm::radians(fov * 0.5f);
        const float spread = glm::radians(std::min(gun->currentSpread, 80.f));
        crossOffset = crosshairGap + std::tan(spread) / std::tan(halfView) * referenceHeight * 0.5f;
        const std::pair<engine::Ref<engine::RectLayout>*, engine::Vec2> bars[] = {
            {&crossTop, {0, crossOffset}},
            {&crossBottom, {0, -crossOffset}},
            {&crossLeft, {-crossOffset, 0}},
            {&crossRight, {crossOffset, 0}}};
        for (const auto& [bar, at] : bars)
            if (engine::RectLayout* layout = bar->get()) layout->offsetFromAnchors = at;
    }

    const bool marker = playing && gun && now < gun->lastHitTime + hitMarkerSeconds;
    setActive(hitMarker, marker);
    if (engine::Text* t = hitMarkerText.get(); t && marker)
        t->color = gun->lastHitKilled ? engine::Color{0.95f, 0.25f, 0.2f, 1} : engine::Color{1, 1, 1, 1};

    if (engine::Text* t = ammoText.get();
        t && gun && (gun->ammo != shownAmmo_ || gun->reserveAmmo != shownReserve_)) {
        shownAmmo_ = gun->ammo;
        shownReserve_ = gun->reserveAmmo;
        // A reserve kept endless (the missions keep it full) is no number worth reading.
        const std::string reserve =
            gun->reserveAmmo >= kEndlessReserve ? "MAX" : std::to_string(gun->reserveAmmo);
        t->text = std::to_string(gun->ammo) + " / " + reserve;
    }
    if (engine::Text* t = weaponName.get(); t && gun && t->text != gun->stats.name) t->text = gun->stats.name;

    setActive(reloadPanel, gun && gun->reloading);
    if (engine::Image* fill = reloadFill.get(); fill && gun) fill->fillAmount = gun->reloadProgress();

    showHitDirection(*who, now);
}

// Lights the marker on the side the last hit came from, fading over hitIndicatorSeconds.
void PlayerHud::showHitDirection(const PlayerCharacter& who, float now) {
    if (hitIndicators.empty()) return;
    const float age = now - who.lastDamageTime;
    const float alpha = hitIndicatorSeconds > 0 ? std::clamp(1 - age / hitIndicatorSeconds, 0.f, 1.f) : 0.f;
    int side = -1;
    if (alpha > 0) {
        const engine::Transform& body = who.transform();
        const engine::Vec3 to = who.lastDamageFrom - body.position();
        const float ahead = glm::dot(to, body.forward());
        const float right = glm::dot(to, body.right());
        // 0 front, 1 right, 2 back, 3 left: the quarter the shooter stands in.
        if (std::abs(ahead) >= std::abs(right))
            side = ahead >= 0 ? 0 : 2;
        else
            side = right >= 0 ? 1 : 3;
    }
    for (std::size_t i = 0; i < hitIndicators.size(); ++i)
        if (engine::Image* marker = hitIndicators[i].get())
            marker->color.a = static_cast<int>(i) == side ? alpha : 0.f;
}

}  // namespace fps
