// The driver's error reports through KHR_debug, as libepoxy finds it in the current context.
#include <cstring>
#include <string_view>

#include "platform/render/Gl.h"
#include "platform/render/GlDebug.h"

namespace render {
namespace {

void GLAPIENTRY onMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                          const void*) {
    if (type != GL_DEBUG_TYPE_ERROR && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR) return;
    noteGlError(std::string_view(message, length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message)));
}

bool hasDebugOutput() {
    if (epoxy_has_gl_extension("GL_KHR_debug")) return true;
    return epoxy_gl_version() >= (epoxy_is_desktop_gl() ? 43 : 32);
}

}  // namespace

void installGlDebug() {
    if (!glDebugWanted() || !hasDebugOutput()) return;
    glEnable(GL_DEBUG_OUTPUT);
    // In the call that went wrong, on this thread: the report then comes with its cause's stack.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onMessage, nullptr);
    // Errors only: the driver's notes on performance and the like would drown them.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

}  // namespace render
