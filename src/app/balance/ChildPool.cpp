/*
 * Works through a list of commands on the calling thread in a loop of start, wait, drain and reap.
 * Each started child is a Running record, which run() keeps in a vector that it tops up to the job
 * limit. A round waits briefly for output, empties the pipes, checks the clock and asks waitpid
 * whether the child is gone. The time limit and an interrupt merely mark a child and kill it, so
 * it leaves the vector by the same reap as one that exits by itself. Its ChildEnd then goes to the
 * caller's handler.
 */
#include "app/balance/ChildPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

extern char** environ;

namespace app {
namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for output lasts, so that time limits and an interrupt are seen promptly.
constexpr int kPollMilliseconds = 50;

// -1 marks an end that is not open, so cleanup can run over both pipes after just one was made.
struct Pipe {
    int read = -1, write = -1;
};

// Leaves -1 behind, so a second call does nothing and the `>= 0` tests in run() see the pipe as
// done.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Close-on-exec on both ends, so that no other child inherits them and every pipe sees its end
// when its own child goes; the spawn's dup2 clears the flag on the child's 1 and 2.
bool openPipe(Pipe& p) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    p.read = fds[0];
    p.write = fds[1];
    return true;
}

struct Running {
    std::size_t index = 0;
    pid_t pid = -1;
    int out = -1, err = -1;
    Clock::time_point started;
    bool timedOut = false;
    bool stopped = false;  // killed because the caller was interrupted
    ChildEnd end;
};

std::string errnoText(int code) {
    return std::strerror(code);
}

// Starts `argv`; on failure the returned child has pid -1 and end.error set.
Running spawn(std::size_t index, const std::vector<std::string>& command) {
    Running child;
    child.index = index;
    child.started = Clock::now();
    if (command.empty()) {
        child.end.error = "empty command";
        return child;
    }
    Pipe out, err;
    if (!openPipe(out) || !openPipe(err)) {
        child.end.error = "no pipe: " + errnoText(errno);
        closeFd(out.read), closeFd(out.write), closeFd(err.read), closeFd(err.write);
        return child;
    }
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, 1);
    posix_spawn_file_actions_adddup2(&actions, err.write, 2);
    // A process group of its own: a Ctrl-C at the terminal reaches the pool alone, which stops
    // its children itself, instead of ending each child's run as if it had finished.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH.
    const int failed = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its write ends: while it held them, a read would not report the end
    // of output after the child has gone.
    closeFd(out.write);
    closeFd(err.write);
    if (failed != 0) {
        child.end.error = command.front() + ": " + errnoText(failed);
        closeFd(out.read), closeFd(err.read);
        return child;
    }
    child.pid = pid;
    child.out = out.read;
    child.err = err.read;
    return child;
}

// Reads what is there; closes the descriptor at its end.
void drain(int& fd, std::string& into, std::size_t keepLast) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            // Cutting at twice the size makes the erase rare: with 4096 the text grows past 8192
            // before it is cut to its last 4096 bytes. A `keepLast` of 0 keeps everything.
            if (keepLast && into.size() > 2 * keepLast) into.erase(0, into.size() - keepLast);
            // A short read has emptied the pipe for now; the next call finds more output or the
            // end.
            if (static_cast<std::size_t>(n) < sizeof buffer) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        closeFd(fd);  // end of output, or an error that ends it
        return;
    }
}

// True when the child has ended and been reaped; fills its end.
bool reap(Running& child) {
    int status = 0;
    const pid_t got = ::waitpid(child.pid, &status, WNOHANG);
    if (got == 0 || (got < 0 && errno == EINTR)) return false;
    // Counted as ended, since a child that cannot be waited for would otherwise stay in the list
    // forever.
    if (got < 0) {
        child.end.kind = ChildEnd::Kind::NotStarted;
        child.end.error = "could not wait for the child: " + errnoText(errno);
    } else if (child.stopped) {
        // The pool's own marks are tested before the wait status, so that a child it killed is not
        // reported as ended by SIGKILL.
        child.end.kind = ChildEnd::Kind::Stopped;
    } else if (child.timedOut) {
        child.end.kind = ChildEnd::Kind::TimedOut;
    } else if (WIFEXITED(status)) {
        child.end.kind = ChildEnd::Kind::Exited;
        child.end.status = WEXITSTATUS(status);
    } else {
        child.end.kind = ChildEnd::Kind::Signalled;
        child.end.status = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return true;
}

}  // namespace

