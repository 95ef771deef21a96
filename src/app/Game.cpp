#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "app/AssetsFolder.h"
#include "app/CommandLine.h"
#include "app/FrontEnd.h"
#include "app/Registration.h"
#include "app/Session.h"
#include "app/autoplay/AutoplayRun.h"
#include "app/balance/BalanceRunner.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayRun.h"
#include "app/scenario/ScenarioRunner.h"
#include "game/common/GameMode.h"
#include "game/common/GameSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/scenefile/SceneCatalog.h"
#include "platform/fps/WeaponData.h"
#include "platform/nav/NavSystem.h"
#include "platform/render/GlDebug.h"
#include "platform/render/Drawing.h"

#ifndef DEATHMODE_VERSION
#define DEATHMODE_VERSION "unknown"
#endif

namespace app {
namespace {

// The modes of assets/modes.json; none when the folder has no such file. Throws
// engine::SceneError for a broken one: no mode would play as designed.
game::ModeTable readModes(const std::filesystem::path& assets) {
    const auto file = assets / "modes.json";
    return std::filesystem::exists(file) ? game::ModeTable::fromFile(file) : game::ModeTable();
}

// The modes come from the assets folder the run would use, when it can be read.
void printHelp(std::ostream& out, const RunOptions& options) {
    engine::ConsoleCommands commands;
    engine::registerConsoleCommands(commands);
    registerAllConsoleCommands(commands);
    game::ModeTable modes;
    if (const AssetsFolder assets = findAssetsFolder(options.assets); assets.error.empty()) {
        try {
            modes = readModes(assets.path);
        } catch (const engine::SceneError&) {
        }
    }
    out << usageText(modes) << "\nScenario and console commands:\n";
    for (const engine::ConsoleCommand* c : commands.all())
        out << "  " << c->usage() << "\n      " << c->help << "\n";
}

}  // namespace

int runMain(std::span<const char* const> args, std::ostream& out, std::ostream& err,
            const std::atomic<int>* stopSignal, const MoreComponentTypes& moreTypes) {
    // The balance runner is a program of its own that starts this one as its children.
    if (asksForBalance(args)) {
        const BalanceCommandLine balance = parseBalanceCommandLine(args);
        if (!balance.error.empty()) {
            err << "deathmode: " << balance.error << "\n(deathmode --balance --help lists its options)\n";
            return kExitBadUsage;
        }
        if (balance.help) {
            out << balanceUsageText();
            return kExitOk;
        }
        BalanceOptions options = balance.options;
        // A bar redrawn in place only where someone watches it; tests pass streams of their own.
        options.terminal = &err == &std::cerr && ::isatty(STDERR_FILENO);
        return runBalance(options, out, err, stopSignal);
    }

    int status = kExitOk;
    std::unique_ptr<GameRun> run = GameRun::start(args, out, err, stopSignal, {.moreTypes = moreTypes}, status);
    if (!run) return status;
    run->play();
    return run->finish();
}

GameRun::GameRun(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

GameRun::~GameRun() = default;

std::unique_ptr<GameRun> GameRun::start(std::span<const char* const> args, std::ostream& out, std::ostream& err,
                                        const std::atomic<int>* stopSignal, const RunTarget& target, int& status) {
    std::unique_ptr<GameRun> run(new GameRun(out, err));
    status = run->setUp(args, stopSignal, target);
    if (!run->session_) return nullptr;
    return run;
}

int GameRun::setUp(std::span<const char* const> args, const std::atomic<int>* stopSignal, const RunTarget& target) {
    std::ostream& out = out_;
    std::ostream& err = err_;
    const CommandLine commandLine = parseCommandLine(args);
    if (!commandLine.error.empty()) {
        err << "deathmode: " << commandLine.error << "\n(deathmode --help lists the options)\n";
        return kExitBadUsage;
    }
    options_ = commandLine.options;
    RunOptions& options = options_;
    if (options.help) {
        printHelp(out, options);
        return kExitOk;
    }
    if (options.version) {
        out << "deathmode " << DEATHMODE_VERSION << "\n";
        return kExitOk;
    }
    std::optional<Replay> replay;
    if (options.replay) {
        try {
            replay = prepareReplay(options);
        } catch (const ReplayError& e) {
            err << "deathmode: " << e.what() << "\n";
            return kExitBadUsage;
        }
    }
    // Headless with nothing to play and nothing to end it, a run would go on for ever showing
    // nothing: say what a headless run can do instead.
    const bool headless = options.headless || !hasDisplay();
    if (headless && !options.playsByItself()) {
        err << "deathmode: " << (options.headless ? "--headless" : "no display")
            << " and nothing to run: give --script FILE (scenarios/demo.txt plays the whole loop), "
               "--autoplay --mode M, --frames N, --seconds S or --screenshot FILE\n(deathmode --help lists the "
               "options)\n";
        return kExitBadUsage;
    }

    const AssetsFolder assets = findAssetsFolder(options.assets);
    if (!assets.error.empty()) {
        err << "deathmode: " << assets.error << "\n";
        return kExitBadUsage;
    }
    // The modes; a broken table stops the start with its place and fault.
    game::ModeTable modes;
    try {
        modes = readModes(assets.path);
    } catch (const engine::SceneError& e) {
        err << "deathmode: " << e.what() << "\n";
        return kExitFailed;
    }
    std::optional<int> autoplayedMode;  // the value of "Mode" the bot plays
    if (options.autoplay) {
        std::string why;
        const game::ModeInfo* mode = autoplayMode(options, modes, why);
        if (!mode) {
            err << "deathmode: " << why << "\n(deathmode --help lists the options)\n";
            return kExitBadUsage;
        }
        autoplayedMode = mode->mode;
    }
    engine_ = std::make_unique<engine::Engine>(engine::EngineOptions{
        .fixedFrameTime = options.frameTime, .seed = options.seed, .workerThreads = target.threads});
    engine::Engine& engine = *engine_;
    registerAllComponents(engine.components());
    registerAllConsoleCommands(engine.commands());
    if (target.moreTypes) target.moreTypes(engine.components());
    std::unique_ptr<ScenarioRunner> scenario;
    if (options.script) {
        try {
            scenario = std::make_unique<ScenarioRunner>(ScenarioScript::fromFile(*options.script, engine),
                                                        [&out](std::string_view line) {
                                                            out << line << std::endl;
                                                        });  // in step with the log on stderr
        } catch (const ScenarioError& e) {
            err << e.what() << "\n";
            return kExitBadUsage;
        }
    }

    const engine::PrefsOptions prefsOptions{.log = [&engine](std::string_view line) { engine.log().write(line); },
                                            .writerThread = target.threads,
                                            .written = target.savesWritten};
    if (replay) {
        // A replay plays from the recorded save, in memory: the player's own save stays as it is.
        engine.setPrefs(replaySave(*replay));
    } else if ((headless || options.autoplay) && !options.prefs) {
        // A headless run or the bot's plays from a fresh save and leaves the player's own alone
        // (and many runs can play side by side); --prefs asks for a file.
        engine.setPrefs(engine::Prefs::inMemory(prefsOptions));
    } else {
        engine::PrefsOpenResult prefs =
            engine::Prefs::open(options.prefs.value_or(engine::defaultPrefsPath()), prefsOptions);
        if (!prefs.prefs) {
            err << "deathmode: " << prefs.error << "\n";
            return kExitFailed;
        }
        engine.setPrefs(std::move(prefs.prefs));
    }
    engine.clips().setDirectory(assets.path / "sounds");
    addLayerSystems(engine);
    // Scenes' navigation meshes are baked ahead (tools/bake_navmeshes); a missing or stale one is
    // baked while its scene loads.
    engine.system<nav::NavSystem>()->setBakedMeshFolder(assets.path / "navmeshes");
    // Addresses and ad identifiers; a bad file is reported and the defaults hold.
    game::settings::load(engine, assets.path / "settings.json");
    // The guns' numbers; a broken file stops the start with its place and fault, since no
    // mission would play as designed.
    const auto weapons = assets.path / "weapons.json";
    if (std::filesystem::exists(weapons)) {
        try {
            engine.addSystem(std::make_unique<fps::WeaponLibrary>(fps::WeaponTable::fromFile(weapons)));
        } catch (const fps::WeaponDataError& e) {
            err << "deathmode: " << e.what() << "\n";
            return kExitFailed;
        }
    } else {
        engine.log().write("no " + weapons.string() + ": every gun has the default numbers");
    }
    if (modes.all().empty())
        engine.log().write("no " + (assets.path / "modes.json").string() + ": no mode can be played");
    const game::ModeTable& runModes =
        engine.addSystem(std::make_unique<game::ModeLibrary>(std::move(modes))).table();
    const game::ModeInfo* autoplayed = autoplayedMode ? runModes.find(*autoplayedMode) : nullptr;

    std::vector<std::string> scenes;
    try {
        scenes = engine::registerSceneFiles(
            engine, std::make_unique<engine::SceneFileLoader>(assets.path, engine.components(),
                                                              engine.clips().lookup()));
    } catch (const engine::SceneError& e) {
        err << "deathmode: " << e.what() << "\n";
        return kExitFailed;
    }
    if (scenes.empty()) {
        err << "deathmode: " << (assets.path / "scenes").string() << " has no scenes\n";
        return kExitFailed;
    }
    const std::string start = options.scene.value_or(scenes.front());
    if (std::find(scenes.begin(), scenes.end(), start) == scenes.end()) {
        std::string names;
        for (const auto& s : scenes) names += (names.empty() ? "'" : ", '") + s + "'";
        err << "deathmode: --scene " << start << ": no such scene (there are " << names << ")\n";
        return kExitBadUsage;
    }
    // A scene that breaks while playing falls back to the main menu.
    if (engine.hasScene("Main Menu")) engine.setFallbackScene("Main Menu");
    std::unique_ptr<AutoplayRun> autoplay;
    if (options.autoplay) {
        autoplay =
            std::make_unique<AutoplayRun>(AutoplayOptions{.mode = autoplayed->name,
                                                          .level = options.level.value_or(0),
                                                          .seed = options.seed,
                                                          .skill = options.skill.value_or(kDefaultSkill),
                                                          .hands = options.hands.value_or(BotHands::Touch),
                                                          .gun = options.gun.value_or(0),
                                                          .timeLimit = options.timeLimit,
                                                          .assets = options.assets,
                                                          .trace = options.botTrace},
                                          *autoplayed);
        autoplay->start(engine);
    } else {
        engine.loadScene(start);
    }

    std::string error;
    if (target.fontFiles) render::Drawing::setFontFiles(engine, *target.fontFiles);
    frontEnd_ = FrontEnd::open(engine, options, error);
    if (!frontEnd_) {
        err << "deathmode: " << error << "\n";
        return kExitFailed;
    }

    if (options.record) {
        // The scene the run's first frame switches to (the autoplay run picks its own).
        watcher_ = recordRun(engine, options, engine.pendingSceneName(), args, scenario.get(), error);
        if (!watcher_) {
            err << "deathmode: " << error << "\n";
            return kExitBadUsage;
        }
    } else if (replay) {
        try {
            watcher_ = playReplay(engine, std::move(*replay), *options.replay, out);
        } catch (const ReplayError& e) {
            err << "deathmode: " << e.what() << "\n";
            return kExitBadUsage;
        }
    }

    engine.setStatsEnabled(options.stats);
    session_ = std::make_unique<Session>(engine, options.frameLimit(), std::move(scenario), out, err, stopSignal);
    if (autoplay) session_->setAutoplay(std::move(autoplay));
    if (watcher_) session_->watch(*watcher_);
    return kExitOk;
}

void GameRun::play() {
    frontEnd_->run(*session_);
}

bool GameRun::frame() {
    return frontEnd_->frame(*session_);
}

int GameRun::finish() {
    int status = session_->finish();
    // Reported only in test and debug runs (render/GlDebug.h): there a GL error fails the run, since
    // a pass the driver refused draws on as if nothing had gone wrong.
    if (const render::GlErrors gl = render::takeGlErrors(); gl.count) {
        err_ << "deathmode: " << gl.count << " GL errors while drawing, the first: " << gl.first << "\n";
        if (status == kExitOk) status = kExitFailed;
    }
    if (engine_->stats()) out_ << "frame statistics\n" << engine_->stats()->report();
    return status;
}

}  // namespace app
