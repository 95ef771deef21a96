// Animators in a running engine: normalized time on the game clock, transitions
// from parameters, triggers consumed once, and exit states.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/anim/AnimationSystem.h"
#include "platform/engine/anim/Animator.h"

namespace {
using engine::Animator;
using engine::Engine;

// A soldier's controller, as the NPC agent drives it.
void soldier(Animator& a) {
    // AnimState picks one of four looping states through Any transitions whose conditions exclude
    // each other. Shoot is reached from Aim alone, by the trigger.
    a.parameters = {"AnimState int 0", "Attack trigger"};
    a.states = {"Idle 2 loop", "Walk 1 loop", "Run 0.5 loop", "Aim 1 loop", "Shoot 0.5 exit=Aim"};
    a.transitions = {"Any -> Idle when AnimState == 0", "Any -> Walk when AnimState == 1",
                     "Any -> Run when AnimState == 2", "Any -> Aim when AnimState == 3",
                     "Aim -> Shoot when Attack"};
}

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Added before the scene loads, since an animator that is added to an engine without this
        // system logs a complaint, as the last test shows.
        e.addSystem(std::make_unique<engine::AnimationSystem>());
        e.registerScene("T", [](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            // The texts are filled in while the scene is still being built, ahead of the first
            // step that runs the controller.
            soldier(s->createRoot("Soldier").addComponent<Animator>());
            return s;
        });
        e.loadScene("T");
        // Tests therefore start one frame in: Idle has already played 0.1 s of its 2 s.
        e.step();
        a = e.findObject("Soldier")->getComponent<Animator>();
    }

    // At 0.1 s a frame, normalized time grows by 0.05 in Idle, 0.1 in Walk and Aim, and 0.2 in Run
    // and Shoot.
    Engine e{{.fixedFrameTime = 0.1f, .quietLog = true}};
    Animator* a = nullptr;
};

TEST_F(AnimatorTest, NormalizedTimeFollowsGameTimeAndCountsLoops) {
    EXPECT_EQ(a->currentStateName(0), "Idle") << "a layer starts in its first state";
    EXPECT_NEAR(a->normalizedTime(0), 0.05f, 1e-5f) << "one 0.1 s frame of a 2 s state";
    // With the frame from SetUp this makes 10 frames: 1 s of a 2 s state is 0.5.
    e.stepFrames(9);
    EXPECT_NEAR(a->normalizedTime(0), 0.5f, 1e-5f);
    e.clock().setTimeScale(0);
    e.stepFrames(30);
    EXPECT_NEAR(a->normalizedTime(0), 0.5f, 1e-5f) << "held while the game is frozen";
    e.clock().setTimeScale(1);
    a->speed = 2;
    // 15 frames of 0.1 s at speed 2 are 3 s of animation, or 1.5 lengths of Idle; added to 0.5
    // that gives 2.
    e.stepFrames(15);
    EXPECT_NEAR(a->normalizedTime(0), 2.f, 1e-4f) << "past 1 while looping: the whole part counts loops";
    EXPECT_TRUE(a->isInState(0, "Idle"));
}

TEST_F(AnimatorTest, IntegerParameterChoosesTheStateInTheSameFrame) {
    const struct {
        int animState;
        const char* state;
    } moves[] = {{1, "Walk"}, {2, "Run"}, {2, "Run"}, {0, "Idle"}, {3, "Aim"}};
    // Run comes twice in the table, so its Any transition is also tried while Run is the current
    // state.
    for (const auto& m : moves) {
        a->setInteger("AnimState", m.animState);
        e.step();
        EXPECT_EQ(a->currentStateName(0), m.state) << "AnimState " << m.animState;
        EXPECT_EQ(a->getInteger("AnimState"), m.animState);
    }
    // Aim was entered by the last move, and the entering frame already counted 0.1; four more
    // frames make 0.5. A restart on each frame would leave it at 0.1.
    e.stepFrames(4);
    EXPECT_NEAR(a->normalizedTime(0), 0.5f, 1e-5f)
        << "an Any transition does not restart the state it leads to";
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFiresAndTheStateExits) {
    a->setTrigger("Attack");
    e.step();
    EXPECT_EQ(a->currentStateName(0), "Idle") << "no transition from Idle uses it";
    EXPECT_TRUE(a->getBool("Attack")) << "so it stays set";
    // Attack is still set from before, yet this step goes no further than Aim: a layer takes one
    // transition in a step, and Shoot follows in the next.
    a->setInteger("AnimState", 3);
    e.step();
    EXPECT_EQ(a->currentStateName(0), "Aim");
    e.step();
    EXPECT_EQ(a->currentStateName(0), "Shoot");
    EXPECT_FALSE(a->getBool("Attack")) << "consumed by the transition";
    // The new state advances in the frame that enters it: 0.1 s of 0.5 s is 0.2.
    EXPECT_NEAR(a->normalizedTime(0), 0.2f, 1e-5f);
    e.stepFrames(3);
    EXPECT_EQ(a->currentStateName(0), "Aim") << "a 0.5 s state that does not loop played out into its exit";
    e.stepFrames(10);
    EXPECT_EQ(a->currentStateName(0), "Aim") << "the trigger fired once";

    // Set and reset with no step between, so no transition gets to see the trigger.
    a->setTrigger("Attack");
    a->resetTrigger("Attack");
    e.step();
    EXPECT_EQ(a->currentStateName(0), "Aim");
}

