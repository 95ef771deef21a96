/*
 * Turns actions and axes into their script names and back. The enum value is the index into a name
 * table, and the reverse lookups scan the same table, so each name converts back to the value it
 * came from.
 */
#include "platform/touch/InputActions.h"

namespace touch {
namespace {

// Order must follow the Action enum: Reload is 2, so "reload" stands at index 2. A new action also
// needs its name in actionNameList, which is typed out separately.
constexpr std::array<std::string_view, kActionCount> kActionNames{
    "fire", "aim",         "reload", "jump",    "crouch",  "prone", "sprint", "lean-left",
    "lean-right", "use", "order", "next-weapon", "camera", "grenade", "melee"};
constexpr std::array<std::string_view, kAxisCount> kAxisNames{"move-x", "move-y", "look-x", "look-y",
                                                              "Mouse Scroll Wheel"};

}  // namespace

std::string_view actionName(Action action) {
    return kActionNames[static_cast<std::size_t>(action)];
}

std::optional<Action> actionByName(std::string_view name) {
    // Only an exact, case-sensitive match counts.
    for (std::size_t i = 0; i < kActionCount; ++i)
        if (kActionNames[i] == name) return static_cast<Action>(i);
    return std::nullopt;
}

std::string_view axisName(Axis axis) {
    return kAxisNames[static_cast<std::size_t>(axis)];
}

std::optional<Axis> axisByName(std::string_view name) {
    for (std::size_t i = 0; i < kAxisCount; ++i)
        if (kAxisNames[i] == name) return static_cast<Axis>(i);
    return std::nullopt;
}

std::string_view actionNameList() {
    return "fire, aim, reload, jump, crouch, prone, sprint, lean-left, lean-right, use, order, "
           "next-weapon, camera, grenade, melee";
}

}  // namespace touch
