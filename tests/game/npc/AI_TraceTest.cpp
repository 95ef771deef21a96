// The decision trace: a traced soldier logs one line per pass with what it saw and why its state
// changed; an untraced one logs nothing; the command names what is wrong with its arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NpcWorld.h"
#include "game/npc/NpcCommands.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"

namespace {
using namespace npctest;

class Trace : public NpcWorld {
  protected:
    Trace() { game::registerNpcCommands(e.commands()); }

    engine::CommandOutcome run(std::string_view line) {
        engine::ParsedCommand command;
        EXPECT_TRUE(engine::parseConsoleLine(line, command, e.commands(), e.components())) << line;
        engine::ConsoleContext context{e, [](std::string_view) {}};
        return engine::runConsoleCommand(command, context);
    }
    std::vector<std::string> traceLines() {
        std::vector<std::string> found;
        for (const std::string& l : e.log().lines())
            if (l.rfind("npc-trace ", 0) == 0) found.push_back(l);
        return found;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Trace, ATracedSoldierLogsEachPassAndWhyItsStateChanged) {
    placePlayer({0, 0, -200});
    game::AI& npc = addSoldier("Watcher", {0, 0, 0});
    addSoldier("Other", {20, 0, 0});
    seconds(1.2f);  // past the blind second
    e.log().clear();

    ASSERT_EQ(run("npc-trace Watcher on").kind, engine::CommandOutcome::Kind::Done);
    seconds(0.95f);
    std::vector<std::string> lines = traceLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_LE(lines.size(), 4u);  // one a pass, 0.3 s apart
    EXPECT_NE(lines[0].find("npc-trace Watcher: "), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(" watching target=none dist=- visible=no why=trace on"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("why=-"), std::string::npos) << lines[1];
    EXPECT_FALSE(has(lines, "npc-trace Other")) << "only the traced soldier logs";

    e.log().clear();
    placePlayer({0, 0, 10});  // in front, inside the shooting range
    seconds(0.4f);
    lines = traceLines();
    EXPECT_TRUE(has(lines, " attacking target=Player dist=10.00 visible=yes why=sees its target"))
        << (lines.empty() ? "no lines" : lines[0]);

    e.log().clear();
    placePlayer({0, 0, -200});  // far beyond the chase range (the last sight test saw him)
    seconds(2.7f);
    lines = traceLines();
    EXPECT_TRUE(has(lines, " watching target=none dist=- visible=yes why=target beyond attack range"))
        << (lines.empty() ? "no lines" : lines.back());

    // Back at home, passes are 0.3 s apart again, not a frame apart.
    e.log().clear();
    seconds(1);
    EXPECT_LE(traceLines().size(), 4u);

    ASSERT_EQ(run("npc-trace Watcher off").kind, engine::CommandOutcome::Kind::Done);
    e.log().clear();
    seconds(1);
    EXPECT_TRUE(traceLines().empty());
    EXPECT_FALSE(npc.tracing());
}

TEST_F(Trace, TheCommandNamesWhatIsWrong) {
    addSoldier("Watcher", {0, 0, 0});
    const engine::CommandOutcome noAgent = run("npc-trace Player on");
    EXPECT_EQ(noAgent.kind, engine::CommandOutcome::Kind::Failed);
    EXPECT_EQ(noAgent.message, "Player has no NPC agent (AI)");
    EXPECT_EQ(run("npc-trace Nobody on").kind, engine::CommandOutcome::Kind::Failed);

    engine::ParsedCommand command;
    try {
        engine::parseConsoleLine("npc-trace Watcher maybe", command, e.commands(), e.components());
        ADD_FAILURE() << "parsed";
    } catch (const engine::DataError& err) {
        EXPECT_NE(std::string(err.what()).find("'maybe': give on or off"), std::string::npos) << err.what();
    }
}

}  // namespace
