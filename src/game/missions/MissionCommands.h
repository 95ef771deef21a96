#pragma once
// Console and scenario commands that play a mission (ScriptedPlay.h):
//   kill-npcs N [head]    N living NPCs of the active level die from the player's shots; with
//                         "head" each is a head shot from 2 units away
//   damage-player AMOUNT  the player's character takes AMOUNT hit points

namespace engine {
class ConsoleCommands;
}
namespace game {

// Adds the commands to the console's table. Harmless to call twice.
void registerMissionCommands(engine::ConsoleCommands& commands);

}  // namespace game
