#pragma once
namespace engine {
class ConsoleCommands;
}
namespace game {
// Console and scenario commands for watching a fight from the player's side:
//   expect-player-hp-below N   the player's hit points are below N (he was hurt)
//   expect-player-hp-above N   they are above N (he is alive and not hurt beyond it)
//   npc-trace TARGET on|off    logs each decision pass of that NPC as one line
//   npc-view on|off|pick       the live view of every NPC's mind, or of the one under the aim
//   npc-gizmos on|off          every NPC's debug shapes (drawDebugGizmos)
void registerNpcCommands(engine::ConsoleCommands& commands);
}  // namespace game
