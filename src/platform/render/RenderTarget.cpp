#include "platform/render/RenderTarget.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace render {

namespace {
constexpr int kSamples = 4;
}

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (multisampled_) glDeleteFramebuffers(1, &multisampled_);
    if (resolved_) glDeleteFramebuffers(1, &resolved_);
    GLuint buffers[] = {colorSamples_, depthSamples_, color_};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    multisampled_ = resolved_ = colorSamples_ = depthSamples_ = color_ = 0;
    width_ = height_ = 0;
}

void RenderTarget::bind(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != width_ || height != height_) {
        release();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        const int samples = std::min(kSamples, std::max(maxSamples, 0));
        glGenRenderbuffers(1, &colorSamples_);
        glBindRenderbuffer(GL_RENDERBUFFER, colorSamples_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depthSamples_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthSamples_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
        glGenFramebuffers(1, &multisampled_);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorSamples_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthSamples_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("render target " + std::to_string(width) + "x" + std::to_string(height) +
                                     " is not complete");

        glGenRenderbuffers(1, &color_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &resolved_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        width_ = width;
        height_ = height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
}

void RenderTarget::resolve() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::present(int windowWidth, int windowHeight) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> RenderTarget::readRgb() const {
    // RGBA is the one read-back format every GL and GL ES driver takes.
    std::vector<std::uint8_t> bottomUp(std::size_t(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL rows start at the bottom; images start at the top.
    std::vector<std::uint8_t> rows(std::size_t(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y) {
        const std::uint8_t* from = bottomUp.data() + std::size_t(height_ - 1 - y) * width_ * 4;
        std::uint8_t* to = rows.data() + std::size_t(y) * width_ * 3;
        for (int x = 0; x < width_; ++x, from += 4, to += 3) std::copy_n(from, 3, to);
    }
    return rows;
}

}  // namespace render
