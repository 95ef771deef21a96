#include "platform/fps/HurtVignette.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/fps/PlayerCharacter.h"

namespace fps {

void HurtVignette::describe(engine::FieldVisitor& v) {
    v.field("player", player);
    v.field("vignette", vignette);
    v.field("seconds", seconds);
    v.field("strongest", strongest);
    v.field("shownAlpha", shownAlpha);
}

void HurtVignette::onLateUpdate() {
    const PlayerCharacter* who = player.get();
    float alpha = 0;
    if (who && seconds > 0) {
        const float age = static_cast<float>(engine().clock().now()) - who->lastHurtTime;
        if (age >= 0) alpha = strongest * std::clamp(1 - age / seconds, 0.f, 1.f);
    }
    shownAlpha = alpha;
    if (engine::WidgetGroup* group = vignette.get()) group->alpha = alpha;
}

}  // namespace fps
