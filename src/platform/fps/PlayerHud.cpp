#include "platform/fps/PlayerHud.h"

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/looks/Camera.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Text.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/NpcAgent.h"
#include "platform/fps/NpcDamage.h"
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

// Where the main camera sees `world`, in the reference pixels of the canvas that `element` lies
// on (origin bottom-left); false when it is behind the camera or there is no camera or canvas.
bool placeOverHead(const engine::Engine& e, const engine::Vec3& world, const engine::SceneObject& element,
                   engine::Vec2& at) {
    const engine::SceneObject* eye = e.mainCamera();
    const engine::Camera* camera = eye ? eye->getComponent<engine::Camera>() : nullptr;
    const engine::Canvas* canvas = element.findInAncestry<engine::Canvas>();
    if (!camera || !canvas) return false;
    const engine::Vec3 view = glm::inverse(eye->transform().rotation()) * (world - eye->transform().position());
    if (view.z < camera->nearClipPlane) return false;
    const engine::Screen& screen = e.eventSystem().screen();
    const engine::Vec2 window = screen.pixels;
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView * 0.5f));
    const float aspect = window.y > 0 ? window.x / window.y : 1;
    const engine::Vec2 ndc{view.x / view.z / (tanHalf * aspect), view.y / view.z / tanHalf};
    const engine::Vec2 pixel{(ndc.x + 1) * 0.5f * window.x, (1 - ndc.y) * 0.5f * window.y};
    at = engine::canvasFrame(*canvas, screen).toCanvas(pixel);
    return true;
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
    v.field("killConfirmSeconds", killConfirmSeconds);
    v.field("killConfirm", killConfirm);
    v.field("enemyBarHeight", enemyBarHeight);
    v.field("enemyBar", enemyBar);
    v.field("enemyBarFill", enemyBarFill);
    v.field("ammoText", ammoText);
    v.field("weaponName", weaponName);
    v.field("reloadPanel", reloadPanel);
    v.field("reloadFill", reloadFill);
    v.field("hitIndicators", hitIndicators);
    v.field("scopeOverlay", scopeOverlay);
    v.field("weaponModel", weaponModel);
    v.field("rig", rig);
    v.field("crossOffset", crossOffset);
    v.field("aimedHealth", aimedHealth);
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
    showKill(gun, playing, now);
    showAimedEnemy(*who, playing && !who->isDead());
}

// "ENEMY DOWN" (or "HEADSHOT") after a kill, fading over its last third.
void PlayerHud::showKill(const WeaponController* gun, bool playing, float now) {
    engine::Text* text = killConfirm.get();
    if (!text) return;
    const float age = gun ? now - gun->lastKillTime : killConfirmSeconds;
    const bool shown = playing && age >= 0 && age < killConfirmSeconds;
    if (text->object().ownActive() != shown) text->object().setActive(shown);
    if (!shown) return;
    const char* words = gun->lastKillHead ? "HEADSHOT" : "ENEMY DOWN";
    if (text->text != words) text->text = words;
    text->color.a = std::clamp(3 * (1 - age / killConfirmSeconds), 0.f, 1.f);
}

// The bar over the hostile soldier the view's centre rests on, where the main camera sees his
// head; none when no hostile soldier is aimed at or his head is behind the camera.
void PlayerHud::showAimedEnemy(const PlayerCharacter& who, bool playing) {
    engine::RectLayout* bar = enemyBar.get();
    if (!bar) return;
    aimedHealth = -1;
    engine::Vec2 at{0, 0};
    if (playing) {
        const PlayerCharacter::AimedAt aimed = who.aimRay();
        const NpcAgent* npc = aimed.npc;
        const NpcDamage* damage = npc ? npc->object().getComponent<NpcDamage>() : nullptr;
        if (npc && damage && !damage->isDead() && npc->hostileToPlayer() &&
            placeOverHead(engine(), npc->transform().position() + engine::Vec3{0, enemyBarHeight, 0},
                          bar->object(), at))
            aimedHealth = damage->healthFraction();
    }
    const bool shown = aimedHealth >= 0;
    if (bar->object().ownActive() != shown) bar->object().setActive(shown);
    if (!shown) return;
    bar->offsetFromAnchors = at;
    if (engine::Image* fill = enemyBarFill.get()) fill->fillAmount = aimedHealth;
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
