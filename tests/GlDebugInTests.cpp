// Linked into every test program: there GL errors are reported as they happen and fail the test
// (render/GlDebug.h). DEATHMODE_GL_DEBUG=0 given from outside turns it off.
//
// A link-time switch rather than the environment: setting a variable from inside a test program
// makes LeakSanitizer's exit-time tracer crash in the ones that open a GL context.
extern "C" bool deathmodeGlDebugInTests() {
    return true;
}
