// The console's command set against a small live scene: how lines split and
// parse, how targets are addressed, and what each kind of command does or reports.
#include <gtest/gtest.h>

#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/SceneFileLoader.h"
#include "platform/engine/ui/Slider.h"
#include "support/Probe.h"
#include "support/TempAssets.h"

namespace engine::test {
namespace {

// The Probe on "Game" refers to other objects by path and receives the button presses, so tests
// can read what was pressed from its fields. The buttons cover the states a click must tell apart:
// "Level 0" can be pressed, "Level 1" is not interactable, "Resume" is under an inactive panel and
// "Buy" is in a group with alpha 0. The second Probe, on the inactive "Title", is there for
// addressing one component among several.
constexpr std::string_view kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "Probe", "fields": {
     "count": 3, "speed": 0.5, "target": "UI/Panel", "targets": ["UI/Menu/Level 0", "UI/Menu/Level 1"],
     "caption": "UI/Panel/Title", "captions": ["UI/Panel/Title"]}}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Panel", "active": false, "children": [
      {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Paused"}},
                                       {"type": "Probe", "fields": {"count": 9, "target": "UI/Menu"}}]},
      {"name": "Resume", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "Game", "component": "Probe", "operation": "Poke"}]}}]}]},
    {"name": "Menu", "children": [
      {"name": "Level 0", "tag": "freecoins", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "Game", "component": "Probe", "operation": "Choose", "argument": 0}]}}],
       "children": [{"name": "Marker"}, {"name": "Lock", "active": false}]},
      {"name": "Level 1", "components": [{"type": "Button", "fields": {"interactable": false, "onClick": [
         {"target": "Game", "component": "Probe", "operation": "Choose", "argument": 1}]}}]}]},
    {"name": "Shop", "components": [{"type": "WidgetGroup", "fields": {"alpha": 0}}], "children": [
      {"name": "Buy", "components": [{"type": "Button", "fields": {"onClick": [
         {"target": "Game", "component": "Probe", "operation": "Choose", "argument": 5}]}}]}]},
    {"name": "Volume", "components": [{"type": "Slider", "fields": {"value": 0.5}}]}]}
]})";

// Runs console lines the way a script would, in two stages: a line is first parsed against the
// engine's command and component tables, then the parsed command runs on the live scene. Mistakes
// in the line itself show up as a DataError from the first stage, and what the scene does not
// allow comes back as a failed outcome from the second. Printed text is collected in `printed`.
class ConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Probe is a test type that an engine does not have by itself, so it must be registered
        // before loading the scene parses text that names it.
        registerTestComponents(e.components());
        e.registerScene("Menu", [this](ProgressReporter& progress) {
            return loader.parseScene("Menu", "Menu.json", kScene, progress);
        });
        e.registerScene("Other", [](ProgressReporter&) { return std::make_unique<Scene>("Other"); });
        e.loadScene("Menu");
        e.step();
        // This is the Probe on "Game"; the one on "Title" is under an inactive panel.
        probe = e.findComponent<Probe>();
    }

    // Returns the outcome without acting on it: when a command asks for frames, nobody steps them
    // here. A test that needs time to pass has to step the engine itself.
    CommandOutcome run(std::string_view line) {
        ParsedCommand command;
        EXPECT_TRUE(parseConsoleLine(line, command, e.commands(), e.components())) << line;
        ConsoleContext context{e, [this](std::string_view s) { printed.emplace_back(s); }};
        return runConsoleCommand(command, context);
    }
    // Any outcome but a failure counts, so commands that ask for frames or for quitting pass too.
    void expectPass(std::string_view line) {
        const CommandOutcome o = run(line);
        EXPECT_NE(o.kind, CommandOutcome::Kind::Failed) << line << ": " << o.message;
    }
    // The line must parse, since this is for failures met while running. The message is compared
    // whole, because it is what a script's writer gets to see.
    void expectFailure(std::string_view line, std::string_view message) {
        const CommandOutcome o = run(line);
        EXPECT_EQ(o.kind, CommandOutcome::Kind::Failed) << line;
        EXPECT_EQ(o.message, message) << line;
    }
    // For lines that must not get as far as running. If nothing is thrown, the placeholder text
    // makes the caller's comparison fail with a readable difference.
    std::string parseError(std::string_view line) {
        ParsedCommand command;
        try {
            parseConsoleLine(line, command, e.commands(), e.components());
        } catch (const DataError& err) {
            return err.what();
        }
        return "(parsed)";
    }

    // The order matters: the loader is built from the assets and the engine, and members are
    // initialised in the order they are declared.
    TempAssets assets;
    Engine e{{.quietLog = true}};
    SceneFileLoader loader{assets.root(), e.components(), testClips()};
    // Borrowed from the loaded scene. A test that loads another scene has to look it up again.
    Probe* probe = nullptr;
    std::vector<std::string> printed;
};

