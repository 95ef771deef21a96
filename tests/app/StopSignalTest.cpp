// Ctrl-C, termination and the terminal closing end a run between frames: the save is committed
// and its log folded into the file before the program exits with the status shells expect.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include "app/RunningGame.h"
#include "platform/engine/Prefs.h"
#include "support/TempFolder.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;

TEST(StopSignalTest, EachSavesFoldsTheLogAndExitsWithTheShellsStatus) {
    struct Case {
        int signal;
        const char* name;
        int status;
    };
    const Case cases[] = {{SIGINT, "SIGINT", 130}, {SIGTERM, "SIGTERM", 143}, {SIGHUP, "SIGHUP", 143}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ::test::TempFolder folder("stop-signal");
        folder.write("assets/scenes/A.json", R"({"objects": [{"name": "A"}]})");
        folder.write("assets/scenes/build.json", R"({"scenes": ["A"]})");
        const fs::path script =
            folder.write("run.txt", "set-int Coins 2000\nprint-key Coins\nframes 1000000000\n");
        const fs::path save = folder.path() / "prefs.sqlite";
        RunningGame game({"--headless", "--assets", (folder.path() / "assets").string(), "--prefs",
                          save.string(), "--script", script.string()});
        ASSERT_TRUE(game.waitForLine("print: 2000"));
        EXPECT_EQ(game.stopWith(c.signal), c.status);

        // Folded: the file alone holds the run, as a copy of it alone (a backup tool's) would.
        const fs::path wal = save.string() + "-wal";
        EXPECT_TRUE(!fs::exists(wal) || fs::file_size(wal) == 0);
        fs::create_directory(folder.path() / "copy");
        fs::copy_file(save, folder.path() / "copy" / "prefs.sqlite");
        auto copy = engine::Prefs::open(folder.path() / "copy" / "prefs.sqlite");
        ASSERT_TRUE(copy.prefs) << copy.error;
        EXPECT_EQ(copy.prefs->getInt("Coins"), 2000);
    }
}

}  // namespace
}  // namespace app::test
