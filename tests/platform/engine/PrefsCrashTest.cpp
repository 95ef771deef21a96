// The game can be killed at any moment (a phone reclaims memory, the player swipes it away):
// whatever commitNow acknowledged must be there at the next start, and the file must open clean.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "PrefsTestSupport.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"

namespace engine {
namespace {

using prefs_test::LogLines;
using prefs_test::TempFolder;

// Counts steps from where the file left off, reporting each step once commitNow has returned.
[[noreturn]] void writeStepsUntilKilled(const std::filesystem::path& path, int ackFd) {
    auto opened = Prefs::open(path, {[](std::string_view) {}});
    if (!opened.prefs) _exit(2);
    Prefs& prefs = *opened.prefs;
    for (int step = prefs.getInt("step") + 1;; ++step) {
        prefs.setInt("step", step);
        prefs.setFloat("half", static_cast<float>(step) * 0.5f);
        if (!prefs.commitNow()) _exit(3);
        if (write(ackFd, &step, sizeof step) != static_cast<ssize_t>(sizeof step)) _exit(4);
    }
}

// Kills the child however the test leaves, so that a failed assertion leaves no writer behind.
struct KilledAtExit {
    pid_t pid;
    ~KilledAtExit() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Reads acknowledged steps from the pipe; returns false at end of file.
struct AckReader {
    int fd;
    int last = 0;
    int count = 0;
    char pending[sizeof(int)];
    std::size_t filled = 0;

    bool readSome() {
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t i = 0; i < n; ++i) {
            pending[filled++] = buffer[i];
            if (filled == sizeof(int)) {
                std::memcpy(&last, pending, sizeof(int));
                ++count;
                filled = 0;
            }
        }
        return true;
    }
};

TEST(PrefsCrash, KilledWriterKeepsEveryAcknowledgedStep) {
    TempFolder folder;
    const auto path = folder.path() / "prefs.sqlite";
    Random random(0x5eed);
    int acknowledged = 0;

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeStepsUntilKilled(path, fds[1]);
        }
        close(fds[1]);
        {
            KilledAtExit guard{child};
            AckReader acks{fds[0]};
            const int wanted = random.range(1, 25);
            while (acks.count < wanted && acks.readSome()) {
            }
            ASSERT_GE(acks.count, wanted) << "the writer stopped before it was killed";
            usleep(static_cast<useconds_t>(random.range(0, 3000)));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            guard.pid = 0;
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
            while (acks.readSome()) {
            }
            acknowledged = std::max(acknowledged, acks.last);
        }
        close(fds[0]);

        LogLines log;
        auto reopened = Prefs::open(path, {log.sink()});
        ASSERT_TRUE(reopened.prefs) << reopened.error;
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        const int step = reopened.prefs->getInt("step");
        EXPECT_GE(step, acknowledged);
        EXPECT_LE(step, acknowledged + 1) << "at most the step in flight when it was killed";
        // Both keys of a step go in one transaction.
        EXPECT_EQ(reopened.prefs->getFloat("half"), static_cast<float>(step) * 0.5f);
    }
    EXPECT_GT(acknowledged, 8);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace engine
