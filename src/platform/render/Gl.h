#pragma once
// The OpenGL entry points, from the GL loader of the target: libepoxy on the desktop, which
// serves desktop OpenGL 3.3 and OpenGL ES 3.0 alike and picks at run time; in a browser,
// emscripten's WebGL 2, which is OpenGL ES 3.0. The renderer calls only what both have.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
