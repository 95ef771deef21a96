#include "game/npc/NpcCommands.h"

#include <cstdio>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/fps/PlayerCharacter.h"

namespace game {

namespace {

std::string hitPointsText(float hp) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(hp));
    return text;
}

engine::CommandOutcome comparePlayerHp(engine::ConsoleContext& c, float bound, bool below) {
    const fps::PlayerCharacter* player = c.engine.findComponent<fps::PlayerCharacter>();
    if (!player) return engine::CommandOutcome::failed("no active PlayerCharacter in the scene");
    const bool holds = below ? player->hitPoints < bound : player->hitPoints > bound;
    if (holds) return engine::CommandOutcome::passed();
    return engine::CommandOutcome::expected(std::string("player hit points ") + (below ? "below " : "above ") +
                                                hitPointsText(bound),
                                            hitPointsText(player->hitPoints));
}

}  // namespace

void registerNpcCommands() {
    using engine::ArgKind;
    auto& commands = engine::ConsoleCommands::global();
    commands.add({"expect-player-hp-below",
                  {{"N", ArgKind::Float}},
                  "checks that the player's hit points are below N",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
                      return comparePlayerHp(c, a[0].number, true);
                  }});
    commands.add({"expect-player-hp-above",
                  {{"N", ArgKind::Float}},
                  "checks that the player's hit points are above N",
                  [](engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
                      return comparePlayerHp(c, a[0].number, false);
                  }});
}

}  // namespace game
