#pragma once
// An OpenGL 3.3 core (or OpenGL ES 3.0) context with no window and no display, straight from EGL
// (Mesa's surfaceless platform): what headless runs draw their screenshots in
// and what the drawing tests use. The renderer draws into its own target, so
// no surface is needed.
#include <memory>
#include <string>

#include "platform/render/GlDriver.h"

namespace render {

class OffscreenContext {
  public:
    // Makes the context current; nullptr with `error` saying why there is none.
    static std::unique_ptr<OffscreenContext> open(std::string& error, GlApi api = GlApi::Desktop);
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    void makeCurrent();

  private:
    OffscreenContext() = default;
    void* display_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace render
