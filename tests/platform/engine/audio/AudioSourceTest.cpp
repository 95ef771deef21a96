// Audio sources as the game uses them, heard through the recording output:
// what started, on which object, how loud, and when it ended.
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"

namespace {
using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Engine;
using engine::RecordingAudioOutput;
using engine::Vec3;
using engine::VoiceEnd;

// Each test runs against a small scene on a real engine whose sounds go to a recording output
// instead of a device. The scene has a camera, a looping music source and a voice source that
// stays quiet until told to play. Tests act on the sources, step whole frames, then read the
// recorder for what was started, changed or ended.
class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The system goes in before the scene loads, because the music starts by itself and needs
        // somewhere to play.
        audio = &e.addSystem(std::make_unique<AudioSystem>());
        rec = audio->recording();
        // The factory runs when the scene is loaded, not here, and reads the fixture's clip and
        // music flag through `this` at that point.
        e.registerScene("T", [this](engine::ProgressReporter&) {
            auto s = std::make_unique<engine::Scene>("T");
            auto& camera = s->createRoot("Main Camera");
            camera.setTag(engine::kMainCameraTag);
            auto& npc = s->createRoot("NPC");
            auto voiceObject = std::make_shared<engine::SceneObject>("Voice");
            npc.addChild(voiceObject);
            auto& source = voiceObject->addComponent<AudioSource>();
            source.clip = second;
            source.playsWhenEnabled = false;
            auto& musicSource = s->createRoot("Music").addComponent<AudioSource>();
            musicSource.clip = AudioClip::silent("music_loop", 2.f);
            musicSource.loop = true;
            musicSource.playsWhenEnabled = playMusicOnEnable;
            return s;
        });
        e.loadScene("T");
        // The lookups below come after a step, so they find the live scene and the music is
        // already sounding when a test body begins.
        e.step();
        voice = e.findObject("NPC/Voice")->getComponent<AudioSource>();
        music = e.findObject("Music")->getComponent<AudioSource>();
    }

    Engine e{{.quietLog = true}};  // 1/60 s frames
    // These four are borrowed pointers into what the engine owns. One that points at a source must
    // not be used after its object is destroyed.
    AudioSystem* audio = nullptr;
    RecordingAudioOutput* rec = nullptr;
    AudioSource* voice = nullptr;
    AudioSource* music = nullptr;
    // At one second, the clip lasts exactly 60 frames at pitch 1, which the frame counts in the
    // tests build on.
    engine::AudioClipRef second = AudioClip::silent("chirp", 1.f);
    bool playMusicOnEnable = true;
};

TEST_F(AudioSourceTest, PlayRecordsTheSoundAndItEndsAfterItsLengthOverPitchInRealTime) {
    // Frames to the end are clip length / pitch × 60: pitch 2 gives 1 / 2 × 60 = 30, pitch 0.5
    // gives 120. The time scale has no part in it, so a clip started at time scale 0 still ends
    // after 60 frames.
    const struct {
        float pitch, timeScale;
        int framesToEnd;
    } cases[] = {{1, 1, 60}, {1, 0, 60}, {2, 1, 30}, {0.5f, 0.25f, 120}};
    for (const auto& c : cases) {
        e.clock().setTimeScale(c.timeScale);
        voice->pitch = c.pitch;
        voice->volume = 0.7f;
        voice->play();
        const engine::PlayedSound* played = rec->last();
        ASSERT_TRUE(played);
        EXPECT_EQ(played->clip, "chirp");
        EXPECT_EQ(played->sourcePath(), "NPC/Voice");
        EXPECT_FLOAT_EQ(played->volume, 0.7f);
        EXPECT_FLOAT_EQ(played->pitch, c.pitch);
        EXPECT_FALSE(played->oneShot);
        EXPECT_EQ(played->frame, e.clock().frameCount());
        // Stepping to one frame short and then once more pins the exact frame on which the sound
        // ends, not just a rough length.
        e.stepFrames(c.framesToEnd - 1);
        EXPECT_TRUE(voice->isPlaying()) << "pitch " << c.pitch << ", time scale " << c.timeScale;
        e.step();
        EXPECT_FALSE(voice->isPlaying()) << "pitch " << c.pitch << ", time scale " << c.timeScale;
        EXPECT_EQ(rec->last()->end, VoiceEnd::Finished);
    }
    // One start for each case: neither the changes of pitch nor the changes of time scale started
    // the clip again.
    EXPECT_EQ(rec->playCount("chirp"), 4);
}

