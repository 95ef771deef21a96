#pragma once
// Facts about the GL driver, whoever made the context (a window or an
// offscreen one).
#include <string>

namespace render {

// The GL driver's libraries stay loaded until the process ends: unloading them
// when a context closes strands their one-time allocations, which leak
// checkers then report as leaks of ours. Call once a context is current.
void keepGlDriverLoaded();

// "4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...)" for the current context, for the log.
std::string glDescription();

}  // namespace render
