// The engine's console commands. Each is one entry of the table at the end.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/RecordingAudioOutput.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/WidgetGroup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectLayout.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiHitTest.h"

namespace engine {
namespace {

using Outcome = CommandOutcome;
using Args = ConsoleArgs;
using Context = ConsoleContext;

// Appended piece by piece: GCC 12 warns (-Wrestrict, a false alarm) on "literal" + string at -O3.
std::string singleQuoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}
std::string boolText(bool b) {
    return b ? "true" : "false";
}
// The stream's default precision gives six significant digits without trailing zeros: 0.5 reads
// "0.5", 2 reads "2" and 1234567 reads "1.23457e+06".
std::string numberText(float f) {
    std::ostringstream out;
    out << f;
    return out.str();
}
// The tolerance is absolute and its bound counts as near; with a tolerance of 0 only equal values
// pass.
bool nearly(float a, float b, float tolerance) {
    return std::abs(a - b) <= tolerance;
}

// The context keeps pointers to the scope and to the engine's registry, so the scope must outlive
// it. Callers therefore hold the scope in a local of their own and not in a temporary.
FieldLoadContext fieldContext(Engine& engine, const RunningScenesScope& scope) {
    FieldLoadContext context;
    context.scope = &scope;
    // Sounds resolve as the engine's scene files do: from its library.
    context.findClip = engine.clips().lookup();
    context.registry = &engine.components();
    return context;
}

// The object a target names now, or the failure to report.
SceneObject* target(Context& c, const ConsoleArg& arg, Outcome& failure) {
    // On success failure is left untouched; callers return it only when the result is null.
    std::string problem;
    SceneObject* o = resolveObjectAddress(arg.target, c.engine, problem);
    if (!o) failure = Outcome::expected("object " + singleQuoted(arg.text), problem);
    return o;
}

// Finds the component that holds the addressed field, or fills failure and returns null. An
// address without an object path means an active component of that type anywhere, so its report is
// simply "none"; with a path, the resolver's own problem text says what went wrong there.
Component* fieldOwner(Context& c, const ConsoleArg& arg, Outcome& failure) {
    const FieldAddress& field = arg.field;
    std::string problem;
    Component* owner = resolveFieldOwner(field, c.engine, problem);
    if (owner) return owner;
    if (field.objectPath.empty())
        failure = Outcome::expected("an active " + field.component->name, "none");
    else
        failure = Outcome::expected("a " + field.component->name + " at " + singleQuoted(field.objectPath), problem);
    return owner;
}

// Why a button cannot be pressed, in a player's words.
std::string pressProblem(const Button& b) {
    // Expects a button whose canBePressed is false. The tests go from the object to its component
    // to its flag, and the first that applies is reported; what is left after them is put down to
    // a widget group.
    if (!b.object().activeInScene()) return "it inactive";
    if (!b.enabled()) return "its Button disabled";
    if (!b.interactable) return "it not interactable";
    return "it blocked by a widget group (hidden or not interactable)";
}

// A script presses only what a player could: nothing while a cover (a full-screen ad) is up.
bool coveredFailure(Context& c, const std::string& what, Outcome& failure) {
    // Fills failure only when it returns true, so a caller can go on using the same Outcome
    // afterwards.
    const ScreenLayer* cover = c.engine.eventSystem().coverUp();
    if (!cover) return false;
    failure = Outcome::expected(what, std::string("the screen covered by ") + cover->describeCover());
    return true;
}

// What a player pressing the middle of the button would press instead of it, or nullptr when the
// button itself is on top there. The UI is laid out as on a screen of the reference size; a button
// with no place of its own (no layout, or outside any canvas: a scene built without one) is taken
// as reachable.
const SceneObject* coveringOf(Context& c, const Button& button) {
    constexpr Vec2 kScreen{1280, 720};
    if (!button.object().getComponent<RectLayout>()) return nullptr;
    UiHitTester tester;
    // The hit test below must use the same screen size as this rectangle, or the middle would
    // point at another place.
    const std::optional<Rect> place = tester.windowRect(c.engine, button.object(), kScreen);
    if (!place) return nullptr;
    // Only the middle point is tested: a button at x 100 with width 200 is probed at x 200, so
    // something lying over its edge alone does not count as covering it.
    const Vec2 middle{place->x + place->width / 2, place->y + place->height / 2};
    const UiTarget top = tester.at(c.engine, middle, kScreen);
    // The comparison is with the button that takes the press, not with the object that was hit.
    if (top.button == &button) return nullptr;
    // The button's own object stands for "nothing was hit", since nullptr already means reachable.
    // coveredProblem tells this case apart by comparing addresses.
    return top.object ? top.object : &button.object();  // nothing takes the press there
}

// Takes a non-null result of coveringOf, with the button's own object as self.
std::string coveredProblem(const SceneObject& self, const SceneObject* cover) {
    if (cover == &self) return "nothing at its place takes a press";
    return "it covered by " + singleQuoted(cover->path());
}

// Why a player could not press the button now, in a player's words; empty when one could.
std::string whyNotPressable(Context& c, const Button& b) {
    // The button's own state comes first, then the full-screen cover, then whatever lies over its
    // middle. The hit test runs last, so it is only made for a button that is otherwise pressable.
    // click and expect-pressable both decide by this function, which keeps the check in step with
    // the action.
    if (!b.canBePressed()) return pressProblem(b);
    if (const ScreenLayer* cover = c.engine.eventSystem().coverUp())
        return std::string("the screen covered by ") + cover->describeCover();
    if (const SceneObject* over = coveringOf(c, b)) return coveredProblem(b.object(), over);
    return {};
}

// Makes no checks itself; callers settle first that a player could press the button.
Outcome press(Context& c, Button& button) {
    c.engine.eventSystem().press(button);
    return Outcome::done();
}

// One matching binding among the button's onClick entries is enough. Whether there is an argument
// must agree as well as its value: asked for argument 3, a binding with 3 matches, while one with
// 4 or with no argument does not.
bool boundTo(const Button& b, const OperationAddress& op, bool hasArgument, int argument) {
    for (const auto& binding : b.onClick)
        if (binding.component == op.component->name && binding.operation == op.operation->name &&
            binding.hasArgument == hasArgument && (!hasArgument || binding.argument == argument))
            return true;
    return false;
}

// Presses the first pressable button among `candidates`; else reports what there was.
Outcome pressFirst(Context& c, const std::vector<Button*>& candidates, const std::string& what) {
    // A cover blocks all buttons alike, so it is reported before the candidates are looked at,
    // even when there are none.
    if (Outcome covered; coveredFailure(c, "a pressable button " + what, covered)) return covered;
    const Button* coveredOne = nullptr;
    const SceneObject* cover = nullptr;
    for (Button* b : candidates) {
        // Unpressable candidates are passed over without a note; if no better reason turns up, the
        // last return explains the first of them.
        if (!b->canBePressed()) continue;
        const SceneObject* over = coveringOf(c, *b);
        // Returning at once keeps it to one press for each command, however many candidates match.
        if (!over) return press(c, *b);
        // Remembers the first covered button together with what covers it, as the two are reported
        // as a pair.
        if (!coveredOne) coveredOne = b, cover = over;
    }
    if (candidates.empty()) return Outcome::expected("an active button " + what, "none");
    if (coveredOne)
        return Outcome::expected("a pressable button " + what,
                                 singleQuoted(coveredOne->object().path()) + " with " +
                                     coveredProblem(coveredOne->object(), cover));
    // Reached only when there are candidates and canBePressed was false for all of them, which is
    // what pressProblem expects of the front one.
    return Outcome::expected("a pressable button " + what, singleQuoted(candidates.front()->object().path()) +
                                                               " with " + pressProblem(*candidates.front()));
}

// --- the commands ---------------------------------------------------------------------------

Outcome wait(Context& c, const Args& a) {
    // Turns seconds into frames of the engine's fixed frame time, rounding up so that at least the
    // asked time passes.
    const float frameTime = c.engine.options().fixedFrameTime;
    const float seconds = a[0].number;
    // Clamped before the cast: a long wait must not wrap round to a single frame.
    const double count = std::ceil(seconds / frameTime - 1e-4f);
    // Zero seconds runs no frame, while any positive time runs at least one, even if the
    // subtraction above brought the count down to 0. The upper bound is the largest int, which a
    // double holds exactly, so the cast stays in range.
    const int frames =
        seconds <= 0 ? 0 : static_cast<int>(std::clamp(count, 1.0, double(std::numeric_limits<int>::max())));
    return Outcome::runFrames(frames);
}

// The Count kind has already refused negative numbers; 0 is allowed and runs nothing.
Outcome frames(Context&, const Args& a) {
    return Outcome::runFrames(a[0].integer);
}

// Each step has its own failure text: no such object, an object without a button, or a button that
// a player could not press.
Outcome click(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    Button* b = o->getComponent<Button>();
    if (!b) return Outcome::expected("a button at " + singleQuoted(a[0].text), "an object without one");
    // An empty reason means pressable, so nothing is pressed while any reason stands.
    if (const std::string why = whyNotPressable(c, *b); !why.empty())
        return Outcome::expected("a pressable button at " + singleQuoted(a[0].text), why);
    return press(c, *b);
}

// Gathers the bound buttons first and leaves the choice to pressFirst. Buttons that cannot be
// pressed stay among the candidates, so that the report can say why none of them worked.
Outcome clickBound(Context& c, const Args& a) {
    const OperationAddress& op = a[0].operation;
    const bool hasArgument = a.has(1);
    // The 0 is only a filler; boundTo ignores the value when hasArgument is false.
    const int argument = hasArgument ? a[1].integer : 0;
    std::vector<Button*> buttons, bound;
    c.engine.findComponents(buttons);
    for (Button* b : buttons)
        if (boundTo(*b, op, hasArgument, argument)) bound.push_back(b);
    return pressFirst(c, bound, "bound to " + op.text + (hasArgument ? " " + std::to_string(argument) : ""));
}

// Tagged objects without a Button drop out here, so a tag found only on other objects is reported
// as no active button, just like an unknown tag.
Outcome clickTagged(Context& c, const Args& a) {
    std::vector<SceneObject*> tagged;
    c.engine.findAllTagged(a[0].text, tagged);
    std::vector<Button*> buttons;
    for (SceneObject* o : tagged)
        if (Button* b = o->getComponent<Button>()) buttons.push_back(b);
    return pressFirst(c, buttons, "tagged " + singleQuoted(a[0].text));
}

// Sets the value directly instead of playing a drag. The slider must be in play, interactable and
// not under a full-screen cover, but unlike click there is no test of what lies on top at its
// place.
Outcome slider(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    Slider* s = o->getComponent<Slider>();
    if (!s) return Outcome::expected("a slider at " + singleQuoted(a[0].text), "an object without one");
    if (!s->isInPlay())
        return Outcome::expected("an active slider at " + singleQuoted(a[0].text), "it inactive");
    if (!s->interactable)
        return Outcome::expected("an interactable slider at " + singleQuoted(a[0].text),
                                 "it not interactable");
    if (coveredFailure(c, "a slider to move at " + singleQuoted(a[0].text), failure)) return failure;
    // VALUE is handed over as written; no range is checked here.
    s->setValue(a[1].number);
    return Outcome::done();
}

// Stores the value at once, so a check on the next line reads it.
Outcome setInt(Context& c, const Args& a) {
    c.engine.prefs().setInt(a[0].text, a[1].integer);
    return Outcome::done();
}

Outcome setFloat(Context& c, const Args& a) {
    c.engine.prefs().setFloat(a[0].text, a[1].number);
    return Outcome::done();
}

// Describes a key for a failure message. A missing key is told apart from a stored 0, which the
// getters alone would not show: "expected coins = 5, found no key (reads 0)".
std::string keyState(Prefs& prefs, const std::string& key, bool asFloat) {
    if (!prefs.hasKey(key)) return "no key (reads 0)";
    return asFloat ? numberText(prefs.getFloat(key)) : std::to_string(prefs.getInt(key));
}

// Expecting 0 also passes when the key was never stored; expect-no-key is the check that tells the
// two apart.
Outcome expectInt(Context& c, const Args& a) {
    Prefs& prefs = c.engine.prefs();
    if (prefs.getInt(a[0].text) == a[1].integer) return Outcome::passed();
    return Outcome::expected(a[0].text + " = " + std::to_string(a[1].integer),
                             keyState(prefs, a[0].text, false));
}

Outcome expectFloat(Context& c, const Args& a) {
    Prefs& prefs = c.engine.prefs();
    // The tolerance is absolute. With the default, 0.50005 passes for 0.5 and 0.501 does not;
    // large values may need a TOLERANCE of their own.
    const float tolerance = a.has(2) ? a[2].number : 1e-4f;
    if (nearly(prefs.getFloat(a[0].text), a[1].number, tolerance)) return Outcome::passed();
    return Outcome::expected(a[0].text + " = " + numberText(a[1].number), keyState(prefs, a[0].text, true));
}

// Looks at whether the key exists, not at its value, so a stored 0 fails too.
Outcome expectNoKey(Context& c, const Args& a) {
    Prefs& prefs = c.engine.prefs();
    if (!prefs.hasKey(a[0].text)) return Outcome::passed();
    // The store does not tell a key's type, so the value is read as a float for the message.
    const float f = prefs.getFloat(a[0].text);
    return Outcome::expected("no key " + a[0].text, "it set to " + numberText(f));
}

// The name must match exactly. An empty active name is reported as "no scene" rather than as a
// pair of empty quotes.
Outcome expectScene(Context& c, const Args& a) {
    const std::string& active = c.engine.activeSceneName();
    if (active == a[0].text) return Outcome::passed();
    return Outcome::expected("scene " + singleQuoted(a[0].text),
                             active.empty() ? "no scene" : singleQuoted(active));
}

// Compares the object's own flag, not activeInScene, which the press checks use. A pass with true
// therefore does not show that the object is active in the scene or can be clicked.
Outcome expectActive(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    if (o->ownActive() == a[1].flag) return Outcome::passed();
    return Outcome::expected(singleQuoted(a[0].text) + " active " + boolText(a[1].flag),
                             boolText(o->ownActive()));
}

// Reads the raw flag of the first component found, in the order button, slider, widget group; on
// an object with both a button and a group, the button answers. A blocking group above a button
// does not show here, so expect-pressable is the check for that.
Outcome expectInteractable(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    // Left without a value because every branch below either sets it or returns.
    bool interactable;
    if (const Button* b = o->getComponent<Button>())
        interactable = b->interactable;
    else if (const Slider* s = o->getComponent<Slider>())
        interactable = s->interactable;
    else if (const WidgetGroup* g = o->getComponent<WidgetGroup>())
        interactable = g->interactable;
    else
        return Outcome::expected("a button, slider or widget group at " + singleQuoted(a[0].text), "none");
    if (interactable == a[1].flag) return Outcome::passed();
    return Outcome::expected(singleQuoted(a[0].text) + " interactable " + boolText(a[1].flag),
                             boolText(interactable));
}

// Asks the same question as click without pressing.
Outcome expectPressable(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    const Button* b = o->getComponent<Button>();
    if (!b) return Outcome::expected("a button at " + singleQuoted(a[0].text), "an object without one");
    const std::string why = whyNotPressable(c, *b);
    // An empty reason means pressable, so the check holds when both sides agree: no reason with
    // true, or some reason with false.
    if (why.empty() == a[1].flag) return Outcome::passed();
    // With true expected there is a reason to show; with false expected there is none, so the last
    // line words the surprise itself.
    if (a[1].flag) return Outcome::expected("a pressable button at " + singleQuoted(a[0].text), why);
    return Outcome::expected(singleQuoted(a[0].text) + " out of a player's reach", "a player could press it");
}

// The whole text must be equal, with nothing trimmed and case counted. TEXT is the rest of the
// line with its words joined by one space.
Outcome expectText(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    const Text* t = o->getComponent<Text>();
    if (!t) return Outcome::expected("a text at " + singleQuoted(a[0].text), "an object without one");
    if (t->text == a[1].text) return Outcome::passed();
    return Outcome::expected(singleQuoted(a[0].text) + " to read \"" + a[1].text + "\"",
                             "\"" + t->text + "\"");
}

// The failure shows the last log line as a hint of how far the run got; the empty log is handled
// apart because back() needs an entry.
Outcome expectLog(Context& c, const Args& a) {
    if (c.engine.log().contains(a[0].text)) return Outcome::passed();
    const auto& lines = c.engine.log().lines();
    return Outcome::expected("a log line with \"" + a[0].text + "\"",
                             lines.empty() ? "an empty log" : "none (last: \"" + lines.back() + "\")");
}

// Whether `text` matches `pattern`, where each '*' stands for any run of characters.
bool matchesPattern(std::string_view pattern, std::string_view text) {
    // Matches the part before the first star literally, then tries the rest of the pattern at
    // every later position. For "a*c" and "abc", "a" fits, "c" fails against "bc" and then fits
    // "c". Without a star the whole text must be equal.
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == text;
    if (!text.starts_with(pattern.substr(0, star))) return false;
    const std::string_view rest = pattern.substr(star + 1);
    // The search starts at star, which is also the length of the matched beginning, so a star may
    // stand for nothing. It runs up to and including text.size(), because a star at the end leaves
    // an empty rest that must meet an empty text.
    for (std::size_t from = star; from <= text.size(); ++from)
        if (matchesPattern(rest, text.substr(from))) return true;
    return false;
}

// CLIP may hold '*' for any run of characters ("*_alert*": any voice's alert).
Outcome expectHeard(Context& c, const Args& a) {
    // An engine without an audio system and one whose output does not record give the same
    // failure, since neither can tell what was played.
    AudioSystem* audio = c.engine.system<AudioSystem>();
    const RecordingAudioOutput* heard = audio ? audio->recording() : nullptr;
    if (!heard) return Outcome::expected("a recorded sound \"" + a[0].text + "\"", "no recording audio output");
    // Any entry of the history will do, however long ago it was played, so the check does not
    // prove that the previous command caused the sound.
    for (const PlayedSound& sound : heard->history())
        if (matchesPattern(a[0].text, sound.clip)) return Outcome::passed();
    const PlayedSound* last = heard->last();
    return Outcome::expected("a sound \"" + a[0].text + "\" played",
                             last ? "none (last: \"" + std::string(last->clip) + "\")" : "no sound at all");
}

// Allows a fixed difference of 1e-4, so that a scale reached by float arithmetic still passes.
Outcome expectTimeScale(Context& c, const Args& a) {
    const float scale = c.engine.clock().timeScale();
    if (nearly(scale, a[0].number, 1e-4f)) return Outcome::passed();
    return Outcome::expected("time scale " + numberText(a[0].number), numberText(scale));
}

Outcome expectField(Context& c, const Args& a) {
    Outcome failure;
    Component* owner = fieldOwner(c, a[0], failure);
    if (!owner) return failure;
    // Declared before the context and kept to the end of the function, because the context points
    // to it.
    const RunningScenesScope scope(c.engine);
    const FieldLoadContext context = fieldContext(c.engine, scope);
    // The text is read as a value of the field's type and the values are compared, so "0.50"
    // matches a float of 0.5. Text that cannot be read throws DataError, which runConsoleCommand
    // reports as a failure.
    if (fieldMatchesText(*owner, a[0].field.field, a[1].text, context)) return Outcome::passed();
    return Outcome::expected(a[0].text + " = " + a[1].text, readFieldText(*owner, a[0].field.field, context));
}

// Finds the owner as expect-field does, so the same address reads and writes the same field. VALUE
// takes the form that print-field shows; unreadable text leaves by DataError instead of reaching
// done().
Outcome setField(Context& c, const Args& a) {
    Outcome failure;
    Component* owner = fieldOwner(c, a[0], failure);
    if (!owner) return failure;
    const RunningScenesScope scope(c.engine);
    writeFieldText(*owner, a[0].field.field, a[1].text, fieldContext(c.engine, scope));
    return Outcome::done();
}

// An object without a Text still prints something, true or false for its own active flag, so the
// line never comes out empty for lack of a component.
Outcome print(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    const Text* t = o->getComponent<Text>();
    c.print("print: " + (t ? t->text : boolText(o->ownActive())));
    return Outcome::done();
}

// Where a player finds a piece of the UI on the screen as it is laid out now: what a driver of
// real touches (a browser test) needs to tap it.
Outcome printRect(Context& c, const Args& a) {
    Outcome failure;
    SceneObject* o = target(c, a[0], failure);
    if (!o) return failure;
    UiHitTester tester;
    // Uses the real screen size, unlike coveringOf with its reference size, because the numbers
    // are meant for touches on this very screen.
    const std::optional<Rect> place = tester.windowRect(c.engine, *o, c.engine.eventSystem().screenSize());
    if (!place) return Outcome::expected(singleQuoted(o->path()) + " on the screen", "no active UI element");
    char text[96];
    // One decimal for each number, as in "print: 10.0 20.5 100.0 40.0". snprintf cuts a line that
    // would be too long for the buffer instead of writing past it.
    std::snprintf(text, sizeof text, "print: %.1f %.1f %.1f %.1f", place->x, place->y, place->width, place->height);
    c.print(text);
    return Outcome::done();
}

// Unlike the expect commands, a missing key prints "none" and not 0.
Outcome printKey(Context& c, const Args& a) {
    Prefs& prefs = c.engine.prefs();
    std::string value = "none";
    if (prefs.hasKey(a[0].text)) {
        // The store does not say which type a key has; a whole number prints as one.
        const float f = prefs.getFloat(a[0].text);
        // 3 prints as "3" and 2.5 as "2.5". Whole numbers go through getInt because numberText
        // would turn 5000000 into "5e+06"; the 2e9 limit keeps them inside the range of a 32-bit
        // integer.
        value = f == std::floor(f) && std::abs(f) < 2e9f ? std::to_string(prefs.getInt(a[0].text))
                                                         : numberText(f);
    }
    c.print("print: " + value);
    return Outcome::done();
}

// Prints the value in the same text form that expect-field and set-field take.
Outcome printField(Context& c, const Args& a) {
    Outcome failure;
    Component* owner = fieldOwner(c, a[0], failure);
    if (!owner) return failure;
    const RunningScenesScope scope(c.engine);
    c.print("print: " + readFieldText(*owner, a[0].field.field, fieldContext(c.engine, scope)));
    return Outcome::done();
}

// The name is checked before anything is asked of the engine, and a wrong one is answered with the
// list of scenes that do exist.
Outcome loadScene(Context& c, const Args& a) {
    if (!c.engine.hasScene(a[0].text)) {
        std::string names;
        for (const auto& n : c.engine.sceneNames()) names += (names.empty() ? "" : ", ") + singleQuoted(n);
        return Outcome::expected("a scene " + singleQuoted(a[0].text) + " in the build", "only " + names);
    }
    c.engine.loadScene(a[0].text);
    // The switch happens at the start of the next frame; run it so the next line sees the scene.
    return Outcome::runFrames(1);
}

// The line lands in the same log that expect-log searches.
Outcome log(Context& c, const Args& a) {
    c.engine.log().write(a[0].text);
    return Outcome::done();
}

// A demo's narration goes where its printed values go, so that the two read as one story.
Outcome say(Context& c, const Args& a) {
    c.print(a[0].text);
    return Outcome::done();
}

// Tells the app to stop and also returns Quit, so that whoever runs the commands ends the run as
// well.
Outcome quit(Context& c, const Args&) {
    c.engine.app().quit();
    return Outcome::quit();
}

// Runs at parse time, so a script with a wrong click-bound line stops before its first command. It
// makes the presence of ARG agree with the operation, which boundTo then compares with each
// binding.
void validateClickBound(const Args& a) {
    const OperationAddress& op = a[0].operation;
    if (op.operation->takesInt && !a.has(1))
        throw DataError("", op.text + " takes an integer argument; give one");
    if (!op.operation->takesInt && a.has(1)) throw DataError("", op.text + " takes no argument");
}

// The first use turns the statistics on; each later one prints them so far.
Outcome stats(Context& c, const Args&) {
    if (!c.engine.stats()) {
        c.engine.setStatsEnabled(true);
        c.print("print: frame statistics on");
        return Outcome::done();
    }
    // The report is one text of several lines; it is split so that each printed line carries the
    // "print: " mark.
    std::istringstream lines(c.engine.stats()->report());
    for (std::string line; std::getline(lines, line);) c.print("print: " + line);
    return Outcome::done();
}

}  // namespace

