/*
 * Registers two console commands, each pairing a lambda that does the work with one that checks
 * the arguments. killNpcs and damagePlayer return an empty string on success or a text saying what
 * stopped them, and the working lambda turns that into the command's outcome.
 */
#include "game/missions/MissionCommands.h"

#include "game/missions/ScriptedPlay.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"

namespace game {

void registerMissionCommands(engine::ConsoleCommands& commands) {
    using engine::ArgKind;
    using engine::CommandOutcome;
    commands.add({"kill-npcs",
                  {{"N", ArgKind::Count}, {"head", ArgKind::Word, true}},
                  "N living NPCs of the active level die from the player's shots (head shots with 'head')",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
                      // The mere presence of a second argument asks for head shots; its spelling
                      // is left to the checking lambda. A shortage fails before the first shot: 5
                      // asked with 3 living kills none.
                      const std::string problem = killNpcs(c.engine, a[0].integer, a.has(1));
                      return problem.empty() ? CommandOutcome::done() : CommandOutcome::failed(problem);
                  },
                  [](const engine::ConsoleArgs& a) {
                      if (a.has(1) && a[1].text != "head")
                          throw engine::DataError(
                              "", "expected 'head' or nothing after N, found '" + a[1].text + "'");
                  }});
    commands.add({"damage-player",
                  {{"AMOUNT", ArgKind::Float}},
                  "the player's character takes AMOUNT hit points",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
                      const std::string problem = damagePlayer(c.engine, a[0].number);
                      return problem.empty() ? CommandOutcome::done() : CommandOutcome::failed(problem);
                  },
                  [](const engine::ConsoleArgs& a) {
                      // Negated so that NaN, for which >= is false, is refused too; 0 passes.
                      if (!(a[0].number >= 0))
                          throw engine::DataError("", "AMOUNT must be 0 or more, found " + a[0].text);
                  }});
}

}  // namespace game
