/*
 * Carries the menu's camera round a level circle, facing the centre. Each late update adds the
 * frame's time to since_ and works the place afresh from the total, so rounding in earlier
 * positions is not carried on.
 */
#include "game/looks/MenuBackdrop.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/Transform.h"

namespace game {

void MenuBackdrop::describe(engine::FieldVisitor& v) {
    v.field("map", map);
    v.field("centre", centre);
    v.field("radius", radius);
    v.field("height", height);
    v.field("degreesPerSecond", degreesPerSecond);
    v.field("startDegrees", startDegrees);
}

void MenuBackdrop::onStart() {
    place(startDegrees);
}

void MenuBackdrop::onLateUpdate() {
    since_ += engine().clock().frameTime();
    place(startDegrees + degreesPerSecond * since_);
}

void MenuBackdrop::place(float degrees) {
    // Whole turns are dropped first: 725 degrees becomes 5.
    const float a = glm::radians(std::fmod(degrees, 360.f));
    const engine::Vec3 eye = centre + engine::Vec3{std::sin(a) * radius, height, -std::cos(a) * radius};
    transform().setPositionAndRotation(eye, engine::lookRotation(glm::normalize(centre - eye), engine::kUp));
}

}  // namespace game
