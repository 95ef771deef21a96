#include "game/npc/NpcCommands.h"

#include <cstdio>
#include <string>

#include "game/npc/AI.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"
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

engine::CommandOutcome traceNpc(engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
    std::string problem;
    engine::SceneObject* npc = engine::resolveObjectAddress(a[0].target, c.engine, problem);
    if (!npc) return engine::CommandOutcome::failed(problem);
    AI* agent = npc->getComponent<AI>();
    if (!agent) return engine::CommandOutcome::failed(a[0].text + " has no NPC agent (AI)");
    agent->setTracing(a[1].text == "on");
    return engine::CommandOutcome::done();
}

void validateOnOff(const engine::ConsoleArgs& a) {
    if (a[1].text != "on" && a[1].text != "off")
        throw engine::DataError("", "'" + a[1].text + "': give on or off");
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
    commands.add({"npc-trace",
                  {{"TARGET", ArgKind::Target}, {"on|off", ArgKind::Word}},
                  "logs each decision pass of that NPC as one line (time, state, target, distance, visible, why)",
                  traceNpc,
                  validateOnOff});
}

}  // namespace game
