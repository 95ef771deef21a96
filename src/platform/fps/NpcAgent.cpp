/*
 * Ties an agent's registry entry to its lifetime, if it has a registry.
 */
#include "platform/fps/NpcAgent.h"

#include "platform/fps/NpcRegistry.h"

namespace fps {

void NpcAgent::onDestroy() {
    if (NpcRegistry* registry = RegistryComponent.get()) registry->remove(*this);
}

}  // namespace fps
