// Reading and writing WAV clips; every damaged file is refused with its name and the fault.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioTestSupport.h"
#include "platform/engine/audio/Wav.h"

namespace {
using engine::AudioClip;
using engine::AudioClipError;
using engine::audio_test::TempFolder;
using engine::audio_test::WavBytes;

// Checks the WAV reader and writer in two ways: clips are written to a temporary folder and read
// back, and files assembled from WavBytes chunks go straight to readWav. Good input is judged by
// the decoded clip, damaged input by the text of the AudioClipError it raises. pcm16 supplies
// 16-bit sample data for the hand-made files, short enough that the byte counts in the error texts
// are easy to work out.
std::vector<std::byte> pcm16(std::initializer_list<int> values) {
    std::vector<std::byte> b;
    // Going through int16_t first keeps the two's-complement bits: -32768 is stored as 0x8000.
    for (int v : values) WavBytes::put16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    return b;
}

TEST(WavTest, WrittenClipsReadBackWithTheirLayoutAndSamples) {
    TempFolder dir;
    for (int channels : {1, 2}) {
        std::vector<float> samples;
        // 2205 frames at 22050 Hz make the 0.1 s checked below; stereo needs twice as many values
        // for the same length. The peak of 0.8 stays clear of full scale.
        for (int i = 0; i < 2205 * channels; ++i) samples.push_back(std::sin(i * 0.05f) * 0.8f);
        const AudioClip written("tone", channels, 22050, samples);
        // The clip is called "tone" but the files tone1 and tone2, so the name check can tell
        // which one the reader used.
        const auto path = dir.path() / ("tone" + std::to_string(channels) + ".wav");
        engine::writeWavFile(path, written);

        const AudioClip read = engine::readWavFile(path);
        EXPECT_EQ(read.name(), "tone" + std::to_string(channels)) << "named after the file";
        EXPECT_EQ(read.channels(), channels);
        EXPECT_EQ(read.sampleRate(), 22050);
        EXPECT_NEAR(read.length(), 0.1f, 1e-6f);
        ASSERT_EQ(read.samples().size(), samples.size());
        // One 16-bit step is 1/32768, so 1/16000 leaves about two steps for rounding.
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(read.samples()[i], samples[i], 1.f / 16000);
    }
}

TEST(WavTest, ReadsFloatAndExtensibleHeadersAndSkipsOtherChunks) {
    WavBytes f{.format = 3, .channels = 2, .sampleRate = 48000, .bits = 32};
    for (float v : {0.5f, -0.25f, 2.f, NAN}) WavBytes::putFloat(f.data, v);
    // RIFF puts a pad byte after a 3-byte chunk; a reader that skipped only 3 bytes would look for
    // "fmt " one byte too early.
    const auto bytes =
        WavBytes::file({WavBytes::chunk("LIST", std::vector<std::byte>(3)),  // odd: padded
                        WavBytes::chunk("fmt ", f.fmtChunkBody()), WavBytes::chunk("data", f.data)});
    const AudioClip clip = engine::readWav(bytes, "f", "f.wav");
    EXPECT_EQ(clip.channels(), 2);
    EXPECT_EQ(clip.frameCount(), 2u);
    EXPECT_EQ(std::vector<float>(clip.samples().begin(), clip.samples().end()),
              (std::vector<float>{0.5f, -0.25f, 1.f, 0.f}))
        << "out-of-range and NaN samples are made safe";

    // The extensible header carries the real format in its sub-format.
    WavBytes x{.format = 0xFFFE};
    auto fmt = x.fmtChunkBody();
    // The extension holds 22 bytes after this size field: valid bits, channel mask and a 16-byte
    // sub-format that opens with the format code. With the 16-byte basic part and the size field
    // itself that makes the 40 bytes set by the resize.
    WavBytes::put16(fmt, 22);
    WavBytes::put16(fmt, 16);
    WavBytes::put32(fmt, 4);
    WavBytes::put16(fmt, 1);  // PCM
    fmt.resize(40);
    const auto ext =
        WavBytes::file({WavBytes::chunk("fmt ", fmt), WavBytes::chunk("data", pcm16({16384, -32768}))});
    const AudioClip pcm = engine::readWav(ext, "x", "x.wav");
    EXPECT_EQ(std::vector<float>(pcm.samples().begin(), pcm.samples().end()),
              (std::vector<float>{0.5f, -1.f}));
}

TEST(WavTest, DamagedFilesAreRefusedWithTheFileAndTheFault) {
    const WavBytes good{.data = pcm16({1, 2, 3})};
    auto with = [&](auto change) {
        WavBytes w = good;
        change(w);
        return w.bytes();
    };
    // Drops bytes from the end but leaves the declared sizes alone: 6 bytes of samples less 3
    // gives "only 3 follow".
    auto cut = [](std::vector<std::byte> b, std::size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    std::vector<std::byte> notRiff = good.bytes();
    notRiff[0] = std::byte{'X'};
    std::vector<std::byte> notWave = good.bytes();
    notWave[8] = std::byte{'A'};
    // Here message is a fragment to look for, not the whole text. In "half a frame", three 16-bit
    // samples are 6 bytes, while two channels need frames of 4.
    const struct {
        const char* what;
        std::vector<std::byte> bytes;
        const char* message;
    } cases[] = {
        {"empty", {}, "too short"},
        {"not RIFF", notRiff, "does not start with 'RIFF'"},
        {"not WAVE", notWave, "not 'WAVE'"},
        {"no fmt", WavBytes::file({WavBytes::chunk("data", pcm16({1}))}), "no 'fmt ' chunk"},
        {"no data", WavBytes::file({WavBytes::chunk("fmt ", good.fmtChunkBody())}), "no 'data' chunk"},
        {"data cut short", cut(good.bytes(), 3), "declares 6 bytes but only 3 follow"},
        {"chunk past the end",
         WavBytes::file(
             {WavBytes::chunk("fmt ", good.fmtChunkBody(), 400), WavBytes::chunk("data", good.data)}),
         "chunk 'fmt ' at byte 12 runs past the end"},
        {"8-bit", with([](WavBytes& w) { w.bits = 8; }),
         "8-bit PCM samples; only 16-bit PCM and 32-bit float"},
        {"24-bit", with([](WavBytes& w) { w.bits = 24; }), "24-bit PCM"},
        {"compressed", with([](WavBytes& w) { w.format = 2; }), "format 2 samples"},
        {"six channels", with([](WavBytes& w) { w.channels = 6; }), "6 channels; only mono and stereo"},
        {"no sample rate", with([](WavBytes& w) { w.sampleRate = 0; }), "sample rate 0 Hz"},
        {"block size", with([](WavBytes& w) { w.blockAlignOverride = 3; }), "block size 3 does not match"},
        {"half a frame", with([](WavBytes& w) { w.channels = 2; }), "not a whole number of 4-byte frames"},
        {"two data chunks",
         WavBytes::file({WavBytes::chunk("fmt ", good.fmtChunkBody()), WavBytes::chunk("data", good.data),
                         WavBytes::chunk("data", good.data)}),
         "more than one 'data' chunk"},
    };
    for (const auto& c : cases) {
        try {
            engine::readWav(c.bytes, "bad", "sounds/bad.wav");
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const AudioClipError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the very start, so the path
            // must lead the message.
            EXPECT_EQ(message.rfind("'sounds/bad.wav': ", 0), 0u) << c.what << ": " << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST(WavTest, MissingFileNamesItself) {
    TempFolder dir;
    EXPECT_THROW(
        {
            try {
                engine::readWavFile(dir.path() / "gone.wav");
            } catch (const AudioClipError& e) {
                EXPECT_NE(std::string(e.what()).find("gone.wav': cannot read"), std::string::npos)
                    << e.what();
                // Rethrown so that EXPECT_THROW still sees the exception; the inner catch only
                // looks at its text.
                throw;
            }
        },
        AudioClipError);
}

}  // namespace
