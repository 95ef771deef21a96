// The replay file: what is written reads back the same, unchanged input costs next to nothing,
// and a file that is not a good replay is refused with what is wrong with it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>

#include "app/replay/ReplayFile.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "support/TempFolder.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using touch::Action;
using touch::Axis;

// Sets only what is held and two axes. Pressed and released stay at their defaults, so a test that
// needs them sets them afterwards.
touch::ActionFrame frameOf(std::initializer_list<Action> held, float moveY, float lookX) {
    touch::ActionFrame f;
    for (const Action a : held) f.held[static_cast<std::size_t>(a)] = true;
    f.axes[static_cast<std::size_t>(Axis::MoveY)] = moveY;
    f.axes[static_cast<std::size_t>(Axis::LookX)] = lookX;
    return f;
}

// Input frames that repeat the one before are joined, so the 73 frames added here make five runs:
// 50 idle, three single frames and 20 of aiming. Tests rely on these positions.
Replay sampleReplay() {
    Replay r;
    r.start = {.version = "1.2.3",
               .seed = 0xfeedbeefcafeull,
               .frameTime = 1.f / 60.f,
               .scene = "DeathMode 1",
               .screenWidth = 2400,
               .screenHeight = 1080,
               .checkEvery = 2,
               .commandLine = "deathmode --headless --seed 7",
               .savedKeys = {{"Coins", engine::PrefValue::ofInt(-5)}, {"Senstivity", engine::PrefValue::ofFloat(0.25f)}}};
    // Whole numbers, fractions, a negative zero and a big count: each must come back bit for bit.
    for (int i = 0; i < 50; ++i) r.addInput(frameOf({}, 0, 0));
    r.addInput(frameOf({Action::Fire, Action::Melee}, 1, -3));
    r.addInput(frameOf({Action::Fire}, 0.37f, 1e7f));
    r.addInput(frameOf({}, -0.f, 123456789.f));
    // This has to follow its addInput directly, while back() is still the single frame with the
    // negative zero. The frames after it hold Aim and so start a run of their own.
    r.input.back().input.pressed[static_cast<std::size_t>(Action::Reload)] = true;
    r.input.back().input.released[static_cast<std::size_t>(Action::Fire)] = true;
    for (int i = 0; i < 20; ++i) r.addInput(frameOf({Action::Aim}, -1, 0.5f));
    // Two commands share frame 2, and they must come back in this order.
    r.commands = {{2, "set-int Mode 1"}, {2, "load-scene \"DeathMode 1\""}, {60, "teleport Player 1 0 2 90"}};
    // Between checks an object appears (Soldier 2), one disappears (Player), one digest changes
    // and others stay, so both changed and unchanged entries are written. The last check lies one
    // past the last input frame.
    r.checks = {{30, {{"Player", 11, {}}, {"saved keys", 22, {}}}},
                {60, {{"Player", 12, {}}, {"Soldier 2", 33, {}}, {"saved keys", 22, {}}}},
                {r.frames + 1, {{"Soldier 2", 33, {}}, {"saved keys", 23, {}}}}};
    return r;
}

// The lengths are compared first, as the loop indexes both lists by the length of the first. Each
// run is compared by its number of frames and by sameInput.
void expectSameInput(const std::vector<InputRun>& a, const std::vector<InputRun>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].frames, b[i].frames) << "run " << i;
        EXPECT_TRUE(sameInput(a[i].input, b[i].input)) << "run " << i;
    }
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const Replay written = sampleReplay();
    // The second argument is only the name used in error messages; the bytes come from memory and
    // no file is touched.
    const Replay read = decodeReplay(encodeReplay(written), "sample.dmr");
    EXPECT_EQ(read.start.version, written.start.version);
    EXPECT_EQ(read.start.seed, written.start.seed);
    EXPECT_EQ(read.start.frameTime, written.start.frameTime);
    EXPECT_EQ(read.start.scene, written.start.scene);
    EXPECT_EQ(read.start.screenWidth, 2400);
    EXPECT_EQ(read.start.screenHeight, 1080);
    EXPECT_EQ(read.start.commandLine, written.start.commandLine);
    EXPECT_EQ(read.start.savedKeys, written.start.savedKeys);
    EXPECT_EQ(read.frames, written.frames);
    expectSameInput(read.input, written.input);
    // -0.f == 0.f is true, so an ordinary comparison could miss a lost sign. Run 3 is the frame
    // that carries it.
    EXPECT_TRUE(std::signbit(read.input[3].input.axis(Axis::MoveY)));
    ASSERT_EQ(read.commands.size(), written.commands.size());
    for (std::size_t i = 0; i < read.commands.size(); ++i) {
        EXPECT_EQ(read.commands[i].frame, written.commands[i].frame);
        EXPECT_EQ(read.commands[i].line, written.commands[i].line);
    }
    ASSERT_EQ(read.checks.size(), written.checks.size());
    for (std::size_t i = 0; i < read.checks.size(); ++i) {
        EXPECT_EQ(read.checks[i].frame, written.checks[i].frame);
        // Asserted before the inner loop, which would otherwise index past the end of a shorter
        // list.
        ASSERT_EQ(read.checks[i].objects.size(), written.checks[i].objects.size()) << "check " << i;
        for (std::size_t k = 0; k < read.checks[i].objects.size(); ++k) {
            EXPECT_EQ(read.checks[i].objects[k].name, written.checks[i].objects[k].name);
            EXPECT_EQ(read.checks[i].objects[k].digest, written.checks[i].objects[k].digest);
        }
    }
}