TEST(ConsoleLineTest, SplitsWordsQuotesAndComments) {
    struct Case {
        std::string_view line;
        std::vector<std::string> words;
    };
    // Spaces separate words unless quoted, and a quoted part joins the text it touches, so a"b c"d
    // is one word. Empty quotes still give a word, which lets a script expect an empty text. A #
    // opens a comment only at the start of a word; inside one, as in /#3, it belongs to the
    // target.
    const std::vector<Case> cases = {
        {"  wait   2 ", {"wait", "2"}},
        {R"(click "UI Canvas/Pause Panel")", {"click", "UI Canvas/Pause Panel"}},
        {R"(expect-text A "say \"hi\" \\ o")", {"expect-text", "A", R"(say "hi" \ o)"}},
        {R"(expect-text A "")", {"expect-text", "A", ""}},
        {"click UiManager.LevelBtn[3]/#3 # the lock", {"click", "UiManager.LevelBtn[3]/#3"}},
        {"# only a comment", {}},
        {"", {}},
        {R"(log a"b c"d)", {"log", "ab cd"}},
    };
    for (const auto& c : cases) EXPECT_EQ(splitConsoleLine(c.line), c.words) << c.line;
    // A quote left open is an error instead of running to the end of the line.
    EXPECT_THROW(splitConsoleLine(R"(click "UI Canvas)"), DataError);
}

TEST_F(ConsoleTest, BadLinesAreRejectedBeforeTheyRun) {
    struct Case {
        std::string_view line, message;
    };
    // None of these needs the scene. Counts and numbers are checked by the command's argument
    // list, while component types, fields and bindable operations are checked against the
    // registered types. A misspelt field is therefore reported before the script has done
    // anything.
    const std::vector<Case> cases = {
        {"clik A", "unknown command 'clik'"},
        {"wait", "wait: missing SECONDS (usage: wait SECONDS)"},
        {"wait two", "wait: expected SECONDS as a number, found 'two'"},
        {"wait -1", "wait: SECONDS must not be negative, found '-1'"},
        {"frames 1.5", "frames: expected N as a whole number, found '1.5'"},
        {"expect-active A maybe", "expect-active: expected true|false as true or false, found 'maybe'"},
        {"expect-scene A B", "expect-scene: unexpected 'B' (usage: expect-scene NAME)"},
        {"print-field Nope.count", "print-field: no component type 'Nope'"},
        {"print-field Probe.cnt", "print-field: Probe has no field 'cnt'"},
        {"print-field Probe", "print-field: 'Probe' is not Component.field"},
        {"print-field Probe.targets[x]",
         "print-field: 'Probe.targets[x]': an entry is written [0], [1], ..."},
        {"click Probe.targets[0]/", "click: 'Probe.targets[0]/': nothing after '/'"},
        {"click-bound Probe.Kick", "click-bound: Probe has no bindable operation 'Kick'"},
        {"click-bound Probe.Choose", "click-bound: Probe.Choose takes an integer argument; give one"},
        {"click-bound Probe.Poke 1", "click-bound: Probe.Poke takes no argument"},
    };
    for (const auto& c : cases) EXPECT_EQ(parseError(c.line), c.message) << c.line;
}

TEST_F(ConsoleTest, ClickSelectsTheButtonAndRunsItsBindingsOnlyWhenAPlayerCould) {
    expectPass(R"(click "UI/Menu/Level 0")");
    // The button's binding passes its argument, 0, on to the Probe.
    EXPECT_EQ(probe->chosen, 0);
    EXPECT_EQ(e.eventSystem().selected(), e.findObject("UI/Menu/Level 0"));

    expectFailure("click UI/Panel/Resume",
                  "expected a pressable button at 'UI/Panel/Resume', found it inactive");
    // The refusals each give their own reason, so a script's writer can tell a hidden button from
    // a disabled one or from a wrong path.
    expectFailure(R"(click "UI/Menu/Level 1")",
                  "expected a pressable button at 'UI/Menu/Level 1', found it not interactable");
    // The button itself is active and interactable; it is the group on its parent, with alpha 0,
    // that keeps it from being pressed.
    expectFailure(
        "click UI/Shop/Buy",
        "expected a pressable button at 'UI/Shop/Buy', found it blocked by a widget group (hidden or not "
        "interactable)");
    expectFailure("click Game", "expected a button at 'Game', found an object without one");
    expectFailure("click UI/Nope", "expected object 'UI/Nope', found no object 'UI/Nope'");
    // No refused click reached a binding: "Level 1" would have left 1 here and "Buy" 5, and
    // "Resume" would have raised the poke count.
    EXPECT_EQ(probe->chosen, 0);
    EXPECT_EQ(probe->pokes, 0);
}

TEST_F(ConsoleTest, ClicksByBindingAndByTagIgnoreTheLayout) {
    // The button is found by what it calls and with which argument, so the script goes on working
    // when the button is moved or renamed.
    expectPass("click-bound Probe.Choose 0");
    EXPECT_EQ(probe->chosen, 0);
    // A matching button exists but cannot be pressed, so the message names it. With argument 9,
    // below, there is no match at all and the message says that instead.
    expectFailure("click-bound Probe.Choose 1",
                  "expected a pressable button bound to Probe.Choose 1, found 'UI/Menu/Level 1' with it not "
                  "interactable");
    expectFailure("click-bound Probe.Choose 9",
                  "expected an active button bound to Probe.Choose 9, found none");
    // The Resume button is bound, but inactive: active buttons only.
    expectFailure("click-bound Probe.Poke", "expected an active button bound to Probe.Poke, found none");
    // The click by binding already left 0 here, so the value is reset to make the next press
    // visible.
    probe->chosen = -1;
    expectPass("click-tagged freecoins");
    EXPECT_EQ(probe->chosen, 0);
    expectFailure("click-tagged unlockeverything",
                  "expected an active button tagged 'unlockeverything', found none");
}

// A script presses only what a player could: the topmost element at the button's place. A panel
// over it (here a full-screen notice) keeps every click command from it, saying what covers it.
TEST_F(ConsoleTest, AButtonUnderAnotherPanelCannotBeClicked) {
    // "Notice" stretches over the whole canvas and comes after "Play" among the children, which
    // puts it on top. "Label" likewise fills "Play", so even without the notice the topmost
    // element there is not the button itself.
    const char* laidOut = R"({"objects": [
      {"name": "Game", "components": [{"type": "Probe"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "tag": "play", "components": [
           {"type": "RectLayout", "fields": {"sizeBeyondAnchors": [200, 80]}},
           {"type": "Button", "fields": {"onClick": [
              {"target": "Game", "component": "Probe", "operation": "Choose", "argument": 3}]}}],
         "children": [{"name": "Label", "components": [
           {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeBeyondAnchors": [0, 0]}},
           {"type": "Text", "fields": {"text": "PLAY"}}]}]},
        {"name": "Notice", "components": [
           {"type": "RectLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeBeyondAnchors": [0, 0]}},
           {"type": "Image"}]}]}
    ]})";
    e.registerScene("Laid out", [this, laidOut](ProgressReporter& progress) {
        return loader.parseScene("Laid out", "Laid out.json", laidOut, progress);
    });
    e.loadScene("Laid out");
    e.step();
    // The scene has changed, so the pointer taken in SetUp is replaced by the new scene's Probe.
    probe = e.findComponent<Probe>();
    probe->chosen = -1;
    // The three ways of clicking share this ending, which shows that they apply the same test for
    // what lies on top.
    const char* covered = "it covered by 'UI/Notice'";
    expectFailure("click UI/Play", std::string("expected a pressable button at 'UI/Play', found ") + covered);
    expectFailure(
        "click-bound Probe.Choose 3",
        std::string("expected a pressable button bound to Probe.Choose 3, found 'UI/Play' with ") + covered);
    expectFailure("click-tagged play",
                  std::string("expected a pressable button tagged 'play', found 'UI/Play' with ") + covered);
    // The value set before the clicks is still there, so none of the three pressed the button.
    EXPECT_EQ(probe->chosen, -1);

    e.findObject("UI/Notice")->setActive(false);
    expectPass("click UI/Play");  // its own label on top presses it, as a tap on it would
    EXPECT_EQ(probe->chosen, 3);
}

