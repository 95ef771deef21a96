/*
 * Parses the text lists that describe an animator into an AnimatorController and shares one result
 * among callers with equal lists. Each entry is split into tokens and handed to Builder, which
 * turns names into indexes. The order is therefore fixed: parameters, states, exits, then
 * transitions, since a transition refers to both parameters and states. The first bad entry ends
 * the parse with an AnimatorError that names the list, the position and the entry, so no partial
 * controller gets out.
 */
#include "platform/engine/anim/AnimatorController.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <string_view>

namespace engine {
namespace {

using Type = AnimatorParameterType;
using Op = AnimatorCondition::Op;

// The quoted flag keeps a quoted word from acting as syntax: "Any" in quotes is a plain name,
// while Any without them stands for every state.
struct Token {
    std::string text;
    bool quoted = false;
    bool is(std::string_view s) const { return !quoted && text == s; }
};

// Words, double-quoted names and the operators -> == != <= >= < > ! =, with or without spaces around them.
std::vector<Token> tokenize(std::string_view s, const auto& fail) {
    std::vector<Token> out;
    std::size_t i = 0;
    // A minus is an operator only as the start of ->, so -1 and names with a hyphen stay whole
    // words. Idle->Run when Speed>-1 gives Idle, ->, Run, when, Speed, > and -1.
    auto isOperatorChar = [&](std::size_t at) {
        const char c = s[at];
        return c == '<' || c == '>' || c == '=' || c == '!' ||
               (c == '-' && at + 1 < s.size() && s[at + 1] == '>');
    };
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
        } else if (c == '"') {
            const std::size_t end = s.find('"', i + 1);
            // The lines after this rely on fail throwing, as end would not be a real position.
            // There is no escape, so a name cannot contain a double quote.
            if (end == std::string_view::npos) fail("a name in quotes is not closed");
            out.push_back({std::string(s.substr(i + 1, end - i - 1)), true});
            i = end + 1;
        } else if (isOperatorChar(i)) {
            const std::string_view two = s.substr(i, 2);
            const bool pair = two == "->" || two == "==" || two == "!=" || two == "<=" || two == ">=";
            out.push_back({std::string(s.substr(i, pair ? 2 : 1)), false});
            i += pair ? 2 : 1;
        } else {
            const std::size_t start = i;
            while (i < s.size() && s[i] != ' ' && s[i] != '\t' && s[i] != '"' && !isOperatorChar(i)) ++i;
            out.push_back({std::string(s.substr(start, i - start)), false});
        }
    }
    return out;
}

