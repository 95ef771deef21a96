#include "platform/fps/PlayerLook.h"

#include "game/missions/SavedKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace fps {

void PlayerLook::describe(engine::FieldVisitor& v) {
    v.field("sensitivity", sensitivity);
}

void PlayerLook::onStart() {
    // The menu creates the key; a level started without the menu keeps the scene's value rather
    // than reading a missing key as 0 and freezing the view.
    const engine::Prefs& prefs = engine().prefs();
    if (prefs.hasKey(game::keys::kSenstivity.name)) sensitivity = game::get(prefs, game::keys::kSenstivity);
}

}  // namespace fps
