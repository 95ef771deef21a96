// The commands a script plays the player with: actions and the stick through the input hub,
// the view turned or aimed, objects moved and their places checked.
#include "app/scenario/PlayerCommands.h"

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/input/InputEvent.h"
#include "platform/fps/HitBox.h"
#include "support/PlayerFixture.h"

namespace {
using namespace playertest;

// The tests here drive the player with console lines, as a script would: run() parses a line
// against the engine's command and component tables and executes it at once, and whatever it
// prints gathers in printed.
class PlayerCommandsTest : public PlayerTest {
  protected:
    // The commands are registered first because parsing looks names up in e.commands().
    void SetUp() override {
        app::registerPlayerCommands(e.commands());
        load([](engine::Scene& s) {
            // A soldier ahead and to the left: body box at 1 high, head box at 1.9.
            SceneObject& soldier = s.createRoot("Soldier");
            // Off the straight line ahead, so aim-at has to turn the view. The boxes end up at
            // (-4, 1, 10) and (-4, 1.9, 10).
            soldier.transform().setPosition({-4, 0, 10});
            auto chest = std::make_shared<SceneObject>("Body");
            chest->transform().setLocalPosition({0, 1, 0});
            chest->addComponent<fps::HitBox>();
            auto head = std::make_shared<SceneObject>("Head");
            head->transform().setLocalPosition({0, 1.9f, 0});
            // Apart from name and height, this sound is what sets the head box apart from the body
            // box.
            head->addComponent<fps::HitBox>().headShotSound = std::make_shared<engine::AudioClip>("ouch", 0.1f);
            soldier.addChild(chest);
            soldier.addChild(head);
        });
    }
    // Hands the outcome back without judging it, so a test can look at a failure and its message.
    // A line the parser refuses with a DataError throws out of here; parseError() is for those.
    engine::CommandOutcome run(std::string_view line) {
        engine::ParsedCommand command;
        EXPECT_TRUE(engine::parseConsoleLine(line, command, e.commands(), e.components())) << line;
        engine::ConsoleContext context{e, [this](std::string_view s) { printed.emplace_back(s); }};
        return engine::runConsoleCommand(command, context);
    }
    // Accepts any outcome but Failed, and puts the command's own message into the test output.
    void expectDone(std::string_view line) {
        const engine::CommandOutcome o = run(line);
        EXPECT_NE(o.kind, engine::CommandOutcome::Kind::Failed) << line << ": " << o.message;
    }
    // Parses without running, so an error it returns was found before the command could touch the
    // game. A line that does parse gives "(parsed)", which then shows up in the failed comparison.
    std::string parseError(std::string_view line) {
        engine::ParsedCommand command;
        try {
            engine::parseConsoleLine(line, command, e.commands(), e.components());
        } catch (const engine::DataError& err) {
            return err.what();
        }
        return "(parsed)";
    }
    // Where the view looks, from the main camera.
    Vec3 viewForward() { return e.mainCamera()->transform().forward(); }
    Vec3 eye() { return e.mainCamera()->transform().position(); }

