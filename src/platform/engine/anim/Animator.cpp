/*
 * Runs one small state machine per layer over a parsed AnimatorController. The controller is
 * constant and may be shared by many animators; parameter values and each layer's state and time
 * sit in this animator's Runtime, built by the first call that needs it. Setters store values, and
 * step() later tests them against the transitions, switches states, consumes triggers and advances
 * time. Declared parameters and layers must stay in the controller's order, because conditions and
 * states are found by index.
 */
#include "platform/engine/anim/Animator.h"

#include <cmath>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FieldVisitor.h"
#include "platform/engine/anim/AnimationSystem.h"

namespace engine {
namespace {
using Type = AnimatorParameterType;
using Op = AnimatorCondition::Op;

// IsSet and IsClear ignore b and test a against zero, as bools and triggers are kept as 0 or 1 in
// intValue.
template <class T>
bool compare(Op op, T a, T b) {
    switch (op) {
        case Op::Equal:
            return a == b;
        case Op::NotEqual:
            return a != b;
        case Op::Less:
            return a < b;
        case Op::Greater:
            return a > b;
        case Op::LessEqual:
            return a <= b;
        case Op::GreaterEqual:
            return a >= b;
        case Op::IsSet:
            return a != T{};
        case Op::IsClear:
            return a == T{};
    }
    return false;
}
}  // namespace

void Animator::describe(FieldVisitor& v) {
    v.field("parameters", parameters);
    v.field("states", states);
    v.field("transitions", transitions);
    v.field("speed", speed);
}

// Declared parameters go in by the controller's order, since conditions refer to them by index.
// Parameters that code created are dropped here; start() adds them back after a rebuild, onReuse()
// does not.
void Animator::Runtime::startOver() {
    parameters.clear();
    for (const auto& p : controller->parameters)
        parameters.push_back({p.id, p.type, p.intDefault, p.floatDefault});
    layers.assign(controller->layers.size(), Layer{0, 0});  // every layer has at least one state
}

// Const because a getter may cause the first build. The old runtime is replaced last, as its
// values are still read here. Layers are not carried over: each restarts in its first state.
void Animator::start(std::shared_ptr<const AnimatorController> controller) const {
    auto rt = std::make_unique<Runtime>();
    rt->controller = std::move(controller);
    rt->startOver();
    // A rebuild keeps the values that code has set.
    if (runtime_)
        for (const Parameter& old : runtime_->parameters) {
            Parameter* same = nullptr;
            for (Parameter& p : rt->parameters)
                if (p.id == old.id) same = &p;
            // Undeclared parameters go after the declared ones, so declared indexes stay right. If
            // the type changed, say from int to float, the old value is dropped and the new
            // default stands.
            if (!same)
                rt->parameters.push_back(old);
            else if (same->type == old.type)
                *same = old;
        }
    runtime_ = std::move(rt);
}

// If the lists are bad, shared() throws before start() is entered, so the previous runtime stays
// in place.
void Animator::rebuild() {
    start(AnimatorController::shared(parameters, states, transitions));
}

const Animator::Runtime& Animator::runtime() const {
    if (runtime_ && runtime_->controller) return *runtime_;
    try {
        start(AnimatorController::shared(parameters, states, transitions));
    } catch (const AnimatorError& e) {
        if (isAttached())
            engine().log().write("Animator on '" + object().path() + "': " + e.what() +
                                 "; it runs without states");
        // The empty controller has no layers, so state queries give their fallback values, yet
        // parameters can still be set. As it is not null, bad lists are not parsed and logged
        // again on each call.
        start(std::make_shared<const AnimatorController>());
    }
    return *runtime_;
}

// A pooled soldier's animator starts over as a new one would, keeping the shared controller
// (its lists are back as made) and the room of its parameter and layer lists.
void Animator::onReuse() {
    toldNoSystem_ = false;
    if (runtime_ && runtime_->controller) runtime_->startOver();
}

const Animator::Parameter* Animator::find(Name id) const {
    for (const Parameter& p : runtime().parameters)
        if (p.id == id) return &p;
    return nullptr;
}

// Finds or creates the parameter for a setter. A later creation may reallocate the vector, so the
// setters write through the pointer at once and do not keep it.
Animator::Parameter* Animator::parameterFor(Name id, Type type) {
    Runtime& rt = runtime();
    for (std::size_t i = 0; i < rt.parameters.size(); ++i) {
        Parameter& p = rt.parameters[i];
        if (!(p.id == id)) continue;
        if (p.type == type) return &p;
        if (!p.toldMismatch && isAttached()) {
            p.toldMismatch = true;
            const std::string name = i < rt.controller->parameters.size()
                                         ? "'" + rt.controller->parameters[i].name + "'"
                                         : "a parameter";
            engine().log().write("Animator on '" + object().path() + "': " + name + " is " +
                                 describeParameterType(p.type) + ", not " + describeParameterType(type) +
                                 "; the value is ignored");
        }
        return nullptr;
    }
    return &rt.parameters.emplace_back(Parameter{id, type});
}

void Animator::setInteger(Name parameter, int value) {
    if (Parameter* p = parameterFor(parameter, Type::Int)) p->intValue = value;
}
void Animator::setFloat(Name parameter, float value) {
    if (Parameter* p = parameterFor(parameter, Type::Float)) p->floatValue = value;
}
void Animator::setBool(Name parameter, bool value) {
    if (Parameter* p = parameterFor(parameter, Type::Bool)) p->intValue = value;
}
void Animator::setTrigger(Name parameter) {
    if (Parameter* p = parameterFor(parameter, Type::Trigger)) p->intValue = 1;
}
void Animator::resetTrigger(Name parameter) {
    if (Parameter* p = parameterFor(parameter, Type::Trigger)) p->intValue = 0;
}

int Animator::getInteger(Name parameter) const {
    const Parameter* p = find(parameter);
    return p && p->type == Type::Int ? p->intValue : 0;
}
float Animator::getFloat(Name parameter) const {
    const Parameter* p = find(parameter);
    return p && p->type == Type::Float ? p->floatValue : 0.f;
}
bool Animator::getBool(Name parameter) const {
    const Parameter* p = find(parameter);
    return p && (p->type == Type::Bool || p->type == Type::Trigger) && p->intValue != 0;
}
bool Animator::hasParameter(Name parameter) const {
    return find(parameter) != nullptr;
}

int Animator::layerCount() const {
    return static_cast<int>(runtime().layers.size());
}

const std::string& Animator::currentStateName(int layer) const {
    static const std::string none;
    const Runtime& rt = runtime();
    if (layer < 0 || layer >= layerCount()) return none;
    return rt.controller->layers[layer].states[rt.layers[layer].state].name;
}

float Animator::normalizedTime(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0;
    return runtime().layers[layer].normalizedTime;
}

bool Animator::isInState(int layer, Name state) const {
    if (layer < 0 || layer >= layerCount()) return false;
    const Runtime& rt = runtime();
    return rt.controller->layers[layer].states[rt.layers[layer].state].id == state;
}

bool Animator::play(Name state, int layer, float normalizedTime) {
    if (layer < 0 || layer >= layerCount()) return false;
    const auto& defs = runtime().controller->layers[layer].states;
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (defs[i].id == state) {
            // NaN would survive every addition in step() and never reach 1, so a state that does
            // not loop would never go to its exit.
            enter(layer, static_cast<int>(i), std::isfinite(normalizedTime) ? normalizedTime : 0.f);
            return true;
        }
    return false;
}

void Animator::enter(int layer, int state, float normalizedTime) {
    Layer& l = runtime().layers[layer];
    l.state = state;
    l.normalizedTime = normalizedTime;
}

// Reads runtime_ directly, so runtime() must have built it first, as step() makes sure.
bool Animator::holds(const AnimatorTransitionDef& t) const {
    const auto& values = runtime_->parameters;
    for (const AnimatorCondition& c : t.conditions) {
        const Parameter& p = values[c.parameter];
        const bool ok = p.type == Type::Float ? compare(c.op, p.floatValue, c.floatValue)
                                              : compare(c.op, p.intValue, c.intValue);
        if (!ok) return false;
    }
    return true;
}

// Layers run in order and share the parameters: a trigger consumed by layer 0 is already clear
// when layer 1 is tested in the same step. At most one transition fires per layer and step.
void Animator::step(float seconds) {
    Runtime& rt = runtime();
    for (std::size_t li = 0; li < rt.layers.size(); ++li) {
        const AnimatorLayerDef& def = rt.controller->layers[li];
        Layer& layer = rt.layers[li];
        const AnimatorTransitionDef* fired = nullptr;
        // The target check keeps a condition that stays true, such as AnimState == 2, from
        // restarting its state on every step. A state's own transitions below have no such check
        // and may re-enter it.
        for (const auto& t : def.fromAnyState)
            if (t.to != layer.state && holds(t)) {
                fired = &t;
                break;
            }
        if (!fired)
            for (const auto& t : def.states[layer.state].transitions)
                if (holds(t)) {
                    fired = &t;
                    break;
                }
        if (fired) {
            for (int trigger : fired->triggers) rt.parameters[trigger].intValue = 0;
            enter(static_cast<int>(li), fired->to);
        }
        // Looked up after the transition, so a state just entered advances in this same step. With
        // length 2, both speeds 1 and a frame of 0.5 s, the time grows by 0.25.
        const AnimatorStateDef& state = def.states[layer.state];
        layer.normalizedTime += seconds * speed * state.speed / state.length;
        // Time past the end is not carried over: a state reaching 1.1 starts its exit state at 0.
        // Without an exit, the time keeps growing past 1.
        if (!state.loop && state.exit >= 0 && layer.normalizedTime >= 1)
            enter(static_cast<int>(li), state.exit);
    }
}

void Animator::onEnable() {
    if (AnimationSystem* system = engine().system<AnimationSystem>())
        system->add(*this);
    else if (!toldNoSystem_) {
        // Remembered so that enabling the component again does not repeat the message; onReuse()
        // clears it.
        toldNoSystem_ = true;
        engine().log().write("Animator on '" + object().path() +
                             "': the engine has no AnimationSystem, so its states never advance");
    }
}

void Animator::onDisable() {
    if (AnimationSystem* system = engine().system<AnimationSystem>()) system->remove(*this);
}

void registerAnimationComponents(ComponentRegistry& registry) {
    registry.add<Animator>("Animator");
}

}  // namespace engine
