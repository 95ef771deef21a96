// Without a sound device the game says so in one line of its own: nothing of the system's sound
// library reaches the player's terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/audiodevice/SdlAudioOutput.h"
#include "platform/engine/Engine.h"

namespace {

TEST(DeviceSound, WithoutADeviceSaysSoInOneLineAndNothingElse) {
    engine::Engine e{{.quietLog = true}};
    std::FILE* captured = std::tmpfile();
    ASSERT_TRUE(captured);
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(::fileno(captured), STDERR_FILENO);
    const bool installed = audiodevice::installDeviceSound(e);
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    if (installed) {
        std::fclose(captured);
        GTEST_SKIP() << "this machine has a sound device";
    }

    std::string written;
    std::rewind(captured);
    for (int c; (c = std::fgetc(captured)) != EOF;) written += static_cast<char>(c);
    std::fclose(captured);
    EXPECT_EQ(written, "");
    int lines = 0;
    for (const std::string& line : e.log().lines()) lines += line.rfind("no sound device: silent (", 0) == 0;
    EXPECT_EQ(lines, 1);
}

}  // namespace
