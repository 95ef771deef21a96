// Clips by asset name: files read on first lookup, clips added in code, names
// that try to leave the folder, and lookups from several threads at once.
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/audio/AudioClipLibrary.h"
#include "platform/engine/audio/AudioTestSupport.h"
#include "platform/engine/audio/Wav.h"

namespace {
using engine::AudioClip;
using engine::AudioClipLibrary;
using engine::audio_test::TempFolder;

// Writes a silent mono file: the vector's floats start at 0, and a length of 0.25 s at 8000 Hz
// gives 2000 samples.
void writeClip(const TempFolder& dir, const std::string& name, float seconds) {
    engine::writeWavFile(
        dir.path() / (name + ".wav"),
        AudioClip(name, 1, 8000, std::vector<float>(static_cast<std::size_t>(seconds * 8000))));
}

TEST(AudioClipLibraryTest, FindsFilesByNameAndClipsAddedInCode) {
    TempFolder dir;
    writeClip(dir, "gunshot", 0.25f);
    AudioClipLibrary library(dir.path());
    // This clip has no file behind it, so names() below has to combine the folder with what was
    // added in code.
    library.add(AudioClip::silent("generated", 2.f));

    const auto gunshot = library.find("gunshot");
    ASSERT_TRUE(gunshot);
    EXPECT_EQ(gunshot->name(), "gunshot");
    EXPECT_FLOAT_EQ(gunshot->length(), 0.25f);
    // Compares the references, not the contents: both lookups must give the same clip object.
    EXPECT_EQ(library.find("gunshot"), gunshot) << "read once, then shared";
    EXPECT_FLOAT_EQ(library.find("generated")->length(), 2.f);
    EXPECT_EQ(library.find("nothing"), nullptr);
    EXPECT_EQ(library.names(), (std::vector<std::string>{"generated", "gunshot"}));
}

TEST(AudioClipLibraryTest, NamesThatLeaveTheFolderFindNothing) {
    TempFolder dir;
    std::filesystem::create_directory(dir.path() / "sounds");
    // Lies in the parent of the library's folder, so "../outside" leads to a real file. A null
    // result then shows that the name was refused, not that the file was absent.
    writeClip(dir, "outside", 0.1f);
    writeClip(dir, ".hidden", 0.1f);
    AudioClipLibrary library(dir.path() / "sounds");
    for (const char* name : {"../outside", "..", ".hidden", "/etc/passwd", "a\\b", ""})
        EXPECT_EQ(library.find(name), nullptr) << name;
}

TEST(AudioClipLibraryTest, DamagedFileIsAnErrorNotAMissingClip) {
    TempFolder dir;
    // Twenty bytes of 'x' have no RIFF header, so reading fails at the start of the file.
    dir.write("broken.wav", std::vector<std::byte>(20, std::byte{'x'}));
    AudioClipLibrary library(dir.path());
    // Null is kept for a name with no clip. A file that exists but cannot be read throws, and the
    // text names it.
    try {
        library.find("broken");
        ADD_FAILURE() << "a damaged file was accepted";
    } catch (const engine::AudioClipError& e) {
        EXPECT_NE(std::string(e.what()).find("broken.wav': not a WAV file"), std::string::npos) << e.what();
    }
}

TEST(AudioClipLibraryTest, ThreadsLookingUpTogetherShareOneClip) {
    TempFolder dir;
    writeClip(dir, "wind", 0.5f);
    AudioClipLibrary library(dir.path());
    // Sized before the threads start, so each one writes its own element and the vector never
    // reallocates. The index is captured by value because the loop goes on changing it.
    std::vector<engine::AudioClipRef> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] { seen[i] = library.find("wind"); });
    // All threads must be done before seen is read.
    for (auto& t : threads) t.join();
    // Without this check, eight null results would compare equal and pass.
    ASSERT_TRUE(seen[0]);
    for (const auto& clip : seen) EXPECT_EQ(clip, seen[0]);
}

// The clips the game's scenes name are in the repository and load.
TEST(AudioClipLibraryTest, ShippedSoundsLoad) {
    // Built from the source directory given at compile time, so the test does not depend on the
    // working directory.
    AudioClipLibrary library(std::filesystem::path(DEATHMODE_SOURCE_DIR) / "assets" / "sounds");
    for (const char* name : {"click", "gunshot", "footstep1", "footstep2", "footstep3", "voice1", "voice2",
                             "music_loop", "wind"}) {
        const auto clip = library.find(name);
        ASSERT_TRUE(clip) << name;
        EXPECT_GT(clip->length(), 0.02f) << name;
        EXPECT_LT(clip->length(), 5.f) << name;
    }
}

}  // namespace
