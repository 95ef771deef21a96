/*
 * Ties each component class to the text name it is registered under, which here matches the class
 * name.
 */
#include "game/props/PropComponents.h"

#include "game/props/RandomSounds.h"
#include "game/props/Rotate.h"
#include "platform/engine/ComponentRegistry.h"

namespace game {

void registerPropComponents(engine::ComponentRegistry& registry) {
    registry.add<RandomSounds>("RandomSounds");
    registry.add<Rotate>("Rotate");
}

}  // namespace game
