// Whole runs of the game recorded and played back: a scripted Sand City mission replays to the
// same state, the same seed plays the same way twice in one process, a changed input is caught
// at the check that follows it with the object it moved, and a damaged or forged file, or one
// that is no file at all, is refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/replay/ReplayFile.h"
#include "support/TempFolder.h"

namespace app::test {
namespace {

// Runs the game inside the test process, records sessions to files and plays them back, judging a
// run by its exit status and its text. One helper turns an argument list into a run, and a second
// uses it to record a scripted mission; the tests then replay that file, compare two recordings,
// or alter one first. GoogleTest builds a new fixture for each test, so the same file name in two
// tests means two temporary folders. The tests expect status 0 for success, 1 for a replay that
// went another way and 2 for a refused file or target.
const std::string kSource = DEATHMODE_SOURCE_DIR;

struct RunResult {
    // Stays -1 until the game returns, a value none of the tests expects.
    int status = -1;
    std::string out, err;
};

class ReplayRunTest : public ::testing::Test {
  protected:
    RunResult run(std::vector<std::string> args) {
        // Must come before the pointers are collected: argv points into the strings of args, and
        // growing args afterwards could move them.
        args.insert(args.end(), {"--assets", kSource + "/assets"});
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        std::ostringstream out, err;
        RunResult r;
        r.status = runMain(argv, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
    }

    // Plays the mission won by the player's own controls and records it.
    std::string recordMission(const std::string& name, const std::string& seed = "1") {
        const std::string file = (temp.path() / name).string();
        // The save is named after the recording, so two recordings in one test don't share saved
        // keys and the second doesn't start from what the first left.
        const std::string save = (temp.path() / (name + ".sqlite")).string();
        const RunResult r = run({"--headless", "--seed", seed, "--prefs", save, "--script",
                                 kSource + "/scenarios/sandcity_by_input.txt", "--record", file});
        // An ASSERT can't be used in a function that returns a value, so after a failed run the
        // path is still returned and the caller goes on.
        EXPECT_EQ(r.status, 0) << r.err;
        return file;
    }

    ::test::TempFolder temp{"replay"};
};

TEST_F(ReplayRunTest, AScriptedMissionReplaysToTheSameState) {
    const std::string file = recordMission("mission.dmr");
    const Replay recorded = readReplayFile(file);
    EXPECT_EQ(recorded.start.seed, 1u);
    ASSERT_GE(recorded.checks.size(), 3u);
    // No seed, script or save is passed: the replay has to take its start and input from the file.
    const RunResult r = run({"--replay", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("replay " + file + ": " + std::to_string(recorded.frames) + " frames as recorded, " +
                         std::to_string(recorded.checks.size()) + " state checks agree"),
              std::string::npos)
        << r.out;
}

TEST_F(ReplayRunTest, AMissionPlayedByTheBotReplaysToTheSameState) {
    const std::string file = (temp.path() / "bot.dmr").string();
    const RunResult played =
        run({"--headless", "--autoplay", "--mode", "sand-city", "--level", "0", "--seed", "3", "--record", file});
    ASSERT_EQ(played.status, 0) << played.err;
    // Played back without --autoplay, so the bot's play has to come from the recording.
    const RunResult replayed = run({"--replay", file});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_NE(replayed.out.find("state checks agree"), std::string::npos) << replayed.out;
}

TEST_F(ReplayRunTest, TheSameSeedPlaysTheSameWayTwiceInOneProcess) {
    const Replay first = readReplayFile(recordMission("first.dmr"));
    const Replay second = readReplayFile(recordMission("second.dmr"));
    // The counts are asserted first because the loops below index both recordings by the same i
    // and k.
    ASSERT_EQ(first.frames, second.frames);
    ASSERT_EQ(first.checks.size(), second.checks.size());
    for (std::size_t i = 0; i < first.checks.size(); ++i) {
        const ReplayCheck& a = first.checks[i];
        const ReplayCheck& b = second.checks[i];
        EXPECT_EQ(a.frame, b.frame);
        ASSERT_EQ(a.objects.size(), b.objects.size()) << "check of frame " << a.frame;
        for (std::size_t k = 0; k < a.objects.size(); ++k) {
            EXPECT_EQ(a.objects[k].name, b.objects[k].name) << "check of frame " << a.frame;
            EXPECT_EQ(a.objects[k].digest, b.objects[k].digest)
                << a.objects[k].name << " at the check of frame " << a.frame;
        }
    }
}

TEST_F(ReplayRunTest, AChangedInputIsCaughtAtTheNextCheckNamingWhatItMoved) {
    const std::string file = recordMission("mission.dmr");
    Replay tampered = readReplayFile(file);
    // The walk up the street: the stick pushed fully forward. Half-way instead.
    long long frame = 1;
    bool found = false;
    for (InputRun& run : tampered.input) {
        float& forward = run.input.axes[static_cast<std::size_t>(touch::Axis::MoveY)];
        // The exact comparison works because 1 has an exact float value and input reads back bit
        // for bit.
        if (forward == 1) {
            // Changes the whole run, since a run keeps one input for all its frames.
            forward = 0.5f;
            found = true;
            break;
        }
        // Keeps frame at the first frame of the next run: after runs of 50 and 10 frames it is 1 +
        // 50 + 10 = 61.
        frame += run.frames;
    }
    ASSERT_TRUE(found) << "the recording has no walk forward";
    long long caughtAt = 0;
    // Finds the first check strictly after the changed frame. With checks at 60 and 120, a change
    // at frame 60 or 61 is expected at 120.
    for (const ReplayCheck& check : tampered.checks)
        if (check.frame > frame) {
            caughtAt = check.frame;
            break;
        }
    ASSERT_GT(caughtAt, 0);
    const std::string changed = (temp.path() / "changed.dmr").string();
    // Encoding again gives the file a matching checksum, so it is played rather than refused. The
    // unnamed stream closes at the end of the statement, before the run reads the file.
    std::ofstream(changed, std::ios::binary) << encodeReplay(tampered);

    const RunResult r = run({"--replay", changed});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("replay " + changed + ": the game went another way by frame " + std::to_string(caughtAt)),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\"Player\" differs: it is at ("), std::string::npos) << r.err;
}

TEST_F(ReplayRunTest, ADamagedFileIsRefusedWithAMessage) {
    const std::string file = recordMission("mission.dmr");
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    const RunResult r = run({"--replay", file});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "deathmode: replay " + file + ": the file is damaged or cut short (its checksum does not match)\n");
}

// The player runs what the file says between frames, and a checksum is easy to recompute: a file
// holding a command that no recording holds is not a recording, and is refused before it plays.
TEST_F(ReplayRunTest, ACommandNoRecordingHoldsRefusesTheFileNamingItAndItsFrame) {
    const std::string file = (temp.path() / "short.dmr").string();
    ASSERT_EQ(run({"--headless", "--scene", "Main Menu", "--frames", "5", "--prefs",
                   (temp.path() / "short.sqlite").string(), "--record", file})
                  .status,
              0);
    const std::string picture = (temp.path() / "written-by-the-file.png").string();
    const std::string forgedLines[] = {"screenshot " + picture, "expect-int Coins 0", "hold fire", "wait 1",
                                       "quit"};
    for (const std::string& line : forgedLines) {
        // Read afresh for each line, so a forged file holds one forged command and the message
        // must name that one.
        Replay forged = readReplayFile(file);
        forged.commands.push_back({3, line});
        const std::string forgedFile = (temp.path() / "forged.dmr").string();
        ASSERT_EQ(writeReplayFile(forgedFile, forged), "");
        const RunResult r = run({"--replay", forgedFile});
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_EQ(r.err, "deathmode: replay " + forgedFile + ": the command of frame 3 '" + line +
                             "' is not one a recording holds; the file was not made by --record\n");
    }
    // The first forged line would have left this picture, so its absence shows the command was not
    // carried out before the refusal.
    EXPECT_FALSE(std::filesystem::exists(picture));
}

TEST_F(ReplayRunTest, AFolderOrAFifoIsNoReplayAndNoPlaceForARecording) {
    const std::string fifo = (temp.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const RunResult folder = run({"--replay", temp.path().string()});
    EXPECT_EQ(folder.status, 2);
    EXPECT_EQ(folder.err, "deathmode: replay " + temp.path().string() + ": is a folder, not a replay file\n");
    EXPECT_EQ(run({"--replay", fifo}).status, 2);

    const RunResult record = run(
        {"--headless", "--frames", "2", "--prefs", (temp.path() / "p.sqlite").string(), "--record", fifo});
    EXPECT_EQ(record.status, 2);
    EXPECT_EQ(record.err, "deathmode: --record " + fifo + ": " + fifo +
                              " is a FIFO; a recording goes to a new file or replaces a regular one\n");
    // A recording that went ahead would have renamed a regular file over the FIFO.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

}  // namespace
}  // namespace app::test
