/*
 * Checks how the program's arguments become run options, and the exact words of each refusal. Most
 * tests go through parse(), which returns the options together with an error text that is empty
 * when everything was accepted. Modes are looked up in a second step, autoplayMode(), because only
 * the mode table knows which names and numbers exist. Expected texts that depend on the modes or
 * the guns are built from the game's own data, so they follow when that data grows.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/balance/BalanceRunner.h"
#include "platform/fps/GunCount.h"
#include "support/GameModes.h"

namespace app {
namespace {

// The arguments start with the first option; there is no program name in front, as there would be
// in argv.
CommandLine parse(std::vector<const char*> args) {
    return parseCommandLine(args);
}

// "tdm 0, sand-city 1, ...": the game's modes as the error names them.
std::string names() {
    std::string out;
    // Walks the table in its own order, and the error must list the modes in that same order to
    // match. The separator goes in front of each entry but the first, so none is left over at the
    // end.
    for (const game::ModeInfo& m : test::gameModes().all())
        out += (out.empty() ? "" : ", ") + m.name + " " + std::to_string(m.mode);
    return out;
}

// The help names every scene of the build, so a newcomer can pass them to --scene.
TEST(CommandLineTest, TheHelpNamesEveryBuiltSceneAndEveryMode) {
    std::ifstream build(std::string(DEATHMODE_SOURCE_DIR) + "/assets/scenes/build.json");
    // Stops here when the file cannot be opened, as the JSON parser would otherwise throw on an
    // empty stream and hide the reason.
    ASSERT_TRUE(build);
    const nlohmann::json scenes = nlohmann::json::parse(build).at("scenes");
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(scenes.empty());
    const std::string help = usageText(test::gameModes());
    // The name is looked for with its quotes, so a scene whose name is only the start of a longer
    // one is not taken as found.
    for (const auto& scene : scenes)
        EXPECT_NE(help.find("\"" + scene.get<std::string>() + "\""), std::string::npos) << scene;
    // These numbers and titles are written out on purpose: the loop after them follows the table
    // and would accept a renumbered mode, while this list fails on it.
    for (const char* mode : {"0 team deathmatch", "1 Sand City", "2 survival", "3 Tunnel", "4 Shipment"})
        EXPECT_NE(help.find(mode), std::string::npos) << mode;
    for (const game::ModeInfo& mode : test::gameModes().all())
        EXPECT_NE(help.find(std::to_string(mode.mode) + " " + mode.title), std::string::npos) << mode.name;
}

TEST(CommandLineTest, ReadsEveryOptionInBothForms) {
    // Mixes values given as the next argument with values after an equals sign, and puts flags
    // without a value between them. "DeathMode 1" is a single argument, so its space belongs to
    // the scene's name.
    const CommandLine c = parse({"--headless", "--frames", "120", "--frame-time=0.02", "--seed", "42",
                                 "--prefs", "/tmp/p.sqlite", "--script=run.txt", "--scene", "DeathMode 1",
                                 "--assets", "a", "--gles", "--show-fps", "--window=2400x1080"});
    // The option checks below mean little after a refused command line, so the test ends here and
    // shows the error.
    ASSERT_EQ(c.error, "");
    const RunOptions& o = c.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_FLOAT_EQ(o.frameTime, 0.02f);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.prefs, std::filesystem::path("/tmp/p.sqlite"));
    EXPECT_EQ(o.script, std::filesystem::path("run.txt"));
    EXPECT_EQ(o.scene, "DeathMode 1");
    EXPECT_EQ(o.assets, std::filesystem::path("a"));
    EXPECT_TRUE(o.gles);
    EXPECT_TRUE(o.showFps);
    EXPECT_EQ(o.windowWidth, 2400);
    EXPECT_EQ(o.windowHeight, 1080);
    // A limit given in frames is passed on as it is; the frame time of 0.02 given beside it does
    // not scale it.
    EXPECT_EQ(o.frameLimit(), 120);
}

TEST(CommandLineTest, APhoneScreenComesFromThePresetOrFromItsOwnOptions) {
    const RunOptions own = parse({"--window", "2340x1080", "--dpi=420", "--safe-area", "90,0,0,48"}).options;
    EXPECT_EQ(own.windowWidth, 2340);
    EXPECT_FLOAT_EQ(own.dotsPerInch, 420);
    // The four numbers are left, top, right and bottom, so 90,0,0,48 covers 90 pixels at the left
    // edge and 48 at the bottom.
    EXPECT_EQ(own.safeArea, (engine::ScreenInsets{90, 0, 0, 48}));

    const RunOptions phone = parse({"--phone"}).options;
    EXPECT_EQ(phone.windowWidth, 2400);
    EXPECT_EQ(phone.windowHeight, 1080);
    EXPECT_FLOAT_EQ(phone.dotsPerInch, 400);
    EXPECT_EQ(phone.safeArea, (engine::ScreenInsets{110, 0, 110, 52}));
    // What is given beside the preset wins, wherever it stands.
    const RunOptions mixed = parse({"--dpi", "300", "--phone", "--safe-area", "0,0,0,0"}).options;
    EXPECT_FLOAT_EQ(mixed.dotsPerInch, 300);
    EXPECT_EQ(mixed.safeArea, (engine::ScreenInsets{}));
    // Only the values given on their own are replaced; the width still comes from the preset.
    EXPECT_EQ(mixed.windowWidth, 2400);

    const RunOptions desktop = parse({}).options;
    EXPECT_FLOAT_EQ(desktop.dotsPerInch, 0) << "no density: the UI scales with the window's height";
    EXPECT_EQ(desktop.safeArea, (engine::ScreenInsets{}));
}

TEST(CommandLineTest, ReadsTheAutoplayRunByModeWordOrNumber) {
    const CommandLine words = parse({"--headless", "--autoplay", "--mode", "shipment", "--level=4", "--skill",
                                     "0.25", "--gun", "5", "--time-limit", "90"});
    ASSERT_EQ(words.error, "");
    EXPECT_TRUE(words.options.autoplay);
    std::string error;
    // The result points into the table, so the addresses are compared: it must be the very entry
    // the table holds for "shipment", not an equal copy. `error` is printed after the call has
    // filled it.
    EXPECT_EQ(autoplayMode(words.options, test::gameModes(), error), &test::gameMode("shipment")) << error;
    EXPECT_EQ(words.options.level, 4);
    // Skill and time limit are optional values, read here without a check because the command line
    // above gives both.
    EXPECT_FLOAT_EQ(*words.options.skill, 0.25f);
    EXPECT_EQ(words.options.gun, 5);
    EXPECT_DOUBLE_EQ(*words.options.timeLimit, 90);
    EXPECT_EQ(autoplayMode(parse({"--autoplay", "--mode=0"}).options, test::gameModes(), error),
              &test::gameMode(0));
    EXPECT_EQ(words.options.hands, std::nullopt) << "the bot's own default";
    // A person by name, and his hand.
    const CommandLine named = parse({"--autoplay", "--mode", "tdm", "--skill", "casual", "--hands", "mouse"});
    ASSERT_EQ(named.error, "");
    // A named skill ends up as a plain number on the same 0 to 1 scale: "casual" is one third.
    EXPECT_FLOAT_EQ(*named.options.skill, 1.f / 3);
    EXPECT_EQ(named.options.hands, BotHands::Mouse);
}

// The modes are the table's: a word or a number it does not have says which it has.
TEST(CommandLineTest, AModeTheTableDoesNotHaveSaysWhichItHas) {
    // "Tunnel" is how the help titles mode 3, but a title is not accepted in place of the mode's
    // name; 99 is a number outside the table.
    for (const char* unknown : {"arena", "99", "Tunnel"}) {
        std::string error;
        EXPECT_EQ(autoplayMode(parse({"--autoplay", "--mode", unknown}).options, test::gameModes(), error),
                  nullptr);
        EXPECT_EQ(error, "--mode needs a mode's name or number (" + names() + "), not '" + unknown + "'");
    }
}

TEST(CommandLineTest, SecondsBecomeWholeFramesOfTheFixedFrameTime) {
    EXPECT_EQ(parse({"--seconds", "2"}).options.frameLimit(), 120);
    EXPECT_EQ(parse({"--seconds", "0.001"}).options.frameLimit(), 1);
    EXPECT_EQ(parse({"--seconds", "1", "--frame-time", "0.1"}).options.frameLimit(), 10);
    EXPECT_EQ(parse({"--seconds", "1e300"}).options.frameLimit(), 1000000000000000000LL);
    EXPECT_EQ(parse({}).options.frameLimit(), std::nullopt);
}

// Each number option, of a run and of --balance, takes the values at the very edges of its range
// and refuses those just beyond, each refusal worded as the option words what it needs.
// The guns are those of the weapon data: the last one's number and the first beyond.
const std::string kLastGun = std::to_string(fps::kGunCount - 1);
// Both texts live as long as the program, so the cases below can keep plain pointers into them.
const std::string kNoGun = std::to_string(fps::kGunCount);

TEST(CommandLineTest, NumbersAreTakenUpToTheirEdgesAndRefusedJustBeyond) {
    // `edge` must be accepted and `beyond` refused. `balance` picks the parser, and `needs` is the
    // middle of the expected error.
    struct Case {
        bool balance;
        const char* option;
        const char* edge;
        const char* beyond;
        std::string needs;
    };
    // Several values sit at the limits of the number types: 2147483648 is one more than a signed
    // 32-bit integer holds, and the long values of --frames and --seed are the signed and unsigned
    // 64-bit maximum and one more. 0.33333334 is slightly above 1/3 but rounds to the same float
    // as 1/3, so it is accepted. 1e-300 would round to 0 as a float, so accepting it as above 0
    // takes a double. "nan" is refused although it is neither below nor above a limit.
    const Case cases[] = {
        {false, "--dpi", "50", "49.9", "pixels per inch from 50 to 2000"},
        {false, "--dpi", "2000", "2000.1", "pixels per inch from 50 to 2000"},
        {false, "--skill", "0", "-0.01", "novice, casual, skilled, expert or a number from 0 to 1"},
        {false, "--skill", "1", "nan", "novice, casual, skilled, expert or a number from 0 to 1"},
        {false, "--gun", "0", "-1", "a gun number from 0 to " + kLastGun},
        {false, "--gun", kLastGun.c_str(), kNoGun.c_str(), "a gun number from 0 to " + kLastGun},
        {false, "--level", "0", "2147483648", "a whole number of at least 0"},
        {false, "--frames", "9223372036854775807", "9223372036854775808",
         "a whole number of frames of at least 1"},
        {false, "--seed", "18446744073709551615", "18446744073709551616", "a whole number of at least 0"},
        {false, "--frame-time", "0.000001", "0.00000099", "seconds from 0.000001 to 1/3"},
        {false, "--frame-time", "0.33333334", "0.3334", "seconds from 0.000001 to 1/3"},
        {false, "--time-limit", "1e300", "inf", "a number of game seconds above 0"},
        {false, "--seconds", "1e-300", "0", "a number of seconds above 0"},
        {false, "--seconds", "1e300", "inf", "a number of seconds above 0"},
        {false, "--at", "0", "-0.001", "a number of seconds of at least 0"},
        {false, "--at", "1e300", "inf", "a number of seconds of at least 0"},
        {true, "--seeds", "100000", "100001", "a whole number from 1 to 100000"},
        {true, "--jobs", "1", "0", "a whole number from 1 to 1024"},
        {true, "--jobs", "1024", "1025", "a whole number from 1 to 1024"},
        {true, "--skill", "1", "1.01", "novice, casual, skilled, expert or a number from 0 to 1"},
        {true, "--run-timeout", "1e-300", "0", "a number of seconds above 0"},
        {true, "--run-timeout", "1e300", "inf", "a number of seconds above 0"},
    };
    for (const Case& c : cases) {
        auto error = [&](const char* given) {
            // A run's options, beside what they need to be taken at all.
            std::vector<const char*> args = {"--autoplay", "--mode", "tdm", "--screenshot", "shot.png"};
            // Replaces the run's arguments instead of adding to them, since --balance has a parser
            // of its own.
            if (c.balance) args = {"--balance"};
            args.push_back(c.option);
            args.push_back(given);
            return c.balance ? parseBalanceCommandLine(args).error : parse(args).error;
        };
        EXPECT_EQ(error(c.edge), "") << c.option << " " << c.edge;
        // The refusal is put together from the row: for --dpi with 49.9 it reads "--dpi needs
        // pixels per inch from 50 to 2000, not '49.9'". The value is quoted as it was typed, not
        // as the number it was read as.
        EXPECT_EQ(error(c.beyond), std::string(c.option) + " needs " + c.needs + ", not '" + c.beyond + "'");
    }
}

TEST(CommandLineTest, BadArgumentsSayWhatIsWrong) {
    // Each row is a whole command line with the one error it must give, compared to the last
    // letter, so a reworded message has to be changed here as well.
    struct Case {
        std::vector<const char*> args;
        std::string error;
    };
    // A number has to fill the whole value, so "12x" is refused rather than read as 12. Repeats
    // are caught across both forms, as with --prefs a.sqlite and --prefs=b.sqlite. Insets are
    // added up per axis and measured against the window in use: 400 + 300 = 700 is more than half
    // of 1280, and with --phone 300 + 300 = 600 is more than half of 1080.
    const std::vector<Case> cases = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames of at least 1, not '-3'"},
        {{"--frames", "12x"}, "--frames needs a whole number of frames of at least 1, not '12x'"},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds above 0, not 'nan'"},
        {{"--frame-time", "1"}, "--frame-time needs seconds from 0.000001 to 1/3, not '1'"},
        {{"--window", "2400"}, "--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not '2400'"},
        {{"--window", "2400x10"},
         "--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not '2400x10'"},
        {{"--window", "x1080"}, "--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not 'x1080'"},
        {{"--window", "9000x1080"},
         "--window needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not '9000x1080'"},
        {{"--frame-time", "1e-40"}, "--frame-time needs seconds from 0.000001 to 1/3, not '1e-40'"},
        {{"--frame-time", "9e-7"}, "--frame-time needs seconds from 0.000001 to 1/3, not '9e-7'"},
        {{"--seed", "-1"}, "--seed needs a whole number of at least 0, not '-1'"},
        {{"--dpi", "0"}, "--dpi needs pixels per inch from 50 to 2000, not '0'"},
        {{"--dpi", "400dpi"}, "--dpi needs pixels per inch from 50 to 2000, not '400dpi'"},
        {{"--dpi", "nan"}, "--dpi needs pixels per inch from 50 to 2000, not 'nan'"},
        {{"--safe-area", "10,0,10"},
         "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in whole pixels of at least 0, not '10,0,10'"},
        {{"--safe-area", "10,0,10,0,5"},
         "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in whole pixels of at least 0, not '10,0,10,0,5'"},
        {{"--safe-area", "10,-1,10,0"},
         "--safe-area needs LEFT,TOP,RIGHT,BOTTOM in whole pixels of at least 0, not '10,-1,10,0'"},
        {{"--safe-area", "400,0,300,0"},
         "--safe-area leaves too little of the 1280x720 screen: the left and right insets may take at "
         "most half its width, the top and bottom half its height"},
        {{"--phone", "--safe-area", "0,300,0,300"},
         "--safe-area leaves too little of the 2400x1080 screen: the left and right insets may take at "
         "most half its width, the top and bottom half its height"},
        {{"--frames", "1", "--seconds", "1"}, "give --frames or --seconds, not both"},
        {{"--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--headless", "--prefs=a.sqlite", "--headless"}, "--headless is given twice"},
        {{"--prefs", "a.sqlite", "--prefs=b.sqlite"}, "--prefs is given twice"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script="}, "--script needs a non-empty value"},
        {{"--windowed"}, "unknown option '--windowed'"},
        {{"--window"}, "--window needs a value"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"--autoplay"}, "--autoplay needs --mode M, a game mode's name or number"},
        {{"--autoplay", "--mode="}, "--mode needs a non-empty value"},
        {{"--autoplay", "--mode", "tdm", "--skill", "1.5"},
         "--skill needs novice, casual, skilled, expert or a number from 0 to 1, not '1.5'"},
        {{"--autoplay", "--mode", "tdm", "--skill", "Expert"},
         "--skill needs novice, casual, skilled, expert or a number from 0 to 1, not 'Expert'"},
        {{"--autoplay", "--mode", "tdm", "--hands", "pad"}, "--hands needs touch or mouse, not 'pad'"},
        {{"--autoplay", "--mode", "tdm", "--level", "-1"},
         "--level needs a whole number of at least 0, not '-1'"},
        {{"--autoplay", "--mode", "tdm", "--time-limit", "0"},
         "--time-limit needs a number of game seconds above 0, not '0'"},
        {{"--autoplay", "--mode", "1", "--script", "x.txt"},
         "--autoplay plays by itself; give it or --script, not both"},
        {{"--mode", "tdm"},
         "--mode, --level, --skill, --hands, --gun, --time-limit and --bot-trace go with --autoplay"},
        {{"--autoplay", "--mode", "tdm", "--gun", kNoGun.c_str()},
         "--gun needs a gun number from 0 to " + kLastGun + ", not '" + kNoGun + "'"},
        {{"--record", "run.dmr"}, "--record records a headless run: add --headless"},
        {{"--replay", "run.dmr", "--seed", "3"},
         "--replay plays the recording as it was made: leave out --seed"},
        {{"--replay", "run.dmr", "--script", "a.txt"},
         "--replay plays the recording as it was made: leave out --script"},
        {{"--replay", "run.dmr", "--prefs", "p.sqlite"},
         "--replay plays the recording as it was made: leave out --prefs"},
    };
    // The first argument labels a failure, so every row needs at least one.
    for (const auto& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[0];
}

}  // namespace
}  // namespace app