    std::vector<std::string> printed;
};

TEST_F(PlayerCommandsTest, ActionsAndTheStickReachTheInputComponentFromTheNextFrame) {
    expectDone("hold fire");
    expectDone("move 0.5 -1");
    expectDone("tap jump");
    // The commands have returned, but the input component takes the changes in during e.step().
    EXPECT_FALSE(input().fireHeld) << "nothing changes between frames";
    e.step();
    EXPECT_TRUE(input().fireHeld);
    EXPECT_TRUE(input().pressed(Action::Fire));
    EXPECT_TRUE(input().pressed(Action::Jump));
    EXPECT_FLOAT_EQ(input().moveX, 0.5f);
    EXPECT_FLOAT_EQ(input().moveY, -1);
    e.step();
    EXPECT_TRUE(input().fireHeld);
    // pressed() holds for the one frame of the change, while fireHeld stays true until the
    // release.
    EXPECT_FALSE(input().pressed(Action::Fire));
    EXPECT_FALSE(input().held(Action::Jump)) << "a tap lets go after one frame";
    EXPECT_TRUE(input().released(Action::Jump));
    expectDone("release fire");
    e.step();
    EXPECT_FALSE(input().fireHeld);
    EXPECT_FLOAT_EQ(input().moveY, -1) << "the stick stays until changed";
}

TEST_F(PlayerCommandsTest, LookTurnsAndAimAtPointsTheViewAtABoxOfTheTarget) {
    expectDone("look 30 10");
    // No frame runs in between: unlike hold and move, look has turned the view by the time the
    // command returns.
    EXPECT_FLOAT_EQ(look().yaw, 30);
    EXPECT_FLOAT_EQ(look().pitch, 10);

    // Without a further word aim-at picks the body box; "head" picks the other one.
    for (const auto& [line, box] : {std::pair{"aim-at Soldier", "Soldier/Body"}, {"aim-at Soldier head", "Soldier/Head"}}) {
        expectDone(line);
        const Vec3 want = glm::normalize(e.findObject(box)->transform().position() - eye());
        // Both vectors have length 1, so the dot product is the cosine of the angle between them:
        // above 0.99999 means less than about 0.26 degrees off.
        EXPECT_GT(glm::dot(viewForward(), want), 0.99999f) << line;
        e.stepFrames(3);  // the body turns under the view and the view stays on target
        // The direction is worked out anew, since the eye may have shifted during the three
        // frames. The looser bound allows about 0.8 degrees.
        EXPECT_GT(glm::dot(viewForward(), glm::normalize(e.findObject(box)->transform().position() - eye())),
                  0.9999f)
            << line;
    }
    EXPECT_EQ(parseError("aim-at Soldier body"), "aim-at: expected 'head' or nothing after TARGET, found 'body'");
}

TEST_F(PlayerCommandsTest, TeleportMovesThePlayerAndPositionsArePrintedAndChecked) {
    expectDone("teleport Player 5 0 -3 90");
    e.stepFrames(5);
    // The optional fourth number of teleport is the yaw.
    EXPECT_NEAR(look().yaw, 90, 1e-3f);
    expectDone("expect-near Player 5 0 -3 0.05");
    expectDone("teleport Soldier 1 0 2");
    expectDone("print-position Soldier");
    // Comparing the whole list also shows that the teleports and the passing expect-near printed
    // nothing.
    EXPECT_EQ(printed, (std::vector<std::string>{"print: 1.000 0.000 2.000"}));
    // From (1, 0, 2) to (1, 0, 5) is 3, more than the radius of 1, so the check fails when run and
    // reports the distance.
    const engine::CommandOutcome far = run("expect-near Soldier 1 0 5 1");
    EXPECT_EQ(far.kind, engine::CommandOutcome::Kind::Failed);
    EXPECT_EQ(far.message, "expected 'Soldier' within 1 of 1.000 0.000 5.000, found 1.000 0.000 2.000, 3.000 away");
    // The line parses: an object's name is looked up when the command runs, so this is a failed
    // outcome and not a parse error.
    EXPECT_EQ(run("print-position Nobody").message, "expected object 'Nobody', found no object 'Nobody'");
}

TEST_F(PlayerCommandsTest, KeysAndFingersArriveAsTheWindowWouldHandThemOver) {
    expectDone("key W down");
    e.stepFrames(2);
    EXPECT_TRUE(e.eventSystem().keyHeld(engine::Key::W));
    // The held key reaches the same moveY that the move command sets, at full deflection.
    EXPECT_FLOAT_EQ(input().moveY, 1);
    expectDone("key W up");
    // Both touch lines come before the step, so one frame sees them together. The motion is (130 -
    // 100, 90 - 100) = (30, -10).
    expectDone("touch 4 down 100 100");
    expectDone("touch 4 move 130 90");
    e.step();
    bool moved = false;
    for (const engine::InputEvent& ev : e.eventSystem().events())
        moved = moved || (ev.kind == engine::InputEvent::Kind::TouchMove && ev.motion == engine::Vec2{30, -10});
    EXPECT_TRUE(moved) << "a move carries the motion since the finger's last place";
    expectDone("touch 4 up 130 90");
    EXPECT_EQ(parseError("key Wobble down"), "key: no key 'Wobble'");
    EXPECT_EQ(parseError("touch 1 slide 0 0"), "touch: expected down, move or up, found 'slide'");
}

TEST_F(PlayerCommandsTest, BadLinesSayWhatIsWrongBeforeTheyRun) {
    EXPECT_EQ(parseError("hold dance"),
              "hold: no action 'dance' (actions: fire, aim, reload, jump, crouch, prone, sprint, lean-left, "
              "lean-right, use, order, next-weapon, camera, grenade, melee)");
    // A value out of range is refused, not clamped to 1.
    EXPECT_EQ(parseError("move 0 1.5"), "move: the stick reaches -1..1, found 1.5");
    EXPECT_EQ(parseError("move 0"), "move: missing Y (usage: move X Y)");
    EXPECT_EQ(parseError("expect-near Player 0 0 0 -1"), "expect-near: RADIUS must not be negative, found -1");
}

}  // namespace
