/*
 * Describes the current GL context to the rest of the renderer: the opening lines its shaders
 * need, whether it draws on the CPU, and a line for the log. Except for the prelude of a given
 * API, the answers need a current context.
 */
#include "platform/render/GlDriver.h"

#include "platform/render/Gl.h"

namespace render {

const char* shaderPrelude() {
    return shaderPrelude(currentGlApi());
}

const char* shaderPrelude(GlApi api) {
    return api == GlApi::Desktop ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool softwareRasterizer() {
    const std::string renderer = glRendererName();
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SwiftShader"})
        if (renderer.find(name) != std::string::npos) return true;
    return false;
}

std::string glDescription() {
    // The version may come back null, which is shown as "?".
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const std::string renderer = glRendererName();
    // Desktop drivers give the bare number ("4.5 (Core Profile) Mesa ..."), ES ones say "OpenGL ES ...".
    const std::string v = version ? version : "?";
    return (v.starts_with("OpenGL") ? v : "OpenGL " + v) + " on " + (renderer.empty() ? "?" : renderer);
}

}  // namespace render
