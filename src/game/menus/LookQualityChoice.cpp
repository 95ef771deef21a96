/*
 * Keeps the chosen marker in step with the saved quality: creation and a press both end by reading
 * the saved value back, so the marker does not depend on what the button passed.
 */
#include "game/menus/LookQualityChoice.h"

#include <string>

#include "game/common/SavedKeys.h"
#include "game/menus/MenuWidgets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/looks/LookQuality.h"

namespace game {

namespace {
constexpr std::size_t kChosenMarker = 0;  // child of a button
}

void LookQualityChoice::describe(engine::FieldVisitor& v) {
    v.field("buttons", buttons);
}

void LookQualityChoice::onCreate() {
    createIfMissing(engine().prefs(), keys::kLookQuality);
    showChosen();
}

void LookQualityChoice::Choose(int quality) {
    // Checked before saving, so an unknown number leaves both the saved choice and the marker as
    // they were.
    if (quality < static_cast<int>(engine::LookQuality::Low) || quality > static_cast<int>(engine::LookQuality::High)) {
        engine().log().write("LookQualityChoice: no look quality " + std::to_string(quality) + "; ignored");
        return;
    }
    set(engine().prefs(), keys::kLookQuality, quality);
    showChosen();
}

void LookQualityChoice::showChosen() {
    const auto chosen = static_cast<std::size_t>(
        engine::lookQualityFrom(get(engine().prefs(), keys::kLookQuality), engine::LookQuality::High));
    // Sets every button's marker, not just the chosen one: choosing 1 also clears those of 0 and
    // 2.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (engine::SceneObject* button = buttons[i].get()) setChildActive(*button, kChosenMarker, i == chosen);
}

}  // namespace game
