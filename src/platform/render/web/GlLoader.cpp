// A browser's GL: WebGL 2, which is OpenGL ES 3.0 and nothing else; its code is part of the page.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <memory>

#include "platform/render/GlDriver.h"

// WebGL's own renderer string is always "WebKit WebGL"; the browser names what is behind it
// through an extension, where it lets the page know.
// clang-format off
EM_JS(char*, webglUnmaskedRenderer, (), {
    const gl = GLctx;
    const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
    const name = (info && gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) || (gl && gl.getParameter(gl.RENDERER)) || "";
    const size = lengthBytesUTF8(name) + 1;
    const text = _malloc(size);
    stringToUTF8(name, text, size);
    return text;
});
// clang-format on

namespace render {

void keepGlDriverLoaded() {}

GlApi currentGlApi() {
    return GlApi::Es;
}

int glVersion() {
    return 30;
}

std::string glRendererName() {
    const std::unique_ptr<char, decltype(&std::free)> name(webglUnmaskedRenderer(), &std::free);
    return name ? name.get() : "";
}

}  // namespace render
