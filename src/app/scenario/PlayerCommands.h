#pragma once
// Console and scenario commands that play as the player does: hold, release and tap an
// action, push the movement stick, turn the view, aim at an object, move objects and check
// where they are.

namespace engine {
class ConsoleCommands;
}
namespace app {

void registerPlayerCommands(engine::ConsoleCommands& commands);

}  // namespace app
