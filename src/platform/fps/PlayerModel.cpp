#include "platform/fps/PlayerModel.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerCharacter.h"

namespace fps {

void PlayerModel::describe(engine::FieldVisitor& v) {
    v.field("model", model);
    v.field("clearance", clearance);
    v.field("fpSwitchTime", fpSwitchTime);
    v.field("shown", shown);
}

void PlayerModel::onStart() {
    body_ = object().findInAncestry<PlayerBody>();
    character_ = object().findInAncestry<PlayerCharacter>();
    if (CameraRig* rig = CameraRig::find(engine())) {
        rig->ModelComponent = this;
        rig->ModelObj = &object();
    }
    show(false);
}

void PlayerModel::onLateUpdate() {
    CameraRig* rig = CameraRig::find(engine());
    const bool thirdPerson = rig && rig->thirdPersonActive;
    const bool visible = thirdPerson && !inTheCamerasWay(rig->transform());
    if (visible != shown) show(visible);
    const PlayerCharacter* character = character_.get();
    // While he aims the orbit keeps behind his shoulder, so the shot goes where the body faces.
    if (rig) rig->constantLooking = thirdPerson && character && character->zoomed;
    const PlayerBody* body = body_.get();
    engine::SceneObject* drawn = model.get();
    if (!body || !drawn || body->standHeight <= 0) return;
    // The drawn body shrinks with the capsule: crouched and prone he is lower, not buried.
    const engine::Vec3 scale = drawn->transform().localScale();
    const float wanted = baseHeight_ * body->capsuleHeight / body->standHeight;
    if (scale.y != wanted) {
        drawn->transform().setLocalScale({scale.x, wanted, scale.z});
        drawn->transform().setLocalPosition({0, wanted, 0});
    }
}

bool PlayerModel::inTheCamerasWay(const engine::Transform& camera) const {
    // Measured across the ground: the crosshair's line is about level with his body wherever
    // the orbit looks from, and the body is upright.
    const engine::Vec3 toBody = object().transform().position() - camera.position();
    const engine::Vec2 across{toBody.x, toBody.z};
    if (glm::length(across) < clearance) return true;
    const engine::Vec3 forward = camera.forward();
    const engine::Vec2 aim{forward.x, forward.z};
    const float aimLength = glm::length(aim);
    if (aimLength < 1e-4f) return false;  // looking straight down: the line crosses him nowhere
    const engine::Vec2 along = aim / aimLength;
    const float ahead = glm::dot(across, along);
    return ahead > 0 && glm::length(across - along * ahead) < clearance;
}

void PlayerModel::show(bool visible) {
    shown = visible;
    engine::SceneObject* drawn = model.get();
    if (!drawn) return;
    // Taken once, before any rescaling, so a crouched scale is not mistaken for the standing one.
    if (baseHeight_ <= 0) baseHeight_ = drawn->transform().localScale().y;
    drawn->setActive(visible);
}

}  // namespace fps