// Where a finger would tap a button, on the screen as it is now: it moves and grows with it.
TEST_F(ConsoleTest, PrintRectSaysWhereAnElementIsOnTheScreenNow) {
    e.registerScene("Laid out", [this](ProgressReporter& progress) {
        return loader.parseScene("Laid out", "Laid out.json", R"({"objects": [
          {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [{"type": "RectLayout", "fields": {"sizeBeyondAnchors": [200, 80]}}]},
            {"name": "Hidden", "active": false, "components": [{"type": "RectLayout"}]}]}]})",
                                 progress);
    });
    e.loadScene("Laid out");
    e.step();
    // The element is centred: (1280 − 200) / 2 = 540 across and (720 − 80) / 2 = 320 down,
    // followed by its width and height.
    e.eventSystem().setScreenSize({1280, 720});
    expectPass("print-rect UI/Play");
    // Twice the screen in both directions doubles all four numbers: 400 by 160 at (2560 − 400) / 2
    // = 1080 and (1440 − 160) / 2 = 640.
    e.eventSystem().setScreenSize({2560, 1440});
    expectPass("print-rect UI/Play");
    EXPECT_EQ(printed,
              (std::vector<std::string>{"print: 540.0 320.0 200.0 80.0", "print: 1080.0 640.0 400.0 160.0"}));
    expectFailure("print-rect UI/Hidden", "expected 'UI/Hidden' on the screen, found no active UI element");
}

