#pragma once
// Names of scenes, objects and tags that the game finds by name.
#include <string_view>

namespace game {

inline constexpr std::string_view kDeathMode1Scene = "DeathMode 1";  // the gameplay scene of every mode
inline constexpr std::string_view kMainMenuScene = "Main Menu";
inline constexpr std::string_view kGamePlayScene = "GamePlay";  // the small kill-count scene

inline constexpr std::string_view kHudRootName = "UI Canvas";
inline constexpr std::string_view kKillCanvasTag = "KillCanvas";  // a level's kill canvas

}  // namespace game
