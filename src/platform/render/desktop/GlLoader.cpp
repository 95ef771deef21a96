// The desktop's GL loader, libepoxy: either API, as the context that is current speaks it.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "platform/render/Gl.h"
#include "platform/render/GlDriver.h"

namespace render {

// Walks the libraries already mapped, so it finds the driver only once a context has loaded it;
// RTLD_NOLOAD loads nothing new and RTLD_NODELETE pins the match.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libEGL_mesa") ||
                         std::strstr(name, "libGLX_mesa") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero keeps the walk going, since several libraries can match.
            return 0;
        },
        nullptr);
}

GlApi currentGlApi() {
    return epoxy_is_desktop_gl() ? GlApi::Desktop : GlApi::Es;
}

// Major times ten plus minor: 3.3 gives 33.
int glVersion() {
    return epoxy_gl_version();
}

std::string glRendererName() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer ? renderer : "";
}

}  // namespace render
