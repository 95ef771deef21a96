// The controller texts a scene holds: what a good one builds, and what each
// mistake is reported as (list, entry, reason).
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/anim/AnimatorController.h"

namespace {
using engine::AnimatorController;
using engine::AnimatorError;
using Strings = std::vector<std::string>;

// Parses three good lists in a single call, so the indexes checked below follow the order of the
// texts: parameters 0 to 3 are AnimState, Attack, Speed and Crouch, and layer 0 holds Idle, Walk
// and "Fire Once" as states 0 to 2. Reordering an entry means changing those numbers too.
TEST(AnimatorControllerTest, BuildsLayersStatesAndTransitions) {
    const auto c = AnimatorController::parse(
        {"AnimState int 0", "Attack trigger", "Speed float 1.5", "Crouch bool true"},
        {"Idle 1.2 loop", "Walk 0.8 loop speed=1.5", "\"Fire Once\" 0.5 exit=Idle", "1:Aim 0.4 loop"},
        {"Idle -> Walk when AnimState == 1", "Any -> \"Fire Once\" when Attack and !Crouch",
         "Walk->Idle when AnimState<1 and Speed >= -2.5", "1:Any -> Aim when Crouch"});
    // The "1:" before Aim puts it on a second layer; entries without a prefix go to layer 0.
    // ASSERT stops the test here, because indexing a shorter vector below would be undefined.
    ASSERT_EQ(c.layers.size(), 2u);
    const auto& base = c.layers[0];
    ASSERT_EQ(base.states.size(), 3u);
    EXPECT_EQ(base.states[2].name, "Fire Once");
    // An exit is kept as the index of the target state within its layer, so exit=Idle becomes 0.
    EXPECT_EQ(base.states[2].exit, 0);
    EXPECT_FALSE(base.states[2].loop);
    EXPECT_FLOAT_EQ(base.states[1].speed, 1.5f);
    // Idle has just its own transition to Walk. The Any entry is held once, in fromAnyState, and
    // is not copied into the states.
    EXPECT_EQ(base.states[0].transitions.size(), 1u);
    ASSERT_EQ(base.fromAnyState.size(), 1u);
    // Attack is parameter 1. Crouch is a bool, so "!Crouch" is a condition to test and does not
    // appear among the triggers.
    EXPECT_EQ(base.fromAnyState[0].triggers, (std::vector<int>{1})) << "the trigger it consumes";
    EXPECT_EQ(base.states[1].transitions[0].conditions.size(), 2u) << "operators need no spaces";
    // A bool shares the integer default: "true" is stored as 1.
    EXPECT_EQ(c.parameters[3].intDefault, 1);
    EXPECT_FLOAT_EQ(c.parameters[2].floatDefault, 1.5f);
}

// Broken texts run through one table. A row's message is searched for within the error text, so a
// row starting with "states[1]:" also pins the list and index, while a shorter row pins the reason
// alone.
TEST(AnimatorControllerTest, MistakesNameTheEntryAndTheReason) {
    // Good lists for the rows whose mistake lies in a later list, so that the parser reaches that
    // mistake without stumbling earlier.
    const Strings params{"AnimState int", "Attack trigger", "Crouch bool"};
    const Strings states{"Idle 1 loop", "Attack 0.5"};
    const struct {
        Strings parameters, states, transitions;
        const char* message;
    } cases[] = {
        {{"AnimState integer"}, {}, {}, "parameters[0]: 'AnimState integer': unknown type 'integer'"},
        {{"AnimState int 1.5"}, {}, {}, "'1.5' is not a whole number"},
        {{"A int", "A float"}, {}, {}, "parameters[1]: 'A float': a second parameter called 'A'"},
        {{"Attack trigger 1"}, {}, {}, "a trigger has no default"},
        {{"Crouch bool yes"}, {}, {}, "a bool is true or false, not 'yes'"},
        {params, {"Idle 0 loop"}, {}, "states[0]: 'Idle 0 loop': the length must be a positive number"},
        {params, {"Idle 1 looping"}, {}, "unknown option 'looping'"},
        {params,
         {"Idle 1 loop", "Idle 2"},
         {},
         "states[1]: 'Idle 2': a second state called 'Idle' on layer 0"},
        {params, {"Idle 1 loop exit=Idle"}, {}, "a looping state never ends"},
        {params,
         {"Idle 1", "Attack 1 exit=Hit"},
         {},
         "states[1]: 'Attack 1 exit=Hit': no state 'Hit' on layer 0"},
        {params, {"Idle 1", "2:Aim 1"}, {}, "states: layer 1 has no states"},
        {params, {"Any 1"}, {}, "'Any' stands for any state"},
        {params, {"x:Idle 1"}, {}, "'x' is not a layer number"},
        {params, {"\"Idle 1"}, {}, "a name in quotes is not closed"},
        {params,
         states,
         {"Idle -> Run when AnimState == 2"},
         "transitions[0]: 'Idle -> Run when AnimState == 2': no state 'Run' on layer 0"},
        {params, states, {"Idle -> Attack"}, "a transition needs 'when'"},
        {params, states, {"Idle Attack when Attack"}, "expected [LAYER:]FROM -> TO"},
        {params, states, {"Idle -> Attack when AnimStat == 3"}, "unknown parameter 'AnimStat'"},
        {params,
         states,
         {"Idle -> Attack when AnimState"},
         "'AnimState' is an integer: compare it with a value"},
        {params,
         states,
         {"Idle -> Attack when AnimState == two"},
         "'two' is not a whole number for 'AnimState'"},
        {params, states, {"Idle -> Attack when Attack == 1"}, "'Attack' is a trigger: name it alone"},
        {params, states, {"Idle -> Attack when !Attack"}, "'Attack' is a trigger: it cannot be negated"},
        {params, states, {"Idle -> Attack when Attack Crouch"}, "conditions are joined with 'and'"},
        {params, states, {"Idle -> Attack when Attack and"}, "conditions are joined with 'and'"},
        {params, states, {"1:Idle -> Attack when Attack"}, "there is no layer 1"},
    };
    for (const auto& c : cases) {
        // A text that is accepted adds a failure without leaving the loop, so the remaining rows
        // still run. An exception of another type is not caught here and ends the test as failed.
        try {
            AnimatorController::parse(c.parameters, c.states, c.transitions);
            ADD_FAILURE() << "accepted, expected: " << c.message;
        } catch (const AnimatorError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got:      " << e.what() << "\nexpected: " << c.message;
        }
    }
}

}  // namespace