TEST_F(ConsoleTest, TargetsThroughFieldsListEntriesAndChildren) {
    // The field refers to "UI/Panel", so the command looks at the panel and finds it inactive, not
    // at the Probe's own object.
    expectPass("expect-active Probe.target false");
    // The field may also refer to a component, here the Text on "Title". Its text can be read
    // although the panel around it is inactive.
    expectPass("expect-text Probe.caption Paused");
    expectPass("expect-active Probe.targets[0]/Marker true");
    // #1 picks a child by its place, counted from 0: "Marker" is #0 and "Lock", which is inactive,
    // is #1.
    expectPass("expect-active Probe.targets[0]/#1 false");
    expectPass("click Probe.targets[0]");
    EXPECT_EQ(probe->chosen, 0);
    // Such a line parses, because the type only tells that the field is a list. How many entries
    // it has is known when the command runs.
    expectFailure("print Probe.targets[5]",
                  "expected object 'Probe.targets[5]', found Probe.targets[5] has no entry [5] (it has 2)");
    expectFailure("print Probe.targets",
                  "expected object 'Probe.targets', found Probe.targets is a list: name an entry with [i]");
    expectFailure("print Probe.count",
                  "expected object 'Probe.count', found Probe.count is not a reference to an object");
    expectFailure("print Probe.targets[0]/#7",
                  "expected object 'Probe.targets[0]/#7', found 'UI/Menu/Level 0' has no child '#7'");
    // What is printed depends on the object: "Level 1" carries no text, so its active state is
    // printed, while "Title" gives its text.
    expectPass("print Probe.targets[1]");
    expectPass("print UI/Panel/Title");
    EXPECT_EQ(printed, (std::vector<std::string>{"print: true", "print: Paused"}));
}

