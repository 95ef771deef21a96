/*
 * Decides once per process whether GL errors are watched, and collects the reported ones until
 * someone takes them.
 */
#include "platform/render/GlDebug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Defined by the test programs only (tests/GlDebugInTests.cpp): unresolved, it is null.
extern "C" __attribute__((weak)) bool deathmodeGlDebugInTests();

namespace render {
namespace {

GlErrors reported;

}  // namespace

bool glDebugWanted() {
    static const bool wanted = [] {
        // An empty variable counts as unset; any other value except exactly "0" turns reporting
        // on, ahead of the test hook and the build type.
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

void noteGlError(std::string_view message) {
    if (reported.count++ == 0) reported.first = message;
    std::fprintf(stderr, "GL error: %.*s\n", static_cast<int>(message.size()), message.data());
}

GlErrors takeGlErrors() {
    GlErrors taken = std::move(reported);
    // Resets the count too, which the move merely copied.
    reported = {};
    return taken;
}

}  // namespace render
