// The replay file: what is written reads back the same, unchanged input costs next to nothing,
// and a file that is not a good replay is refused with what is wrong with it.
#include <gtest/gtest.h>

#include <cmath>

#include "app/replay/ReplayFile.h"
#include "platform/engine/console/ConsoleCommand.h"

namespace app::test {
namespace {

using touch::Action;
using touch::Axis;

touch::ActionFrame frameOf(std::initializer_list<Action> held, float moveY, float lookX) {
    touch::ActionFrame f;
    for (const Action a : held) f.held[static_cast<std::size_t>(a)] = true;
    f.axes[static_cast<std::size_t>(Axis::MoveY)] = moveY;
    f.axes[static_cast<std::size_t>(Axis::LookX)] = lookX;
    return f;
}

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
    r.input.back().input.pressed[static_cast<std::size_t>(Action::Reload)] = true;
    r.input.back().input.released[static_cast<std::size_t>(Action::Fire)] = true;
    for (int i = 0; i < 20; ++i) r.addInput(frameOf({Action::Aim}, -1, 0.5f));
    r.commands = {{2, "set-int Mode 1"}, {2, "load-scene \"DeathMode 1\""}, {60, "teleport Player 1 0 2 90"}};
    r.checks = {{30, {{"Player", 11, {}}, {"saved keys", 22, {}}}},
                {60, {{"Player", 12, {}}, {"Soldier 2", 33, {}}, {"saved keys", 22, {}}}},
                {r.frames + 1, {{"Soldier 2", 33, {}}, {"saved keys", 23, {}}}}};
    return r;
}

void expectSameInput(const std::vector<InputRun>& a, const std::vector<InputRun>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].frames, b[i].frames) << "run " << i;
        EXPECT_TRUE(sameInput(a[i].input, b[i].input)) << "run " << i;
    }
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackTheSame) {
    const Replay written = sampleReplay();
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
    EXPECT_TRUE(std::signbit(read.input[3].input.axis(Axis::MoveY)));
    ASSERT_EQ(read.commands.size(), written.commands.size());
    for (std::size_t i = 0; i < read.commands.size(); ++i) {
        EXPECT_EQ(read.commands[i].frame, written.commands[i].frame);
        EXPECT_EQ(read.commands[i].line, written.commands[i].line);
    }
    ASSERT_EQ(read.checks.size(), written.checks.size());
    for (std::size_t i = 0; i < read.checks.size(); ++i) {
        EXPECT_EQ(read.checks[i].frame, written.checks[i].frame);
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
    r.checks.pop_back();
    for (long long f = 120; f <= r.frames; f += 120) r.checks.push_back({f, last.objects});
    r.checks.push_back({r.frames + 1, last.objects});
    // A check of two unchanged objects: its frame step, its count and a byte each.
    EXPECT_LT(encodeReplay(r).size(), before + 5 * r.checks.size() + 16);
}

TEST(ReplayFileTest, RecordedCommandLinesReadBackAsTheSameWords) {
    const std::vector<std::string> words = {"Sand City Map/Level 0/Soldier 2", "say \"hi\"", "back\\slash", "#not",
                                            "", "plain"};
    const std::vector<std::string> split = engine::splitConsoleLine(consoleLineOf("print", words));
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
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "not a deathmode replay"},
        {"foreign", "PK\x03\x04 a zip file, say", "not a deathmode replay"},
        {"only the magic", "DMREPLAY", "cut short"},
        {"a newer format", newer, "written in replay format 4; this build reads format 3"},
        {"a flipped byte", flipped, "damaged or cut short (its checksum does not match)"},
        {"cut short", good.substr(0, good.size() - 9), "damaged or cut short"},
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
        EXPECT_STREQ(e.what(), "replay /nonexistent/run.dmr: cannot be read (No such file or directory)");
    }
}

}  // namespace
}  // namespace app::test
