// Watching NPCs think: the agent's debug shapes (eye, facing, width, the line to its target and
// the sight line coloured by what stands in it) and the live view's labels, key and picking.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <string>

#include "NpcWorld.h"
#include "game/npc/NpcCommands.h"
#include "game/npc/NpcView.h"
#include "platform/engine/AllocationCount.h"
#include "platform/engine/DebugShapes.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"
#include "platform/fps/Hit.h"

namespace {
using namespace npctest;
using engine::DebugShapes;
using namespace engine::debugcolor;

// The strict tolerance of 0.001 absorbs float rounding between differently computed points, yet
// stays far below the 0.2 and 0.4 offsets being told apart.
bool near(Vec3 a, Vec3 b) {
    return glm::distance(a, b) < 1e-3f;
}

// The view appends its drawing to the shape buffer, and the tests read that buffer back by colour
// and position. Most tests let the engine's step do the drawing; the allocation test calls the
// view directly.
class DebugView : public NpcWorld {
  protected:
    // The base and both member systems exist before this body runs. The commands must be
    // registered here, because run() parses its lines against them.
    DebugView() {
        game::registerNpcCommands(e.commands());
        player->setLayer(engine::layers::kPlayer.index);  // as in the game: NPC sight passes it
    }

    // A wire sphere of the agent's gizmo radius: every segment of its circles at 0.2 from `center`.
    bool hasSphere(Vec3 center, engine::Color color) const {
        int count = 0;
        // Both ends of a segment must lie on the sphere, so a line that merely starts there is not
        // counted. The sphere is three circles; the count may exceed that when the same sphere is
        // drawn twice.
        for (const DebugShapes::Segment& s : shapes.segments())
            if (s.color == color && std::abs(glm::distance(s.from, center) - 0.2f) < 1e-3f &&
                std::abs(glm::distance(s.to, center) - 0.2f) < 1e-3f)
                ++count;
        return count >= 3 * DebugShapes::kSphereSegments;
    }
    // The ends are compared in order, so a line drawn from target to eye does not match one asked
    // for from eye to target.
    bool hasLine(Vec3 from, Vec3 to, engine::Color color) const {
        for (const DebugShapes::Segment& s : shapes.segments())
            if (s.color == color && near(s.from, from) && near(s.to, to)) return true;
        return false;
    }
    // The colon in the prefix keeps "Soldier 1" from matching "Soldier 10". The text is copied
    // out, so a result stays valid after the buffer is cleared, and an empty string means that no
    // such label exists.
    std::string labelOf(const std::string& name) const {
        for (const DebugShapes::Label& l : shapes.labels())
            if (const std::string_view t = shapes.labelText(l); t.starts_with(name + ":")) return std::string(t);
        return "";
    }
    // What the command did, or what its check of the arguments said.
    engine::CommandOutcome run(std::string_view line) {
        engine::ParsedCommand command;
        try {
            if (!engine::parseConsoleLine(line, command, e.commands(), e.components()))
                return engine::CommandOutcome::failed("unparsed");
        } catch (const engine::DataError& err) {
            // A thrown argument error becomes an ordinary outcome, so callers can check its
            // message without catching anything themselves.
            return engine::CommandOutcome::failed(err.what());
        }
        engine::ConsoleContext context{e, [](std::string_view) {}};
        return engine::runConsoleCommand(command, context);
    }
    // An enemy at the origin facing +z that has seen the player 8 units ahead.
    game::AI& enemyWatchingThePlayer() {
        placePlayer({0, 0, 8});
        game::AI& npc = addSoldier("Enemy", {0, 0, 0});
        npc.shootRange = 20;  // shoots from where it stands
        // This outlasts the first second after spawning, in which an NPC senses nothing.
        seconds(1.5f);
        return npc;
    }

    // Members are initialised in declaration order, so the shape system is added before the view
    // that draws into it.
    DebugShapes& shapes = e.addSystem(std::make_unique<DebugShapes>());
    game::NpcView& view = e.addSystem(std::make_unique<game::NpcView>());
};

}  // namespace