// Fills the table in the order name, arguments, help, function and optional validation. The
// functions above read a[0], a[1] and so on by position and use the member that belongs to the
// kind, so a change to an argument list here must go together with its function.
void registerConsoleCommands(ConsoleCommands& t) {
    // Shared argument specs. Inside this function target means this spec and hides the lookup
    // function of the same name.
    const ArgSpec target{"TARGET", ArgKind::Target}, key{"KEY", ArgKind::Word},
        field{"FIELD", ArgKind::Field};
    const ArgSpec flag{"true|false", ArgKind::Bool};
    t.add({"wait",
           {{"SECONDS", ArgKind::Seconds}},
           "runs frames for that much unscaled time (also while frozen)",
           wait});
    t.add({"frames", {{"N", ArgKind::Count}}, "runs N frames", frames});
    t.add({"click",
           {target},
           "presses a button as a player could (on top at its place, no full-screen ad up) and runs it",
           click});
    // ARG is marked optional, but validateClickBound demands or refuses it depending on the
    // operation.
    t.add({"click-bound",
           {{"OPERATION", ArgKind::Operation}, {"ARG", ArgKind::Int, true}},
           "presses the pressable button bound to Component.Operation (with that argument)",
           clickBound,
           validateClickBound});
    t.add({"click-tagged",
           {{"TAG", ArgKind::Word}},
           "presses the pressable button whose object has TAG",
           clickTagged});
    t.add({"slider", {target, {"VALUE", ArgKind::Float}}, "moves a slider to VALUE", slider});
    t.add({"set-int", {key, {"V", ArgKind::Int}}, "stores an integer key", setInt});
    t.add({"set-float", {key, {"V", ArgKind::Float}}, "stores a float key", setFloat});
    t.add({"expect-int",
           {key, {"V", ArgKind::Int}},
           "checks an integer key (a missing key reads 0)",
           expectInt});
    // Without TOLERANCE, expectFloat falls back to the 1e-4 named in the help, so the two must be
    // changed together.
    t.add({"expect-float",
           {key, {"V", ArgKind::Float}, {"TOLERANCE", ArgKind::Float, true}},
           "checks a float key, within TOLERANCE (1e-4)",
           expectFloat});
    t.add({"expect-no-key", {key}, "checks that a key was never stored", expectNoKey});
    t.add({"expect-scene", {{"NAME", ArgKind::Word}}, "checks the active scene", expectScene});
    t.add({"expect-active", {target, flag}, "checks an object's own active flag", expectActive});
    t.add({"expect-interactable",
           {target, flag},
           "checks a button's, slider's or widget group's flag",
           expectInteractable});
    t.add({"expect-pressable",
           {target, flag},
           "checks whether a player could press the button now, as click would",
           expectPressable});
    t.add({"expect-text", {target, {"TEXT", ArgKind::Rest}}, "checks a text's content", expectText});
    t.add({"expect-log",
           {{"SUBSTRING", ArgKind::Rest}},
           "checks that a log line contains SUBSTRING",
           expectLog});
    t.add({"expect-heard",
           {{"CLIP", ArgKind::Word}},
           "checks that a clip named CLIP ('*' for any characters) has played",
           expectHeard});
    t.add({"expect-time-scale", {{"V", ArgKind::Float}}, "checks the time scale", expectTimeScale});
    t.add({"expect-field",
           {field, {"VALUE", ArgKind::Rest}},
           "checks a field of the first active component (or of PATH:Component.field)",
           expectField});
    // VALUE takes the rest of the line, so lists and names with spaces between them need no quotes
    // round the whole.
    t.add({"set-field",
           {field, {"VALUE", ArgKind::Rest}},
           "sets a field of the first active component (or of PATH:Component.field)",
           setField});
    t.add({"print", {target}, "prints a text's content, else the object's own active flag", print});
    t.add({"print-key", {key}, "prints a stored key", printKey});
    t.add({"print-rect",
           {target},
           "prints where a UI element is on the screen now: X Y WIDTH HEIGHT in frame pixels from the top left",
           printRect});
    t.add({"print-field", {field}, "prints a field of the first active component (or of PATH:Component.field)", printField});
    t.add({"stats", {}, "turns frame statistics on; after that, prints them so far", stats});
    t.add({"load-scene",
           {{"NAME", ArgKind::Word}},
           "loads a scene and runs the frame that switches to it",
           loadScene});
    t.add({"log", {{"MESSAGE", ArgKind::Rest}}, "writes a line to the log", log});
    t.add({"say", {{"MESSAGE", ArgKind::Rest}}, "prints MESSAGE among the print lines, on standard output", say});
    t.add({"quit", {}, "ends the run", quit});
}

}  // namespace engine
