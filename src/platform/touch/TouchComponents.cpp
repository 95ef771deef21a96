/*
 * Ties the names "TouchControls" and "TouchButton" to their classes in the registry it is given.
 */
#include "platform/touch/TouchComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/touch/TouchControls.h"

namespace touch {

void registerTouchComponents(engine::ComponentRegistry& registry) {
    registry.add<TouchControls>("TouchControls");
    registry.add<TouchButton>("TouchButton");
}

}  // namespace touch