TEST(ReplayFileTest, UnchangedInputAndUnchangedDigestsCostNextToNothing) {
    Replay r = sampleReplay();
    const std::size_t before = encodeReplay(r).size();
    // Five minutes of the same input and a check every two seconds where nothing moved.
    for (int i = 0; i < 5 * 60 * 60; ++i) r.addInput(frameOf({Action::Aim}, -1, 0.5f));
    const ReplayCheck last = r.checks.back();
    // The old last check sits one past the old end, at frame 74. It is taken off and added again
    // past the new end, which keeps the checks in ascending order of frames.
    r.checks.pop_back();
    for (long long f = 120; f <= r.frames; f += 120) r.checks.push_back({f, last.objects});
    r.checks.push_back({r.frames + 1, last.objects});
    // A check of two unchanged objects: its frame step, its count and a byte each.
    EXPECT_LT(encodeReplay(r).size(), before + 5 * r.checks.size() + 16);
}

TEST(ReplayFileTest, RecordedCommandLinesReadBackAsTheSameWords) {
    // Each word holds something that splitting could trip over: blanks, quotes, a backslash, a
    // leading # and nothing at all. An empty word must not vanish, or the arguments after it would
    // move up by one.
    const std::vector<std::string> words = {"Sand City Map/Level 0/Soldier 2", "say \"hi\"", "back\\slash", "#not",
                                            "", "plain"};
    const std::vector<std::string> split = engine::splitConsoleLine(consoleLineOf("print", words));
    // One more than the words given, because the command's own name comes first.
    ASSERT_EQ(split.size(), words.size() + 1);
    EXPECT_EQ(split[0], "print");
    for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(split[i + 1], words[i]);
}

