#pragma once
// Tests that draw need an OpenGL 3.3 context: they open one on SDL's offscreen
// driver and are skipped, with the reason, where none can be had.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/FontAtlas.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace render::testing {

class GlTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        window_ = Window::open({.width = 320, .height = 180, .offscreen = true}, error);
        if (!window_) {
            skipReason_ = "no OpenGL 3.3 context on the offscreen driver (" + error + ")";
            return;
        }
        try {
            atlas_ = FontAtlas::load();
        } catch (const std::exception& e) {
            skipReason_ = e.what();
            window_.reset();
        }
    }
    static void TearDownTestSuite() {
        atlas_.reset();
        window_.reset();
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        window_->makeCurrent();
    }
    std::unique_ptr<Renderer> makeRenderer(int width, int height) {
        auto r = std::make_unique<Renderer>(atlas_);
        r->setFrameSize(width, height);
        return r;
    }

    static inline std::unique_ptr<Window> window_;
    static inline std::shared_ptr<const FontAtlas> atlas_;
    static inline std::string skipReason_;
};

struct Pixel {
    int r, g, b;
};
inline Pixel pixelAt(const RgbImage& image, int x, int y) {
    const std::size_t i = (std::size_t(y) * image.width + x) * 3;
    return {image.rows[i], image.rows[i + 1], image.rows[i + 2]};
}

}  // namespace render::testing
