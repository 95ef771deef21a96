#pragma once
// The state machine an Animator runs, built once from three lists of short
// texts that a scene file holds (so the scene loader needs nothing but string
// lists):
//
//   parameters   "NAME TYPE [DEFAULT]"      TYPE is int, float, bool or trigger
//                "AnimState int 0", "Attack trigger", "Speed float 1.5", "Crouch bool false"
//   states       "[LAYER:]NAME LENGTH [loop] [speed=S] [exit=STATE]"
//                "Idle 1.2 loop", "Attack 0.6 exit=Idle", "1:Aim 0.4 loop"
//                LENGTH in seconds (> 0); LAYER is 0, 1, ... (default 0). The
//                first state of a layer is where it starts. A state that does
//                not loop goes to its exit state when it has played out, or
//                holds at its end (normalized time goes on past 1) without one.
//   transitions  "[LAYER:]FROM -> TO when CONDITION [and CONDITION ...]"
//                "Idle -> Run when AnimState == 2", "Any -> Attack when Attack"
//                FROM may be Any (any state but TO itself). A CONDITION is
//                "P OP VALUE" for int and float parameters (OP: == != < > <= >=),
//                "P" or "!P" for a bool, "P" for a trigger.
// Names with spaces go in double quotes. Errors name the list, the entry and why.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Name.h"

namespace engine {

class AnimatorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class AnimatorParameterType { Int, Float, Bool, Trigger };
// "an integer", "a float", "a bool", "a trigger": for messages about a parameter.
const char* describeParameterType(AnimatorParameterType type);

struct AnimatorParameterDef {
    std::string name;
    Name id;
    AnimatorParameterType type = AnimatorParameterType::Int;
    int intDefault = 0;  // int, bool (0/1)
    float floatDefault = 0;
};

struct AnimatorCondition {
    enum class Op { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual, IsSet, IsClear };
    int parameter = 0;  // index into the controller's parameters
    Op op = Op::IsSet;
    int intValue = 0;
    float floatValue = 0;
};

struct AnimatorTransitionDef {
    int to = 0;  // state index within the layer
    std::vector<AnimatorCondition> conditions;
    std::vector<int> triggers;  // parameters consumed when it fires
};

struct AnimatorStateDef {
    std::string name;
    Name id;
    float length = 1;  // seconds
    float speed = 1;
    bool loop = false;
    int exit = -1;  // state index, -1: hold at the end
    std::vector<AnimatorTransitionDef> transitions;
};

struct AnimatorLayerDef {
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorTransitionDef> fromAnyState;  // checked before the current state's own
};

struct AnimatorController {
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayerDef> layers;

    // Throws AnimatorError ("states[2]: 'Attack x': the length must be a positive number of seconds").
    static AnimatorController parse(const std::vector<std::string>& parameters,
                                    const std::vector<std::string>& states,
                                    const std::vector<std::string>& transitions);
    // The same, parsed once for every animator with these lists while one of them holds it (a
    // hundred soldiers of one prefab share one controller). Any thread.
    static std::shared_ptr<const AnimatorController> shared(const std::vector<std::string>& parameters,
                                                            const std::vector<std::string>& states,
                                                            const std::vector<std::string>& transitions);
    int findParameter(Name id) const;
};

}  // namespace engine
