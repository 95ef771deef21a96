// The device mixer: gain and pan as the audio system worked them out, pitch as
// playback rate, loops, and voices that end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/audio/AudioMixer.h"

namespace {

using engine::AudioMixer;
using Kind = AudioMixer::Change::Kind;

// A mono clip whose every sample is 0.5, `frames` long, at the device's rate.
engine::AudioClipRef flatClip(std::size_t frames, int rate = 1000) {
    // With a constant level the output shows directly what was mixed: 0.5 is one voice at full
    // gain, 1.0 is two.
    return engine::AudioClip::make("flat", 1, rate, std::vector<float>(frames, 0.5f));
}

struct Mixed {
    std::vector<float> left, right;
};
// Splits the interleaved output, left sample first, into two lists. Each call also moves the
// voices on by that many frames, so successive calls hear successive parts of a clip.
Mixed mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(std::size_t(frames) * 2);
    mixer.mix(out.data(), frames);
    Mixed m;
    for (int f = 0; f < frames; ++f) m.left.push_back(out[f * 2]), m.right.push_back(out[f * 2 + 1]);
    return m;
}

TEST(AudioMixerTest, GainAndPanSetEachSide) {
    struct Case {
        float gain, pan, left, right;
    };
    // Pan lowers the opposite side and leaves its own alone: at pan 0.5 the left is 0.5 * (1 -
    // 0.5) = 0.25 and the right stays 0.5.
    const Case cases[] = {{1, 0, 0.5f, 0.5f},
                          {0.5f, 0, 0.25f, 0.25f},
                          {1, -1, 0.5f, 0},
                          {1, 1, 0, 0.5f},
                          {1, 0.5f, 0.25f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gain " << c.gain << " pan " << c.pan);
        AudioMixer mixer(1000);
        engine::VoiceParams p;
        p.gain = c.gain;
        p.pan = c.pan;
        mixer.apply({{Kind::Start, {0, 1}, flatClip(100), p}});
        const Mixed m = mix(mixer, 10);
        EXPECT_FLOAT_EQ(m.left[5], c.left);
        EXPECT_FLOAT_EQ(m.right[5], c.right);
    }
}

TEST(AudioMixerTest, AClipPlaysOutAtItsPitchUnlessItLoops) {
    AudioMixer mixer(1000);
    engine::VoiceParams fast;
    fast.pitch = 2;
    engine::VoiceParams looping;
    looping.loop = true;
    // Two slots, so the voices sound together. The 30-frame loop must wrap several times to fill
    // 200 frames.
    mixer.apply({{Kind::Start, {0, 1}, flatClip(100), fast}, {Kind::Start, {1, 1}, flatClip(30), looping}});
    const Mixed m = mix(mixer, 200);
    EXPECT_FLOAT_EQ(m.left[49], 1.0f) << "both voices";
    EXPECT_FLOAT_EQ(m.left[50], 0.5f) << "100 frames at pitch 2 last 50 device frames";
    EXPECT_FLOAT_EQ(m.left[199], 0.5f) << "the loop goes on";
    mixer.apply({{Kind::End, {1, 1}}});
    EXPECT_EQ(mixer.playingVoices(), 0u);
    EXPECT_FLOAT_EQ(mix(mixer, 4).left[0], 0);
}

TEST(AudioMixerTest, ChangesReachOnlyTheirOwnVoiceAndAStaleIdChangesNothing) {
    AudioMixer mixer(1000);
    // The first number of an id is the slot, the second tells apart voices that use it in turn.
    // Slot 0 now belongs to number 2, so changes sent to number 1 must be dropped.
    mixer.apply({{Kind::Start, {0, 2}, flatClip(100), {}}});
    engine::VoiceParams quiet;
    quiet.gain = 0;
    mixer.apply(
        {{Kind::Params, {0, 1}, nullptr, quiet}, {Kind::End, {0, 1}}});  // an older voice in that slot
    EXPECT_FLOAT_EQ(mix(mixer, 1).left[0], 0.5f);
    engine::VoiceParams paused;
    paused.paused = true;
    mixer.apply({{Kind::Params, {0, 2}, nullptr, paused}});
    EXPECT_FLOAT_EQ(mix(mixer, 1).left[0], 0);
    // At 1000 Hz, 0.0995 s is position 99.5, inside the last of 100 frames. The default parameters
    // then lift the pause, one frame is heard, and the next position, 100.5, is past the end.
    mixer.apply({{Kind::Seek, {0, 2}, nullptr, {}, 0.0995f}, {Kind::Params, {0, 2}, nullptr, {}}});
    const Mixed m = mix(mixer, 3);
    EXPECT_FLOAT_EQ(m.left[0], 0.5f);
    EXPECT_FLOAT_EQ(m.left[1], 0) << "sought to the last frame";
}

}  // namespace