// A demo tells its story on the stream its values go to, not in the log.
TEST_F(ConsoleTest, SayPrintsAmongThePrintLinesAndNotInTheLog) {
    expectPass("say the title:");
    expectPass("print UI/Panel/Title");
    EXPECT_EQ(printed, (std::vector<std::string>{"the title:", "print: Paused"}));
    EXPECT_FALSE(e.log().contains("the title:"));
}

TEST_F(ConsoleTest, FieldsReadWriteAndCompareAsText) {
    struct Step {
        std::string_view line, printed;  // a print-field line and what it prints; else a passing command
    };
    // The steps run in order on one Probe and build on each other: the value set by one line is
    // what a later line reads. Several rows also fix how text is treated. Words are joined again
    // with a single space, numbers may differ by a hair (0.50001 matches 0.5), and layers are
    // printed in their own order, not the one they were typed in.
    const std::vector<Step> steps = {
        {"print-field Probe.count", "3"},
        {"set-field Probe.count 5", ""},
        {"expect-field Probe.count 5", ""},
        {"expect-field Probe.speed 0.50001", ""},
        {"set-field Probe.label two  words", ""},
        {"print-field Probe.label", "two words"},
        {"set-field Probe.offset [1, 2, 3]", ""},
        {"expect-field Probe.offset [1, 2.00001, 3]", ""},
        {"print-field Probe.target", "UI/Panel"},
        {"set-field Probe.target UI/Menu", ""},
        {"expect-field Probe.target UI/Menu", ""},
        {"set-field Probe.targets[1] none", ""},
        {"print-field Probe.targets", R"(["UI/Menu/Level 0",null])"},
        {"print-field Probe.targets[1]", "none"},
        {"expect-field Probe.caption UI/Panel/Title", ""},
        {"expect-field Probe.captions[0] UI/Panel/Title", ""},
        {"set-field Probe.caption none", ""},
        {"print-field Probe.caption", "none"},
        {"set-field Probe.mood 2", ""},
        {"print-field Probe.mood", "2"},
        {"set-field Probe.layers Props, World", ""},
        {"print-field Probe.layers", "World, Props"},
        {R"(expect-field Probe.layers ["World", "Props"])", ""},
        {"set-field Probe.layers none", ""},
        {"print-field Probe.layers", "none"},
    };
    for (const auto& step : steps) {
        // Cleared for each step, so a print line is compared with its own output alone.
        printed.clear();
        expectPass(step.line);
        if (!step.printed.empty()) {
            EXPECT_EQ(printed, (std::vector<std::string>{"print: " + std::string(step.printed)}));
        }
    }
    // Reads the members directly, to show that the commands changed the component and not just the
    // text they print.
    EXPECT_EQ(probe->count, 5);
    EXPECT_EQ(probe->target.get(), e.findObject("UI/Menu"));
    // Setting an entry to none empties it and leaves the list its length; at() would throw if the
    // entry had been removed.
    EXPECT_EQ(probe->targets.at(1).get(), nullptr);

    expectFailure("expect-field Probe.speed 0.6", "expected Probe.speed = 0.6, found 0.5");
    expectFailure("set-field Probe.count abc", "set-field: cannot read 'abc' as a value");
    expectFailure("set-field Probe.count 1.5", "set-field: count: expected a whole number, found number 1.5");
    expectFailure("set-field Probe.target Nowhere", "set-field: target: no object 'Nowhere'");
    // An index past the end is refused rather than made to grow the list or read as none.
    expectFailure("print-field Probe.targets[4]", "print-field: targets: has no entry [4] (it has 2)");
    expectFailure("print-field Probe.count[0]", "print-field: count: is not a list");
    // One unknown name refuses the whole value, and the message gives its place: "Sky" is entry 1,
    // counted from 0.
    expectFailure("set-field Probe.layers World, Sky", "set-field: layers[1]: no layer is called \"Sky\"");
    EXPECT_EQ(probe->count, 5) << "a failed set changes nothing";
}

