#pragma once
// The real game as a child process, its standard output read line by line as it comes: for the
// tests that kill it or send it signals, which an in-process run cannot take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace app::test {

class RunningGame {
  public:
    // `args` without the program; standard error goes to /dev/null.
    explicit RunningGame(const std::vector<std::string>& args) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(DEATHMODE_EXECUTABLE));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Arguments as a vector, never through a shell.
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~RunningGame() {
        kill();
        if (out_ >= 0) close(out_);
    }
    RunningGame(const RunningGame&) = delete;
    RunningGame& operator=(const RunningGame&) = delete;

    // The next line of output, or nothing at the end of it (or after `timeout`).
    std::optional<std::string> line(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) {
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                std::string text = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return text;
            }
            pollfd ready{out_, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return std::nullopt;
            char buffer[4096];
            const ssize_t n = read(out_, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // Reads lines until one is `wanted`; false when the output ends first.
    bool waitForLine(const std::string& wanted) {
        while (const auto text = line())
            if (*text == wanted) return true;
        return false;
    }

    // Kills the game at once; true when it was still running.
    bool kill() {
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        const int status = reap();
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Sends `signal` and waits for the game to end; its exit status, or -1 when a signal ended it.
    int stopWith(int signal) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, signal);
        while (line()) {
        }  // it may print on its way out; a full pipe would hold it up
        const int status = reap();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    int reap() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return status;
    }

    pid_t pid_ = 0;
    int out_ = -1;
    std::string pending_;
};

}  // namespace app::test