// The whole text has to be used up, so 2s and an empty text fail. from_chars also accepts inf and
// nan, hence the isfinite check.
bool parseFloat(std::string_view s, float& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// 2.5 fails because parsing stops at the point, and a value too large for an int fails through
// r.ec.
bool parseInt(std::string_view s, int& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Collects the controller entry by entry. Each fail passed in must throw, as the code after a
// failed check goes on as if it had passed.
class Builder {
  public:
    AnimatorController controller;

    void parameter(std::string_view entry, const auto& fail) {
        auto t = tokenize(entry, fail);
        if (t.size() < 2 || t.size() > 3) fail("expected NAME TYPE [DEFAULT]");
        AnimatorParameterDef p;
        p.name = t[0].text;
        p.id = Name(p.name);
        if (p.name.empty()) fail("the parameter has no name");
        if (controller.findParameter(p.id) >= 0) fail("a second parameter called '" + p.name + "'");
        const std::string& type = t[1].text;
        const std::string value = t.size() == 3 ? t[2].text : std::string();
        if (type == "int") {
            p.type = Type::Int;
            if (!value.empty() && !parseInt(value, p.intDefault))
                fail("'" + value + "' is not a whole number");
        } else if (type == "float") {
            p.type = Type::Float;
            if (!value.empty() && !parseFloat(value, p.floatDefault)) fail("'" + value + "' is not a number");
        } else if (type == "bool") {
            p.type = Type::Bool;
            if (value == "true")
                p.intDefault = 1;
            else if (!value.empty() && value != "false")
                fail("a bool is true or false, not '" + value + "'");
        } else if (type == "trigger") {
            p.type = Type::Trigger;
            if (!value.empty()) fail("a trigger has no default");
        } else {
            fail("unknown type '" + type + "' (int, float, bool or trigger)");
        }
        controller.parameters.push_back(std::move(p));
    }

    void state(std::string_view entry, const auto& fail) {
        auto t = tokenize(entry, fail);
        if (t.size() < 2) fail("expected [LAYER:]NAME LENGTH [loop] [speed=S] [exit=STATE]");
        // Takes the layer prefix off t[0], so this has to come before the name is read.
        const int layer = splitLayer(t[0], fail);
        AnimatorStateDef s;
        s.name = t[0].text;
        s.id = Name(s.name);
        if (s.name.empty()) fail("the state has no name");
        if (t[0].is("Any")) fail("'Any' stands for any state and cannot name one");
        // Animator::step() divides by the length, so 0 must not get through.
        if (!parseFloat(t[1].text, s.length) || s.length <= 0)
            fail("the length must be a positive number of seconds, not '" + t[1].text + "'");
        std::string exitName;
        for (std::size_t i = 2; i < t.size(); ++i) {
            if (t[i].is("loop")) {
                s.loop = true;
            } else if ((t[i].is("speed") || t[i].is("exit")) && i + 2 < t.size() && t[i + 1].is("=")) {
                // An option with a value is three tokens, as in speed = 1.5; the i += 2 below and
                // the loop's own ++i step over them. A speed with no value after it is reported as
                // an unknown option.
                if (t[i].is("speed")) {
                    if (!parseFloat(t[i + 2].text, s.speed) || s.speed < 0)
                        fail("the speed must be a number of 0 or more, not '" + t[i + 2].text + "'");
                } else {
                    exitName = t[i + 2].text;
                }
                i += 2;
            } else {
                fail("unknown option '" + t[i].text + "' (loop, speed=S, exit=STATE)");
            }
        }
        if (s.loop && !exitName.empty()) fail("a looping state never ends, so it has no exit");
        // Layers may be listed in any order. If 2:Aim comes first, layers 0 to 2 are made, and
        // resolveExits() later rejects those still empty.
        if (controller.layers.size() <= static_cast<std::size_t>(layer)) controller.layers.resize(layer + 1);
        auto& states = controller.layers[layer].states;
        if (findState(layer, s.id) >= 0)
            fail("a second state called '" + s.name + "' on layer " + std::to_string(layer));
        states.push_back(std::move(s));
        // The exit is kept as a name because its state may be listed later. One record is added
        // per state, even without an exit, so that positions in exits_ match the states list,
        // which the error message in parse() relies on.
        exits_.push_back({layer, static_cast<int>(states.size() - 1), exitName});
    }

    void resolveExits(const auto& failAt) {
        for (std::size_t i = 0; i < exits_.size(); ++i) {
            const auto& [layer, state, exitName] = exits_[i];
            if (exitName.empty()) continue;
            const int exit = findState(layer, Name(exitName));
            if (exit < 0)
                failAt(i, "no state '" + exitName + "' on layer " + std::to_string(layer) + " to exit to");
            controller.layers[layer].states[state].exit = exit;
        }
        // Animator starts each layer in state 0, so a gap in the layer numbers is an error. An
        // empty states list passes, as it makes no layers.
        for (std::size_t layer = 0; layer < controller.layers.size(); ++layer)
            if (controller.layers[layer].states.empty())
                throw AnimatorError("states: layer " + std::to_string(layer) + " has no states");
    }

    void transition(std::string_view entry, const auto& fail) {
        auto t = tokenize(entry, fail);
        if (t.size() < 3 || !t[1].is("->"))
            fail("expected [LAYER:]FROM -> TO when CONDITION [and CONDITION ...]");
        const int layer = splitLayer(t[0], fail);
        if (static_cast<std::size_t>(layer) >= controller.layers.size())
            fail("there is no layer " + std::to_string(layer));
        const bool fromAny = t[0].is("Any");
        const int from = fromAny ? -1 : findState(layer, Name(t[0].text));
        if (!fromAny && from < 0) fail("no state '" + t[0].text + "' on layer " + std::to_string(layer));
        AnimatorTransitionDef tr;
        // Only FROM carries a layer prefix; TO is looked up on the same layer, so 1:Idle -> Aim
        // means Aim on layer 1.
        tr.to = findState(layer, Name(t[2].text));
        if (tr.to < 0) fail("no state '" + t[2].text + "' on layer " + std::to_string(layer));
        if (t.size() < 5 || !t[3].is("when")) fail("a transition needs 'when' and at least one condition");
        std::size_t i = 4;
        // condition() moves i past what it read. With Idle -> Run when Speed > 0.5 and Jump, i
        // goes from 4 to 7, steps over 'and' to 8, and ends at 9, the token count. An 'and' with
        // nothing after it fails.
        for (;;) {
            condition(t, i, tr, fail);
            if (i == t.size()) break;
            if (!t[i].is("and") || ++i == t.size()) fail("conditions are joined with 'and'");
        }
        // Appending keeps the list order, which decides in Animator::step() which of several
        // matching transitions fires.
        auto& layerDef = controller.layers[layer];
        (fromAny ? layerDef.fromAnyState : layerDef.states[from].transitions).push_back(std::move(tr));
    }

  private:
    struct PendingExit {
        int layer, state;
        std::string name;
    };
    std::vector<PendingExit> exits_;

    int findState(int layer, Name id) const {
        if (static_cast<std::size_t>(layer) >= controller.layers.size()) return -1;
        const auto& states = controller.layers[layer].states;
        for (std::size_t i = 0; i < states.size(); ++i)
            if (states[i].id == id) return static_cast<int>(i);
        return -1;
    }

    // "1:Aim" -> layer 1, name "Aim".
    static int splitLayer(Token& token, const auto& fail) {
        // A quoted name is taken whole, colon included, and belongs to layer 0.
        if (token.quoted) return 0;
        const std::size_t colon = token.text.find(':');
        if (colon == std::string::npos) return 0;
        int layer = 0;
        // The upper limit also bounds how far state() can grow the layer list.
        if (!parseInt(std::string_view(token.text).substr(0, colon), layer) || layer < 0 || layer > 31)
            fail("'" + token.text.substr(0, colon) + "' is not a layer number (0 to 31)");
        token.text.erase(0, colon + 1);
        return layer;
    }

    void condition(const std::vector<Token>& t, std::size_t& i, AnimatorTransitionDef& tr, const auto& fail) {
        AnimatorCondition c;
        const bool negated = t[i].is("!");
        if (negated && ++i == t.size()) fail("'!' needs a parameter after it");
        const std::string& name = t[i].text;
        // Animator::holds() uses this index unchecked, which is why the runtime keeps the declared
        // parameters in the same order.
        c.parameter = controller.findParameter(Name(name));
        if (c.parameter < 0) fail("unknown parameter '" + name + "'");
        const AnimatorParameterDef& p = controller.parameters[c.parameter];
        ++i;
        const bool compared = i < t.size() && !t[i].quoted &&
                              (t[i].text == "==" || t[i].text == "!=" || t[i].text == "<" ||
                               t[i].text == ">" || t[i].text == "<=" || t[i].text == ">=");
        if (p.type == Type::Bool || p.type == Type::Trigger) {
            if (compared)
                fail("'" + name + "' is " + describeParameterType(p.type) + ": name it alone, without '" +
                     t[i].text + "'");
            if (negated && p.type == Type::Trigger) fail("'" + name + "' is a trigger: it cannot be negated");
            c.op = negated ? Op::IsClear : Op::IsSet;
            // Animator::step() clears the triggers listed here when the transition fires; a
            // transition that does not fire leaves them set.
            if (p.type == Type::Trigger) tr.triggers.push_back(c.parameter);
        } else {
            if (negated || !compared || i + 1 >= t.size())
                fail("'" + name + "' is " + describeParameterType(p.type) + ": compare it with a value (" +
                     name + " == 2)");
            const std::string& op = t[i].text;
            c.op = op == "=="   ? Op::Equal
                   : op == "!=" ? Op::NotEqual
                   : op == "<"  ? Op::Less
                   : op == ">"  ? Op::Greater
                   : op == "<=" ? Op::LessEqual
                                : Op::GreaterEqual;
            const std::string& value = t[i + 1].text;
            // The parameter's type decides how the value is read: 2 suits both, 2.5 is refused for
            // an int. Only the field of that type is filled, and holds() picks it by the same
            // type.
            if (p.type == Type::Int ? !parseInt(value, c.intValue) : !parseFloat(value, c.floatValue))
                fail("'" + value + "' is not " + (p.type == Type::Int ? "a whole number" : "a number") +
                     " for '" + name + "'");
            i += 2;
        }
        tr.conditions.push_back(c);
    }
};

// Gives f each entry with a fail that throws and tells the place, for example parameters[1]:
// 'Speed flot': unknown type 'flot' (int, float, bool or trigger).
template <class F>
void forEachEntry(const char* list, const std::vector<std::string>& entries, F&& f) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto fail = [&](const std::string& why) {
            throw AnimatorError(std::string(list) + "[" + std::to_string(i) + "]: '" + entries[i] +
                                "': " + why);
        };
        f(entries[i], fail);
    }
}

}  // namespace