TEST_F(ConsoleTest, APathBeforeTheFieldPicksOneComponentAmongMany) {
    // Without a path, the component is the first active one of its type, which would print 3. The
    // path leads to the other Probe, whose count is 9.
    expectPass("print-field UI/Panel/Title:Probe.count");  // its object is inactive: still read
    expectPass("set-field UI/Panel/Title:Probe.count 4");
    expectPass("expect-field UI/Panel/Title:Probe.count 4");
    // Path, field and child together: the Probe on "Title" refers to "UI/Menu", and from there the
    // target goes on to the child "Level 1".
    expectPass(R"(expect-active "UI/Panel/Title:Probe.target/Level 1" true)");
    EXPECT_EQ(printed, (std::vector<std::string>{"print: 9"}));
    EXPECT_EQ(probe->count, 3) << "the first active Probe is left alone";
    // Whether the object exists and has such a component depends on the scene, so these two fail
    // while running. The two badly written targets after them are already refused by the parser.
    expectFailure("expect-field UI:Probe.count 4", "expected a Probe at 'UI', found 'UI' without a Probe");
    expectFailure("print-field Nowhere:Probe.count",
                  "expected a Probe at 'Nowhere', found no object 'Nowhere'");
    EXPECT_EQ(parseError("print-field :Probe.count"), "print-field: ':Probe.count': no object before ':'");
    EXPECT_EQ(parseError("print UI:Panel"), "print: 'UI:Panel': after ':' comes Component.field");
}

TEST_F(ConsoleTest, SoundFieldsNameClipsOfTheEnginesLibrary) {
    const AudioClipRef beep = AudioClip::silent("console-beep", 0.1f);
    // The clip is added to the engine's own library, which is where the command looks up the name.
    e.clips().add(beep);
    expectPass("set-field Probe.sound console-beep");
    // The field holds the very clip that was added, not another one of the same name.
    EXPECT_EQ(probe->sound, beep);
    expectPass("expect-field Probe.sound console-beep");
    expectFailure("set-field Probe.sound no-such-sound", "set-field: sound: no sound 'no-such-sound'");
}

TEST_F(ConsoleTest, KeysChecksAndPrints) {
    expectPass("set-int Coins 300");
    expectPass("set-float Senstivity 0.75");
    expectPass("expect-int Coins 300");
    // The last number is the tolerance: 0.7501 is 0.0001 away from the stored 0.75, within the
    // 0.001 allowed.
    expectPass("expect-float Senstivity 0.7501 0.001");
    // A key that was never set reads as 0, so this passes without one. expect-no-key is what tells
    // an unset key from a stored 0, and the failure for "expect-int Level 2" mentions the
    // difference too.
    expectPass("expect-int Level 0");
    expectPass("expect-no-key Level");
    expectFailure("expect-int Coins 200", "expected Coins = 200, found 300");
    expectFailure("expect-float Senstivity 0.8", "expected Senstivity = 0.8, found 0.75");
    expectFailure("expect-int Level 2", "expected Level = 2, found no key (reads 0)");
    expectFailure("expect-no-key Coins", "expected no key Coins, found it set to 300");
    expectPass("print-key Coins");
    expectPass("print-key Senstivity");
    expectPass("print-key Level");
    EXPECT_EQ(printed, (std::vector<std::string>{"print: 300", "print: 0.75", "print: none"}));
    // The commands write to the engine's own preferences, so code that reads them there gets the
    // same value.
    EXPECT_EQ(e.prefs().getInt("Coins"), 300);
}