TEST_F(AnimatorTest, CodeCanDriveParametersTheControllerDoesNotDeclare) {
    // Setting an undeclared name creates the parameter, while reading one that was never set gives
    // 0.
    a->setFloat("Blend", 0.25f);
    EXPECT_FLOAT_EQ(a->getFloat("Blend"), 0.25f);
    EXPECT_EQ(a->getInteger("Missing"), 0);
    // A declared parameter keeps its type; the mismatch is said once.
    a->setFloat("AnimState", 2.f);
    a->setFloat("AnimState", 3.f);
    EXPECT_EQ(a->getInteger("AnimState"), 0);
    // Counts exact matches in the log, so a second report of the same mismatch would make this 2.
    int told = 0;
    for (const auto& line : e.log().lines())
        told += line == "Animator on 'Soldier': 'AnimState' is an integer, not a float; the value is ignored";
    EXPECT_EQ(told, 1);
}

TEST_F(AnimatorTest, PlayJumpsAndStateSurvivesDisabling) {
    // The third argument is the normalized time to start from. An unknown state returns false and
    // leaves the current one in place.
    EXPECT_TRUE(a->play("Run", 0, 0.5f));
    EXPECT_FALSE(a->play("Fly"));
    EXPECT_EQ(a->currentStateName(0), "Run");
    // AnimState is still 0, so the next step would take "Any -> Idle". With 2 the matching
    // transition leads to Run, which is already current and is not restarted.
    a->setInteger("AnimState", 2);
    a->setEnabled(false);
    e.stepFrames(5);
    EXPECT_NEAR(a->normalizedTime(0), 0.5f, 1e-5f) << "a disabled animator does not advance";
    a->setEnabled(true);
    // One Run frame adds 0.1 / 0.5 = 0.2 to the held 0.5.
    e.step();
    EXPECT_NEAR(a->normalizedTime(0), 0.7f, 1e-5f);
    EXPECT_EQ(a->layerCount(), 1);
    EXPECT_EQ(a->currentStateName(3), "") << "no such layer";
}

TEST(AnimatorSetupTest, BadControllerDataIsLoggedAndTheAnimatorRunsWithoutStates) {
    Engine e({.quietLog = true});
    e.addSystem(std::make_unique<engine::AnimationSystem>());
    auto& a = e.createObject("Camera").addComponent<Animator>();
    a.states = {"Shake 0"};
    // The first step builds the controller and turns a parse error into a log line, whereas a
    // direct rebuild() at the end of this test throws it to the caller.
    e.step();
    EXPECT_TRUE(
        e.log().contains("Animator on 'Camera': states[0]: 'Shake 0': the length must be a positive"));
    EXPECT_EQ(a.currentStateName(0), "");
    EXPECT_EQ(a.normalizedTime(0), 0.f);
    a.states = {"Shake 0.5"};
    a.rebuild();
    // 30 frames of 1/60 s are 0.5 s, the whole length of Shake.
    e.stepFrames(30);
    EXPECT_EQ(a.currentStateName(0), "Shake");
    EXPECT_NEAR(a.normalizedTime(0), 1.f, 1e-4f) << "holds at its end without an exit";
    a.states = {"Shake -1"};
    EXPECT_THROW(a.rebuild(), engine::AnimatorError);
}

TEST(AnimatorSetupTest, WithoutAnAnimationSystemItSaysSo) {
    Engine e({.quietLog = true});
    e.createObject("Model").addComponent<Animator>();
    // Checked without a step: the message comes as soon as the component is added.
    EXPECT_TRUE(e.log().contains("Animator on 'Model': the engine has no AnimationSystem"));
}

}  // namespace
