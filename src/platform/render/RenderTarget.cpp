/*
 * Holds two framebuffers: the scene is drawn into the first, and resolve turns it into a plain
 * single-sampled picture in the second, which present and readRgb then take. Each frame runs bind,
 * drawing, resolve, then present or read. bind rebuilds the GL objects when the size or smoothing
 * no longer fits, and madeWith_ remembers which smoothing the present objects were built for,
 * apart from the one asked for.
 */
#include "platform/render/RenderTarget.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace render {

namespace {
// An upper limit: a driver whose GL_MAX_SAMPLES is 2 gets 2.
constexpr int kSamples = 4;

// Checks whichever framebuffer is bound at the moment, so call it before binding another. The
// exception names the part and its size, as in "render target 1280x720 is not complete".
void checkComplete(const char* what, int width, int height) {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error(std::string(what) + " " + std::to_string(width) + "x" +
                                 std::to_string(height) + " is not complete");
}
}  // namespace

RenderTarget::RenderTarget(Smoothing smoothing) : smoothing_(smoothing) {}

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::setSmoothing(Smoothing smoothing) {
    smoothing_ = smoothing;
}

// Copes with a partly built target, since ids still at 0 are skipped. Zeroing the ids and the size
// makes the next bind build afresh; the edge filter is kept, as it is handed the size at each
// draw.
void RenderTarget::release() {
    for (GLuint f : {scene_, resolved_})
        if (f) glDeleteFramebuffers(1, &f);
    for (GLuint b : {sceneColor_, sceneDepth_, color_})
        if (b) glDeleteRenderbuffers(1, &b);
    if (scenePicture_) glDeleteTextures(1, &scenePicture_);
    scene_ = resolved_ = sceneColor_ = sceneDepth_ = color_ = scenePicture_ = 0;
    width_ = height_ = 0;
}

// Expects release to have run, or the old ids would be overwritten and leak. The size is recorded
// only at the end: if a check throws, width_ stays 0, and the next bind clears the remains and
// tries again.
void RenderTarget::make(int width, int height) {
    const bool multisample = smoothing_ == Smoothing::Multisample;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Colour and depth must have matching sample counts for the framebuffer to be complete. With
    // the edge filter this is 0, which makes the multisample call for depth below allocate
    // ordinary storage.
    const int samples = multisample ? std::min(kSamples, std::max(maxSamples, 0)) : 0;
    glGenFramebuffers(1, &scene_);
    glBindFramebuffer(GL_FRAMEBUFFER, scene_);
    if (multisample) {
        glGenRenderbuffers(1, &sceneColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    } else {
        // The filter reads neighbours between texel centres: linear, and clamped at the frame's rim.
        glGenTextures(1, &scenePicture_);
        glBindTexture(GL_TEXTURE_2D, scenePicture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scenePicture_, 0);
        if (!edgeFilter_) edgeFilter_ = std::make_unique<EdgeFilter>();
    }
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    checkComplete("render target", width, height);

    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &resolved_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    checkComplete("resolved frame", width, height);
    width_ = width;
    height_ = height;
    madeWith_ = smoothing_;
}

void RenderTarget::bind(int width, int height) {
    // A minimised window may report 0 × 0; the target is then 1 × 1, as an attachment without area
    // would be incomplete.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (!scene_ || width != width_ || height != height_ || madeWith_ != smoothing_) {
        release();
        make(width, height);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scene_);
}

void RenderTarget::resolve() {
    // Goes by madeWith_, not smoothing_: after a setSmoothing between bind and resolve, the
    // objects still belong to the old choice, and the other branch would lack its texture or
    // filter.
    if (madeWith_ == Smoothing::Multisample) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
        // A blit from a multisampled framebuffer averages the samples, and GL demands equal
        // rectangles for it, so any scaling has to wait until present.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
        edgeFilter_->draw(scenePicture_, width_, height_);
    }
    // The blit left different framebuffers bound for reading and drawing; this sets both to the
    // resolved one.
    glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::present(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Stretches to the window when the sizes differ, without keeping the proportions.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> RenderTarget::readRgb() const {
    // RGBA is the one read-back format every GL and GL ES driver takes.
    std::vector<std::uint8_t> bottomUp(std::size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    // Rows must follow one another without padding, as bottomUp is sized and indexed that way.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> rows(std::size_t(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y) {
        // With a height of 3, image row 0 comes from GL row 2 and row 2 from GL row 0.
        const std::uint8_t* from = bottomUp.data() + std::size_t(height_ - 1 - y) * width_ * 4;
        std::uint8_t* to = rows.data() + std::size_t(y) * width_ * 3;
        // Copies three of every four bytes, dropping alpha.
        for (int x = 0; x < width_; ++x, from += 4, to += 3) std::copy_n(from, 3, to);
    }
    return rows;
}

}  // namespace render
