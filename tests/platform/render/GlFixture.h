#pragma once
// Tests that draw need an OpenGL 3.3 context: they open an offscreen one and
// are skipped, with the reason, where none can be had.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/FontAtlas.h"
#include "platform/render/GlDebug.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/Renderer.h"

namespace render::testing {

class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        context_ = OffscreenContext::open(error);
        if (!context_) {
            skipReason_ = "no offscreen OpenGL 3.3 context (" + error + ")";
            return;
        }
        try {
            atlas_ = FontAtlas::load();
        } catch (const std::exception& e) {
            skipReason_ = e.what();
            context_.reset();
        }
    }
    static void TearDownTestSuite() {
        atlas_.reset();
        context_.reset();
    }
    void SetUp() override {
        if (!context_) GTEST_SKIP() << skipReason_;
        context_->makeCurrent();
        takeGlErrors();
    }
    // A GL error anywhere in the test fails it, whatever the pixels show.
    void TearDown() override {
        if (!context_) return;
        const GlErrors errors = takeGlErrors();
        EXPECT_EQ(errors.count, 0u) << "GL errors, the first: " << errors.first;
    }
    std::unique_ptr<Renderer> makeRenderer(int width, int height) {
        auto r = std::make_unique<Renderer>(atlas_);
        r->setFrameSize(width, height);
        return r;
    }

    static inline std::unique_ptr<OffscreenContext> context_;
    static inline std::shared_ptr<const FontAtlas> atlas_;
    static inline std::string skipReason_;
};

struct Pixel {
    int r, g, b;
};
inline Pixel pixelAt(const RgbImage& image, int x, int y) {
    // Rows are packed at three bytes a pixel: at width 160, (2, 1) starts at byte (160 + 2) * 3 =
    // 486.
    const std::size_t i = (std::size_t(y) * image.width + x) * 3;
    return {image.rows[i], image.rows[i + 1], image.rows[i + 2]};
}

}  // namespace render::testing
