#pragma once
// Keyboard and mouse as the player's controls, read from the engine's input events each frame:
//
//   W A S D / arrows  move          mouse        look (while the pointer is locked)
//   Left Shift        sprint        left button  fire
//   Space             jump          right button aim
//   C / Left Ctrl     crouch        wheel        third-person zoom ("Mouse Scroll Wheel")
//   Z                 prone         R            reload
//   Q / E             lean          Tab          next weapon
//   F                 use           G            order the squad to the spot aimed at
//   V                 camera (tap: first / third person; hold: orbit)
//   Esc               frees the pointer for the HUD's buttons; a click in the world takes it back
//
// The pointer is locked while the player plays with keyboard and mouse (not while the game is
// frozen behind a panel, nor while a screen layer covers the screen). Presses on the UI (a
// HUD button) are the UI's and never fire.
#include <array>

#include "platform/engine/input/InputEvent.h"
#include "platform/touch/InputActions.h"

namespace engine {
class Engine;
}

namespace touch {

class InputHub;

class KeyboardMouse {
  public:
    // Third-person zoom per wheel step, in units of the "Mouse Scroll Wheel" axis.
    static constexpr float kWheelStep = 0.2f;

    void sample(engine::Engine& engine, InputHub& hub);

    // The action a key stands for, if any (help texts and tests).
    static std::optional<Action> actionOfKey(engine::Key key);

    bool pointerWanted() const { return pointerWanted_; }

  private:
    void key(engine::Key key, bool down, InputHub& hub);
    void updateStick(InputHub& hub);

    std::array<bool, engine::kKeyCount> keys_{};
    bool pointerWanted_ = true;  // Esc lets go of it; a click in the world takes it back
};

}  // namespace touch
