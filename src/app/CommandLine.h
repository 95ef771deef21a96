#pragma once
// The command line of `deathmode`.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/autoplay/BotSkill.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ui/Screen.h"

namespace game {
struct ModeInfo;
class ModeTable;
}  // namespace game

namespace app {

struct RunOptions {
    bool headless = false;
    bool gles = false;     // --gles: OpenGL ES 3.0 instead of desktop OpenGL 3.3
    bool showFps = false;  // --show-fps: the frame-timing overlay from the start
    int windowWidth = 1280, windowHeight = 720;  // --window WxH
    float dotsPerInch = 0;                       // --dpi D; 0: the window's own, if it reports one
    engine::ScreenInsets safeArea;               // --safe-area L,T,R,B: pixels the UI keeps clear of
    std::optional<long long> frames;  // --frames N: stop after N frames
    std::optional<double> seconds;    // --seconds S: stop after S seconds of frames
    float frameTime = 1.f / 60.f;     // --frame-time: the fixed frame time, seconds
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> prefs, script, assets;
    std::optional<std::string> scene;  // start here instead of the build's first scene
    std::optional<std::filesystem::path>
        screenshot;           // --screenshot FILE.png: the frame as PNG, then the run ends
    double screenshotAt = 0;  // --at SECONDS: how far into the run it is taken
    bool stats = false;       // --stats: frame statistics printed at the end of the run
    // --autoplay: the bot plays one run of --mode M --level L at --skill S and prints its outcome.
    bool autoplay = false;
    std::optional<std::string> mode;  // a game mode's word or number, as given (autoplayMode reads it)
    std::optional<int> level;
    std::optional<float> skill;       // 0 novice, 1/3 casual, 2/3 skilled, 1 expert, or between
    std::optional<BotHands> hands;    // --hands touch|mouse: how the bot turns the view
    std::optional<int> gun;     // the gun the player takes in (and so owns), as "GunSelect" holds it
    bool botTrace = false;            // --bot-trace: the bot's decisions to the log
    std::optional<double> timeLimit;  // --time-limit S: game seconds before the run is a timeout
    std::optional<std::filesystem::path> record;  // --record FILE: the run's input, to play again
    std::optional<std::filesystem::path> replay;  // --replay FILE: play a recording and check it
    bool help = false, version = false;

    // Frames the run may take, from --frames or --seconds; none: until it ends itself.
    std::optional<long long> frameLimit() const;
    // Whether the run plays or ends without a player at a window: a script, the bot, a frame
    // cap or a screenshot. A run without a window needs one of them.
    bool playsByItself() const { return script || frameLimit() || screenshot || autoplay; }
};

// Seconds a fixed frame takes, for --frame-time and a replay's recorded frame time: below a
// microsecond (a denormal, say) the clock would hardly move and a capped run could never end.
inline constexpr float kLeastFrameTime = 1e-6f;
inline constexpr float kMostFrameTime = engine::Clock::kMaxFrameTime;
inline constexpr const char* kFrameTimeRangeText = "seconds from 0.000001 to 1/3";

inline constexpr int kLeastWindowSide = 64;
inline constexpr int kMostWindowSide = 8192;
inline constexpr float kLeastDotsPerInch = 50;
inline constexpr float kMostDotsPerInch = 2000;

// --phone: a landscape phone, 2400x1080 at 400 dpi with a camera cut-out on one long side and
// a gesture bar below (kept clear on both sides, as the phone may be turned either way).
struct PhonePreset {
    int width = 2400, height = 1080;
    float dotsPerInch = 400;
    engine::ScreenInsets safeArea{110, 0, 110, 52};
};

struct CommandLine {
    RunOptions options;
    std::string error;  // what is wrong with the arguments; empty when they are fine
};

// `args` without the program name.
CommandLine parseCommandLine(std::span<const char* const> args);
// The options, and the game modes of `modes` with their numbers as "Mode" holds them.
std::string usageText(const game::ModeTable& modes);
// The mode --mode names in `modes`; nullptr with `error` saying what is wrong.
const game::ModeInfo* autoplayMode(const RunOptions& options, const game::ModeTable& modes,
                                   std::string& error);

class OptionReader;
// --skill S, the autoplay bot's (a person's name or 0 to 1), and --hands H: read alike for one
// run and for --balance.
bool readSkill(OptionReader& in, std::optional<float>& skill);
bool readHands(OptionReader& in, std::optional<BotHands>& hands);
// --skill S[,S...] for --balance: the people who play each level.
bool readSkills(OptionReader& in, std::vector<float>& skills);

}  // namespace app
