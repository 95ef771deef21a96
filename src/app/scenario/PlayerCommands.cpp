/*
 * Lets a script or the debug console drive the game as a player would and then check the result.
 * Each command is an entry of argument specs, a help text, a handler and, where the argument kinds
 * are not strict enough, a check that throws DataError; handlers rely on that check and do not
 * repeat it. Actions and the stick go through the input hub as its Script source, keys and fingers
 * are posted as input events, and looking, aiming and teleporting change components directly.
 * Handlers return a CommandOutcome, so a missing player or target is a reported failure, not an
 * exception.
 */
#include "app/scenario/PlayerCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/input/InputEvent.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/HitBox.h"
#include "platform/fps/PlayerBody.h"
#include "platform/fps/PlayerLook.h"
#include "platform/fps/PlayerTeleporter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/touch/InputHub.h"

namespace app {
namespace {

using engine::ArgKind;
using engine::CommandOutcome;
using engine::ConsoleArgs;
using engine::ConsoleContext;
using engine::Vec3;

// Three decimals for messages and printed positions. Ordinary coordinates fit the buffer; for
// enormous ones snprintf cuts the text at 95 characters.
std::string vectorText(const Vec3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f %.3f %.3f", v.x, v.y, v.z);
    return text;
}

// Dereferences the lookup without a test, so a command that uses this has to be registered with
// validateAction.
touch::Action actionOf(const engine::ConsoleArg& arg) {
    return *touch::actionByName(arg.text);
}

// Lists the known actions in the message, so a typo is answered with the valid choices.
// ScenarioScript::fromText collects a DataError with its file and line.
void validateAction(const ConsoleArgs& a) {
    if (!touch::actionByName(a[0].text))
        throw engine::DataError("", "no action '" + a[0].text + "' (actions: " +
                                        std::string(touch::actionNameList()) + ")");
}

// The hub scripts play through, or the failure to report.
touch::InputHub* hubOf(ConsoleContext& c, CommandOutcome& failure) {
    // `failure` is written only when there is no hub: callers test the pointer and, on null,
    // return `failure` as it stands.
    touch::InputHub* hub = touch::InputHub::of(c.engine);
    if (!hub) failure = CommandOutcome::failed("this run has no player input");
    return hub;
}

// Looks the address up when the command runs, so it is the scene of that moment that counts. On
// null, `failure` holds the address as typed and the resolver's reason.
engine::SceneObject* targetOf(ConsoleContext& c, const engine::ConsoleArg& arg, CommandOutcome& failure) {
    std::string problem;
    engine::SceneObject* o = engine::resolveObjectAddress(arg.target, c.engine, problem);
    if (!o) failure = CommandOutcome::expected("object '" + arg.text + "'", problem);
    return o;
}

// Where to aim at `target`: its head box with `head`, else its first other hit box, else the
// object's own position.
Vec3 aimPointOf(const engine::SceneObject& target, bool head) {
    std::vector<fps::HitBox*> boxes;
    target.collectInTree(boxes);
    // A box with a headShotSound counts as a head box; comparing that with `head` lets one loop
    // serve both wishes.
    for (const fps::HitBox* box : boxes)
        if (static_cast<bool>(box->headShotSound) == head) return box->transform().position();
    // Also reached when `head` is asked for and no box has the sound: the body box is not tried
    // instead.
    return target.transform().position();
}

// The player's look, through the camera rig.
fps::PlayerLook* playerLook(const ConsoleContext& c) {
    // Null when there is no player or when nothing in the player's tree has a PlayerLook; look and
    // aim-at report both cases alike.
    engine::SceneObject* player = fps::CameraRig::findPlayer(c.engine);
    return player ? player->findInTree<fps::PlayerLook>() : nullptr;
}

// The point the view turns about: the main camera, else the look pivot.
Vec3 eyeOf(const ConsoleContext& c, const fps::PlayerLook& look) {
    if (const engine::SceneObject* camera = c.engine.mainCamera()) return camera->transform().position();
    return look.transform().position();
}

// The common body of hold and release, which differ only in `held`.
CommandOutcome setHeld(ConsoleContext& c, const ConsoleArgs& a, bool held) {
    CommandOutcome failure;
    touch::InputHub* hub = hubOf(c, failure);
    if (!hub) return failure;
    hub->setHeld(touch::Source::Script, actionOf(a[0]), held);
    return CommandOutcome::done();
}

CommandOutcome tap(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    touch::InputHub* hub = hubOf(c, failure);
    if (!hub) return failure;
    hub->tap(touch::Source::Script, actionOf(a[0]));
    return CommandOutcome::done();
}

CommandOutcome move(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    touch::InputHub* hub = hubOf(c, failure);
    if (!hub) return failure;
    // Both axes are set each time, so a new move replaces the old one entirely: `move 0 1` after
    // `move 1 0` goes straight forward, and `move 0 0` centres the stick.
    hub->setAxis(touch::Source::Script, touch::Axis::MoveX, a[0].number);
    hub->setAxis(touch::Source::Script, touch::Axis::MoveY, a[1].number);
    return CommandOutcome::done();
}

CommandOutcome look(ConsoleContext& c, const ConsoleArgs& a) {
    fps::PlayerLook* view = playerLook(c);
    if (!view) return CommandOutcome::expected("the player's look (through the camera rig)", "none");
    // Relative to the present angles: at yaw 30, `look 90 0` asks for yaw 120 and leaves the pitch
    // as it was.
    view->setAngles(view->yaw + a[0].number, view->pitch + a[1].number);
    return CommandOutcome::done();
}

CommandOutcome aimAt(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    const engine::SceneObject* target = targetOf(c, a[0], failure);
    if (!target) return failure;
    fps::PlayerLook* view = playerLook(c);
    if (!view) return CommandOutcome::expected("the player's look (through the camera rig)", "none");
    const Vec3 to = aimPointOf(*target, a.has(1)) - eyeOf(c, *view);
    const float across = std::sqrt(to.x * to.x + to.z * to.z);
    // With no distance in any direction there is no angle to compute: atan2(0, 0) gives 0 and
    // would swing the view to yaw 0. A target straight above or below passes, since only `across`
    // is near zero then.
    if (across < 1e-4f && std::abs(to.y) < 1e-4f)
        return CommandOutcome::failed("'" + a[0].text + "' is where the eye is: nowhere to turn");
    // Yaw 0 faces +Z and grows towards +X, hence x before z: an offset of (1, 0, 1) gives 45
    // degrees, (1, 0, 0) gives 90.
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    // A point 1 below the eye and 1 across gives atan2(1, 1), 45 degrees down.
    const float pitch = glm::degrees(std::atan2(-to.y, across));  // positive looks down
    // Recoil left from earlier shots is dropped, so that the view starts from the computed angles
    // alone.
    view->recoilPitch = view->recoilYaw = 0;
    view->setAngles(yaw, pitch);
    return CommandOutcome::done();
}

CommandOutcome teleport(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    engine::SceneObject* target = targetOf(c, a[0], failure);
    if (!target) return failure;
    const Vec3 position{a[1].number, a[2].number, a[3].number};
    // The 0 is only a filler: each use of `yaw` below first asks whether YAW was given.
    const float yaw = a.has(4) ? a[4].number : 0;
    // The player is moved by PlayerTeleporter, not by its transform; a null yaw stands for a YAW
    // left out.
    if (target->getComponent<fps::PlayerBody>()) {
        fps::PlayerTeleporter::teleportPlayer(c.engine, position, a.has(4) ? &yaw : nullptr);
        return CommandOutcome::done();
    }
    // An agent in play is moved by warp, which can refuse the place. The command then fails before
    // the rotation below, so the facing stays as it was.
    if (auto* agent = target->getComponent<nav::NavMeshAgent>(); agent && agent->isInPlay()) {
        if (!agent->warp(position))
            return CommandOutcome::failed("'" + a[0].text + "' cannot stand at " + vectorText(position) +
                                          ": no navigation mesh there");
    } else {
        // Objects without an agent, or with one not in play, go exactly where asked, with no
        // navigation mesh needed.
        target->transform().setPosition(position);
    }
    // Left out, YAW keeps the old rotation; given, it replaces the whole rotation, so any tilt is
    // lost too.
    if (a.has(4)) target->transform().setRotation(engine::fromEuler({0, yaw, 0}));
    return CommandOutcome::done();
}

CommandOutcome printPosition(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    const engine::SceneObject* target = targetOf(c, a[0], failure);
    if (!target) return failure;
    c.print("print: " + vectorText(target->transform().position()));
    return CommandOutcome::done();
}

CommandOutcome expectNear(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    const engine::SceneObject* target = targetOf(c, a[0], failure);
    if (!target) return failure;
    const Vec3 wanted{a[1].number, a[2].number, a[3].number};
    const Vec3 at = target->transform().position();
    const float distance = glm::distance(at, wanted);
    // The edge counts as near: an object at (3, 0, 4) is 5 from the origin and passes with RADIUS
    // 5. RADIUS 0 asks for an exact match.
    if (distance <= a[4].number) return CommandOutcome::passed();
    char away[32];
    std::snprintf(away, sizeof away, "%.3f", distance);
    return CommandOutcome::expected("'" + a[0].text + "' within " + a[4].text + " of " + vectorText(wanted),
                                    vectorText(at) + ", " + away + " away");
}

CommandOutcome key(ConsoleContext& c, const ConsoleArgs& a) {
    // The check registered with `key` has already refused unknown names and any second word but
    // down or up, so the lookup holds a value and "not down" means up.
    const engine::Key k = *engine::keyNamed(a[0].text);
    c.engine.eventSystem().post(a[1].text == "down" ? engine::InputEvent::keyDown(k) : engine::InputEvent::keyUp(k));
    return CommandOutcome::done();
}

// Where each scripted finger of a run was last, so that a move carries its motion as a real one
// does. Kept per run: a second run in the process starts with no finger down.
struct ScriptedFingers {
    // Finger id and last position, in frame pixels. An entry lives from a finger's first down or
    // move until its up.
    std::vector<std::pair<std::int64_t, engine::Vec2>> at;
};

CommandOutcome touchAt(ConsoleContext& c, const ConsoleArgs& a) {
    const std::int64_t id = a[0].integer;
    const engine::Vec2 at{a[2].number, a[3].number};
    auto& known = c.engine.runState<ScriptedFingers>().at;
    auto it = std::find_if(known.begin(), known.end(), [id](const auto& f) { return f.first == id; });
    // A finger not seen before starts from its own position, so its first move carries no motion.
    // After `touch 1 down 100 200`, `touch 1 move 130 190` carries (30, -10).
    const engine::Vec2 from = it == known.end() ? at : it->second;
    engine::EventSystem& events = c.engine.eventSystem();
    if (a[1].text == "down") {
        events.post(engine::InputEvent::touchDown(id, at));
    } else if (a[1].text == "move") {
        events.post(engine::InputEvent::touchMove(id, at, at - from));
    } else {
        events.post(engine::InputEvent::touchUp(id, at));
        // Forgotten on the way up, so that the same id used later does not measure its motion from
        // the old place.
        if (it != known.end()) known.erase(it);
        // Leaves before the store below: `it` is invalid after the erase, and the finger must not
        // be entered again.
        return CommandOutcome::done();
    }
    if (it == known.end()) known.emplace_back(id, at);
    else it->second = at;
    return CommandOutcome::done();
}

}  // namespace

// A third value of true in an argument spec marks it as optional; handlers ask for it with has().
void registerPlayerCommands(engine::ConsoleCommands& t) {
    const engine::ArgSpec action{"ACTION", ArgKind::Word}, target{"TARGET", ArgKind::Target};
    const engine::ArgSpec x{"X", ArgKind::Float}, y{"Y", ArgKind::Float}, z{"Z", ArgKind::Float};
    t.add({"hold",
           {action},
           "holds a player action (fire, aim, jump, crouch, ...) until released",
           [](ConsoleContext& c, const ConsoleArgs& a) { return setHeld(c, a, true); },
           validateAction});
    t.add({"release",
           {action},
           "lets go of a held player action",
           [](ConsoleContext& c, const ConsoleArgs& a) { return setHeld(c, a, false); },
           validateAction});
    t.add({"tap", {action}, "presses and lets go of a player action in the next frame", tap, validateAction});
    t.add({"move", {x, y}, "pushes the movement stick to X (right) Y (forward), -1..1, until changed", move,
           [](const ConsoleArgs& a) {
               // Written as "not within 1" so that NaN, which fails every comparison, is refused
               // as well.
               for (std::size_t i = 0; i < 2; ++i)
                   if (!(std::abs(a[i].number) <= 1))
                       throw engine::DataError("", "the stick reaches -1..1, found " + a[i].text);
           }});
    t.add({"look",
           {{"DYAW", ArgKind::Float}, {"DPITCH", ArgKind::Float}},
           "turns the player's view by degrees (positive yaw turns right, positive pitch looks down)",
           look});
    t.add({"aim-at",
           {target, {"head", ArgKind::Word, true}},
           "turns the view at once onto an object (its body box, or its head box with 'head')",
           aimAt,
           [](const ConsoleArgs& a) {
               // aimAt only asks whether a second word is there, so without this check any word
               // would mean the head.
               if (a.has(1) && a[1].text != "head")
                   throw engine::DataError("", "expected 'head' or nothing after TARGET, found '" + a[1].text + "'");
           }});
    t.add({"teleport",
           {target, x, y, z, {"YAW", ArgKind::Float, true}},
           "puts an object (the player, an NPC) at X Y Z, facing YAW degrees",
           teleport});
    t.add({"key",
           {{"KEY", ArgKind::Word}, {"down|up", ArgKind::Word}},
           "presses or lets go of a key, as the window hands it over (W, Space, LeftShift, ...)",
           key,
           [](const ConsoleArgs& a) {
               if (!engine::keyNamed(a[0].text)) throw engine::DataError("", "no key '" + a[0].text + "'");
               if (a[1].text != "down" && a[1].text != "up")
                   throw engine::DataError("", "expected down or up, found '" + a[1].text + "'");
           }});
    t.add({"touch",
           {{"FINGER", ArgKind::Int}, {"down|move|up", ArgKind::Word}, {"X", ArgKind::Float}, {"Y", ArgKind::Float}},
           "a finger goes down, moves or comes up at X Y (frame pixels from the top left)",
           touchAt,
           [](const ConsoleArgs& a) {
               // touchAt takes whatever is neither down nor move as an up, so other words have to
               // be stopped here.
               if (a[1].text != "down" && a[1].text != "move" && a[1].text != "up")
                   throw engine::DataError("", "expected down, move or up, found '" + a[1].text + "'");
           }});
    t.add({"print-position", {target}, "prints an object's world position", printPosition});
    t.add({"expect-near",
           {target, x, y, z, {"RADIUS", ArgKind::Float}},
           "checks that an object stands within RADIUS of X Y Z",
           expectNear,
           [](const ConsoleArgs& a) {
               // Refuses NaN too, like the stick's check; zero is allowed.
               if (!(a[4].number >= 0)) throw engine::DataError("", "RADIUS must not be negative, found " + a[4].text);
           }});
}

}  // namespace app
