#pragma once
// Facts about the GL driver, whoever made the context (a window or an
// offscreen one).
#include <string>

namespace render {

// Which OpenGL a context speaks: desktop OpenGL 3.3 core, or OpenGL ES 3.0 (what
// phones have). The shaders are written once; a prelude fits them to either.
enum class GlApi { Desktop, Es };

// The API of the current context.
GlApi currentGlApi();
// The current context's version as major * 10 + minor (33 for OpenGL 3.3, 30 for ES 3.0).
int glVersion();
// What draws: the driver's renderer ("llvmpipe (LLVM 15.0.6, 256 bits)"); in a browser the one
// behind WebGL where the browser tells it ("ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device ...))").
std::string glRendererName();
// The first lines of every shader for the current context's API, or for `api`.
const char* shaderPrelude();
const char* shaderPrelude(GlApi api);

// The GL driver's libraries stay loaded until the process ends: unloading them
// when a context closes strands their one-time allocations, which leak
// checkers then report as leaks of ours. Call once a context is current.
void keepGlDriverLoaded();

// Whether the current context draws on the CPU (Mesa's llvmpipe or softpipe, a browser's
// SwiftShader: a machine or a virtual machine without a GPU). There multisampling costs as much
// as the rest of a frame.
bool softwareRasterizer();

// "OpenGL 4.5 (Core Profile) Mesa 22.3.6 on llvmpipe (...)" or "OpenGL ES 3.2 Mesa ... on ..."
// for the current context, for the log.
std::string glDescription();

}  // namespace render
