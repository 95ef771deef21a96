/*
 * Decides on each update whether two HUD panels show, by comparing the game clock with an end time
 * for each. onStart sets the controls' end time if the saved flag still reads 0; onUpdate sets the
 * banner's when auto-fire goes from 0 to 1. The controls' text is picked anew while its panel
 * shows.
 */
#include "game/hud/PlayHints.h"

#include "game/common/SavedKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Text.h"
#include "platform/touch/InputHub.h"

namespace game {
namespace {

void show(const engine::Ref<engine::SceneObject>& ref, bool shown) {
    if (engine::SceneObject* o = ref.get(); o && o->ownActive() != shown) o->setActive(shown);
}

}  // namespace

void PlayHints::describe(engine::FieldVisitor& v) {
    v.field("controlsHint", controlsHint);
    v.field("controlsText", controlsText);
    v.field("touchControls", touchControls);
    v.field("keyboardControls", keyboardControls);
    v.field("controlsSeconds", controlsSeconds);
    v.field("autoFireBanner", autoFireBanner);
    v.field("autoFireSeconds", autoFireSeconds);
}

bool PlayHints::touchInUse() const {
    const touch::InputHub* hub = touch::InputHub::of(engine());
    return hub && hub->mode() == touch::ControlMode::Touch;
}

void PlayHints::onStart() {
    engine::Prefs& prefs = engine().prefs();
    const double now = engine().clock().now();
    // The flag is written as the hint begins, not when its time runs out, so leaving early still
    // counts as shown.
    if (get(prefs, keys::kControlsHintShown) == 0) {
        controlsUntil_ = now + controlsSeconds;
        set(prefs, keys::kControlsHintShown, 1);
    }
    // Starting from the saved value keeps a switch that is already on from raising the banner.
    autoFireSeen_ = get(prefs, keys::kAutoFire);
    show(controlsHint, controlsUntil_ > now);
    show(autoFireBanner, false);
}

void PlayHints::onUpdate() {
    const double now = engine().clock().now();
    const bool controls = now < controlsUntil_;
    show(controlsHint, controls);
    if (engine::Text* text = controlsText.get(); text && controls) {
        const std::string& wanted = touchInUse() ? touchControls : keyboardControls;
        if (text->text != wanted) text->text = wanted;
    }
    const int autoFire = get(engine().prefs(), keys::kAutoFire);
    // With 2.5 seconds, a switch first seen on at 10 holds the banner until 12.5.
    if (autoFire == 1 && autoFireSeen_ == 0) autoFireUntil_ = now + autoFireSeconds;
    autoFireSeen_ = autoFire;
    show(autoFireBanner, now < autoFireUntil_);
}

}  // namespace game
