// A browser's GL: WebGL 2, which is OpenGL ES 3.0 and nothing else; its code is part of the page.
#include "platform/render/GlDriver.h"

namespace render {

void keepGlDriverLoaded() {}

GlApi currentGlApi() {
    return GlApi::Es;
}

int glVersion() {
    return 30;
}

}  // namespace render
