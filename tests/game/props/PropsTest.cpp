// Ambient props: a random clip every 5 s of game time, held while paused, and a
// spin of a fixed step per frame that goes on while paused.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "game/props/PropComponents.h"
#include "game/props/RandomSounds.h"
#include "game/props/Rotate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"

namespace {
using game::RandomSounds;
using game::Rotate;

// Runs two prop components in a small level under a stepped clock and judges them by what can be
// heard and seen. loadLevel registers and loads the level, the test then steps game time or
// frames, and the results come from the audio output's recorded history, the engine log and the
// fan's rotation. RandomSounds plays through a source that the level may leave out, while Rotate
// works on an object of its own. The level has to be loaded before fan() is used, because fan()
// looks the object up by name.
class PropsTest : public ::testing::Test {
  protected:
    PropsTest() { game::registerPropComponents(e.components()); }

    // A level with an object "Ambience" carrying an audio source and RandomSounds over `clips`
    // (each 8 s long), and a spinning object "Fan".
    void loadLevel(int totalsounds, std::vector<std::string> clips, bool withSource = true,
                   float rotationspeed = 2.f) {
        // The parameters are captured by value because the builder is stored under the scene's
        // name and runs when the scene is loaded, not here.
        e.registerScene("Level", [=](engine::ProgressReporter&) {
            auto scene = std::make_unique<engine::Scene>("Level");
            auto& ambience = scene->createRoot("Ambience");
            auto& sounds = ambience.addComponent<RandomSounds>();
            if (withSource) {
                auto& source = ambience.addComponent<engine::AudioSource>();
                // With this off, the source starts nothing by itself, so the history holds only
                // what RandomSounds plays.
                source.playsWhenEnabled = false;
                sounds.AS = &source;
            }
            for (const auto& clip : clips) sounds.RandomSound.push_back(engine::AudioClip::silent(clip, 8.f));
            // Set apart from the list's length, so that a case can make the two disagree.
            sounds.Totalsounds = totalsounds;
            scene->createRoot("Fan").addComponent<Rotate>().rotationspeed = rotationspeed;
            return scene;
        });
        e.loadScene("Level");
        e.step();
    }
    const engine::RecordingAudioOutput& played() { return *audio.recording(); }
    std::vector<std::string> clipsPlayed() {
        std::vector<std::string> names;
        for (const auto& sound : played().history()) names.emplace_back(sound.clip);
        return names;
    }
    engine::Transform& fan() { return e.findObject("Fan")->transform(); }

    // Must stay above `audio`, whose initializer adds a system to this engine. The fixed seed
    // keeps the random draws the same from run to run.
    engine::Engine e{{.seed = 11, .quietLog = true}};
    engine::AudioSystem& audio = e.addSystem(std::make_unique<engine::AudioSystem>());
};

TEST_F(PropsTest, AClipStartsEveryFiveSecondsOfGameTimeWhateverItsLength) {
    loadLevel(2, {"wind", "birds", "thunder"});
    e.stepSeconds(4.9f);
    EXPECT_TRUE(played().history().empty()) << "the first clip waits 5 s";
    // This brings the clock to 64.9 s: starts at 5, 10, ... 60 s make 12 clips, and the thirteenth
    // at 65 s is just out of reach.
    e.stepSeconds(60.f);
    const auto& history = played().history();
    ASSERT_EQ(history.size(), 12u);
    for (std::size_t i = 0; i < history.size(); ++i) {
        // The tolerance is one and a half frames for the last clip as for the first, so lateness
        // may not add up: one frame lost per clip would put the twelfth 12 frames late.
        EXPECT_NEAR(history[i].gameTime, 5.0 * (i + 1), 1.5 / 60) << "clip " << i;
        EXPECT_NE(history[i].clip, "thunder") << "only the first two clips take part";
    }
    // Each 8 s clip is cut off when the next starts 5 s later.
    for (std::size_t i = 0; i + 1 < history.size(); ++i) {
        // The loop stops before the last clip, which started at 60 s and is still playing at 64.9
        // s, so it has no end to check.
        ASSERT_TRUE(history[i].end.has_value()) << "clip " << i;
        EXPECT_EQ(*history[i].end, engine::VoiceEnd::Stopped);
    }
    const std::vector<std::string> names = clipsPlayed();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"wind", "birds"}));
}

struct DrawCase {
    const char* name;
    int totalsounds;
    std::vector<std::string> clips;
    bool withSource;
    std::set<std::string> drawn;  // every clip heard over two minutes
    const char* logLine;          // "" for none
};
// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << c.name;
}

