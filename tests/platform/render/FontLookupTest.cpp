// The UI's font as the system has it: found by family through fontconfig, a stand-in for a
// family the system lacks, and a clear error, never a half-made atlas, when it has no font.
#include "platform/render/FontLookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/render/FontAtlas.h"
#include "support/TempFolder.h"

namespace render {
namespace {

TEST(FontLookupTest, TheUiFamilyHasARegularAndABoldFaceThatTheAtlasReads) {
    std::string error;
    const std::optional<FontFiles> files = findFontFiles(kUiFontFamily, error);
    ASSERT_TRUE(files) << error;
    EXPECT_TRUE(std::filesystem::exists(files->regular)) << files->regular;
    EXPECT_NE(files->regular, files->bold);
    const auto atlas = FontAtlas::load(*files);
    // The bold file is the bold face: its strokes make the same word wider.
    EXPECT_GT(atlas->measure(FontFace::Bold, "mission", 20),
              atlas->measure(FontFace::Regular, "mission", 20));
}

TEST(FontLookupTest, AFamilyTheSystemLacksGetsOneThatStandsIn) {
    std::string error;
    const std::optional<FontFiles> files = findFontFiles("No Such Family Anywhere", error);
    ASSERT_TRUE(files) << error;
    EXPECT_TRUE(std::filesystem::exists(files->regular));
    EXPECT_TRUE(std::filesystem::exists(files->bold));
}

TEST(FontLookupTest, WithoutAnyFontTheLookUpAndTheAtlasSayWhatIsMissing) {
    // A fontconfig set-up whose only font folder is empty: a system without fonts.
    const ::test::TempFolder root("no-fonts");
    std::filesystem::create_directories(root.path() / "fonts");
    const auto conf =
        root.write("fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig><dir>" +
                                     (root.path() / "fonts").string() + "</dir><cachedir>" +
                                     (root.path() / "cache").string() + "</cachedir></fontconfig>\n");
    std::optional<std::string> old;
    if (const char* value = std::getenv("FONTCONFIG_FILE")) old = value;
    ::setenv("FONTCONFIG_FILE", conf.c_str(), 1);

    std::string error;
    EXPECT_FALSE(findFontFiles(kUiFontFamily, error));
    EXPECT_EQ(error,
              "no usable font: fontconfig finds no scalable TrueType or OpenType font for \"DejaVu Sans\" "
              "nor one to stand in for it (Debian's fonts-dejavu-core has it)");
    try {
        FontAtlas::load();
        ADD_FAILURE() << "an atlas without a font";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), error);
    }

    if (old)
        ::setenv("FONTCONFIG_FILE", old->c_str(), 1);
    else
        ::unsetenv("FONTCONFIG_FILE");
}

}  // namespace
}  // namespace render
