#pragma once
// One autoplayed run: the bot plays a mode and level from the gameplay scene to its result,
// and the run reports how it went (RunReport).
//
// How the run starts: it writes the keys a player's choice in the menu writes ("Mode", the
// mode's level key, the level unlocked as far as that, "GunSelect" and that gun's "BoughtGun"
// key) and loads "DeathMode 1", the scene every mode is played in. The menus before it
// (consent, ads, the team-deathmatch wait) decide nothing the gameplay scene reads but these
// keys, and they have their own scenarios.
//
// How it ends, read off the screen as a player would, from the objects the mode's row names
// (assets/modes.json, "ending"): won or lost when they show (the victory or defeat banner, a
// team's banner, survival's run-over panel), over when its result is up; a timeout when the
// time limit of game time passes first (the row's, unless given: missions 10 min, survival
// 15 min, team deathmatch 20 min).
//
// The session calls beforeFrame() before each frame (the bot works the controls there, where
// scenario scripts do) and afterFrame() after it.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/AutoplayBot.h"
#include "app/autoplay/DeathCount.h"
#include "app/autoplay/RunReport.h"
#include "platform/engine/Ref.h"

namespace engine {
class Engine;
}
namespace game {
class Gameplay1;
struct ModeInfo;
}  // namespace game
namespace fps {
class PlayerCharacter;
class WeaponController;
}  // namespace fps

namespace app {

class RunObserver;

inline constexpr float kDefaultSkill = kSkilledLevel;

struct AutoplayOptions {
    std::string mode = "sand-city";  // a mode's word or number
    int level = 0;
    std::uint64_t seed = 0;
    float skill = kDefaultSkill;  // BotSkill::at
    BotHands hands = BotHands::Touch;
    int gun = 0;  // "GunSelect": the gun taken in, owned as if bought
    std::optional<double> timeLimit;  // game seconds; none: the mode's own limit
    std::optional<std::filesystem::path> assets;
    bool trace = false;  // the bot's decisions to the log (AutoplayBot::setTrace)
};

class AutoplayRun {
  public:
    // Plays `mode` (the row `options.mode` names), which outlives the run.
    AutoplayRun(const AutoplayOptions& options, const game::ModeInfo& mode);
    ~AutoplayRun();

    // Writes the choice into the save and loads the gameplay scene. The engine outlives the run.
    void start(engine::Engine& engine);
    // False once the run is over (its result showed, or the time ran out).
    bool beforeFrame(engine::Engine& engine);
    void afterFrame(engine::Engine& engine);
    // The run ends here whatever its state (a frame limit, an interrupt): an undecided one is a
    // timeout at the time played so far.
    void close(engine::Engine& engine);

    // What stops the run as an internal error (the gameplay scene never came up); empty else.
    const std::string& failure() const { return failure_; }
    // The exit status that goes with the failure: a level the map does not have is a bad
    // command line, a scene that did not start an internal error.
    int failureStatus() const { return failureStatus_; }
    const RunReport& report() const { return report_; }
    const AutoplayBot& bot() const { return bot_; }

  private:
    void startPlay(engine::Engine& engine);
    bool runIsOver(engine::Engine& engine);
    bool readOutcome(engine::Engine& engine);
    bool levelExists(game::Gameplay1& mission, std::string& why) const;
    void watchEnding(game::Gameplay1& mission);
    bool showing(const std::vector<engine::Ref<engine::SceneObject>>& objects) const;
    void countKillsAndDeaths(engine::Engine& engine);

    AutoplayOptions options_;
    const game::ModeInfo& mode_;
    AutoplayBot bot_;
    // The mission controller's objects that show the run won, lost, and over.
    struct Ending {
        std::vector<engine::Ref<engine::SceneObject>> won, lost, over;
    } ending_;
    std::unique_ptr<RunObserver> observer_;  // the harness's measures, never the bot's
    RunReport report_;
    std::string failure_;
    int failureStatus_ = 1;
    bool decided_ = false;  // the result is known; the run waits for the panel
    bool over_ = false;
    double playStart_ = -1;  // game time the gameplay scene's first frame ran
    long long frames_ = 0;
    long long decidedFrame_ = -1;  // the frame the result showed in
    int coinsBefore_ = 0;
    engine::Ref<fps::PlayerCharacter> player_;
    engine::Ref<fps::WeaponController> gun_;
    int shotsSeen_ = 0;
    DeathCount deathCount_;
};

// Plays one run in this process, headless, and returns its report; none with `error` when the
// run could not be played.
std::optional<RunReport> runAutoplay(const AutoplayOptions& options, std::string* error = nullptr);

}  // namespace app
