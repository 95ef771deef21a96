#include "app/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "app/autoplay/RunReport.h"
#include "platform/engine/Clock.h"
#include "platform/fps/FpsKeys.h"
#include "platform/render/Screenshot.h"

namespace app {
namespace {

constexpr float kLeastFrameTime = 1e-6f;

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<long long> RunOptions::frameLimit() const {
    if (frames) return *frames;
    if (seconds) {
        // Clamped before the cast: a very long run must not wrap round to a single frame.
        constexpr double kMostFrames = 1e18;
        return static_cast<long long>(std::clamp(std::ceil(*seconds / frameTime - 1e-4), 1.0, kMostFrames));
    }
    return std::nullopt;
}

std::string usageText() {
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
           "  --prefs PATH        the saved-progress file (default: the user's data folder)\n"
           "  --script FILE       run a scenario script; the run ends with it\n"
           "  --scene NAME        start in this scene instead of the build's first\n"
           "  --screenshot FILE   write the frame as PNG (offscreen when headless), then end the run\n"
           "  --at SECONDS        when to take the --screenshot (default 0: after the first frame)\n"
           "  --stats             print frame statistics at the end of the run\n"
           "  --autoplay          the autoplay bot plays one run and prints its outcome line last:\n"
           "                      deathmode --headless --autoplay --mode sand-city --level 0 --seed 1\n"
           "  --mode M            with --autoplay: tdm, sand-city, survival, tunnel, shipment or 0..4\n"
           "  --level L           with --autoplay: the level of a mission map, from 0 (default 0)\n"
           "  --skill S           with --autoplay: how well the bot plays, 0 to 1 (default 0.7)\n"
           "  --gun N             with --autoplay: the gun taken in, 0 to 12 as the menu numbers\n"
           "                      them (default 0, the pistol)\n"
           "  --bot-trace         with --autoplay: log each change of what the bot does\n"
           "  --time-limit S      with --autoplay: game seconds before the run ends as a timeout\n"
           "                      (default: missions 600, survival 900, team deathmatch 1200)\n"
           "  --record FILE       record a headless run's input and state checks into FILE\n"
           "  --replay FILE       play a recording headless; a run that goes another way names the\n"
           "                      frame and the object and fails (it uses the recording's seed,\n"
           "                      frame time, scene, saved keys and length)\n"
           "  --assets DIR        the assets folder (default: $DEATHMODE_ASSETS, else beside the program)\n"
           "  --balance           play every level with the autoplay bot over many seeds and write the\n"
           "                      balance table (deathmode --balance --help lists its options)\n"
           "  --help              show this and the console commands\n"
           "  --version           show the version\n"
           "Without a display (or with --headless) a run needs --script, --autoplay, --frames,\n"
           "--seconds or --screenshot; scripts/run plays scenarios/demo.txt then.\n"
           "\n"
           "Game modes (the saved key \"Mode\", as the menu's mode buttons store it):\n"
           "  0 team deathmatch   1 Sand City missions   2 survival   3 Tunnel missions\n"
           "  4 Shipment missions\n"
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

CommandLine parseCommandLine(std::span<const char* const> args) {
    CommandLine result;
    RunOptions& o = result.options;
    bool atGiven = false, phone = false, windowGiven = false, dpiGiven = false, safeAreaGiven = false;
    bool seedGiven = false, frameTimeGiven = false;
    auto fail = [&](std::string why) {
        if (result.error.empty()) result.error = std::move(why);
    };
    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--"))
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        auto flag = [&](bool& target) {
            if (inlineValue) return fail(std::string(arg) + " takes no value");
            target = true;
        };
        auto value = [&]() -> std::optional<std::string_view> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) {
                fail(std::string(arg) + " needs a value");
                return std::nullopt;
            }
            return std::string_view(args[++i]);
        };
        if (arg == "--gles") {
            flag(o.gles);
        } else if (arg == "--phone") {
            flag(phone);
        } else if (arg == "--dpi") {
            float dpi = 0;
            if (auto v = value(); v && (!parseNumber(*v, dpi) || !(dpi >= kLeastDotsPerInch) || dpi > kMostDotsPerInch))
                fail("--dpi needs pixels per inch from 50 to 2000, not '" + std::string(*v) + "'");
            else if (v)
                o.dotsPerInch = dpi, dpiGiven = true;
        } else if (arg == "--safe-area") {
            // LEFT,TOP,RIGHT,BOTTOM in pixels, as a phone reports its insets.
            if (auto v = value()) {
                int inset[4] = {};
                std::string_view rest = *v;
                bool ok = true;
                for (int k = 0; k < 4 && ok; ++k) {
                    const auto comma = rest.find(',');
                    const std::string_view part = k < 3 ? rest.substr(0, comma) : rest;
                    ok = (k == 3 || comma != std::string_view::npos) && parseNumber(part, inset[k]) && inset[k] >= 0;
                    if (k < 3 && ok) rest = rest.substr(comma + 1);
                }
                if (!ok)
                    fail("--safe-area needs LEFT,TOP,RIGHT,BOTTOM in whole pixels of at least 0, not '" +
                         std::string(*v) + "'");
                else
                    o.safeArea = {float(inset[0]), float(inset[1]), float(inset[2]), float(inset[3])},
                    safeAreaGiven = true;
            }
        } else if (arg == "--show-fps") {
            flag(o.showFps);
        } else if (arg == "--headless") {
            flag(o.headless);
        } else if (arg == "--stats") {
            flag(o.stats);
        } else if (arg == "--help" || arg == "-h") {
            flag(o.help);
        } else if (arg == "--version") {
            flag(o.version);
        } else if (arg == "--autoplay") {
            flag(o.autoplay);
        } else if (arg == "--bot-trace") {
            flag(o.botTrace);
        } else if (arg == "--mode") {
            if (auto v = value()) {
                if (const auto mode = parseMode(*v))
                    o.mode = static_cast<int>(*mode);
                else
                    fail("--mode needs tdm, sand-city, survival, tunnel, shipment or 0..4, not '" +
                         std::string(*v) + "'");
            }
        } else if (arg == "--level") {
            int n = 0;
            if (auto v = value(); v && (!parseNumber(*v, n) || n < 0))
                fail("--level needs a whole number of at least 0, not '" + std::string(*v) + "'");
            else if (v)
                o.level = n;
        } else if (arg == "--skill") {
            float s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s >= 0 && s <= 1)))
                fail("--skill needs a number from 0 to 1, not '" + std::string(*v) + "'");
            else if (v)
                o.skill = s;
        } else if (arg == "--gun") {
            constexpr int kLastGun = static_cast<int>(fps::keys::kBoughtGun.size()) - 1;
            int n = 0;
            if (auto v = value(); v && (!parseNumber(*v, n) || n < 0 || n > kLastGun))
                fail("--gun needs a gun number from 0 to " + std::to_string(kLastGun) + ", not '" + std::string(*v) + "'");
            else if (v)
                o.gun = n;
        } else if (arg == "--time-limit") {
            double s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s > 0) || !std::isfinite(s)))
                fail("--time-limit needs a number of game seconds above 0, not '" + std::string(*v) + "'");
            else if (v)
                o.timeLimit = s;
        } else if (arg == "--frames") {
            long long n = 0;
            if (auto v = value(); v && (!parseNumber(*v, n) || n < 1))
                fail("--frames needs a whole number of frames of at least 1, not '" + std::string(*v) + "'");
            else if (v)
                o.frames = n;
        } else if (arg == "--seconds") {
            double s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s > 0) || !std::isfinite(s)))
                fail("--seconds needs a number of seconds above 0, not '" + std::string(*v) + "'");
            else if (v)
                o.seconds = s;
        } else if (arg == "--frame-time") {
            float t = 0;
            // Below a microsecond (a denormal, say) the clock would hardly move and a capped run
            // could never end.
            if (auto v = value();
                v && (!parseNumber(*v, t) || !(t >= kLeastFrameTime) || t > engine::Clock::kMaxFrameTime))
                fail("--frame-time needs seconds from 0.000001 to 1/3, not '" + std::string(*v) + "'");
            else if (v)
                o.frameTime = t, frameTimeGiven = true;
        } else if (arg == "--seed") {
            std::uint64_t seed = 0;
            if (auto v = value(); v && !parseNumber(*v, seed))
                fail("--seed needs a whole number of at least 0, not '" + std::string(*v) + "'");
            else if (v)
                o.seed = seed, seedGiven = true;
        } else if (arg == "--prefs" || arg == "--script" || arg == "--assets" || arg == "--scene" ||
                   arg == "--record" || arg == "--replay") {
            auto v = value();
            if (!v) continue;
            if (v->empty()) {
                fail(std::string(arg) + " needs a non-empty value");
                continue;
            }
            if (arg == "--prefs") o.prefs = std::filesystem::path(*v);
            if (arg == "--script") o.script = std::filesystem::path(*v);
            if (arg == "--assets") o.assets = std::filesystem::path(*v);
            if (arg == "--scene") o.scene = std::string(*v);
            if (arg == "--record") o.record = std::filesystem::path(*v);
            if (arg == "--replay") o.replay = std::filesystem::path(*v);
        } else if (arg == "--screenshot") {
            if (auto v = value()) {
                if (const std::string problem = render::screenshotPathProblem(std::string(*v));
                    !problem.empty())
                    fail("--screenshot: " + problem);
                else
                    o.screenshot = std::filesystem::path(*v);
            }
        } else if (arg == "--window") {
            // WIDTHxHEIGHT in pixels, as a phone's screen is given (2400x1080).
            if (auto v = value()) {
                const auto x = v->find('x');
                int w = 0, h = 0;
                if (x == std::string_view::npos || !parseNumber(v->substr(0, x), w) ||
                    !parseNumber(v->substr(x + 1), h) || w < kLeastWindowSide || h < kLeastWindowSide ||
                    w > kMostWindowSide || h > kMostWindowSide)
                    fail("--window needs WIDTHxHEIGHT in pixels, each from " +
                         std::to_string(kLeastWindowSide) + " to " + std::to_string(kMostWindowSide) +
                         ", not '" + std::string(*v) + "'");
                else
                    o.windowWidth = w, o.windowHeight = h, windowGiven = true;
            }
        } else if (arg == "--at") {
            double s = 0;
            if (auto v = value(); v && (!parseNumber(*v, s) || !(s >= 0) || !std::isfinite(s)))
                fail("--at needs a number of seconds of at least 0, not '" + std::string(*v) + "'");
            else if (v)
                o.screenshotAt = s, atGiven = true;
        } else if (arg.starts_with("-")) {
            fail("unknown option '" + std::string(arg) + "'");
        } else {
            fail("unexpected argument '" + std::string(arg) + "'");
        }
    }
    if (phone) {
        const PhonePreset preset;
        if (!windowGiven) o.windowWidth = preset.width, o.windowHeight = preset.height;
        if (!dpiGiven) o.dotsPerInch = preset.dotsPerInch;
        if (!safeAreaGiven) o.safeArea = preset.safeArea;
    }
    // The UI needs room to lay out in: the insets may take at most half of each side.
    if (result.error.empty() && (o.safeArea.left + o.safeArea.right > o.windowWidth / 2.f ||
                                 o.safeArea.top + o.safeArea.bottom > o.windowHeight / 2.f))
        fail("--safe-area leaves too little of the " + std::to_string(o.windowWidth) + "x" +
             std::to_string(o.windowHeight) +
             " screen: the left and right insets may take at most half its width, the top and bottom "
             "half its height");
    if (result.error.empty() && o.frames && o.seconds) fail("give --frames or --seconds, not both");
    if (result.error.empty() && atGiven && !o.screenshot)
        fail("--at says when to take a --screenshot; give one");
    if (result.error.empty()) {
        if (o.autoplay && !o.mode) fail("--autoplay needs --mode M (tdm, sand-city, survival, tunnel, shipment)");
        else if (o.autoplay && o.script) fail("--autoplay plays by itself; give it or --script, not both");
        else if (o.autoplay && o.scene) fail("--autoplay starts in the gameplay scene; leave out --scene");
        else if (!o.autoplay && (o.mode || o.level || o.skill || o.gun || o.timeLimit || o.botTrace))
            fail("--mode, --level, --skill, --gun, --time-limit and --bot-trace go with --autoplay");
    }
    // A window's frames take as long as they took, which a replay could not repeat.
    if (result.error.empty() && o.record && !o.headless) fail("--record records a headless run: add --headless");
    if (result.error.empty() && o.replay) {
        const std::pair<bool, const char*> ownedByTheRecording[] = {
            {o.script.has_value(), "--script"}, {o.scene.has_value(), "--scene"},
            {o.frames.has_value(), "--frames"}, {o.seconds.has_value(), "--seconds"},
            {o.prefs.has_value(), "--prefs"},   {o.record.has_value(), "--record"},
            {o.screenshot.has_value(), "--screenshot"}, {o.autoplay, "--autoplay"}, {seedGiven, "--seed"},
            {frameTimeGiven, "--frame-time"},   {windowGiven, "--window"},
            {phone, "--phone"},                 {dpiGiven, "--dpi"},
            {safeAreaGiven, "--safe-area"}};
        for (const auto& [given, option] : ownedByTheRecording)
            if (given) {
                fail(std::string("--replay plays the recording as it was made: leave out ") + option);
                break;
            }
    }
    return result;
}

}  // namespace app