TEST_F(AudioSourceTest, PlayOnEnableStartsTheSceneMusicAndALoopGoesOnUntilStopped) {
    ASSERT_TRUE(rec->wasPlayed("music_loop")) << "started with the scene";
    EXPECT_TRUE(rec->last("music_loop")->loop);
    EXPECT_FALSE(rec->wasPlayed("chirp")) << "playsWhenEnabled off";
    // 4.5 s into a 2 s loop is two full rounds plus 0.5 s. The tolerance of 0.02 s leaves room for
    // the frame already stepped in SetUp, about 0.017 s.
    e.stepSeconds(4.5f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_NEAR(music->time(), 0.5f, 0.02f) << "wrapped twice";
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(rec->last("music_loop")->end, VoiceEnd::Stopped);
    // Wrapping round is not a new start, so the history still holds a single entry.
    EXPECT_EQ(rec->playCount("music_loop"), 1);
}

TEST_F(AudioSourceTest, OneShotsPlayOnTopAndStopEndsThemToo) {
    voice->volume = 0.5f;
    voice->play();
    const auto step = AudioClip::silent("footstep1", 0.2f);
    voice->playOnce(step, 0.5f);
    voice->playOnce(step);
    voice->playOnce(nullptr);  // an unset clip says nothing
    EXPECT_EQ(rec->playCount("footstep1"), 2);
    EXPECT_TRUE(rec->last("footstep1")->oneShot);
    // The scaled one-shot is the second to last entry, 0.5 × 0.5 = 0.25. The index also relies on
    // the null clip having added no entry of its own.
    EXPECT_FLOAT_EQ(rec->history()[rec->history().size() - 2].volume, 0.25f) << "volume × scale";
    EXPECT_EQ(rec->playingCount(), 4) << "music, the clip and two one-shots";

    // 0.25 s is past the 0.2 s footsteps but well short of the 1 s clip, so just the one-shots run
    // out.
    e.stepSeconds(0.25f);
    EXPECT_EQ(rec->playingCount(), 2) << "the one-shots played out, the clip goes on";
    EXPECT_TRUE(voice->isPlaying());
    // A fresh one-shot is needed here, since the earlier two have already finished and stop()
    // would have none to end.
    voice->playOnce(step);
    voice->stop();
    EXPECT_FALSE(voice->isPlaying());
    EXPECT_EQ(rec->last("footstep1")->end, VoiceEnd::Stopped);
    EXPECT_EQ(audio->voiceCount(), 1u) << "only the music is left";
}

TEST_F(AudioSourceTest, PlayingAgainOrChangingTheClipCutsTheClipOff) {
    voice->play();
    e.stepFrames(10);
    voice->play();  // an ambient prop restarting its source
    // The restart adds its own entry, so the voice it cut off is now the second to last.
    EXPECT_EQ(rec->history()[rec->history().size() - 2].end, VoiceEnd::Stopped);
    EXPECT_FLOAT_EQ(voice->time(), 0.f);
    e.stepFrames(10);
    voice->clip = AudioClip::silent("other", 1.f);
    // The clip is a plain field, so the change is given a frame to take effect before the test
    // looks at the source.
    e.step();
    EXPECT_FALSE(voice->isPlaying()) << "a new clip waits for play()";
    voice->play();
    EXPECT_EQ(rec->last()->clip, "other");
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndSetTimeMovesIt) {
    voice->play();
    // 30 frames are half of the clip. The 60 frames spent paused would carry it past its end if
    // the place were not held.
    e.stepFrames(30);
    voice->pause();
    EXPECT_FALSE(voice->isPlaying());
    e.stepFrames(60);
    voice->resume();
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->time(), 0.5f, 1e-4f);
    // From 0.9 s there is 0.1 s left, which is 6 frames: still playing after 5, ended by the
    // sixth.
    voice->setTime(0.9f);
    e.stepFrames(5);
    EXPECT_TRUE(voice->isPlaying());
    e.step();
    EXPECT_FALSE(voice->isPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingTheSourceEndsItsSounds) {
    voice->play();
    voice->setEnabled(false);
    EXPECT_EQ(rec->last()->end, VoiceEnd::Stopped);
    voice->play();
    EXPECT_EQ(rec->playCount("chirp"), 1) << "a disabled source plays nothing";
    voice->setEnabled(true);
    voice->play();
    // The source sits on the child "Voice", so this shows that switching off a parent silences
    // what is below it.
    e.findObject("NPC")->setActive(false);
    EXPECT_EQ(rec->last()->end, VoiceEnd::Stopped);

    music->play();
    e.destroy(music->object());
    e.step();
    // The check asks that the voice ended, and leaves open which reason is recorded for it.
    EXPECT_TRUE(rec->last("music_loop")->end.has_value());
    EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(AudioSourceTest, SourcesAddedAtRunTimeAreSetUpBeforeTheyPlay) {
    // As an NPC sets up its footsteps: added, then configured, not playing on start.
    auto& fx = e.findObject("NPC")->addComponent<AudioSource>();
    fx.clip = second;
    fx.spatialMix = 1;
    fx.rolloffMode = engine::RolloffMode::Linear;
    fx.minDistance = 1;
    fx.maxDistance = 10;
    fx.playsWhenEnabled = false;
    // The new source does not sound on being added; the settings above, made before the first
    // frame, decide whether it starts.
    e.step();
    EXPECT_EQ(rec->playCount("chirp"), 0);

    // The level follows the listener on the main camera; the output hears each change once.
    e.findObject("NPC")->transform().setPosition({0, 0, 5.5f});
    fx.play();
    e.step();
    const engine::VoiceId id = rec->last()->voice;
    ASSERT_TRUE(rec->currentParams(id));
    // The camera is at the origin, 5.5 away: (10 − 5.5) / (10 − 1) = 0.5.
    EXPECT_NEAR(rec->currentParams(id)->gain, 0.5f, 1e-4f);
    // This puts the listener 14.5 from the source, over the maximum of 10. The voice goes on at
    // gain 0, under the same id.
    e.findObject("Main Camera")->transform().setPosition({0, 0, 20});
    e.step();
    EXPECT_FLOAT_EQ(rec->currentParams(id)->gain, 0.f) << "beyond the maximum distance";
    EXPECT_EQ(rec->listener().position, Vec3(0, 0, 20));
    fx.volume = 3;  // out of range from a scene or a slider: heard at most at full level
    e.step();
    EXPECT_FLOAT_EQ(rec->currentParams(id)->volume, 1.f);
    fx.mute = true;
    fx.spatialMix = 0;
    e.step();
    EXPECT_FLOAT_EQ(rec->currentParams(id)->volume, 0.f);
}

TEST(AudioSourceWithoutSystemTest, IsSilentAndSaysSoOnce) {
    Engine e({.quietLog = true});
    auto& source = e.createObject("Speaker").addComponent<AudioSource>();
    source.clip = AudioClip::silent("click", 0.1f);
    source.play();
    // The second call is there to show that the warning is not repeated.
    source.play();
    EXPECT_FALSE(source.isPlaying());
    int told = 0;
    // The log keeps its lines even when quiet; each matching line adds one.
    for (const auto& line : e.log().lines()) told += line.find("no AudioSystem") != std::string::npos;
    EXPECT_EQ(told, 1);
}

}  // namespace

// A device output mixes on its own thread: it must be able to hold the clip it was handed.
TEST(AudioOutputTest, AStartedVoiceHandsOverAClipTheOutputCanKeep) {
    struct Keeper final : engine::AudioOutput {
        // Holding the references is the whole point: nothing else in the test keeps the clip alive
        // at the end.
        std::vector<engine::AudioClipRef> held;
        void voiceStarted(const engine::VoiceStart& s) override {
            EXPECT_EQ(s.clipRef.get(), &s.clip);
            held.push_back(s.clipRef);
        }
        void voiceChanged(engine::VoiceId, const engine::VoiceParams&) override {}
        void voiceSeek(engine::VoiceId, float) override {}
        void voiceEnded(engine::VoiceId, VoiceEnd) override {}
        void listenerMoved(const engine::ListenerPlacement&) override {}
    };
    Engine e({.quietLog = true});
    auto keeper = std::make_unique<Keeper>();
    // The reference is taken before the pointer is moved away. The move hands over ownership and
    // leaves the object where it is, so it stays valid as long as the engine lives.
    Keeper& k = *keeper;
    e.addSystem(std::make_unique<AudioSystem>(std::move(keeper)));
    auto& source = e.createObject("Hit Box").addComponent<AudioSource>();
    // The clip is a temporary, so the caller's own reference is gone once this line is done.
    source.playOnce(AudioClip::make("headshot", 1, 8000, std::vector<float>(80, 0.5f)));
    e.destroy(source.object());
    e.step();
    ASSERT_EQ(k.held.size(), 1u);
    EXPECT_EQ(k.held[0]->name(), "headshot");
    // Reading the last of the 80 samples touches the data itself, not only the clip's name.
    EXPECT_EQ(k.held[0]->samples()[79], 0.5f) << "alive after the voice, its source and the caller let go";
}