TEST(ReplayFileTest, AFileThatIsNotAGoodReplayIsRefusedWithWhatIsWrong) {
    const std::string good = encodeReplay(sampleReplay());
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::string newer = good;
    newer[8] = static_cast<char>(kReplayFormat + 1);
    // Good files of a start no run could have had: the command line's ranges hold here too.
    auto startedWith = [](auto change) {
        Replay r = sampleReplay();
        change(r.start);
        return encodeReplay(r);
    };
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "not a deathmode replay"},
        {"foreign", "PK\x03\x04 a zip file, say", "not a deathmode replay"},
        {"only the magic", "DMREPLAY", "cut short"},
        {"a newer format", newer, "written in replay format 8; this build reads format 7"},
        {"a flipped byte", flipped, "damaged or cut short (its checksum does not match)"},
        {"cut short", good.substr(0, good.size() - 9), "damaged or cut short"},
        {"half a second a frame", startedWith([](ReplayStart& s) { s.frameTime = 0.5f; }),
         "the frame time is not seconds from 0.000001 to 1/3"},
        {"a huge frame time", startedWith([](ReplayStart& s) { s.frameTime = 3e38f; }),
         "the frame time is not seconds from 0.000001 to 1/3"},
        {"a denormal frame time", startedWith([](ReplayStart& s) { s.frameTime = 1e-40f; }),
         "the frame time is not seconds from 0.000001 to 1/3"},
        // Found by the fuzz target: 50 bytes of body with a good checksum claiming 427 million input
        // runs, which were reserved (30 GB) before the first was read.
        {"a count of input runs beyond the body",
         packReplayBody(std::string("\x05\x30\x2e\xb0\x2e\x30\x00\x0f\x88\x88\x3c\x09\x4d\x11\x6d\x70\x2e\x57"
                                    "\x57\x49\x31\x61\x64\x4d\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
                                    "\x01\x04\xff\xe5\xe5\xe5\x08\xe7\xcb\xcf\xcb\x01\x03\x08\x66",
                                    50)),
         "the count of the input frames (427025895) is impossible"},
        {"no screen", startedWith([](ReplayStart& s) { s.screenWidth = 0; }),
         "the screen is smaller than 64 pixels a side"},
        {"a screen too wide", startedWith([](ReplayStart& s) { s.screenWidth = 8193; }),
         "the count of the screen width (8193) is impossible"},
    };
    for (const Case& c : cases) {
        try {
            decodeReplay(c.bytes, "run.dmr");
            ADD_FAILURE() << c.what << ": read as a replay";
        } catch (const ReplayError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("replay run.dmr: "), std::string::npos) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(ReplayFileTest, AMissingFileSaysItCannotBeRead) {
    try {
        readReplayFile("/nonexistent/run.dmr");
        ADD_FAILURE() << "read";
    } catch (const ReplayError& e) {
        // Compared in full, with the system's own reason in brackets, so a change of the wording
        // has to be made here too.
        EXPECT_STREQ(e.what(), "replay /nonexistent/run.dmr: cannot be read (No such file or directory)");
    }
}

// Anything but a regular file is refused before it is read (a FIFO would hang the open, a device
// read without end), and so is a file too big to be a replay, whatever its first bytes.
TEST(ReplayFileTest, OnlyARegularFileOfAtMost64MiBIsRead) {
    const ::test::TempFolder temp("replay-odd");
    const fs::path fifo = temp.path() / "fifo.dmr";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = temp.write("huge.dmr", encodeReplay(sampleReplay()));
    fs::resize_file(huge, (64u << 20) + 1);  // sparse: no disk and no memory taken
    const fs::path ofTheLimit = temp.write("limit.dmr", "DMREPLAY");
    fs::resize_file(ofTheLimit, 64u << 20);
    struct Case {
        fs::path path;
        std::string message;
    };
    const Case cases[] = {
        {temp.path(), "is a folder, not a replay file"},
        {fifo, "is a FIFO, not a replay file"},
        {"/dev/zero", "is a device, not a replay file"},
        {huge, "it holds 67108865 bytes; a replay is at most 64 MiB"},
        // At the limit it is read, and found to be no replay.
        {ofTheLimit, "written in replay format 0; this build reads format " + std::to_string(kReplayFormat)},
    };
    for (const Case& c : cases) {
        try {
            readReplayFile(c.path);
            ADD_FAILURE() << c.path << ": read as a replay";
        } catch (const ReplayError& e) {
            EXPECT_EQ(e.what(), "replay " + c.path.string() + ": " + c.message);
        }
    }
}

// A recording is written beside its target and renamed over it, which would replace a device, a
// FIFO or a link with a regular file; only a regular file (or none) may be replaced.
TEST(ReplayFileTest, ARecordingReplacesOnlyARegularFile) {
    const ::test::TempFolder temp("replay-target");
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path real = temp.write("real.dmr", "keep");
    const fs::path link = temp.path() / "link.dmr";
    fs::create_symlink(real, link);
    EXPECT_EQ(writeReplayFile(fifo, sampleReplay()),
              fifo.string() + " is a FIFO; a recording goes to a new file or replaces a regular one");
    EXPECT_EQ(
        writeReplayFile(link, sampleReplay()),
        link.string() + " is a symbolic link; a recording goes to a new file or replaces a regular one");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(real), 4u);
    EXPECT_EQ(writeReplayFile(temp.path() / "nowhere" / "run.dmr", sampleReplay()),
              "there is no folder " + (temp.path() / "nowhere").string());

    EXPECT_EQ(writeReplayFile(real, sampleReplay()), "");
    EXPECT_EQ(readReplayFile(real).frames, sampleReplay().frames);
    EXPECT_FALSE(fs::exists(temp.path() / "real.dmr.part"));
}

}  // namespace
}  // namespace app::test
