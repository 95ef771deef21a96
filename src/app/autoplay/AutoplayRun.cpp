#include "app/autoplay/AutoplayRun.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "app/Game.h"
#include "app/autoplay/RunObserver.h"
#include "game/common/GameMode.h"
#include "game/common/SavedKeys.h"
#include "game/common/SceneNames.h"
#include "game/missions/Gameplay1.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectFields.h"
#include "platform/engine/Prefs.h"
#include "platform/fps/CameraRig.h"
#include "platform/fps/FpsKeys.h"
#include "platform/fps/PlayerCharacter.h"
#include "platform/fps/WeaponController.h"
#include "platform/fps/WeaponInventory.h"

namespace app {
namespace {

// Frames the gameplay scene has to come up in before the run counts as broken.
constexpr long long kStartFrames = 10;
// Frames a decided run may wait for its result panel (a frozen game still runs frames); the
// panels come 3 to 5 s after the result.
constexpr long long kPanelFrames = 60 * 30;

}  // namespace

AutoplayRun::AutoplayRun(const AutoplayOptions& options, const game::ModeInfo& mode)
    : options_(options), mode_(mode), bot_(BotSkill::at(options.skill, options.hands), options.seed, mode.plan) {
    report_.mode = mode.name;
    report_.level = options.level;
    report_.seed = options.seed;
    report_.skill = bot_.skill().level;
    report_.hands = options.hands;
    report_.result = RunResult::Timeout;
    bot_.setTrace(options.trace);
}

AutoplayRun::~AutoplayRun() = default;

void AutoplayRun::start(engine::Engine& engine) {
    engine::Prefs& prefs = engine.prefs();
    set(prefs, game::keys::kMode, mode_.mode);
    if (const game::IntKey* level = mode_.levelKey()) {
        const game::IntKey& unlock = *mode_.unlockKey();
        set(prefs, *level, options_.level);
        // The menu offers only unlocked levels: a player who picked this one had unlocked it.
        if (get(prefs, unlock) < options_.level) set(prefs, unlock, options_.level);
    }
    // A gun the menu lets a player take in is one he owns.
    set(prefs, game::keys::kGunSelect, options_.gun);
    if (options_.gun >= 0 && options_.gun < static_cast<int>(fps::keys::kBoughtGun.size()))
        set(prefs, fps::keys::kBoughtGun[static_cast<std::size_t>(options_.gun)], 1);
    coinsBefore_ = get(prefs, game::keys::kCoins);
    observer_ = std::make_unique<RunObserver>(engine);
    engine.loadScene(game::kDeathMode1Scene);
}

// Any of the objects has its own active flag set.
bool AutoplayRun::showing(const std::vector<engine::Ref<engine::SceneObject>>& objects) const {
    for (const auto& ref : objects)
        if (const engine::SceneObject* o = ref.get(); o && o->ownActive()) return true;
    return false;
}

bool AutoplayRun::readOutcome(engine::Engine& engine) {
    std::optional<RunResult> result;
    if (showing(ending_.won)) result = RunResult::Won;
    if (showing(ending_.lost)) result = RunResult::Lost;
    const bool panel = showing(ending_.over);
    if (result && !decided_) {
        decided_ = true;
        report_.result = *result;
        report_.time = engine.clock().now() - playStart_;
    }
    return panel;
}

void AutoplayRun::countKillsAndDeaths(engine::Engine& engine) {
    if (!player_) {
        engine::SceneObject* player = fps::CameraRig::findPlayer(engine);
        player_ = engine::Ref<fps::PlayerCharacter>(player ? player->getComponent<fps::PlayerCharacter>() : nullptr);
    }
    const fps::PlayerCharacter* player = player_.get();
    if (!player) return;
    deathCount_.observe(player->isDead(), player->hitPoints);
    report_.deaths = deathCount_.deaths();
    if (!decided_ && player->maxHitPoints > 0) {
        const float share = std::clamp(player->hitPoints / player->maxHitPoints, 0.f, 1.f);
        report_.lowestHealth = std::min(report_.lowestHealth, static_cast<int>(std::floor(share * 100)));
    }

    const engine::SceneObject* weapons = player->weaponObj.get();
    const fps::WeaponInventory* inventory = weapons ? weapons->getComponent<fps::WeaponInventory>() : nullptr;
    fps::WeaponController* gun = inventory ? inventory->current() : nullptr;
    if (gun != gun_.get()) {
        gun_ = engine::Ref<fps::WeaponController>(gun);
        shotsSeen_ = gun ? gun->shotsFired : 0;
    }
    if (gun && gun->shotsFired != shotsSeen_ && !decided_) {
        shotsSeen_ = gun->shotsFired;
        for (const fps::ShotResult& ray : gun->lastShot()) report_.kills += ray.killed ? 1 : 0;
    }
}

bool AutoplayRun::levelExists(game::Gameplay1& mission, std::string& why) const {
    if (!mode_.levels) return true;
    const auto* levels = engine::objectListField(mission, mode_.levels->objects);
    const int count = levels ? static_cast<int>(levels->size()) : 0;
    if (options_.level < count) return true;
    why = "deathmode: --level " + std::to_string(options_.level) + ": " + mode_.name +
          (count ? " has levels 0 to " + std::to_string(count - 1)
                 : std::string(" has no levels in this scene"));
    return false;
}

// The objects that show how the run ends, found once the gameplay scene is up.
void AutoplayRun::watchEnding(game::Gameplay1& mission) {
    const auto find = [&mission](const std::vector<std::string>& names) {
        std::vector<engine::Ref<engine::SceneObject>> out;
        for (const std::string& name : names)
            if (const engine::Ref<engine::SceneObject>* field = engine::objectField(mission, name))
                out.push_back(*field);
        return out;
    };
    ending_ = {find(mode_.ending.won), find(mode_.ending.lost), find(mode_.ending.over)};
}

void AutoplayRun::close(engine::Engine& engine) {
    if (!decided_) {
        report_.result = RunResult::Timeout;
        report_.time = playStart_ >= 0 ? engine.clock().now() - playStart_ : 0;
        decided_ = true;
    }
    report_.coins = get(engine.prefs(), game::keys::kCoins) - coinsBefore_;
    if (mode_.finished == game::BalanceFinish::Ended) {  // a match of teams, ended by a team's score
        report_.teamScore = get(engine.prefs(), game::keys::kPlayerScore);
        report_.enemyScore = get(engine.prefs(), game::keys::kEnemyScore);
    }
    if (observer_) observer_->fill(report_);
    over_ = true;
}

// The gameplay scene's first frame starts the clock of the run; a level the map lacks ends it
// as a bad command line, a scene that never comes up as an internal error.
void AutoplayRun::startPlay(engine::Engine& engine) {
    if (game::Gameplay1* mission = game::Gameplay1::instance(engine)) {
        playStart_ = engine.clock().now();
        watchEnding(*mission);
        if (!levelExists(*mission, failure_)) failureStatus_ = 2;
    } else if (frames_ > kStartFrames) {
        failure_ = "deathmode: --autoplay: the gameplay scene \"" + std::string(game::kDeathMode1Scene) +
                   "\" did not start (see the log)";
    }
    over_ = !failure_.empty();
}

// True once the run is over: its result panel is up (or did not come in time after the result
// showed), or the time ran out first.
bool AutoplayRun::runIsOver(engine::Engine& engine) {
    const bool panel = readOutcome(engine);
    if (decided_ && decidedFrame_ < 0) decidedFrame_ = frames_;
    const double played = engine.clock().now() - playStart_;
    if (!decided_ && played >= options_.timeLimit.value_or(mode_.timeLimit)) {
        report_.result = RunResult::Timeout;
        report_.time = played;
        decided_ = true;
        return true;
    }
    return panel || (decidedFrame_ >= 0 && frames_ - decidedFrame_ > kPanelFrames);
}

bool AutoplayRun::beforeFrame(engine::Engine& engine) {
    if (frames_ > 0 && playStart_ < 0) startPlay(engine);
    if (over_) return false;
    if (playStart_ >= 0 && runIsOver(engine)) {
        close(engine);
        return false;
    }
    bot_.beforeFrame(engine);
    return true;
}

void AutoplayRun::afterFrame(engine::Engine& engine) {
    ++frames_;
    if (observer_) observer_->frame(engine);
    if (playStart_ >= 0) countKillsAndDeaths(engine);
}

std::optional<RunReport> runAutoplay(const AutoplayOptions& options, std::string* error) {
    const std::string& mode = options.mode;
    const std::string level = std::to_string(options.level);
    const std::string seed = std::to_string(options.seed);
    const std::string skill = skillText(options.skill);
    std::vector<std::string> words = {"--headless", "--autoplay", "--mode", mode, "--level", level,
                                      "--seed", seed, "--skill", skill, "--hands", std::string(handsWord(options.hands)),
                                      "--gun", std::to_string(options.gun)};
    if (options.timeLimit) words.insert(words.end(), {"--time-limit", std::to_string(*options.timeLimit)});
    if (options.assets) words.insert(words.end(), {"--assets", options.assets->string()});
    if (options.trace) words.push_back("--bot-trace");
    std::vector<const char*> args;
    for (const std::string& w : words) args.push_back(w.c_str());
    std::ostringstream out, err;
    const int status = runMain(args, out, err);
    std::string why;
    std::optional<RunReport> report = RunReport::lastIn(out.str(), &why);
    if (error && (status != 0 || !report))
        *error = err.str().empty() ? "the run printed no outcome line: " + why : err.str();
    return status == 0 ? report : std::nullopt;
}

}  // namespace app
