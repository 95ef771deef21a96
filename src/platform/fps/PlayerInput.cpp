/*
 * Keeps the latest action frame from the input hub and mirrors parts of it in the flat fields.
 * Each new frame replaces the old one whole, so fire held by holdFireThisFrame lasts until the
 * next one arrives.
 */
#include "platform/fps/PlayerInput.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"

namespace fps {

using touch::Action;
using touch::Axis;

void PlayerInput::describe(engine::FieldVisitor& v) {
    v.field("moveX", moveX);
    v.field("moveY", moveY);
    v.field("lookX", lookX);
    v.field("lookY", lookY);
    v.field("scrollWheel", scrollWheel);
    v.field("fireHeld", fireHeld);
    v.field("grenadeHeld", grenadeHeld);
    v.field("meleePressed", meleePressed);
    v.field("cameraPressed", cameraPressed);
    v.field("cameraHeld", cameraHeld);
}

void PlayerInput::onEnable() {
    if (touch::InputHub* hub = touch::InputHub::of(engine())) hub->addListener(*this);
}

void PlayerInput::onDisable() {
    if (touch::InputHub* hub = touch::InputHub::of(engine())) hub->removeListener(*this);
    // Once off the hub's list no new frame comes, so a button held at this moment would otherwise
    // stay held.
    frame_ = {};
    copyFlatFields();
}

void PlayerInput::receiveActions(const touch::ActionFrame& frame) {
    frame_ = frame;
    copyFlatFields();
}

void PlayerInput::holdFireThisFrame() {
    const auto fire = static_cast<std::size_t>(Action::Fire);
    // Checked before held is set below, so a fire button already down gives no second press.
    if (!frame_.held[fire]) frame_.pressed[fire] = true;
    frame_.held[fire] = true;
    frame_.released[fire] = false;
    // Set by hand, as copyFlatFields ran when the frame arrived.
    fireHeld = true;
}

void PlayerInput::copyFlatFields() {
    moveX = frame_.axis(Axis::MoveX);
    moveY = frame_.axis(Axis::MoveY);
    lookX = frame_.axis(Axis::LookX);
    lookY = frame_.axis(Axis::LookY);
    scrollWheel = frame_.axis(Axis::ScrollWheel);
    fireHeld = frame_.isHeld(Action::Fire);
    grenadeHeld = frame_.isHeld(Action::Grenade);
    meleePressed = frame_.wasPressed(Action::Melee);
    cameraPressed = frame_.wasPressed(Action::Camera);
    cameraHeld = frame_.isHeld(Action::Camera);
}

}  // namespace fps
