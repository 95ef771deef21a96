// A page has its canvas and nothing else to draw in: the window draws every frame there.
#include "platform/render/OffscreenContext.h"

namespace render {

std::unique_ptr<OffscreenContext> OffscreenContext::open(std::string& error, GlApi) {
    error = "a browser draws only in its page's canvas";
    return nullptr;
}

OffscreenContext::~OffscreenContext() = default;

void OffscreenContext::makeCurrent() {}

}  // namespace render
