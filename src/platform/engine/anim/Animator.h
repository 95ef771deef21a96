#pragma once
// Plays a model's animation states: parameters that game code sets by name
// ("AnimState" = 2, trigger "Attack"), and per layer a current state whose
// normalized time advances with game time. Drawing reads the state; game code
// reads normalizedTime ("has the camera shake played out?").
//
// Stepping: the AnimationSystem steps every enabled animator in the simulation
// phase of the frame, after per-frame hooks, scheduled calls and timed
// sequences, before late per-frame hooks: what game code set this frame is
// acted on in this frame. Per step and layer:
//   1. the first transition whose conditions hold fires (those from Any first,
//      then the current state's, in list order); the state starts at normalized
//      time 0 and the triggers it named are consumed;
//   2. normalized time += game frame time × speed × the state's speed / length
//      (held at time scale 0); its whole part counts the loops played;
//   3. a state that does not loop and has played out goes to its exit state.
// A trigger stays set until a transition consumes it or resetTrigger().
//
// Parameters are looked up by hashed Name (no string compares per frame). One
// that the controller does not declare is created on first set, so code can
// drive an animator that has no controller data; conditions name only declared
// ones. Setting a declared parameter through a setter of another type is
// refused and logged once.
//
// The controller comes from the `parameters`, `states` and `transitions` lists
// (format in AnimatorController.h), parsed once for all animators with the same
// lists (AnimatorController::shared). It is built on first use (a get, a set or
// the first step), so code that adds an animator at run time fills the lists
// first. rebuild() builds it again after the lists change, keeping parameter
// values, and throws AnimatorError for bad data (the scene loader can call it to
// reject a file); built on first use, bad data is logged and the animator runs
// without states. State and parameters survive disabling.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/IndexedList.h"
#include "platform/engine/Name.h"
#include "platform/engine/anim/AnimatorController.h"

namespace engine {

class AnimationSystem;
class ComponentRegistry;

class Animator : public Component {
  public:
    std::vector<std::string> parameters;
    std::vector<std::string> states;
    std::vector<std::string> transitions;
    float speed = 1;  // multiplies every state's speed

    void describe(FieldVisitor& v) override;
    void rebuild();

    void setInteger(Name parameter, int value);
    void setFloat(Name parameter, float value);
    void setBool(Name parameter, bool value);
    void setTrigger(Name parameter);
    void resetTrigger(Name parameter);
    // 0 / false for a parameter that does not exist or is of another type.
    int getInteger(Name parameter) const;
    float getFloat(Name parameter) const;
    bool getBool(Name parameter) const;  // bools and triggers
    bool hasParameter(Name parameter) const;

    int layerCount() const;
    // "" and 0 for a layer without states.
    const std::string& currentStateName(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    bool isInState(int layer, Name state) const;
    // Jumps to a state of the layer at once; false (and nothing changes) for an unknown one.
    bool play(Name state, int layer = 0, float normalizedTime = 0);

    // One step of `seconds` of game time; the AnimationSystem calls it.
    void step(float seconds);

  protected:
    void onEnable() override;
    void onDisable() override;
    void onReuse() override;

  private:
    struct Parameter {
        Name id;
        AnimatorParameterType type;
        int intValue = 0;  // int, bool, trigger
        float floatValue = 0;
        bool toldMismatch = false;
    };
    struct Layer {
        int state = -1;
        float normalizedTime = 0;
    };
    struct Runtime {
        std::shared_ptr<const AnimatorController> controller;
        std::vector<Parameter> parameters;  // the declared ones first, by the controller's index
        std::vector<Layer> layers;
        // The controller's defaults, each layer in its first state at time 0.
        void startOver();
    };

    const Runtime& runtime() const;
    Runtime& runtime() {
        static_cast<const Animator&>(*this).runtime();
        return *runtime_;
    }
    void start(std::shared_ptr<const AnimatorController> controller) const;
    Parameter* parameterFor(Name id, AnimatorParameterType type);
    const Parameter* find(Name id) const;
    bool holds(const AnimatorTransitionDef& t) const;
    void enter(int layer, int state, float normalizedTime = 0);

    // Built on first use, from a const getter too.
    mutable std::unique_ptr<Runtime> runtime_;
    bool toldNoSystem_ = false;
    friend class AnimationSystem;
    std::size_t systemPlace_ = IndexedList<Animator>::kNotListed;
};

// Registers the animation component types; every engine's table starts with them.
void registerAnimationComponents(ComponentRegistry& registry);

}  // namespace engine
