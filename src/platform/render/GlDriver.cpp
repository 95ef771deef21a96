#include "platform/render/GlDriver.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#include <cstring>

namespace render {

void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libEGL_mesa") ||
                         std::strstr(name, "libGLX_mesa") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

GlApi currentGlApi() {
    return epoxy_is_desktop_gl() ? GlApi::Desktop : GlApi::Es;
}

const char* shaderPrelude() {
    return shaderPrelude(currentGlApi());
}

const char* shaderPrelude(GlApi api) {
    return api == GlApi::Desktop ? "#version 330 core\n"
                                 : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

bool softwareRasterizer() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

std::string glDescription() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // Desktop drivers give the bare number ("4.5 (Core Profile) Mesa ..."), ES ones say "OpenGL ES ...".
    const std::string v = version ? version : "?";
    return (v.starts_with("OpenGL") ? v : "OpenGL " + v) + " on " + (renderer ? renderer : "?");
}

}  // namespace render