class Draws : public PropsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Draws, ComeFromTheClipsThatExist) {
    const DrawCase& c = GetParam();
    loadLevel(c.totalsounds, c.clips, c.withSource);
    // Two minutes give about 24 draws. If they are even and independent, the chance that one of
    // three clips is never heard is roughly one in five thousand.
    e.stepSeconds(120.f);
    const std::vector<std::string> names = clipsPlayed();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.drawn);
    int problems = 0;
    // Counts every line with this prefix, so a case that expects silence also fails on a message
    // nobody foresaw.
    for (const auto& line : e.log().lines()) problems += line.starts_with("RandomSounds");
    if (*c.logLine) {
        EXPECT_EQ(problems, 1) << "said once";
        EXPECT_TRUE(e.log().contains(c.logLine));
    } else {
        EXPECT_EQ(problems, 0);
    }
}

// The names become part of the test names, so they must be unique and free of spaces. A
// Totalsounds outside the list's range falls back to the whole list, while a missing list or
// source plays nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Draws,
    ::testing::Values(
        DrawCase{"OneClip", 1, {"wind", "birds"}, true, {"wind"}, ""},
        DrawCase{"AllClips", 3, {"wind", "birds", "rain"}, true, {"wind", "birds", "rain"}, ""},
        DrawCase{"BelowOne",
                 0,
                 {"wind", "birds"},
                 true,
                 {"wind", "birds"},
                 "RandomSounds on 'Ambience': Totalsounds 0 is outside 1 to 2; drawing from all 2 clips"},
        DrawCase{"MoreThanListed",
                 5,
                 {"wind", "birds"},
                 true,
                 {"wind", "birds"},
                 "Totalsounds 5 is outside 1 to 2"},
        DrawCase{"NoClips", 1, {}, true, {}, "RandomSound lists no clips; no ambient sound plays"},
        DrawCase{"NoSource", 1, {"wind"}, false, {}, "no audio source (AS) is set; no ambient sound plays"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PropsTest, PausingDelaysTheNextClipButNotTheSpin) {
    loadLevel(1, {"wind"}, true, 2.f);
    e.stepSeconds(3.f);
    e.clock().setTimeScale(0.f);
    const float yawBefore = fan().eulerAngles().y;
    e.stepFrames(600);  // 10 s of real time, frozen
    EXPECT_TRUE(played().history().empty());
    // 600 frames of 2 degrees make 1200, three full turns and 120 more. The yaw wraps, so
    // remainder() folds the difference to the nearest whole turn before comparing it with 0.
    EXPECT_NEAR(std::remainder(fan().eulerAngles().y - yawBefore - 600 * 2.f, 360.f), 0.f, 0.05f);

    e.clock().setTimeScale(1.f);
    // 3 s before the pause and 1.9 s after it make 4.9 s of game time, still short of the first
    // clip; the next 0.2 s crosses 5 s.
    e.stepSeconds(1.9f);
    EXPECT_TRUE(played().history().empty());
    e.stepSeconds(0.2f);
    EXPECT_EQ(played().history().size(), 1u) << "5 s of game time after start";
}

struct SpinCase {
    const char* name;
    float rotationspeed;
    engine::Vec3 startEuler;  // the object's own tilt, kept while it spins about the world's up
};
void PrintTo(const SpinCase& c, std::ostream* os) {
    *os << c.name;
}

class Spins : public PropsTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spins, TurnAboutTheWorldsVerticalAxisByTheStepEachFrame) {
    const SpinCase& c = GetParam();
    loadLevel(1, {}, false, c.rotationspeed);
    // Set after loading and before `start` is read, so that the tilt belongs to the starting
    // rotation.
    fan().setEulerAngles(c.startEuler);
    const engine::Quat start = fan().rotation();
    const int frames = 50;
    e.stepFrames(frames);
    // The turn stands on the left, so it is applied about the world's axis after the starting
    // tilt. On the right it would spin about the object's own axis, a difference that only the
    // Tilted case, 75 degrees in 50 frames, can show.
    const engine::Quat expected = engine::fromEuler({0, frames * c.rotationspeed, 0}) * start;
    EXPECT_LT(engine::angleBetween(fan().rotation(), expected), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, Spins,
                         ::testing::Values(SpinCase{"Still", 0.f, {0, 0, 0}},
                                           SpinCase{"Forward", 2.f, {0, 10, 0}},
                                           SpinCase{"Backward", -3.f, {0, 0, 0}},
                                           SpinCase{"Tilted", 1.5f, {30, 0, 20}}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
