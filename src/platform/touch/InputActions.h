#pragma once
// The player's controls as named actions and axes. Keyboard and mouse, the on-screen touch
// controls and scenario scripts all produce these, so the game cannot tell them apart.
//
// Actions are buttons (held or not); axes are numbers:
//   move x / move y   the movement stick, -1..1 each (x right, y forward)
//   look x / look y   view turn of this frame in look units (mouse counts or touch pixels,
//                     scaled by the look component's sensitivity); positive x turns right,
//                     positive y looks up
//   "Mouse Scroll Wheel"  zoom of this frame; positive brings the third-person camera closer
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace touch {

enum class Action : std::uint8_t {
    Fire,
    Aim,
    Reload,
    Jump,
    Crouch,
    Prone,
    Sprint,
    LeanLeft,
    LeanRight,
    Use,
    Order,
    NextWeapon,
    Camera,
    Grenade,
    Melee,
    Count
};

enum class Axis : std::uint8_t { MoveX, MoveY, LookX, LookY, ScrollWheel, Count };

inline constexpr std::size_t kActionCount = static_cast<std::size_t>(Action::Count);
inline constexpr std::size_t kAxisCount = static_cast<std::size_t>(Axis::Count);

// Script and console names: "fire", "aim", "reload", "jump", "crouch", "prone", "sprint",
// "lean-left", "lean-right", "use", "order", "next-weapon", "camera", "grenade", "melee";
// axes "move-x", "move-y", "look-x", "look-y", "Mouse Scroll Wheel".
std::string_view actionName(Action action);
std::optional<Action> actionByName(std::string_view name);
std::string_view axisName(Axis axis);
std::optional<Axis> axisByName(std::string_view name);
// Every action name, comma separated, for error messages.
std::string_view actionNameList();

// One frame of the controls, as the input component receives it.
struct ActionFrame {
    std::array<bool, kActionCount> held{};
    std::array<bool, kActionCount> pressed{};   // went down this frame
    std::array<bool, kActionCount> released{};  // came up this frame
    std::array<float, kAxisCount> axes{};

    bool isHeld(Action a) const { return held[static_cast<std::size_t>(a)]; }
    bool wasPressed(Action a) const { return pressed[static_cast<std::size_t>(a)]; }
    bool wasReleased(Action a) const { return released[static_cast<std::size_t>(a)]; }
    float axis(Axis a) const { return axes[static_cast<std::size_t>(a)]; }
};

}  // namespace touch
