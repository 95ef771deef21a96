// The process pool with tiny children: the real program with a bad argument, and small shell
// commands standing in for a crash, a hang and a chatty run.
#include "app/balance/ChildPool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <map>

namespace app {
namespace {

std::vector<std::string> sh(std::string script) {
    return {"/bin/sh", "-c", std::move(script)};
}

std::map<std::size_t, ChildEnd> runAll(const std::vector<std::vector<std::string>>& commands,
                                       ChildPool::Options options, std::size_t* notRun = nullptr) {
    std::map<std::size_t, ChildEnd> ends;
    const std::size_t left = ChildPool(options).run(commands, [&](std::size_t i, const ChildEnd& end) {
        EXPECT_FALSE(ends.contains(i)) << "child " << i << " ended twice";
        ends[i] = end;
    });
    if (notRun) *notRun = left;
    return ends;
}

TEST(ChildPoolTest, EachChildEndsOnceWithItsOwnOutputExitAndSignal) {
    const std::vector<std::vector<std::string>> commands = {
        {DEATHMODE_EXECUTABLE, "--no-such-option"},
        sh("echo first; echo 'outcome mode=tdm' ; echo noise >&2"),
        sh("echo before the crash; kill -SEGV $$"),
        sh("head -c 200000 /dev/zero | tr '\\0' x; echo; echo last"),  // more than a pipe holds
        {"/no/such/program"},
        sh("exit 7"),
    };
    const auto ends = runAll(commands, {.jobs = 2, .timeoutSeconds = 60});
    ASSERT_EQ(ends.size(), commands.size());

    EXPECT_EQ(ends.at(0).kind, ChildEnd::Kind::Exited);
    EXPECT_EQ(ends.at(0).status, 2);
    EXPECT_NE(ends.at(0).errorTail.find("unknown option '--no-such-option'"), std::string::npos)
        << ends.at(0).errorTail;

    EXPECT_EQ(ends.at(1).output, "first\noutcome mode=tdm\n");
    EXPECT_EQ(ends.at(1).errorTail, "noise\n");
    EXPECT_EQ(ends.at(1).describe(), "exit status 0");

    EXPECT_EQ(ends.at(2).kind, ChildEnd::Kind::Signalled);
    EXPECT_EQ(ends.at(2).status, SIGSEGV);
    EXPECT_EQ(ends.at(2).output, "before the crash\n");
    EXPECT_NE(ends.at(2).describe().find("signal 11"), std::string::npos);

    EXPECT_EQ(ends.at(3).output.size(), 200000u + 6);
    EXPECT_TRUE(ends.at(3).output.ends_with("\nlast\n"));

    EXPECT_EQ(ends.at(4).kind, ChildEnd::Kind::NotStarted);
    EXPECT_NE(ends.at(4).describe().find("/no/such/program"), std::string::npos);
    EXPECT_EQ(ends.at(5).status, 7);
}

TEST(ChildPoolTest, AHungChildIsKilledAtTheLimitAndTheOthersGoOn) {
    const auto ends = runAll({sh("exec sleep 30"), sh("echo quick")}, {.jobs = 1, .timeoutSeconds = 0.3});
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends.at(0).kind, ChildEnd::Kind::TimedOut);
    EXPECT_LT(ends.at(0).wallSeconds, 10);
    EXPECT_EQ(ends.at(1).output, "quick\n");
}

TEST(ChildPoolTest, OnlyJobsChildrenRunAtOnce) {
    // Each child holds a lock file while it runs; a second holder at the same time fails.
    std::vector<std::vector<std::string>> commands;
    const std::string lock = "/tmp/deathmode-pool-test-" + std::to_string(::getpid());
    for (int i = 0; i < 4; ++i)
        commands.push_back(sh("if mkdir " + lock + " 2>/dev/null; then sleep 0.1; rmdir " + lock +
                              "; else echo overlap; fi"));
    for (const auto& [i, end] : runAll(commands, {.jobs = 1, .timeoutSeconds = 60})) EXPECT_EQ(end.output, "") << i;
}

// A Ctrl-C at the terminal goes to the foreground process group: the children are not in ours.
TEST(ChildPoolTest, ChildrenRunInProcessGroupsOfTheirOwn) {
    const auto ends = runAll({sh("cut -d' ' -f5 /proc/$$/stat")}, {.jobs = 1, .timeoutSeconds = 60});
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(std::stol(ends.at(0).output), static_cast<long>(::getpgrp()));
}

TEST(ChildPoolTest, AnInterruptStopsTheRunningAndStartsNoMore) {
    std::atomic<int> interrupt{0};
    std::vector<std::vector<std::string>> commands(5, sh("exec sleep 30"));
    std::size_t notRun = 0;
    std::map<std::size_t, ChildEnd> ends;
    ChildPool pool({.jobs = 2, .timeoutSeconds = 60, .stopSignal = &interrupt});
    interrupt = SIGINT;  // raised before the first child: nothing starts
    notRun = pool.run(commands, [&](std::size_t i, const ChildEnd& end) { ends[i] = end; });
    EXPECT_EQ(notRun, 5u);
    EXPECT_TRUE(ends.empty());

    // Raised while two run: both are stopped, the other three never start.
    interrupt = 0;
    std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        interrupt = SIGINT;
    });
    notRun = pool.run(commands, [&](std::size_t i, const ChildEnd& end) { ends[i] = end; });
    raiser.join();
    EXPECT_EQ(notRun, 3u);
    ASSERT_EQ(ends.size(), 2u);
    for (const auto& [i, end] : ends) EXPECT_EQ(end.kind, ChildEnd::Kind::Stopped) << i;
}

}  // namespace
}  // namespace app