std::string ChildEnd::describe() const {
    switch (kind) {
        case Kind::Exited:
            return "exit status " + std::to_string(status);
        case Kind::Signalled: {
            if (!error.empty()) return error;
            const char* name = ::strsignal(status);
            return "signal " + std::to_string(status) + (name ? std::string(" (") + name + ")" : "");
        }
        case Kind::TimedOut:
            return "timed out after " + std::to_string(static_cast<long long>(std::lround(wallSeconds))) + " s";
        case Kind::Stopped:
            return "stopped by an interrupt";
        case Kind::NotStarted:
            return "did not start: " + error;
    }
    return "unknown";
}

ChildPool::ChildPool(Options options) : options_(options) {
    // With 0 jobs run() would start nothing and return at once with all commands left.
    options_.jobs = std::max(options_.jobs, 1);
}

std::size_t ChildPool::run(const std::vector<std::vector<std::string>>& commands, const EndHandler& ended) {
    const auto interrupted = [&] { return options_.stopSignal && options_.stopSignal->load() != 0; };
    const auto limit = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(options_.timeoutSeconds));
    std::vector<Running> running;
    std::vector<pollfd> polls;
    std::size_t next = 0;

    auto finish = [&](Running& child) {
        child.end.wallSeconds = std::chrono::duration<double>(Clock::now() - child.started).count();
        ended(child.index, child.end);
    };

    while (next < commands.size() || !running.empty()) {
        const bool stopping = interrupted();
        while (!stopping && next < commands.size() && static_cast<int>(running.size()) < options_.jobs) {
            Running child = spawn(next, commands[next]);
            ++next;
            if (child.pid < 0) {
                // A failed start takes no job slot and is reported like any other end; `next` has
                // moved on, so it does not count as never run.
                finish(child);
                continue;
            }
            ::fcntl(child.out, F_SETFL, O_NONBLOCK);
            ::fcntl(child.err, F_SETFL, O_NONBLOCK);
            running.push_back(std::move(child));
        }
        // The killed children stay in the list until reaped, so run() does not return with one
        // left behind.
        if (stopping)
            for (Running& child : running)
                if (!child.stopped) child.stopped = true, ::kill(child.pid, SIGKILL);
        if (running.empty()) break;

        polls.clear();
        for (const Running& child : running)
            for (int fd : {child.out, child.err})
                if (fd >= 0) polls.push_back({fd, POLLIN, 0});
        // The result is not needed, as the reads do not block. A child with both pipes closed may
        // still be running, and then the sleep paces the loop.
        if (!polls.empty()) ::poll(polls.data(), polls.size(), kPollMilliseconds);
        else ::usleep(kPollMilliseconds * 1000);

        const Clock::time_point now = Clock::now();
        // No increment here: an erase moves the next child into slot i, and `continue` looks at
        // that one.
        for (std::size_t i = 0; i < running.size();) {
            Running& child = running[i];
            if (child.out >= 0) drain(child.out, child.end.output, 0);
            if (child.err >= 0) drain(child.err, child.end.errorTail, kErrorTailBytes);
            if (!child.timedOut && now - child.started > limit) {
                child.timedOut = true;
                ::kill(child.pid, SIGKILL);
            }
            if (reap(child)) {
                // Whatever it wrote before it went is still in the pipes.
                if (child.out >= 0) drain(child.out, child.end.output, 0);
                if (child.err >= 0) drain(child.err, child.end.errorTail, kErrorTailBytes);
                closeFd(child.out), closeFd(child.err);
                // drain() may leave up to 8192 bytes; the handler gets at most 4096.
                if (child.end.errorTail.size() > kErrorTailBytes)
                    child.end.errorTail.erase(0, child.end.errorTail.size() - kErrorTailBytes);
                finish(child);
                running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
        }
    }
    // Of 10 commands, an interrupt after 4 starts gives 6; the 4 killed were reported through the
    // handler.
    return commands.size() - next;
}

}  // namespace app
