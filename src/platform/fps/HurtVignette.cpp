/*
 * Turns the player's hit points and his latest hit into two numbers a frame, the red's alpha and
 * the radius of its clear middle, and hands them to the widgets. Nothing builds up between frames:
 * both are worked out anew from the player character and the game clock.
 */
#include "platform/fps/HurtVignette.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/fps/PlayerCharacter.h"

namespace fps {

void HurtVignette::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("vignette", vignette);
    v.field("glow", glow);
    v.field("seconds", seconds);
    v.field("strongest", strongest);
    v.field("heavyHit", heavyHit);
    v.field("lightestHit", lightestHit);
    v.field("woundedAlpha", woundedAlpha);
    v.field("clearRadius", clearRadius);
    v.field("woundedClearRadius", woundedClearRadius);
    v.field("nearDeath", nearDeath);
    v.field("shownAlpha", shownAlpha);
    v.field("shownClearRadius", shownClearRadius);
}

void HurtVignette::onLateUpdate() {
    const PlayerCharacter* who = player.get();
    float alpha = 0;
    float clear = clearRadius;
    if (who) {
        // A maximum of zero or less counts as unhurt, which also avoids the division.
        const float health =
            who->maxHitPoints > 0 ? std::clamp(who->hitPoints / who->maxHitPoints, 0.f, 1.f) : 1.f;
        const float gone = 1 - health;
        // The wounds: reaching further in as the hit points go, closing over all near death.
        if (health >= nearDeath && nearDeath < 1)
            clear = clearRadius + (woundedClearRadius - clearRadius) * (gone / (1 - nearDeath));
        else if (nearDeath > 0)
            clear = woundedClearRadius * (health / nearDeath);
        alpha = woundedAlpha * gone;
        // The hit itself.
        const float age = static_cast<float>(engine().clock().now()) - who->lastHurtTime;
        if (seconds > 0 && age >= 0) {
            const float weight =
                heavyHit > 0 ? std::clamp(who->lastHurtAmount / heavyHit, lightestHit, 1.f) : 1.f;
            // The larger of the two wins, not their sum. By default a 10-point hit 0.3 s ago gives
            // 0.75 * 0.5 * 0.5 = 0.1875, which the 0.225 of half health hides.
            alpha = std::max(alpha, strongest * weight * std::clamp(1 - age / seconds, 0.f, 1.f));
        }
    }
    // Without a player these are zero and the full `clearRadius`, so the red goes away.
    shownAlpha = alpha;
    shownClearRadius = clear;
    if (engine::WidgetGroup* group = vignette.get()) group->alpha = alpha;
    if (engine::Image* rim = glow.get()) rim->clearRadius = clear;
}

}  // namespace fps