TEST_F(ConsoleTest, SceneTimeLogAndSliderCommands) {
    expectPass("expect-scene Menu");
    expectFailure("expect-scene Other", "expected scene 'Other', found 'Menu'");
    e.clock().setTimeScale(0);
    expectPass("expect-time-scale 0");
    expectFailure("expect-time-scale 1", "expected time scale 1, found 0");
    // The two spaces become one when the words are joined, which is why the checks below look for
    // "hello there" with a single space.
    expectPass("log hello  there");
    expectPass("expect-log hello there");
    expectFailure("expect-log goodbye",
                  "expected a log line with \"goodbye\", found none (last: \"hello there\")");

    expectPass("slider UI/Volume 2");
    EXPECT_FLOAT_EQ(e.findObject("UI/Volume")->getComponent<Slider>()->value, 1) << "clamped to the maximum";
    expectFailure("slider Game 1", "expected a slider at 'Game', found an object without one");

    // Seconds become frames of 1/60 s, although the time scale is still 0 from above. A part of a
    // frame counts as a whole one: 0.001 s is 0.06 of a frame and waits 1. Zero waits for none,
    // and a number of frames too big for an int is held at the largest int.
    EXPECT_EQ(run("wait 1").frames, 60);
    EXPECT_EQ(run("wait 0.001").frames, 1);
    EXPECT_EQ(run("wait 0").frames, 0);
    EXPECT_EQ(run("wait 1e30").frames, std::numeric_limits<int>::max()) << "too long a wait still waits";
    EXPECT_EQ(run("frames 7").frames, 7);
    // The message lists the scenes registered in SetUp, so a misspelt name is easy to put right.
    expectFailure("load-scene Nowhere",
                  "expected a scene 'Nowhere' in the build, found only 'Menu', 'Other'");
    const CommandOutcome load = run("load-scene Other");
    // Loading asks for one frame, so whoever runs the script steps the engine before the next line
    // looks at the scene.
    EXPECT_EQ(load.kind, CommandOutcome::Kind::RunFrames);
    EXPECT_EQ(load.frames, 1);
    // Quitting is reported in two places: the outcome tells the script's runner to stop, and the
    // application is left with its quit request set.
    EXPECT_EQ(run("quit").kind, CommandOutcome::Kind::Quit);
    EXPECT_TRUE(e.app().quitRequested());
}

TEST_F(ConsoleTest, LayersAddCommandsWithOneEntry) {
    int kills = 0;
    // A single entry holds the name, the arguments, the help text and the function to run. The
    // parser and the usage text both work from it, so nothing else has to be registered.
    e.commands().add({"kill-npcs",
                      {{"COUNT", ArgKind::Count, true}},
                      "kills NPCs",
                      [&kills](ConsoleContext&, const ConsoleArgs& a) {
                          // An optional argument may be absent, so has() is asked before it is
                          // read. The two calls add 3 and the default 100, which makes 103.
                          kills += a.has(0) ? a[0].integer : 100;
                          return CommandOutcome::done();
                      }});
    expectPass("kill-npcs 3");
    expectPass("kill-npcs");
    EXPECT_EQ(kills, 103);
    // The brackets come from the argument being marked optional.
    EXPECT_EQ(e.commands().find("kill-npcs")->usage(), "kill-npcs [COUNT]");
}

}  // namespace
}  // namespace engine::test

namespace engine::test {
namespace {

// What one engine's layers register is that engine's: a second engine in the same process has
// only the engine's own types and commands.
TEST(EngineTablesTest, EachEngineKeepsItsOwnTypesAndCommandsStartingWithTheEnginesOwn) {
    Engine first({.quietLog = true}), second({.quietLog = true});
    // Just the first engine gets the extra component type and command; the loop then checks that
    // both have the built-in ones.
    registerTestComponents(first.components());
    first.commands().add({"poke-all", {}, "pokes", [](ConsoleContext&, const ConsoleArgs&) {
                              return CommandOutcome::done();
                          }});
    for (const Engine* e : {&first, &second}) {
        EXPECT_NE(e->components().find("Button"), nullptr);
        EXPECT_NE(e->components().find("AudioSource"), nullptr);
        EXPECT_NE(e->commands().find("wait"), nullptr);
    }
    EXPECT_NE(first.components().find("Probe"), nullptr);
    EXPECT_EQ(second.components().find("Probe"), nullptr);
    EXPECT_EQ(second.commands().find("poke-all"), nullptr);

    ParsedCommand parsed;
    // The same line is good for one engine and an error for the other, because the parser goes by
    // the tables it is handed: the second engine knows click-bound but has no type Probe.
    EXPECT_TRUE(parseConsoleLine("click-bound Probe.Poke", parsed, first.commands(), first.components()));
    EXPECT_THROW(parseConsoleLine("click-bound Probe.Poke", parsed, second.commands(), second.components()),
                 DataError);
    EXPECT_THROW(parseConsoleLine("poke-all", parsed, second.commands(), second.components()), DataError);
}

}  // namespace
}  // namespace engine::test
