/*
 * Presents the route's waypoint list to the field visitor.
 */
#include "platform/fps/WaypointGroup.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void WaypointGroup::describe(engine::FieldVisitor& v) {
    v.field("waypoints", waypoints);
}

}  // namespace fps