AnimatorController AnimatorController::parse(const std::vector<std::string>& parameters,
                                             const std::vector<std::string>& states,
                                             const std::vector<std::string>& transitions) {
    Builder b;
    forEachEntry("parameters", parameters,
                 [&](std::string_view e, const auto& fail) { b.parameter(e, fail); });
    forEachEntry("states", states, [&](std::string_view e, const auto& fail) { b.state(e, fail); });
    b.resolveExits([&](std::size_t i, const std::string& why) {
        throw AnimatorError("states[" + std::to_string(i) + "]: '" + states[i] + "': " + why);
    });
    forEachEntry("transitions", transitions,
                 [&](std::string_view e, const auto& fail) { b.transition(e, fail); });
    return std::move(b.controller);
}

// Looks for a live controller made from equal lists and parses only if there is none. The lock is
// held through the parse, so two threads asking for the same lists end up with one controller. If
// parse() throws, entries is left as it was and the next call tries again.
std::shared_ptr<const AnimatorController> AnimatorController::shared(
    const std::vector<std::string>& parameters, const std::vector<std::string>& states,
    const std::vector<std::string>& transitions) {
    // The weak pointer lets a controller go once nobody holds it; its slot and lists stay until a
    // later controller overwrites them.
    struct Entry {
        std::vector<std::string> parameters, states, transitions;
        std::weak_ptr<const AnimatorController> controller;
    };
    // Few distinct controllers exist (one per kind of animated thing): a list is enough.
    static std::mutex mutex;
    static std::vector<Entry> entries;
    const std::lock_guard lock(mutex);
    Entry* free = nullptr;
    for (Entry& e : entries) {
        // Taking a shared pointer first keeps the controller alive between the test and the
        // return.
        std::shared_ptr<const AnimatorController> held = e.controller.lock();
        if (!held)
            free = &e;
        else if (e.parameters == parameters && e.states == states && e.transitions == transitions)
            return held;
    }
    auto made = std::make_shared<const AnimatorController>(parse(parameters, states, transitions));
    if (!free) free = &entries.emplace_back();
    *free = {parameters, states, transitions, made};
    return made;
}

// Gives the position in parameters, or -1; Builder uses it both to spot duplicates and to bind
// conditions.
int AnimatorController::findParameter(Name id) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id) return static_cast<int>(i);
    return -1;
}

// The phrases carry their article because messages put them straight after "is" or "not".
const char* describeParameterType(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Int:
            return "an integer";
        case AnimatorParameterType::Float:
            return "a float";
        case AnimatorParameterType::Bool:
            return "a bool";
        case AnimatorParameterType::Trigger:
            return "a trigger";
    }
    return "?";
}

}  // namespace engine
