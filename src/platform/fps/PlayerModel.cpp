#include "platform/fps/PlayerModel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/CameraRig.h"

namespace fps {

void PlayerModel::describe(engine::FieldVisitor& v) {
    v.field("model", model);
    v.field("turnSpeed", turnSpeed);
    v.field("fpSwitchTime", fpSwitchTime);
    v.field("shown", shown);
}

void PlayerModel::onStart() {
    if (CameraRig* rig = CameraRig::find(engine())) {
        rig->ModelComponent = this;
        rig->ModelObj = &object();
    }
}

void PlayerModel::onLateUpdate() {}

}  // namespace fps
