/*
 * Registers five console commands for checking the player's hit points and watching NPCs. The
 * handlers look up what they need in the running engine at each call and report a missing player,
 * agent or view as a failed outcome. They don't check their option words: a word they don't
 * compare against falls into the last branch. The checks registered next to the handlers reject
 * such words by throwing a DataError.
 */
#include "game/npc/NpcCommands.h"

#include <cstdio>
#include <string>

#include "game/npc/AI.h"
#include "game/npc/NpcView.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/fps/PlayerCharacter.h"

namespace game {

namespace {

// %g writes up to six significant digits and drops trailing zeros, so 75 reads "75" and 12.5 reads
// "12.5". Even an exponent form such as "-1.17549e-38" fits the buffer easily.
std::string hitPointsText(float hp) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(hp));
    return text;
}

// Serves both hit point commands; `below` picks the side. A missing player is a failure, while an
// unmet bound yields the wanted and the actual value.
engine::CommandOutcome comparePlayerHp(engine::ConsoleContext& c, float bound, bool below) {
    const fps::PlayerCharacter* player = c.engine.findComponent<fps::PlayerCharacter>();
    if (!player) return engine::CommandOutcome::failed("no active PlayerCharacter in the scene");
    // Both comparisons are strict: with 50 hit points and a bound of 50, neither the below nor the
    // above check holds.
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
    // The address may resolve to an object that carries no AI, which gets its own message, apart
    // from an address that didn't resolve.
    if (!agent) return engine::CommandOutcome::failed(a[0].text + " has no NPC agent (AI)");
    // Anything but "on" switches tracing off here, so validateOnOff has to stay registered with
    // the command.
    agent->setTracing(a[1].text == "on");
    return engine::CommandOutcome::done();
}

// The match is exact and case-sensitive: "On" is rejected just like "yes".
void validateOnOff(const std::string& word) {
    if (word != "on" && word != "off") throw engine::DataError("", "'" + word + "': give on or off");
}

engine::CommandOutcome viewNpcs(engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
    NpcView* view = c.engine.system<NpcView>();
    if (!view) return engine::CommandOutcome::failed("npc-view: this run has no NPC view");
    const std::string& how = a[0].text;
    if (how == "on") {
        view->showAll();
    } else if (how == "off") {
        view->hide();
    } else {
        // This branch takes every word other than on and off; it means pick only because the
        // registered check admits no fourth word.
        const fps::PlayerCharacter* player = c.engine.findComponent<fps::PlayerCharacter>();
        if (!player) return engine::CommandOutcome::failed("npc-view pick: no active PlayerCharacter to aim");
        // The cast gives null both when the aim ray met no NPC and when it met one that is not an
        // AI, so one check covers both.
        AI* agent = dynamic_cast<AI*>(player->aimRay().npc);
        if (!agent) return engine::CommandOutcome::failed("npc-view pick: no living NPC under the aim");
        // The view changes only after both lookups succeeded; a failed pick leaves the earlier
        // mode and picked agent in place.
        view->pick(*agent);
        c.print("npc-view: " + agent->object().name());
    }
    return engine::CommandOutcome::done();
}

// Sets the flag on the agents found at this moment; one that is added later is not touched by this
// call. Finding none still counts as done and prints a count of 0.
engine::CommandOutcome drawNpcGizmos(engine::ConsoleContext& c, const engine::ConsoleArgs& a) {
    std::vector<AI*> agents;
    c.engine.findComponents(agents);
    for (AI* agent : agents) agent->setDrawDebugGizmos(a[0].text == "on");
    c.print("npc-gizmos: " + a[0].text + " for " + std::to_string(agents.size()) + " NPCs");
    return engine::CommandOutcome::done();
}

}  // namespace

// Each entry gives the name, the argument kinds, the help text and the handler; the commands that
// take an option word add a check of that word.
void registerNpcCommands(engine::ConsoleCommands& commands) {
    using engine::ArgKind;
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
    // The check covers only the on|off word. Whether TARGET names an existing NPC is found out by
    // traceNpc when it runs.
    commands.add({"npc-trace",
                  {{"TARGET", ArgKind::Target}, {"on|off", ArgKind::Word}},
                  "logs each decision pass of that NPC as one line (time, state, target, distance, visible, why)",
                  traceNpc,
                  [](const engine::ConsoleArgs& a) { validateOnOff(a[1].text); }});
    commands.add({"npc-view",
                  {{"on|off|pick", ArgKind::Word}},
                  "overlays every NPC's state, target, sight, alert, hearing and path corner (pick: only the one "
                  "under the aim); key F3 toggles it",
                  viewNpcs,
                  [](const engine::ConsoleArgs& a) {
                      // Keep this list in step with the branches of viewNpcs: a word added only
                      // here would act as pick.
                      const std::string& w = a[0].text;
                      if (w != "on" && w != "off" && w != "pick")
                          throw engine::DataError("", "'" + w + "': give on, off or pick");
                  }});
    commands.add({"npc-gizmos",
                  {{"on|off", ArgKind::Word}},
                  "draws every NPC's debug shapes (eye, facing, width, sight and target lines)",
                  drawNpcGizmos,
                  [](const engine::ConsoleArgs& a) { validateOnOff(a[0].text); }});
}

}  // namespace game
