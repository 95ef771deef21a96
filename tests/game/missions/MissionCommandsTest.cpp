// The console commands that play a mission: their arguments, what they do and what stops them.
#include <gtest/gtest.h>

#include "game/missions/MissionCommands.h"
#include "support/MissionScene.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"

namespace {
using namespace missiontest;
namespace keys = game::keys;

class MissionCommandsTest : public MissionTest {
  protected:
    MissionCommandsTest() { game::registerMissionCommands(e.commands()); }
    // Parses the line against the engine's registered commands, then runs it and hands back the
    // outcome; text the command prints is dropped. The parse is checked with EXPECT because a
    // fatal assertion cannot be used in a function that returns a value.
    engine::CommandOutcome run(const char* line) {
        engine::ParsedCommand command;
        EXPECT_TRUE(engine::parseConsoleLine(line, command, e.commands(), e.components())) << line;
        engine::ConsoleContext context{e, [](std::string_view) {}};
        return engine::runConsoleCommand(command, context);
    }
    // Only parses, so nothing is executed. A DataError gives its message; a line that is accepted
    // gives the marker "no error", which callers compare against.
    std::string parseError(const char* line) {
        engine::ParsedCommand command;
        try {
            engine::parseConsoleLine(line, command, e.commands(), e.components());
        } catch (const engine::DataError& error) {
            return error.what();
        }
        return "no error";
    }
};

// Two head kills and one plain one give 3 kills at 100 each and 2 head shots at 200 each. Three
// kills stay below the target of 6, so no win interferes.
TEST_F(MissionCommandsTest, KillNpcsScoresAsThePlayersShotsWould) {
    play(1, 3);  // target 6
    EXPECT_EQ(run("kill-npcs 2 head").kind, engine::CommandOutcome::Kind::Done);
    EXPECT_EQ(run("kill-npcs 1").kind, engine::CommandOutcome::Kind::Done);
    EXPECT_EQ(getInt(keys::kKillCount), 3);
    EXPECT_EQ(getInt(keys::kKillReward), 300);
    EXPECT_EQ(getInt(keys::kHeadshotReward), 400);
    EXPECT_TRUE(own(g().Headahoticon));

    // The request is all or nothing: with three soldiers left, asking for four fails without
    // killing those three.
    const engine::CommandOutcome tooMany = run("kill-npcs 4");
    EXPECT_EQ(tooMany.kind, engine::CommandOutcome::Kind::Failed);
    EXPECT_EQ(tooMany.message, "asked for 4 NPCs, the active level has 3 living");
    EXPECT_EQ(getInt(keys::kKillCount), 3);  // nothing was killed
}

// The player starts with 100: 30 leaves 70, and the next 70 leave exactly 0, which is dead. No
// frame is stepped, so the banner must come up within the damage call.
TEST_F(MissionCommandsTest, DamagePlayerHurtsTheCharacter) {
    play(1, 0);
    run("damage-player 30");
    EXPECT_FLOAT_EQ(player().hitPoints, 70);
    run("damage-player 70");
    EXPECT_TRUE(player().isDead());
    EXPECT_TRUE(own(g().TdmLoseTag));
}

TEST_F(MissionCommandsTest, BadArgumentsAreRejectedWhenTheLineIsRead) {
    EXPECT_EQ(parseError("kill-npcs 2 body"), "kill-npcs: expected 'head' or nothing after N, found 'body'");
    EXPECT_EQ(parseError("damage-player -5"), "damage-player: AMOUNT must be 0 or more, found -5");
    // Here only the rejection matters; the wording is left open.
    EXPECT_NE(parseError("kill-npcs -1"), "no error");
}

}  // namespace
