#pragma once
// The on-screen controls of the landscape touch layout, drawn over the HUD: a movement stick
// bottom left, a look area over the right of the screen (drag to turn, pinch to zoom the
// third-person camera), and buttons for fire, aim, jump, crouch, reload, switch, camera and use.
// Each finger belongs to the control it went down on until it comes up. The mouse stands in
// for a finger while the touch layout is in use, so the controls work in a desktop window too.
//
// On the same object: the layout's widgets under `pad` (shown only while the touch layout is in
// use; playing with the keyboard hides them, a touch shows them again). A button is a child
// object with a TouchButton; the stick and look area are RectLayouts. The controls' images take
// no presses of their own (not raycast targets), so a press on a HUD button (pause) above them
// stays the HUD's.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/touch/InputActions.h"
#include "platform/touch/InputHub.h"

namespace engine {
class Image;
}

namespace touch {

// One on-screen button: held while a finger that went down on it stays down.
class TouchButton : public engine::Component {
  public:
    Action action = Action::Fire;
    engine::Color idleColor{1, 1, 1, 0.25f};
    engine::Color heldColor{1, 1, 1, 0.55f};

    bool held = false;  // run-time

    void describe(engine::FieldVisitor& v) override;
};

class TouchControls : public engine::Component, public InputSource {
  public:
    // --- settings ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> pad;        // every widget; shown in the touch layout
    engine::Ref<engine::RectLayout> stick;       // the stick's area
    engine::Ref<engine::RectLayout> stickKnob;   // follows the finger within stickRadius
    float stickRadius = 90;                      // reference pixels of full deflection
    engine::Ref<engine::RectLayout> lookArea;
    float lookPerPixel = 1;     // look units per reference pixel dragged
    float pinchPerPixel = 0.01f;  // "Mouse Scroll Wheel" per reference pixel the fingers close
    std::vector<engine::Ref<TouchButton>> buttons;
    bool touchLayoutAtStart = true;  // the layout a level starts in: touch, else keyboard

    // --- run-time ------------------------------------------------------------------------
    engine::Vec2 stickValue{0};  // x right, y forward, each -1..1

    void describe(engine::FieldVisitor& v) override;
    void sample(engine::Engine& engine, InputHub& hub) override;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onLateUpdate() override;

  private:
    static constexpr std::int64_t kMouseFinger = -1;  // the mouse standing in for a finger
    enum class Holds : std::uint8_t { Nothing, Stick, Look, Button };
    struct Finger {
        std::int64_t id = 0;
        Holds holds = Holds::Nothing;
        std::size_t button = 0;
        engine::Vec2 at{0};  // reference pixels
    };

    void down(std::int64_t id, engine::Vec2 at, InputHub& hub);
    void move(std::int64_t id, engine::Vec2 at, engine::Vec2 motion, InputHub& hub);
    void up(std::int64_t id, InputHub& hub);
    Finger* finger(std::int64_t id);
    void releaseAll(InputHub& hub);
    void setStick(engine::Vec2 at, InputHub& hub);
    engine::Rect rectOf(const engine::RectLayout& layout) const;

    std::array<Finger, 10> fingers_{};  // no allocation per touch
    std::size_t fingerCount_ = 0;
    engine::CanvasFrame frame_;  // the canvas on the screen, as of this frame's input
};

}  // namespace touch
