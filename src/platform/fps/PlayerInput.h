#pragma once
// The player's controls as this frame sees them: the named actions and axes of the touch
// package, merged from keyboard and mouse, the on-screen controls and scenario commands, and
// handed over in the engine's input phase, before any per-frame hook runs.
//
// The flat fields are what the camera rig reads; everything else asks held() / pressed().
// While the player is dead, or the component is disabled, every action reads as let go.
#include "platform/engine/Component.h"
#include "platform/touch/InputActions.h"
#include "platform/touch/InputHub.h"

namespace fps {

class PlayerInput : public engine::Component, public touch::ActionListener {
  public:
    // --- this frame (run-time) -----------------------------------------------------------
    float moveX = 0, moveY = 0;  // stick, -1..1
    float lookX = 0, lookY = 0;  // view turn of this frame, look units
    float scrollWheel = 0;       // axis "Mouse Scroll Wheel"
    bool fireHeld = false;
    bool grenadeHeld = false;
    bool meleePressed = false;
    bool cameraPressed = false;  // the camera button went down this frame
    bool cameraHeld = false;

    bool held(touch::Action a) const { return frame_.isHeld(a); }
    bool pressed(touch::Action a) const { return frame_.wasPressed(a); }
    bool released(touch::Action a) const { return frame_.wasReleased(a); }
    float axis(touch::Axis a) const { return frame_.axis(a); }
    const touch::ActionFrame& frame() const { return frame_; }

    // Holds fire for this frame on top of what the player does (auto-fire).
    void holdFireThisFrame();

    void describe(engine::FieldVisitor& v) override;
    void receiveActions(const touch::ActionFrame& frame) override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    void copyFlatFields();
    touch::ActionFrame frame_;
};

}  // namespace fps
