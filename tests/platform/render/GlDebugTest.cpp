// A GL error is reported as it happens, with the driver's words, and fails the test it happens in.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "GlFixture.h"
#include "platform/render/GlDebug.h"

namespace render::testing {
namespace {

using GlDebugTest = GlTest;

TEST_F(GlDebugTest, AnErrorIsCountedAndKeptInTheDriversWords) {
    ASSERT_TRUE(glDebugWanted()) << "the tests run with DEATHMODE_GL_DEBUG";
    glEnable(0x7fff);                          // no such capability
    glBindTexture(GL_TEXTURE_2D, 0x7fffffff);  // no such texture
    const GlErrors errors = takeGlErrors();
    EXPECT_EQ(errors.count, 2u);
    EXPECT_NE(errors.first.find("glEnable"), std::string::npos) << errors.first;
    EXPECT_EQ(takeGlErrors().count, 0u) << "taken once";
}

}  // namespace
}  // namespace render::testing
