#include "platform/fps/ViewAnimation.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void ViewAnimation::describe(engine::FieldVisitor& v) {
    v.field("stepsPerUnit", stepsPerUnit);
    v.field("settleSpeed", settleSpeed);
    v.field("camPosAnimX", camPosAnimX);
    v.field("camPosAnimY", camPosAnimY);
    v.field("camAngleAnimX", camAngleAnimX);
    v.field("camAngleAnimY", camAngleAnimY);
    v.field("camAngleAnimZ", camAngleAnimZ);
    v.field("phase", phase);
}

void ViewAnimation::onUpdate() {}

}  // namespace fps
