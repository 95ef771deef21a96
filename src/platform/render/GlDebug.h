#pragma once
// GL errors caught as they happen, in test and debug runs: the driver reports each one through
// KHR_debug (core in OpenGL 4.3 and ES 3.2), and it is logged, counted and kept, so that a test or
// a run can fail on it instead of drawing on with a pass silently undone.
//
// On in the test programs, in a debug build (without NDEBUG) and when the environment holds
// DEATHMODE_GL_DEBUG=1; DEATHMODE_GL_DEBUG=0 turns it off. Main thread only, as the GL context is.
#include <cstddef>
#include <string>
#include <string_view>

namespace render {

bool glDebugWanted();

// Hooks the current context's error reports, when wanted and the driver has KHR_debug (the
// desktop's drivers; a browser has none). Call once a context is current, before anything draws
// (its set-up does).
void installGlDebug();
// Logs, counts and keeps one error the driver reported.
void noteGlError(std::string_view message);

struct GlErrors {
    std::size_t count = 0;
    std::string first;  // the driver's own words for the first of them
};
// The errors reported since the last call, which forgets them.
GlErrors takeGlErrors();

}  // namespace render
