/*
 * Keeps each light in the roster while it is enabled and offers its colour, intensity and range to
 * field visitors.
 */
#include "platform/engine/looks/PointLight.h"

#include "platform/engine/FieldVisitor.h"

namespace engine {

void PointLight::onEnable() {
    Roster<PointLight>::join(*this, rosterPlace_, kRosterRoom);
}
void PointLight::onDisable() {
    Roster<PointLight>::leave(*this, rosterPlace_);
}

void PointLight::describe(FieldVisitor& v) {
    v.field("color", color);
    v.field("intensity", intensity);
    v.field("range", range);
}

}  // namespace engine
