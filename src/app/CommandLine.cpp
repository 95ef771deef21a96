/*
 * Turns the argument list into RunOptions and a single error text, and builds the help text.
 * parseCommandLine first reads the options one by one, then lets the phone preset fill what was
 * not given, and last checks options against each other; the preset has to come before the
 * safe-area check, which needs the final window size and insets. The first error wins, and the
 * later checks are skipped once there is one. The mode stays plain text until autoplayMode looks
 * it up, because parsing has no mode table.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/OptionReader.h"
#include "app/autoplay/BotSkill.h"
#include "app/autoplay/RunReport.h"
#include "game/common/GameMode.h"
#include "platform/fps/FpsKeys.h"
#include "platform/render/Screenshot.h"

namespace app {
// Returns true only when a skill was stored. With no value to read, the earlier skill is left
// alone; a word that cannot be read is refused and leaves the optional empty.
bool readSkill(OptionReader& in, std::optional<float>& skill) {
    const std::optional<std::string_view> given = in.value();
    if (!given) return false;
    // The parse result is assigned first and then tested as an optional, so a skill of 0 (novice)
    // still counts as read.
    if ((skill = parseSkill(*given))) return true;
    in.refuse(*given, "novice, casual, skilled, expert or a number from 0 to 1");
    return false;
}

// Reads a comma-separated list such as "novice,0.5" into one number per word, in the order given.
// The old contents go as soon as there is a value, so after a refusal the vector holds just the
// words before the bad one; callers must look at the result before using it.
bool readSkills(OptionReader& in, std::vector<float>& skills) {
    const std::optional<std::string_view> given = in.value();
    if (!given) return false;
    skills.clear();
    for (std::string_view rest = *given;;) {
        const std::size_t comma = rest.find(',');
        // Without a further comma the position is npos, and substr then takes all that remains as
        // the last word.
        const std::string_view word = rest.substr(0, comma);
        const std::optional<float> skill = parseSkill(word);
        if (!skill) {
            in.refuse(word, "novice, casual, skilled, expert or a number from 0 to 1");
            return false;
        }
        skills.push_back(*skill);
        // This must leave before the next line: npos + 1 wraps to 0, and the loop would read the
        // same last word for ever.
        if (comma == std::string_view::npos) return true;
        // A comma at the very end is allowed for here: substr at the text's length gives an empty
        // word, which goes through parseSkill like the others.
        rest = rest.substr(comma + 1);
    }
}

// Works as readSkill does: a refused word leaves the optional empty, and a missing value leaves it
// as it was.
bool readHands(OptionReader& in, std::optional<BotHands>& hands) {
    const std::optional<std::string_view> given = in.value();
    if (!given) return false;
    if ((hands = parseHands(*given))) return true;
    in.refuse(*given, "touch or mouse");
    return false;
}

// The run's length in frames, or nothing for a run without a limit. A frame count is taken before
// seconds, though parseCommandLine refuses the two together.
std::optional<long long> RunOptions::frameLimit() const {
    if (frames) return *frames;
    if (seconds) {
        // Clamped before the cast: a very long run must not wrap round to a single frame.
        constexpr double kMostFrames = 1e18;
        // The division can land a hair above a whole number, and ceil would then add a frame;
        // taking off 1e-4 prevents that. One second at 1/60 gives 59.9999 and so 60 frames, while
        // 0.51 seconds gives 30.5999 and so 31. A length far below one frame would come out as 0,
        // which the lower bound lifts to 1.
        return static_cast<long long>(std::clamp(std::ceil(*seconds / frameTime - 1e-4), 1.0, kMostFrames));
    }
    return std::nullopt;
}

namespace {

// "  0 team deathmatch   1 Sand City missions   2 survival", wrapped as the options are.
std::string modeList(const game::ModeTable& modes) {
    // Counts the entries and the gaps between them but not the two blanks of indent, so a printed
    // line can reach 98 characters.
    constexpr std::size_t kWidth = 96;
    std::string out, line;
    for (const game::ModeInfo& m : modes.all()) {
        const std::string entry = std::to_string(m.mode) + " " + m.title;
        // The 3 is the gap put before an entry that is not the first. With 80 characters on the
        // line, an entry of 13 still fits (96) and one of 14 starts a new line. The test for an
        // empty line lets an entry wider than the limit stand alone without a blank line before
        // it.
        if (!line.empty() && line.size() + 3 + entry.size() > kWidth) {
            out += "  " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : "   ") + entry;
    }
    // The loop writes a line out only when the next entry does not fit, so the last one is still
    // waiting here.
    if (!line.empty()) out += "  " + line + "\n";
    return out.empty() ? "  (none: the assets folder has no modes.json)\n" : out;
}

}  // namespace

// Looks up the text given with --mode. On success the error is left untouched; otherwise the
// result is null and the error lists each mode's name and number from the table, so it matches the
// modes that were loaded. A missing --mode takes the same path and is quoted as an empty name.
const game::ModeInfo* autoplayMode(const RunOptions& options, const game::ModeTable& modes,
                                   std::string& error) {
    if (const game::ModeInfo* mode = options.mode ? modes.find(*options.mode) : nullptr) return mode;
    std::string known;
    for (const game::ModeInfo& m : modes.all())
        known += (known.empty() ? "" : ", ") + m.name + " " + std::to_string(m.mode);
    error = "--mode needs a mode's name or number (" + known + "), not '" + options.mode.value_or("") + "'";
    return nullptr;
}

// The mode names and the mode list come from the table, so they follow the modes file. The rest is
// fixed text: limits and defaults such as 50 to 2000 pixels per inch or the phone's figures are
// written out by hand and have to be changed together with the constants they describe.
std::string usageText(const game::ModeTable& modes) {
    return "usage: deathmode [options]\n"
           "  --headless          run without a window (also when there is no display)\n"
           "  --gles              draw with OpenGL ES 3.0, as on a phone (default: OpenGL 3.3)\n"
           "  --show-fps          show frame time, draw calls and triangles (console: show-fps)\n"
           "  --window WxH        the window's (or headless frame's) size in pixels (default 1280x720)\n"
           "  --dpi D             the screen's pixels per inch, 50 to 2000: the UI and the touch controls\n"
           "                      keep their size under the thumb (default: the UI scales with the height)\n"
           "  --safe-area L,T,R,B pixels at the left, top, right and bottom edges that the HUD, menus,\n"
           "                      touch controls and banners keep clear of (a phone's cut-out, gesture bar)\n"
           "  --phone             a landscape phone: --window 2400x1080 --dpi 400 --safe-area 110,0,110,52\n"
           "                      (options given beside it win)\n"
           "  --frames N          stop after N frames\n"
           "  --seconds S         stop after S seconds of frames\n"
           "  --frame-time T      seconds per frame, fixed, 0.000001 to 1/3 (default 1/60)\n"
           "  --seed N            seed of every random draw (default 0)\n"
           "  --prefs PATH        the saved-progress file (default: the user's data folder, for a run in\n"
           "                      a window; a headless run and the bot play on a fresh save in memory)\n"
           "  --script FILE       run a scenario script; the run ends with it\n"
           "  --scene NAME        start in this scene instead of the build's first\n"
           "  --screenshot FILE   write the frame as PNG (offscreen when headless), then end the run\n"
           "  --at SECONDS        when to take the --screenshot (default 0: after the first frame)\n"
           "  --stats             print frame statistics at the end of the run\n"
           "  --autoplay          the autoplay bot plays one run and prints its outcome line last:\n"
           "                      deathmode --headless --autoplay --mode sand-city --level 0 --seed 1\n"
           "  --mode M            with --autoplay: a game mode's name or number (below)\n"
           "  --level L           with --autoplay: the level of a mission map, from 0 (default 0)\n"
           "  --skill S           with --autoplay: who the bot plays as: novice, casual, skilled\n"
           "                      or expert, or a number from 0 (novice) to 1 (expert) (default\n"
           "                      skilled)\n"
           "  --hands H           with --autoplay: touch (a thumb on the screen) or mouse (default\n"
           "                      touch)\n"
           "  --gun N             with --autoplay: the gun taken in, from 0 as the menu numbers\n"
           "                      them (default 0, the pistol)\n"
           "  --bot-trace         with --autoplay: log each change of what the bot does\n"
           "  --time-limit S      with --autoplay: game seconds before the run ends as a timeout\n"
           "                      (default: the mode's own, in assets/modes.json)\n"
           "  --record FILE       record a headless run's input and state checks into FILE\n"
           "  --replay FILE       play a recording headless; a run that goes another way names the\n"
           "                      frame and the object and fails (it uses the recording's seed,\n"
           "                      frame time, scene, saved keys and length)\n"
           "  --assets DIR        the assets folder (default: $DEATHMODE_ASSETS, else assets beside the\n"
           "                      program, else ../share/deathmode from it, as installed)\n"
           "  --balance           play every level with the autoplay bot over many seeds and write the\n"
           "                      balance table (deathmode --balance --help lists its options)\n"
           "  --help              show this and the console commands\n"
           "  --version           show the version\n"
           "Without a display (or with --headless) a run needs --script, --autoplay, --frames,\n"
           "--seconds or --screenshot; scripts/run plays scenarios/demo.txt then.\n"
           "\n"
           "Game modes (the saved key \"Mode\", as the menu's mode buttons store it; --mode takes the\n"
           "number or the word: " +
           modes.names() + "):\n" + modeList(modes) +
           "Scenes (for --scene and load-scene): \"Start\" (the start-up scene, first in the build),\n"
           "  \"Main Menu\", \"DeathMode 1\" (where every mode is played), \"GamePlay\"\n"
           "In a window:\n"
           "  mouse or touch   press buttons and drag sliders (nothing behind a full-screen ad)\n"
           "  ` (backquote)    open or close the debug console: Enter runs a command, Up and Down\n"
           "                   recall earlier ones, Esc closes it\n"
           "In a mission: the on-screen touch controls (the mouse works them like a finger), or\n"
           "  W A S D / arrows move, mouse look, left button fire, right button aim, wheel zoom,\n"
           "  Left Shift sprint, Space jump, C crouch, Z prone, Q / E lean, R reload, Tab next\n"
           "  weapon, F use, G order, V camera; Esc frees the pointer, a click takes it back;\n"
           "  F3 the live NPC view\n";
}

// The options can be used only when the returned error is empty, since a failed parse may leave
// some fields filled and others not. --help and --version get no special treatment here: beside a
// wrong option, both the flag and the error come back, and the caller has to choose.
CommandLine parseCommandLine(std::span<const char* const> args) {
    CommandLine result;
    RunOptions& o = result.options;
    // These remember what was typed, which the fields alone cannot tell: a seed of 0 looks the
    // same whether given or left at its default. The preset, the --at check and the --replay check
    // depend on them.
    bool atGiven = false, phone = false, windowGiven = false, dpiGiven = false, safeAreaGiven = false;
    bool seedGiven = false, frameTimeGiven = false;
    // Taken from the size of the saved-key array, so the range of --gun and its message grow with
    // that array.
    constexpr int kLastGun = static_cast<int>(fps::keys::kBoughtGun.size()) - 1;
    OptionReader in(args);
    while (in.next()) {
        if (in.is("--gles")) {
            o.gles = in.flag();
        } else if (in.is("--phone")) {
            phone = in.flag();
        } else if (in.is("--dpi")) {
            // Keeping number()'s result means that a refused number does not count as given. The
            // message repeats the limits in words and must change with the two constants.
            dpiGiven = in.number(o.dotsPerInch, between(kLeastDotsPerInch, kMostDotsPerInch),
                                 "pixels per inch from 50 to 2000");
        } else if (in.is("--safe-area")) {
            // LEFT,TOP,RIGHT,BOTTOM in pixels, as a phone reports its insets.
            if (auto v = in.value()) {
                // Three numbers must each be followed by a comma, and the fourth takes all that is
                // left. "110,0,110,52" gives 110, 0, 110 and 52; "110,0" fails at the second
                // number, which has no comma after it. Anything surplus stays in the last part for
                // parseNumber to judge.
                int inset[4] = {};
                std::string_view rest = *v;
                bool ok = true;
                for (int k = 0; k < 4 && ok; ++k) {
                    const auto comma = rest.find(',');
                    const std::string_view part = k < 3 ? rest.substr(0, comma) : rest;
                    ok = (k == 3 || comma != std::string_view::npos) && parseNumber(part, inset[k]) && inset[k] >= 0;
                    // Moving on only while all is well keeps a missing comma's npos out of the
                    // addition.
                    if (k < 3 && ok) rest = rest.substr(comma + 1);
                }
                if (!ok) {
                    in.refuse(*v, "LEFT,TOP,RIGHT,BOTTOM in whole pixels of at least 0");
                } else {
                    // Written only once all four numbers are good, so a refused value never leaves
                    // half an inset behind.
                    o.safeArea = {float(inset[0]), float(inset[1]), float(inset[2]), float(inset[3])};
                    safeAreaGiven = true;
                }
            }
        } else if (in.is("--show-fps")) {
            o.showFps = in.flag();
        } else if (in.is("--headless")) {
            o.headless = in.flag();
        } else if (in.is("--stats")) {
            o.stats = in.flag();
        } else if (in.is("--help") || in.is("-h")) {
            o.help = in.flag();
        } else if (in.is("--version")) {
            o.version = in.flag();
        } else if (in.is("--autoplay")) {
            o.autoplay = in.flag();
        } else if (in.is("--bot-trace")) {
            o.botTrace = in.flag();
        } else if (in.is("--mode")) {
            // Only checked for being non-empty here; whether such a mode exists is settled later
            // by autoplayMode.
            if (const auto v = in.nonEmptyValue()) o.mode = std::string(*v);
        } else if (in.is("--level")) {
            in.number(o.level, atLeast(0), "a whole number of at least 0");
        } else if (in.is("--skill")) {
            // The result can be ignored because a refusal is kept in the reader and collected
            // through in.error() after the loop.
            readSkill(in, o.skill);
        } else if (in.is("--hands")) {
            readHands(in, o.hands);
        } else if (in.is("--gun")) {
            in.number(o.gun, between(0, kLastGun), "a gun number from 0 to " + std::to_string(kLastGun));
        } else if (in.is("--time-limit")) {
            in.number(o.timeLimit, above(0.0), "a number of game seconds above 0");
        } else if (in.is("--frames")) {
            in.number(o.frames, atLeast(1LL), "a whole number of frames of at least 1");
        } else if (in.is("--seconds")) {
            in.number(o.seconds, above(0.0), "a number of seconds above 0");
        } else if (in.is("--frame-time")) {
            // frameLimit divides by the frame time, so the lower limit has to stay above zero.
            frameTimeGiven =
                in.number(o.frameTime, between(kLeastFrameTime, kMostFrameTime), kFrameTimeRangeText);
        } else if (in.is("--seed")) {
            seedGiven = in.number(o.seed, atLeast<std::uint64_t>(0), "a whole number of at least 0");
        } else if (in.is("--prefs") || in.is("--script") || in.is("--assets") || in.is("--scene") ||
                   in.is("--record") || in.is("--replay")) {
            // The value is read once for all six options and the name is asked for again below,
            // which relies on the reader still answering for the same option after its value is
            // taken. A new option of this kind goes into both the condition and the list; in the
            // condition alone, its value would be read and dropped.
            const auto v = in.nonEmptyValue();
            if (!v) continue;
            if (in.is("--prefs")) o.prefs = std::filesystem::path(*v);
            if (in.is("--script")) o.script = std::filesystem::path(*v);
            if (in.is("--assets")) o.assets = std::filesystem::path(*v);
            if (in.is("--scene")) o.scene = std::string(*v);
            if (in.is("--record")) o.record = std::filesystem::path(*v);
            if (in.is("--replay")) o.replay = std::filesystem::path(*v);
        } else if (in.is("--screenshot")) {
            if (auto v = in.value()) {
                // Asking now reports an unusable path before the run begins instead of when the
                // frame is to be written. An empty text means there is no problem.
                if (const std::string problem = render::screenshotPathProblem(std::string(*v));
                    !problem.empty())
                    in.fail("--screenshot: " + problem);
                else
                    o.screenshot = std::filesystem::path(*v);
            }
        } else if (in.is("--window")) {
            // WIDTHxHEIGHT in pixels, as a phone's screen is given (2400x1080).
            if (auto v = in.value()) {
                // Splits at the first lower-case x, so "2400x1080" gives 2400 and 1080. The order
                // of the tests matters: the separator is checked first, and the limits are
                // compared only after both numbers have been read. The size is stored only if the
                // whole value passes.
                const auto x = v->find('x');
                int w = 0, h = 0;
                if (x == std::string_view::npos || !parseNumber(v->substr(0, x), w) ||
                    !parseNumber(v->substr(x + 1), h) || w < kLeastWindowSide || h < kLeastWindowSide ||
                    w > kMostWindowSide || h > kMostWindowSide)
                    in.refuse(*v, "WIDTHxHEIGHT in pixels, each from " + std::to_string(kLeastWindowSide) +
                                      " to " + std::to_string(kMostWindowSide));
                else
                    o.windowWidth = w, o.windowHeight = h, windowGiven = true;
            }
        } else if (in.is("--at")) {
            atGiven = in.number(o.screenshotAt, atLeast(0.0), "a number of seconds of at least 0");
        } else if (in.option().starts_with("-")) {
            // A mistyped "--headles" is reported as an unknown option, and a stray "demo.txt" as
            // an unexpected argument; neither is skipped silently.
            in.fail("unknown option '" + std::string(in.option()) + "'");
        } else {
            in.fail("unexpected argument '" + std::string(in.option()) + "'");
        }
    }
    // The reader's error goes in first and the helper below never overwrites one, so a badly
    // written value is reported ahead of any clash between options.
    result.error = in.error();
    auto fail = [&](std::string why) {
        if (result.error.empty()) result.error = std::move(why);
    };
    // Applied after the loop so that the order of the options does not matter: "--window 1920x1080
    // --phone" and the reverse both keep 1920x1080 and take the density and insets from the
    // preset.
    if (phone) {
        const PhonePreset preset;
        if (!windowGiven) o.windowWidth = preset.width, o.windowHeight = preset.height;
        if (!dpiGiven) o.dotsPerInch = preset.dotsPerInch;
        // The check that follows measures these insets against whatever window was chosen. With
        // the help text's 110 on the left and right, they come to 220, so a window 440 wide just
        // passes and a narrower one is refused.
        if (!safeAreaGiven) o.safeArea = preset.safeArea;
    }
    // The UI needs room to lay out in: the insets may take at most half of each side.
    if (result.error.empty() && (o.safeArea.left + o.safeArea.right > o.windowWidth / 2.f ||
                                 o.safeArea.top + o.safeArea.bottom > o.windowHeight / 2.f))
        fail("--safe-area leaves too little of the " + std::to_string(o.windowWidth) + "x" +
             std::to_string(o.windowHeight) +
             " screen: the left and right insets may take at most half its width, the top and bottom "
             "half its height");
    // Without this, frameLimit would take the frame count and ignore the seconds without a word.
    if (result.error.empty() && o.frames && o.seconds) fail("give --frames or --seconds, not both");
    // Needs the flag because the time has a default, so its value cannot show whether --at was
    // given.
    if (result.error.empty() && atGiven && !o.screenshot)
        fail("--at says when to take a --screenshot; give one");
    if (result.error.empty()) {
        // Only the presence of a mode is tested. This comes first, so a run that lacks a mode and
        // also names a script hears about the mode.
        if (o.autoplay && !o.mode)
            fail("--autoplay needs --mode M, a game mode's name or number");
        else if (o.autoplay && o.script) fail("--autoplay plays by itself; give it or --script, not both");
        else if (o.autoplay && o.scene) fail("--autoplay starts in the gameplay scene; leave out --scene");
        else if (!o.autoplay && (o.mode || o.level || o.skill || o.hands || o.gun || o.timeLimit || o.botTrace))
            fail("--mode, --level, --skill, --hands, --gun, --time-limit and --bot-trace go with --autoplay");
    }
    // A window's frames take as long as they took, which a replay could not repeat.
    if (result.error.empty() && o.record && !o.headless) fail("--record records a headless run: add --headless");
    // A recording fixes its own input, seed, timing and length, so options that would change them
    // are refused. Options missing from the table, such as --headless, --gles or --stats, may
    // stand beside --replay; a new option that alters the course of a run belongs in it.
    if (result.error.empty() && o.replay) {
        const std::pair<bool, const char*> ownedByTheRecording[] = {
            {o.script.has_value(), "--script"}, {o.scene.has_value(), "--scene"},
            {o.frames.has_value(), "--frames"}, {o.seconds.has_value(), "--seconds"},
            {o.prefs.has_value(), "--prefs"},   {o.record.has_value(), "--record"},
            {o.screenshot.has_value(), "--screenshot"}, {o.autoplay, "--autoplay"}, {seedGiven, "--seed"},
            {frameTimeGiven, "--frame-time"},   {windowGiven, "--window"},
            {phone, "--phone"},                 {dpiGiven, "--dpi"},
            {safeAreaGiven, "--safe-area"}};
        // The first match in table order is named, not the first one typed: with "--seed 3
        // --script demo.txt" the message speaks of --script. One is enough, as later errors would
        // be dropped anyway.
        for (const auto& [given, option] : ownedByTheRecording)
            if (given) {
                fail(std::string("--replay plays the recording as it was made: leave out ") + option);
                break;
            }
    }
    return result;
}

}  // namespace app
