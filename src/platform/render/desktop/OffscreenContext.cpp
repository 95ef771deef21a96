/*
 * Makes a desktop GL or GL ES context on EGL's surfaceless platform, with no window or surface, so
 * drawing needs a framebuffer object. Opening goes from display to API to context to making it
 * current, and each failure returns nullptr with the reason in `error`. Once the object holds the
 * display, its destructor undoes whichever steps were reached.
 */
#include "platform/render/OffscreenContext.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <cstdio>

#include "platform/render/GlDebug.h"
#include "platform/render/GlDriver.h"

namespace render {

namespace {

// eglGetError tells only of this thread's latest EGL call, so this must directly follow the
// failing one; EGL_BAD_MATCH reads "(EGL error 0x3009)".
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", unsigned(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::open(std::string& error, GlApi api) {
    // Asked without a display, EGL answers with its client extensions, so this can be checked
    // before one exists.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform";
        return nullptr;
    }
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglFailure("EGL does not start");
        return nullptr;
    }
    std::unique_ptr<OffscreenContext> c(new OffscreenContext);
    c->display_ = display;
    const bool es = api == GlApi::Es;
    // The bound API is per-thread state that decides which kind of context eglCreateContext makes,
    // so it comes first.
    if (!eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API)) {
        error = eglFailure(es ? "EGL offers no OpenGL ES" : "EGL offers no desktop OpenGL");
        return nullptr;
    }
    // A debug context reports every GL error to installGlDebug's hook (EGL 1.5).
    const EGLint debug = glDebugWanted() ? EGL_TRUE : EGL_FALSE;
    const EGLint desktop[] = {EGL_CONTEXT_MAJOR_VERSION,
                              3,
                              EGL_CONTEXT_MINOR_VERSION,
                              3,
                              EGL_CONTEXT_OPENGL_PROFILE_MASK,
                              EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                              EGL_CONTEXT_OPENGL_DEBUG,
                              debug,
                              EGL_NONE};
    const EGLint mobile[] = {EGL_CONTEXT_MAJOR_VERSION,
                             3,
                             EGL_CONTEXT_MINOR_VERSION,
                             0,
                             EGL_CONTEXT_OPENGL_DEBUG,
                             debug,
                             EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, es ? mobile : desktop);
    if (context == EGL_NO_CONTEXT) {
        error = eglFailure(es ? "no OpenGL ES 3.0 context" : "no OpenGL 3.3 context");
        return nullptr;
    }
    c->context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        error = eglFailure("the OpenGL context cannot be made current");
        return nullptr;
    }
    // Pinning needs the driver's libraries loaded and the debug hook needs a current context, so
    // both wait until here.
    keepGlDriverLoaded();
    installGlDebug();
    return c;
}

OffscreenContext::~OffscreenContext() {
    if (!display_) return;
    // EGL puts off destroying a context while it is current, so it is let go first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
}

void OffscreenContext::makeCurrent() {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
}

}  // namespace render
