#include "platform/render/GlDebug.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Defined by the test programs only (tests/GlDebugInTests.cpp): unresolved, it is null.
extern "C" __attribute__((weak)) bool deathmodeGlDebugInTests();

namespace render {
namespace {

GlErrors reported;

void GLAPIENTRY onMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
                          const void*) {
    if (type != GL_DEBUG_TYPE_ERROR && type != GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR) return;
    const std::string text(message, length >= 0 ? static_cast<std::size_t>(length) : std::strlen(message));
    if (reported.count++ == 0) reported.first = text;
    std::fprintf(stderr, "GL error: %s\n", text.c_str());
}

bool hasDebugOutput() {
    if (epoxy_has_gl_extension("GL_KHR_debug")) return true;
    return epoxy_gl_version() >= (epoxy_is_desktop_gl() ? 43 : 32);
}

}  // namespace

bool glDebugWanted() {
    static const bool wanted = [] {
        if (const char* value = std::getenv("DEATHMODE_GL_DEBUG"); value && *value)
            return std::strcmp(value, "0") != 0;
        if (deathmodeGlDebugInTests) return deathmodeGlDebugInTests();
#ifdef NDEBUG
        return false;
#else
        return true;
#endif
    }();
    return wanted;
}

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

GlErrors takeGlErrors() {
    GlErrors taken = std::move(reported);
    reported = {};
    return taken;
}

}  // namespace render