TEST_F(DebugView, GizmosMarkTheEyeFacingWidthTargetAndSight) {
    game::AI& npc = enemyWatchingThePlayer();
    ASSERT_TRUE(npc.target() && npc.targetVisible());
    npc.setDrawDebugGizmos(true);
    e.step();
    // The pose is read after the step, so the expected points come from the same pose that the
    // frame left behind.
    const Vec3 at = position(npc);
    const Vec3 fwd = npc.transform().forward();
    const Vec3 eye = at + Vec3{0, npc.eyeHeight, 0};
    EXPECT_TRUE(hasSphere(at, kYellow)) << "its position";
    EXPECT_TRUE(hasSphere(eye, kRed)) << "its eye";
    EXPECT_TRUE(hasSphere(eye + fwd * 0.6f, kGreen)) << "its facing";
    // Facing +z, the cross product gives (-1, 0, 0), so the two spheres sit 0.4 to either side of
    // the eye at x = -0.4 and x = 0.4.
    const Vec3 left = glm::cross(fwd, Vec3{0, 1, 0}) * 0.4f;  // the nav agent's radius, to its left
    EXPECT_TRUE(hasSphere(eye + left, kBlue) && hasSphere(eye - left, kBlue)) << "its width";
    // Two lines leave the eye for the target, and only colour and end point tell them apart:
    // yellow to its eye height, green or red to where it was last seen.
    EXPECT_TRUE(hasLine(eye, player->transform().position() + Vec3{0, npc.targetEyeHeight(), 0}, kYellow))
        << "to its target";
    EXPECT_TRUE(hasLine(eye, npc.lastVisibleTargetPosition(), kGreen))
        << "a clear sight line, its target's body aside";
    EXPECT_TRUE(hasSphere(npc.lastVisibleTargetPosition(), kGreen));

    // The wall spans z 3.85 to 4.15, between the NPC at 0 and the player at 8.
    addWall("Wall", {0, 1, 4}, {4, 3, 0.3f});
    e.step();
    e.step();
    // The eye point from before the wall is reused, which holds because the NPC has not left its
    // place in these two frames.
    EXPECT_TRUE(hasLine(eye, npc.lastVisibleTargetPosition(), kRed)) << "a wall in the line";
}

TEST_F(DebugView, GizmosDrawNothingUntilSwitchedOnAndStopWhenOff) {
    game::AI& npc = enemyWatchingThePlayer();
    // The NPC already has a target in sight here, so an empty buffer shows that the switch is off
    // and not that there was nothing to draw.
    e.step();
    EXPECT_TRUE(shapes.empty());
    ASSERT_EQ(run("npc-gizmos on").kind, engine::CommandOutcome::Kind::Done);
    EXPECT_TRUE(npc.drawDebugGizmos);
    e.step();
    EXPECT_FALSE(shapes.empty());
    ASSERT_EQ(run("npc-gizmos off").kind, engine::CommandOutcome::Kind::Done);
    // Emptiness is required by the second frame after switching off.
    e.step();
    e.step();
    EXPECT_TRUE(shapes.empty());
    EXPECT_NE(run("npc-gizmos maybe").message.find("'maybe': give on or off"), std::string::npos);
}

TEST_F(DebugView, TheViewLabelsEveryNpcWithWhatItThinks) {
    game::AI& enemy = enemyWatchingThePlayer();
    addSoldier("Friend", {-30, 0, -30}, {.faction = 1});  // beyond every range
    // The friend must also be past its blind first second, or its "target none" would prove
    // nothing about range.
    seconds(1.2f);
    e.step();
    EXPECT_TRUE(shapes.empty()) << "off until asked";
    ASSERT_EQ(run("npc-view on").kind, engine::CommandOutcome::Kind::Done);
    e.step();
    EXPECT_EQ(shapes.labels().size(), 2u);
    // Searching backwards from position 0 makes this a prefix test; the rest of the label changes
    // with the fight.
    EXPECT_EQ(labelOf("Enemy").rfind("Enemy: attacking\ntarget Player, visible yes\n", 0), 0u) << labelOf("Enemy");
    // Having sensed nothing, the friend has no times or positions in its label, so the whole text
    // can be compared.
    EXPECT_EQ(labelOf("Friend"), "Friend: watching\ntarget none, visible no\nalert -\nheard player no, target no\n"
                                 "corner -");
    EXPECT_TRUE(hasLine(enemy.eyePosition(), enemy.lastVisibleTargetPosition(), kGreen)) << "its sight ray";
}

TEST_F(DebugView, TheViewShowsAnAlertWhatWasHeardTheCornerRunForAndNothingOfTheDead) {
    placePlayer({0, 0, -22});  // behind it, out of sight but within hearing
    game::AI& npc = addSoldier("Listener", {0, 0, 0});
    seconds(1.2f);
    view.showAll();
    playerFires();
    // Long enough for the alert and the chase to begin, yet inside the 2 seconds during which a
    // shot counts as heard.
    seconds(0.7f);
    const std::string alerted = labelOf("Listener");
    EXPECT_NE(alerted.find("heard player yes"), std::string::npos) << alerted;
    EXPECT_NE(alerted.find("alert until "), std::string::npos) << alerted;
    EXPECT_NE(alerted.find("corner ("), std::string::npos) << "chasing: " << alerted;

    fps::Hit hit;
    hit.damage = 1000;
    npc.object().getComponent<fps::NpcDamage>()->applyDamage(hit);
    e.step();
    EXPECT_TRUE(shapes.empty()) << "a body carries no label and no lines: " << labelOf("Listener");
    // Picking a dead NPC is accepted but must not bring its label back.
    view.pick(npc);
    e.step();
    EXPECT_TRUE(shapes.empty()) << "nor when it was picked";
}

TEST_F(DebugView, TheKeyTogglesTheViewAndAPickShowsOneNpc) {
    game::AI& enemy = enemyWatchingThePlayer();
    addSoldier("Friend", {-10, 0, -10}, {.faction = 1});
    // The key goes up only after the step, so the frame runs with it down and the next press
    // starts from a released key.
    auto press = [&] {
        e.eventSystem().post(engine::InputEvent::keyDown(game::NpcView::kToggleKey));
        e.step();
        e.eventSystem().post(engine::InputEvent::keyUp(game::NpcView::kToggleKey));
    };
    press();
    EXPECT_EQ(shapes.labels().size(), 2u);
    view.pick(enemy);
    e.step();
    ASSERT_EQ(shapes.labels().size(), 1u);
    EXPECT_FALSE(labelOf("Enemy").empty());
    // From a single picked NPC the key switches the view off; it does not widen it to all.
    press();
    EXPECT_TRUE(shapes.empty());
    EXPECT_NE(run("npc-view sideways").message.find("'sideways': give on, off or pick"), std::string::npos);
    EXPECT_EQ(run("npc-view pick").message, "npc-view pick: no living NPC under the aim");
}

TEST_F(DebugView, AViewedFrameAllocatesNothingOnceItsBuffersHaveGrown) {
    if (!engine::allocationsOnThisThread()) GTEST_SKIP() << "allocation counting is not linked";
    enemyWatchingThePlayer();
    for (int i = 0; i < 4; ++i) addSoldier("Soldier " + std::to_string(i), {-10.f + 3.f * float(i), 0, -10});
    view.showAll();
    // These rounds let the buffers reach their full size; clearing must keep that capacity for the
    // measured round to allocate nothing.
    for (int i = 0; i < 3; ++i) {
        // The view is called directly, so the counter covers its drawing alone and not the rest of
        // an engine frame.
        shapes.clear();
        view.endFrame(e);
    }
    const std::uint64_t before = *engine::allocationsOnThisThread();
    shapes.clear();
    view.endFrame(e);
    EXPECT_EQ(*engine::allocationsOnThisThread() - before, 0u);
    // One enemy and four soldiers: the measured round really drew everything.
    EXPECT_EQ(shapes.labels().size(), 5u);
}

TEST_F(DebugView, TheSightLineToAnNpcTargetIsClearThroughThatNpcsOwnBody) {
    placePlayer({0, 0, -39});  // out of everyone's range
    game::AI& npc = addSoldier("Enemy", {0, 0, 0});
    // Sight passes the player's layer, but a soldier has a body that the ray can strike, so the
    // target's own body must be told from an obstacle or this line would be red.
    addSoldier("Friend", {0, 0, 8}, {.faction = 1, .yaw = 180});
    seconds(1.5f);
    ASSERT_TRUE(npc.target() && npc.targetVisible()) << "sees the friend";
    npc.setDrawDebugGizmos(true);
    e.step();
    EXPECT_TRUE(hasLine(npc.eyePosition(), npc.lastVisibleTargetPosition(), kGreen));
}
